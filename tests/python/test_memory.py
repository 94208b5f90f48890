"""Memory after large replies: once a burst's results from many threads are dropped, but one row
of each, and the large-reply workspace's reaper has ended (its trim of the C heap done), the
process's resident size is back near where it started; a few rows kept of each of many large
replies hold only themselves.

The calls run in a fresh interpreter (this file run as a program, against a loopback server of
this module's own), so that nothing else the suite has done shows in its resident size."""

import ctypes
import json
import os
import subprocess
import sys

import pytest

THREADS = 8
CALLS = 2 * THREADS
BURST_ROWS = 5_000  # about 10 MB of reply, whose rows and texts are on the C heap
# Growth of the resident size over the start, after the burst, the workspace's release and the
# reaper's end, that the process may keep: the kept rows, the threads' allocator arenas' own
# pages and their cached stacks (under 1 MB as measured). The free pages the dropped rows leave
# in the threads' arenas, under the row each keeps, would be some 50 MB without the trim.
KEPT_LIMIT = 8 << 20
# Against a hang only: the reaper ends at once when the workspace is released, and a whole
# program takes some seconds here (minutes on an emulator under load).
REAPER_LIMIT = 120  # seconds for the reaper to end once the workspace is released
RUN_LIMIT = 900  # seconds for the whole program
CALL_TIMEOUT = 600  # the clients' bound on one call (a large reply takes 0.2 s here)
TRANSCRIPTS = "/stable/earning-call-transcript"

# Rows kept of each bulk reply, and the replies read.
KEEP_ROWS = 10
KEEP_CALLS = 20
BULK_ROWS = 20_000  # about 42 MB of reply
BULK = "/stable/balance-sheet-statement-bulk"
# Growth that 200 kept rows (about 2 kB each with their texts) may bring; a 1 MiB block held
# for each of them would be 200 MiB.
KEEP_LIMIT = 50 << 20

no_sanitizer = pytest.mark.skipif(hasattr(ctypes.CDLL(None), "__asan_init"),
                                  reason="the sanitizer's allocator holds freed memory back in its quarantine")


def _run(mode: str, replies: dict, *args: str) -> dict:
    from conftest import LocalServer

    server = LocalServer()
    try:
        for path, body in replies.items():
            server.reply(path, body)
        run = subprocess.run([sys.executable, os.path.abspath(__file__), mode, server.base_url, *args],
                             capture_output=True, text=True, timeout=RUN_LIMIT)
    finally:
        server.close()
    assert run.returncode == 0, run.stderr
    return json.loads(run.stdout)


def _burst_replies(shape: str) -> dict:
    """The reply of the burst: wide rows (objects over the interpreter's small-object size, from
    the C heap), or small rows with long texts (each text a block of the C heap)."""
    if shape == "wide rows":
        from test_bulk import SAMPLES

        row = json.dumps(SAMPLES["BulkBalanceSheetStatement"].element()).encode()
        return {BULK: b"[" + b",".join([row] * BURST_ROWS) + b"]"}
    rows = [{"symbol": "S%d" % i, "period": "Q4", "year": 2024, "date": "2024-10-31",
             "content": "Operator: good afternoon. " * 80} for i in range(BURST_ROWS)]
    return {TRANSCRIPTS: rows}


@no_sanitizer
@pytest.mark.parametrize("shape", ["wide rows", "long texts"])
def test_a_threaded_burst_of_large_replies_gives_its_memory_back(shape):
    rss = _run("burst", _burst_replies(shape), shape)
    assert rss["kept"] == CALLS
    assert rss["after"] - rss["start"] < KEPT_LIMIT, rss


@no_sanitizer
def test_a_few_rows_kept_of_each_large_reply_hold_only_themselves():
    # A watch list: ten rows spread over each of twenty bulk replies kept for good, the rest
    # dropped. The kept rows cost their own size, not the memory their neighbours were read into.
    from test_bulk import SAMPLES

    row = json.dumps(SAMPLES["BulkBalanceSheetStatement"].element()).encode()
    rss = _run("keep", {BULK: b"[" + b",".join([row] * BULK_ROWS) + b"]"})
    assert rss["kept"] == KEEP_ROWS * KEEP_CALLS
    assert rss["after"] - rss["start"] < KEEP_LIMIT, rss


