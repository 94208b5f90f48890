"""The process runtime: one core client (and connection pool) per QuarnClient, its release,
fork safety, and calls that block without holding the interpreter lock."""

import gc
import os
import subprocess
import sys
import threading
import time

import pytest

import quarn

PATH = "/stable/quote-short"
HANG_LIMIT = 60  # seconds for a wait whose end the test awaits, against a hang only


@pytest.fixture
def quotes(server):
    server.reply(PATH, [{"symbol": "AAPL", "price": 1.5, "change": -0.25, "volume": 1000.0}])
    return server


def new_client(server):
    return quarn.QuarnClient(base_url=server.base_url, token="test-token")


class HeldReplies:
    """Holds each reply of the server until `ready(arrived)` is true, `arrived` being the number of
    requests received so far: the test's condition decides when the calls return, not a time.
    A wait that reaches HANG_LIMIT ends every wait (the test then fails on `gave_up`)."""

    def __init__(self, monkeypatch, server, ready):
        self._lock = threading.Lock()
        self._ready = ready
        self._serve = server._serve
        self.arrived = 0
        self.gave_up = False
        monkeypatch.setattr(server, "_serve", self._held)

    def _held(self, handler):
        with self._lock:
            self.arrived += 1
        end = time.monotonic() + HANG_LIMIT
        while not self.gave_up and not self._ready(self.arrived):
            if time.monotonic() > end:
                self.gave_up = True
            time.sleep(0.001)
        self._serve(handler)


def port_of_call(server, ns):
    ns.short("AAPL")
    return server.last().peer_port


def test_one_core_client_per_quarn_client(quotes):
    a = new_client(quotes)
    b = new_client(quotes)  # identical settings, still its own pool
    pa = port_of_call(quotes, a.quote)
    assert port_of_call(quotes, a.quote) == pa  # another namespace object, same pool
    assert port_of_call(quotes, a.quote) == pa
    assert port_of_call(quotes, b.quote) != pa


def test_namespace_keeps_the_configuration_alive(quotes):
    c = new_client(quotes)
    ns = c.quote
    port = port_of_call(quotes, ns)
    del c
    gc.collect()
    new_client(quotes).quote.short("AAPL")  # a call through another client prunes the cache
    assert port_of_call(quotes, ns) == port
    assert not quotes.wait_closed(port, timeout=0.2)


def test_released_client_is_pruned_by_the_next_call(quotes):
    c = new_client(quotes)
    port = port_of_call(quotes, c.quote)
    del c
    gc.collect()
    # Nothing is released until some call runs.
    assert not quotes.wait_closed(port, timeout=0.3)
    new_client(quotes).quote.short("AAPL")
    assert quotes.wait_closed(port, timeout=HANG_LIMIT)


@pytest.mark.skipif(not hasattr(os, "fork"), reason="needs fork")
def test_call_from_forked_child(quotes):
    c = new_client(quotes)
    parent_port = port_of_call(quotes, c.quote)
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:  # child
        code = 1
        try:
            rows = c.quote.short("AAPL")
            os.write(w, str(len(rows)).encode())
            code = 0
        finally:
            os._exit(code)
    os.close(w)
    _, status = os.waitpid(pid, 0)
    got = os.read(r, 100)
    os.close(r)
    assert os.waitstatus_to_exitcode(status) == 0 and got == b"1"
    ports = [req.peer_port for req in quotes.requests]
    assert len(ports) == 2 and ports[1] != parent_port  # the child used a connection of its own
    assert port_of_call(quotes, c.quote) == parent_port  # the parent's pool is untouched


def test_other_threads_run_while_a_call_blocks(quotes, monkeypatch):
    # The reply waits until another thread has run 50 times since the request came in: a call
    # that kept the interpreter lock while it waits would never get it (nor would the server).
    c = new_client(quotes)
    ticks = 0
    at_request = []
    stop = threading.Event()

    def spun_since_the_request(_arrived):
        if not at_request:
            at_request.append(ticks)
        return ticks - at_request[0] >= 50

    held = HeldReplies(monkeypatch, quotes, spun_since_the_request)

    def spin():
        nonlocal ticks
        while not stop.is_set():
            ticks += 1
            time.sleep(0.001)

    t = threading.Thread(target=spin)
    t.start()
    try:
        assert [r.symbol for r in c.quote.short("AAPL")] == ["AAPL"]
    finally:
        stop.set()
        t.join()
    assert not held.gave_up and ticks - at_request[0] >= 50


