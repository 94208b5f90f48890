"""Calls quarn on the text-heavy replies of bench/text_replies.py, served by the benchmark's
loopback nginx, in a loop: a target for `perf record` (or py-spy) on the Python process, and a
quick timing of the whole call beside the decode alone.

    PYTHONPATH=build-NAME/stage python3 bench/profile_call.py DATA_DIR [--reply bulk_balance]
        [--calls 20] [--hold] [--wait-for-perf]

--hold keeps the previous call's rows until the next call returns (as a caller holding its
rows does); by default each result is dropped before the next call. --wait-for-perf prints
the process id and waits for a line on standard input before the timed calls, so that
`perf record -p PID` covers only them. Prints the median and minimum time per call and the
minor page faults per call.
"""

from __future__ import annotations

import argparse
import gc
import os
import resource
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import server  # noqa: E402
import text_replies  # noqa: E402

CALLS = {
    "bulk_balance": lambda c: c.bulk.balance_sheet_statements(2024, "FY"),
    "profile": lambda c: c.bulk.company_profiles("0"),
    "sec_filing": lambda c: c.sec_filings.latest("2024-01-01", "2024-12-31"),
    "news": lambda c: c.news.latest_stock_news(),
}


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("data_dir")
    ap.add_argument("--reply", default="bulk_balance", choices=sorted(CALLS))
    ap.add_argument("--calls", type=int, default=20)
    ap.add_argument("--hold", action="store_true")
    ap.add_argument("--wait-for-perf", action="store_true")
    args = ap.parse_args()

    import quarn

    path = os.path.join(args.data_dir, f"{args.reply}.json")
    if not os.path.exists(path):
        text_replies.generate(args.data_dir)
    tmp = tempfile.mkdtemp(prefix="quarn-profile-")
    ds = server.generate(tmp, exchange_rows=10, batch_rows=10)
    reply = server.Reply(text_replies.PATHS[args.reply], os.path.abspath(path), 0)
    ds.wide[args.reply] = reply
    with server.NginxServer(tmp, ds, workers=1) as srv:
        client = quarn.QuarnClient(base_url=srv.base_url, token="profile",
                                   max_response_body_bytes=1 << 30)
        call = CALLS[args.reply]
        rows = call(client)  # warm-up
        n = len(rows)
        del rows
        gc.collect()
        if args.wait_for_perf:
            print(os.getpid(), flush=True)
            sys.stdin.readline()
        times = []
        held = None
        faults0 = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
        for _ in range(args.calls):
            t0 = time.perf_counter()
            rows = call(client)
            times.append(time.perf_counter() - t0)
            if args.hold:
                held = rows
            del rows
        faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - faults0
        del held
    print(f"{args.reply}: {n} rows; {args.calls} calls: median {statistics.median(times) * 1e3:.1f} ms, "
          f"min {min(times) * 1e3:.1f} ms; {faults / args.calls:.0f} minor faults per call; "
          f"load {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
