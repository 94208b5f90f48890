#!/usr/bin/env python3
"""Two or more installs of quarn compared by the work they do: valgrind's callgrind counts of
each large reply, per call, with its cache and branch simulation.

    python3 bench/count_installs.py VENV_A/bin/python VENV_B/bin/python [...] [--loads L,L]

For a machine whose timings do not hold still (a virtual machine with busy neighbours), the
counts do: each interpreter runs each reply under callgrind twice in fresh processes, with one
call and with three, against one loopback nginx serving the benchmark's generated replies, and
the difference over two is one call's work with start-up and the first call taken out. The
first call's rows are checked against the generated data, the others' number. The first interpreter is the reference of
the ratios. Counts are not times: fewer instructions can still take longer (memory, branches),
so these stand beside bench/compare_installs.py's timings, not in their place.

Prints per reply and install: instructions (Ir), data reads and writes, first-level and
last-level data misses, mispredicted conditional and indirect branches, in millions, each with
its ratio to the reference. Needs valgrind; runs the processes in parallel, one a CPU
(QUARN_JOBS, default the CPUs this process may use).
"""

from __future__ import annotations

import argparse
import os
import pickle
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import compare_installs as CI  # noqa: E402
import run as R  # noqa: E402
import server  # noqa: E402

EVENTS = ("Ir", "Dr", "Dw", "D1mr", "D1mw", "DLmr", "Bcm", "Bim")
CALLS = (1, 3)


def child(spec_path: str, base_url: str, load: str, calls: int) -> None:
    """One process: `calls` calls of one reply, the first checked (the same in both runs of a
    reply, so the check drops out of the difference) and each of the others counted."""
    import contenders as C

    with open(spec_path, "rb") as fh:
        spec = pickle.load(fh)
    reply = spec["replies"][load]
    quarn = C.Quarn(base_url, spec["batch_symbols"])
    problem = R.Run._check(quarn, quarn.fetch(load), reply)
    if problem:
        raise SystemExit(f"{load}: {problem}")
    for _ in range(calls - 1):
        rows = quarn.fetch(load)
        if len(rows) != reply.rows:
            raise SystemExit(f"{load}: {len(rows)} rows, expected {reply.rows}")
        del rows


def totals(path: str) -> dict[str, int]:
    events: list[str] = []
    values: list[int] = []
    with open(path) as fh:
        for line in fh:
            if line.startswith("events:"):
                events = line.split()[1:]
            elif line.startswith(("summary:", "totals:")):
                values = [int(x) for x in line.split()[1:]]
    return dict(zip(events, values))


def main(argv: list[str] | None = None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    if argv[:1] == ["child"]:  # SPEC URL LOAD CALLS
        child(argv[1], argv[2], argv[3], int(argv[4]))
        return 0
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("pythons", nargs="+", help="interpreters of the installs (the first is the reference)")
    ap.add_argument("--loads", default=",".join(R.LARGE_LOADS), help="replies (default: the large ones)")
    args = ap.parse_args(argv)
    if shutil.which("valgrind") is None:
        print("count_installs: valgrind is not installed", file=sys.stderr)
        return 1
    loads = args.loads.split(",")
    unknown = [l for l in loads if l not in R.LARGE_LOADS]
    if unknown:
        ap.error(f"--loads: not a large reply: {', '.join(unknown)}")
    pythons = [os.path.abspath(shutil.which(py) or py) for py in args.pythons]
    jobs = int(os.environ.get("QUARN_JOBS") or len(os.sched_getaffinity(0)))
    with tempfile.TemporaryDirectory(prefix="quarn-count-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        plan = R.FULL
        wide = {k: plan.wide_rows * (2 if k.startswith("bulk") else 1) for k in R.WIDE_LOADS if k in loads}
        ds = server.generate(data, plan.exchange_rows, plan.batch_rows, wide_rows=wide)
        spec = os.path.join(tmp, "spec.pkl")
        with open(spec, "wb") as fh:
            pickle.dump({"batch_symbols": ds.batch_symbols, "replies": {l: ds.reply(l) for l in loads}}, fh)
        with server.NginxServer(data, ds, workers=2) as srv:
            def run(job: tuple[int, str, int]) -> tuple[tuple[int, str, int], dict[str, int]]:
                k, load, calls = job
                out = os.path.join(tmp, f"{k}-{load}-{calls}.out")
                proc = subprocess.run(
                    ["valgrind", "--tool=callgrind", "--cache-sim=yes", "--branch-sim=yes",
                     f"--callgrind-out-file={out}", pythons[k], os.path.abspath(__file__),
                     "child", spec, srv.base_url, load, str(calls)],
                    capture_output=True, text=True, env=CI.child_env())
                if proc.returncode != 0:
                    raise RuntimeError(f"{pythons[k]} {load}: {proc.stderr.strip()[-500:]}")
                return job, totals(out)

            work = [(k, load, n) for k in range(len(pythons)) for load in loads for n in CALLS]
            with ThreadPoolExecutor(max(1, jobs)) as ex:
                counted = dict(ex.map(run, work))
    print("per call, in millions (ratio to the first install)")
    print(f"{'reply':14s} {'install':3s} " + " ".join(f"{e:>15s}" for e in EVENTS))
    for load in loads:
        base = None
        for k in range(len(pythons)):
            one, three = counted[(k, load, CALLS[0])], counted[(k, load, CALLS[1])]
            per = {e: (three.get(e, 0) - one.get(e, 0)) / (CALLS[1] - CALLS[0]) for e in EVENTS}
            base = base or per
            cells = [f"{per[e] / 1e6:8.2f} ({per[e] / base[e]:.3f})" if base[e] else f"{per[e] / 1e6:8.2f}        "
                     for e in EVENTS]
            print(f"{load:14s} {chr(ord('A') + k):3s} " + " ".join(f"{c:>15s}" for c in cells))
    for k, py in enumerate(pythons):
        print(f"{chr(ord('A') + k)}: {py}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
