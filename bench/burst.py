"""Resident memory of a threaded burst of large replies, and what is left after it.

A service that reads large replies from worker threads: 16 threads share one client and make
160 calls between them, every result dropped at once; then the process idles long enough for
quarn's large-reply workspace to be released. Each contender runs in a fresh interpreter per
reply, and the table shows its resident size at the start, the peak during the burst, after the
idle wait, and after a `malloc_trim(0)` (what the allocator still holds but does not use).

    python3 bench/burst.py                 # 21 MB exchange and 33 MB batch replies, minutes
    python3 bench/burst.py --smoke         # small replies and few calls: seconds

Not a test: nothing is asserted. `--json PATH` writes the figures as well.
"""

from __future__ import annotations

import argparse
import ctypes
import gc
import json
import os
import shutil
import signal
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from typing import Any, Callable

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import contenders as C  # noqa: E402
import server  # noqa: E402

# Longer than the workspace's idle release (5 s) plus the reaper's wake-up.
IDLE_S = 7.0


LABELS = {key: cls.label for key, cls in C.MEMORY_BY_KEY.items()}
DEFAULT_CONTENDERS = ["quarn", C.HttpClientJson.key, "requests_msgspec"]


def _rss_kib() -> int:
    return C._status_kib("VmRSS")


def burst_child(key: str, base_url: str, load: str, calls: int, threads: int, idle: float) -> dict:
    contender = C.make(key, base_url)
    fetch: Callable[[str], list] = contender.fetch
    fetch("short")  # connection, runtime and caches set up before the start figure
    gc.collect()
    reset = C._reset_peak()
    start = _rss_kib()
    rows = []

    def one(_: int) -> None:
        got = fetch(load)
        rows.append(len(got))  # the result itself is dropped here

    t0 = time.perf_counter()
    with ThreadPoolExecutor(threads) as pool:
        list(pool.map(one, range(calls)))
    elapsed = time.perf_counter() - t0
    gc.collect()
    peak = C._status_kib("VmHWM")
    after = _rss_kib()
    time.sleep(idle)
    gc.collect()
    idle_rss = _rss_kib()
    libc = ctypes.CDLL(None)
    libc.malloc_trim(0)
    trimmed = _rss_kib()
    return {"start_kib": start, "peak_kib": peak if reset else None, "after_burst_kib": after,
            "after_idle_kib": idle_rss, "after_trim_kib": trimmed, "rows": sorted(set(rows)),
            "elapsed_s": elapsed}


def run_child(key: str, base_url: str, load: str, calls: int, threads: int, idle: float) -> dict:
    return C.run_fresh(os.path.abspath(__file__),
                       ["child", key, base_url, load, str(calls), str(threads), str(idle)])


def mb(kib: int | None) -> str:
    return "-" if kib is None else f"{kib / 1024:.0f} MB"


def serve_table(prefix: str, generate: Callable[[str], Any], loads: list[str], keys: list[str],
                headline: Callable[[str, Any], str], columns: str,
                run: Callable[[str, str, str, Any], dict], cells: Callable[[dict], str],
                json_path: str | None) -> dict:
    """Generates the replies into a temporary directory (`generate(dir)` returns the dataset),
    serves them from a loopback nginx, and runs each contender of `keys` on each reply of
    `loads` (`run(key, base_url, load, reply)`), printing a line per reply and a row per contender;
    returns the figures, also written to `json_path` when given."""
    # SIGTERM unwinds through the finally blocks, stopping nginx.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    data_dir = tempfile.mkdtemp(prefix=prefix)
    results: dict[str, dict[str, dict]] = {}
    try:
        ds = generate(data_dir)
        with server.NginxServer(data_dir, ds) as srv:
            for load in loads:
                reply = ds.reply(load)
                print(headline(load, reply))
                print(f"  {'':34} {columns}")
                for key in keys:
                    r = run(key, srv.base_url, load, reply)
                    results.setdefault(load, {})[key] = r
                    print(f"  {LABELS[key]:34} {r['error'] if 'error' in r else cells(r)}")
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
    if json_path:
        with open(json_path, "w") as fh:
            json.dump(results, fh, indent=2)
    return results


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--smoke", action="store_true", help="small replies, few calls")
    ap.add_argument("--contenders", default=",".join(DEFAULT_CONTENDERS),
                    help="comma-separated keys, of: " + ", ".join(LABELS))
    ap.add_argument("--loads", default="exchange,batch",
                    help="comma-separated, of: exchange, batch, bulk_balance (the bulk balance sheet)")
    ap.add_argument("--calls", type=int, help="calls in the burst (default 160)")
    ap.add_argument("--threads", type=int, default=16, help="threads sharing one client")
    ap.add_argument("--idle", type=float, default=IDLE_S, help="seconds idle after the burst")
    ap.add_argument("--json", help="also write the figures here")
    args = ap.parse_args(argv)

    exchange_rows, batch_rows, bulk_rows, calls = (3000, 1000, 1000, 32) if args.smoke else (300_000, 90_000, 20_000, 160)
    calls = args.calls or calls
    keys = [k.strip() for k in args.contenders.split(",") if k.strip()]
    unknown = [k for k in keys if k not in LABELS]
    if unknown:
        ap.error(f"unknown contenders: {', '.join(unknown)}")
    loads = [x.strip() for x in args.loads.split(",") if x.strip()]

    wide_rows = {"bulk_balance": bulk_rows} if "bulk_balance" in loads else None
    serve_table(
        "quarn-burst-data-",
        lambda d: server.generate(d, exchange_rows, batch_rows, indent=None, wide_rows=wide_rows),
        loads, keys,
        lambda load, reply: (f"{load}: {reply.rows:,} rows, {reply.nbytes / 1e6:.0f} MB; "
                             f"{calls} calls from {args.threads} threads, then {args.idle:g} s idle"),
        f"{'start':>8} {'peak':>8} {'idle':>8} {'trimmed':>8} {'burst':>7}",
        lambda key, url, load, reply: run_child(key, url, load, calls, args.threads, args.idle),
        lambda r: (f"{mb(r['start_kib']):>8} {mb(r['peak_kib']):>8} {mb(r['after_idle_kib']):>8} "
                   f"{mb(r['after_trim_kib']):>8} {r['elapsed_s']:6.1f}s"),
        args.json)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 8 and sys.argv[1] == "child":
        _, _, key, url, load, n, t, idle = sys.argv
        print(json.dumps(burst_child(key, url, load, int(n), int(t), float(idle))))
        sys.exit(0)
    sys.exit(main())
