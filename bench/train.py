#!/usr/bin/env python3
"""The calls from which the release wheels' optimisation profile is made: every reply of the
benchmark (generated from its fixed seed, smaller than a full run's), served by the benchmark's
loopback nginx, called through quarn a fixed number of times, each result checked against the
generated rows.

    PYTHONPATH=DIR python3 bench/train.py        (DIR: an instrumented build of quarn)

scripts/wheel.sh runs it against an instrumented extension and merges the counts it writes into
the profile that the wheels are then compiled with. The exit status is 1 when a call fails or
returns other rows than the reply holds, so that a broken build makes no profile.
"""

from __future__ import annotations

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contenders as C  # noqa: E402
import run as R  # noqa: E402
import server  # noqa: E402

EXCHANGE_ROWS = 20_000
BATCH_ROWS = 5_000
WIDE_ROWS = 2_000  # the bulk reply twice as many
SCALE_ROWS = 1_000
# Calls of each reply: the large ones a few times, the small ones as often as callers make them.
CALLS = {"exchange": 6, "batch": 6, "balance": 6, "ratios": 6, "bulk_balance": 4,
         f"scale:{SCALE_ROWS}": 40, "short": 400}


def main() -> int:
    data_dir = tempfile.mkdtemp(prefix="quarn-train-")
    try:
        wide_rows = {k: WIDE_ROWS * (2 if k.startswith("bulk") else 1) for k in R.WIDE_LOADS}
        ds = server.generate(data_dir, EXCHANGE_ROWS, BATCH_ROWS, wide_rows=wide_rows,
                             scale_sizes=[SCALE_ROWS])
        with server.NginxServer(data_dir, ds, workers=1) as srv:
            quarn = C.Quarn(srv.base_url, ds.batch_symbols)
            for load, calls in CALLS.items():
                reply = ds.reply(load)
                for _ in range(calls):
                    problem = R.Run._check(quarn, quarn.fetch(load), reply)
                    if problem:
                        print(f"train: {R.load_name(load)}: {problem}", file=sys.stderr)
                        return 1
                rows = "1 row" if reply.rows == 1 else f"{reply.rows:,} rows"
                print(f"train: {R.load_name(load)}: {calls} calls of {rows}")
            quarn.close()
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
