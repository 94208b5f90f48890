"""Resident memory of a program that keeps a few rows of each large reply.

A service polls a large reply and keeps a watch list: ten rows spread over each reply are kept
for good (appended to one list), the rest of the result is dropped. Forty calls on one thread,
then the process idles long enough for quarn's large-reply workspace to be released. Each
contender runs in a fresh interpreter per reply: one warm-up call, its result dropped and the
idle wait, then the baseline; the table shows the resident size at the baseline, after the
calls, after the idle wait, and the growth (after the idle wait over the baseline).

    python3 bench/keep.py             # 19 MB quote and 40 MB bulk replies, about two minutes
    python3 bench/keep.py --smoke     # small replies, few calls, short waits: seconds

Not a test: nothing is asserted. `--json PATH` writes the figures as well.
"""

from __future__ import annotations

import argparse
import gc
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import contenders as C  # noqa: E402
import server  # noqa: E402
from burst import DEFAULT_CONTENDERS, IDLE_S, LABELS, mb, serve_table  # noqa: E402

KEEP = 10  # rows kept of each reply
# The full quotes' names, in bytes: as long as the names of a real market's quotes.
NAME_BYTES = (30, 40)
LOADS = ("batch", "bulk_balance")


def keep_child(key: str, base_url: str, load: str, rows: int, calls: int, idle: float) -> dict:
    contender = C.make(key, base_url)
    fetch = contender.fetch
    got = fetch(load)  # warm-up: connection, caches, and the workspace made and released
    if len(got) != rows:
        raise SystemExit(f"{key}: expected {rows} rows, got {len(got)}")
    del got
    gc.collect()
    time.sleep(idle)
    gc.collect()
    base = C._status_kib("VmRSS")
    kept = []
    t0 = time.perf_counter()
    for _ in range(calls):
        got = fetch(load)
        kept.extend(got[i * len(got) // KEEP] for i in range(KEEP))
        del got
    elapsed = time.perf_counter() - t0
    gc.collect()
    after = C._status_kib("VmRSS")
    time.sleep(idle)
    gc.collect()
    idle_rss = C._status_kib("VmRSS")
    assert len(kept) == KEEP * calls
    return {"baseline_kib": base, "after_calls_kib": after, "after_idle_kib": idle_rss,
            "growth_kib": idle_rss - base, "kept_rows": len(kept), "elapsed_s": elapsed}


def run_child(key: str, base_url: str, load: str, rows: int, calls: int, idle: float) -> dict:
    return C.run_fresh(os.path.abspath(__file__),
                       ["child", key, base_url, load, str(rows), str(calls), str(idle)])


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--smoke", action="store_true", help="small replies, few calls, short waits")
    ap.add_argument("--contenders", default=",".join(DEFAULT_CONTENDERS),
                    help="comma-separated keys, of: " + ", ".join(LABELS))
    ap.add_argument("--loads", default=",".join(LOADS), help="batch, bulk_balance or both")
    ap.add_argument("--calls", type=int, help="calls after the warm-up (default 40)")
    ap.add_argument("--idle", type=float, help=f"seconds idle before the baseline and after the "
                                               f"calls (default {IDLE_S:g})")
    ap.add_argument("--json", help="also write the figures here")
    args = ap.parse_args(argv)

    batch_rows, bulk_rows, calls, idle = ((2000, 1000, 4, 0.2) if args.smoke
                                          else (50_000, 20_000, 40, IDLE_S))
    calls = args.calls or calls
    idle = idle if args.idle is None else args.idle
    keys = [k.strip() for k in args.contenders.split(",") if k.strip()]
    unknown = [k for k in keys if k not in LABELS]
    if unknown:
        ap.error(f"unknown contenders: {', '.join(unknown)}")
    loads = [x.strip() for x in args.loads.split(",") if x.strip()]
    if any(x not in LOADS for x in loads):
        ap.error(f"loads are of: {', '.join(LOADS)}")

    serve_table(
        "quarn-keep-data-",
        lambda d: server.generate(d, 1, batch_rows, indent=None, name_bytes=NAME_BYTES,
                                  wide_rows={"bulk_balance": bulk_rows}),
        loads, keys,
        lambda load, reply: (f"{load}: {reply.rows:,} rows, {reply.nbytes / 1e6:.0f} MB; warm-up, "
                             f"{idle:g} s idle, {calls} calls keeping {KEEP} rows of each, {idle:g} s idle"),
        f"{'baseline':>8} {'calls':>8} {'idle':>8} {'growth':>8} {'time':>7}",
        lambda key, url, load, reply: run_child(key, url, load, reply.rows, calls, idle),
        lambda r: (f"{mb(r['baseline_kib']):>8} {mb(r['after_calls_kib']):>8} {mb(r['after_idle_kib']):>8} "
                   f"{r['growth_kib'] / 1024:>+5.0f} MB {r['elapsed_s']:6.1f}s"),
        args.json)
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 8 and sys.argv[1] == "child":
        _, _, key, url, load, rows, n, idle = sys.argv
        print(json.dumps(keep_child(key, url, load, int(rows), int(n), float(idle))))
        sys.exit(0)
    sys.exit(main())