def test_rows_of_a_large_reply_outlive_each_other_in_any_order(server):
    # A large reply's large model objects are laid out by the reader and its long texts made
    # while the reply is read: rows kept, copied, pickled and dropped from other threads stay whole.
    import copy
    import pickle
    import threading

    import quarn
    from test_alloc_failure import ROW

    rows_count = 2000  # over a megabyte of reply
    server.reply("/stable/testing-samples", [ROW] * rows_count)
    rows = quarn.QuarnClient(base_url=server.base_url, token="t")._testing.samples(flag=True, quarter=2)
    assert len(rows) == rows_count
    expected = rows[0].to_dict()
    kept = rows[::250]
    copies = [copy.copy(r) for r in rows[1::500]]
    dropping = threading.Thread(target=rows.clear)
    dropping.start()
    dropping.join()
    for row in kept + copies + [pickle.loads(pickle.dumps(kept[-1]))]:
        assert row.to_dict() == expected
    del kept
    for row in copies:
        assert row.to_dict() == expected


def test_wide_rows_are_aligned_whatever_their_texts(server):
    # A model too large for the interpreter's small-object allocator is a block of its own, laid
    # out by the reader; the record in it relies on the object's 16-byte alignment, which texts
    # of 17 to 32 bytes in the same reply (heap copies of their own) must not shift. A bulk
    # balance sheet is such a model whatever the C++ library's string size.
    import copy
    import pickle

    import quarn
    from test_bulk import SAMPLES

    element = SAMPLES["BulkBalanceSheetStatement"].element()
    lengths = [17 + i % 16 for i in range(2000)]  # over a megabyte of reply
    server.reply(BULK, [{**element, "reportedCurrency": "c" * n, "cik": "1" * n} for n in lengths])
    rows = quarn.QuarnClient(base_url=server.base_url, token="t").bulk.balance_sheet_statements(2024, "FY")
    assert type(rows[0]).__basicsize__ > 512  # rows in blocks of their own
    assert [len(r.reported_currency) for r in rows] == lengths
    made = [copy.copy(rows[0]), pickle.loads(pickle.dumps(rows[1]))]
    misaligned = [i for i, row in enumerate(rows + made) if id(row) % 16]
    assert not misaligned


def _rss() -> int:
    with open("/proc/self/status") as fh:
        for line in fh:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmRSS")


def _burst(base_url: str, shape: str) -> dict:
    import gc
    import time
    from concurrent.futures import ThreadPoolExecutor

    import quarn
    from quarn._native._testing import _reaper_running

    client = quarn.QuarnClient(base_url=base_url, token="t", timeout=CALL_TIMEOUT)
    if shape == "wide rows":
        def call():
            return client.bulk.balance_sheet_statements(2024, "FY")
    else:
        def call():
            return client.transcripts.by_quarter("AAPL", 2024, 4)

    def released():
        # A client going away releases the workspace at once; the reaper then ends, and gives
        # the C heap's free pages back as it does.
        quarn.QuarnClient(base_url=base_url, token="t")
        end = time.monotonic() + REAPER_LIMIT
        while _reaper_running():
            assert time.monotonic() < end, "the workspace's reaper did not end"
            time.sleep(0.02)
        gc.collect()

    # A warm-up call and its release: connection, caches and the main thread's arena set up
    # before the start figure.
    assert len(call()) == BURST_ROWS
    released()
    start = _rss()

    def one(_):
        rows = call()
        return len(rows), rows[-1]  # the last row made: the rest of its arena's pages lie below it

    with ThreadPoolExecutor(THREADS) as pool:
        results = list(pool.map(one, range(CALLS)))
    assert [n for n, _ in results] == [BURST_ROWS] * CALLS
    kept = [row for _, row in results]
    del results
    released()
    return {"start": start, "after": _rss(), "kept": len(kept)}


def _keep(base_url: str) -> dict:
    import gc

    import quarn

    client = quarn.QuarnClient(base_url=base_url, token="t", timeout=CALL_TIMEOUT)
    # The warm-up call makes the large-reply workspace, which the calls below reuse: it is in
    # both figures (its idle release comes only after 5 s without a call).
    assert len(client.bulk.balance_sheet_statements(2024, "FY")) == BULK_ROWS
    gc.collect()
    start = _rss()
    kept = []
    for _ in range(KEEP_CALLS):
        rows = client.bulk.balance_sheet_statements(2024, "FY")
        kept.extend(rows[i * len(rows) // KEEP_ROWS] for i in range(KEEP_ROWS))
        del rows
    gc.collect()
    return {"start": start, "after": _rss(), "kept": len(kept)}


if __name__ == "__main__":
    print(json.dumps({"burst": _burst, "keep": _keep}[sys.argv[1]](*sys.argv[2:])))