def test_parallel_calls(quotes, monkeypatch):
    # No reply goes out before every call's request is in: calls that waited for each other
    # (on one client or on several) would never all be in at once.
    c = new_client(quotes)
    clients = [c, c, new_client(quotes), new_client(quotes)] * 2
    held = HeldReplies(monkeypatch, quotes, lambda arrived: arrived >= len(clients))
    results, errors = [], []
    barrier = threading.Barrier(len(clients))

    def call(cl):
        barrier.wait()
        try:
            results.append(cl.quote.short("AAPL"))
        except Exception as exc:  # pragma: no cover - reported below
            errors.append(exc)

    threads = [threading.Thread(target=call, args=(cl,)) for cl in clients]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors and len(results) == len(clients)
    assert all(r[0].symbol == "AAPL" for r in results)
    assert not held.gave_up and held.arrived == len(clients)


def test_many_first_calls_at_once_share_one_core_client(quotes):
    c = new_client(quotes)
    quotes.delay(PATH, 0.2)
    barrier = threading.Barrier(6)
    done = []

    def call():
        barrier.wait()
        done.append(c.quote.short("AAPL"))

    threads = [threading.Thread(target=call) for _ in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(done) == 6
    # One pool: once the burst is over, a later call reuses one of its connections.
    burst_ports = {req.peer_port for req in quotes.requests}
    quotes.delay(PATH, 0)
    assert port_of_call(quotes, c.quote) in burst_ports


# Read on a thread: the reader recurses once per level of nesting, down to the deepest reply it
# accepts (some 32 to 36 KiB of stack). musl gives a thread 128 KiB by default (glibc 8 MiB), and
# the interpreter starts its threads with that default. The child reads that reply on a thread of
# the default stack and on one of 64 KiB, half of musl's, which keeps the margin on every C
# library; an overflow ends the child by a signal.
STACK_PROGRAM = r"""
import sys, threading
import quarn
from quarn._native.errors import QuarnDecodeError

base, levels = sys.argv[1], int(sys.argv[2])


def nested(n):
    value = 1
    for _ in range(n):
        value = [value]
    return value


def read(out):
    client = quarn.QuarnClient(base_url=base)
    out.append(client.sec_filings.search_industry_classifications())
    out.append(client.quote.short("A"))
    try:
        client.chart.light("A")
    except QuarnDecodeError:
        out.append("refused")


for size in (0, 64 << 10):
    try:
        threading.stack_size(size)
    except ValueError:  # below the system's least thread stack (128 KiB on glibc for 64-bit Arm)
        threading.stack_size(128 << 10)
    out = []
    thread = threading.Thread(target=read, args=(out,))
    thread.start()
    thread.join()
    assert out[0] == [{"x": nested(levels)}], f"stack {size}: {out[0]!r:.80}"
    assert [r.symbol for r in out[1]] == ["A"], out[1]
    assert out[2:] == ["refused"], out[2:]
print("read")
"""


def test_deepest_accepted_reply_on_a_thread_with_a_small_stack(server):
    levels = 125  # the reply's array and the row's object are two of the 127 levels accepted
    deep = "[" * levels + "1" + "]" * levels
    server.reply("/stable/industry-classification-search", f'[{{"x":{deep}}}]')
    # The same depth in a key that no field takes (skipped, not built), and one level more refused.
    server.reply("/stable/quote-short", f'[{{"symbol":"A","price":1,"change":2,"volume":3,"x":{deep}}}]')
    server.reply("/stable/historical-price-eod/light", f'[{{"symbol":"A","x":[{deep}]}}]')
    run = subprocess.run([sys.executable, "-c", STACK_PROGRAM, server.base_url, str(levels)],
                         capture_output=True, text=True, timeout=60)
    assert run.returncode == 0 and run.stdout == "read\n", (run.returncode, run.stderr)
