#!/usr/bin/env python3
"""Two installs of quarn compared: the same calls, timed in fresh processes of each.

    python3 bench/compare_installs.py --a VENV_A/bin/python --b VENV_B/bin/python
    python3 bench/compare_installs.py --a ... --b ... --smoke    (seconds: what CI runs)

One loopback nginx (the benchmark's own, with its generated replies) serves both. Every round
starts a fresh process of each interpreter, in the order A, B, B, A, A, B, ... so that drift of
the machine touches both alike; each process imports its own quarn (PYTHONPATH and PYTHONHOME
unset), checks its rows against the generated data, and times each reply the way
bench/run.py does (a warm-up call, then repeats; the median per process). The ratio B/A is taken
per round and reply; the summary shows its median and its spread over the rounds beside the
absolute medians of each install, and which quarn each interpreter imported.

Not a test of speed: nothing about the figures is asserted. The exit status is 1 when a child
fails, returns wrong rows, or imports a quarn that is not its interpreter's own install.
"""

from __future__ import annotations

import argparse
import functools
import hashlib
import json
import os
import pickle
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from typing import Any

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contenders as C  # noqa: E402
import run as R  # noqa: E402
import server  # noqa: E402

# The large replies of the benchmark's targets, then small ones: 1,000 rows and one row.
DEFAULT_LOADS = (*R.LARGE_LOADS, "scale:1000", "short")
# Environment that would make a child import something other than its own install.
FOREIGN_ENV = ("PYTHONPATH", "PYTHONHOME", "PYTHONSAFEPATH", "PYTHONUSERBASE", "PYTHONSTARTUP")
CHILD_TIMEOUT_S = 900


# --- the child: one process of one install ---------------------------------------------------

def calls_per_sample(load: str, plan: R.Plan) -> int:
    """Calls timed together as one sample: the one-row reply in a loop, as run.py's small load;
    a small scale reply enough times to cover `plan.scale_sample_rows` rows."""
    if load == "short":
        return plan.small_calls
    if load.startswith("scale:"):
        return max(1, plan.scale_sample_rows // C.scale_rows(load))
    return 1


def repeats_of(load: str, plan: R.Plan) -> int:
    return plan.small_repeats if load == "short" or load.startswith("scale:") else plan.large_repeats


def _sha(path: str) -> str:
    h = hashlib.sha256()
    with open(path, "rb") as fh:
        for block in iter(lambda: fh.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()[:16]


def which_quarn() -> dict[str, Any]:
    """The quarn this interpreter imports, and whether it comes from one of the interpreter's own
    site directories (not from a source tree, a build directory or another environment)."""
    import site

    import quarn
    import quarn._native as native

    package = os.path.dirname(os.path.realpath(quarn.__file__))
    so = os.path.realpath(native.__file__)
    sites = [*site.getsitepackages()]
    if site.ENABLE_USER_SITE:
        sites.append(site.getusersitepackages())
    sites = [os.path.realpath(s) for s in sites]
    problem = ""
    if os.path.dirname(package) not in sites:
        problem = f"quarn imported from {package}, outside the interpreter's site directories {sites}"
    elif os.path.dirname(so) != package:
        problem = f"quarn's native module {so} is not inside its package {package}"
    return {"python": sys.executable, "python_version": platform.python_version(),
            "prefix": os.path.realpath(sys.prefix), "quarn_version": getattr(quarn, "__version__", ""),
            "quarn_file": os.path.realpath(quarn.__file__), "native_file": so,
            "native_sha256": _sha(so), "install_problem": problem}


def child(spec_path: str, base_url: str) -> dict[str, Any]:
    with open(spec_path, "rb") as fh:
        spec = pickle.load(fh)
    plan: R.Plan = spec["plan"]
    out: dict[str, Any] = {**which_quarn(), "loads": {}, "problems": {}}
    quarn = C.Quarn(base_url, spec["batch_symbols"])
    for load in spec["loads"]:
        reply: server.Reply = spec["replies"][load]
        fn = functools.partial(quarn.fetch, load)
        try:
            problem = R.Run._check(quarn, fn(), reply)
        except Exception as exc:  # noqa: BLE001 - reported as the reply's problem
            problem = f"{type(exc).__name__}: {exc}"
        if problem:
            out["problems"][load] = problem
            continue
        per = calls_per_sample(load, plan)
        if load == "short":
            sample = lambda: R.time_small(fn, per)  # noqa: E731
        else:
            sample = lambda: sum(R.time_large(fn, reply.rows) for _ in range(per))  # noqa: E731
        sample()  # warm-up: connection, parser and body buffers, allocator
        xs = [sample() / per for _ in range(repeats_of(load, plan))]
        out["loads"][load] = {"median_s": statistics.median(xs), "samples_s": xs, "calls": per}
    quarn.close()
    return out


# --- the parent ------------------------------------------------------------------------------

def child_env() -> dict[str, str]:
    return {k: v for k, v in os.environ.items() if k not in FOREIGN_ENV}


def run_child(python: str, spec_path: str, base_url: str, cwd: str) -> dict[str, Any]:
    try:
        proc = subprocess.run([python, os.path.abspath(__file__), "child", spec_path, base_url],
                              capture_output=True, text=True, env=child_env(), cwd=cwd,
                              timeout=CHILD_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return {"error": f"no result after {CHILD_TIMEOUT_S} s"}
    if proc.returncode != 0:
        return {"error": (proc.stderr.strip() or proc.stdout.strip() or "failed")[-1500:]}
    return json.loads(proc.stdout.strip().splitlines()[-1])


def order_of(round_index: int) -> tuple[str, str]:
    """A, B, B, A, A, B, ...: each install goes first in every other round."""
    return ("a", "b") if round_index % 2 == 0 else ("b", "a")


def import_problems(name: str, got: dict[str, Any], first: dict[str, Any] | None) -> list[str]:
    out = []
    if "error" in got:
        return [f"{name}: child failed: {got['error']}"]
    if got["install_problem"]:
        out.append(f"{name}: {got['install_problem']}")
    if first is not None and (got["quarn_file"], got["native_sha256"]) != \
            (first["quarn_file"], first["native_sha256"]):
        out.append(f"{name}: imported {got['native_file']} ({got['native_sha256']}), "
                   f"before {first['native_file']} ({first['native_sha256']})")
    out += [f"{name}: {R.load_name(load)}: {why}" for load, why in got["problems"].items()]
    return out


def summarise(loads: list[str], rounds: list[dict[str, Any]]) -> dict[str, dict[str, Any]]:
    out = {}
    for load in loads:
        a = [r["a"]["loads"][load]["median_s"] for r in rounds]
        b = [r["b"]["loads"][load]["median_s"] for r in rounds]
        ratios = [y / x for x, y in zip(a, b)]
        out[load] = {"a_median_s": statistics.median(a), "b_median_s": statistics.median(b),
                     "ratio_median": statistics.median(ratios), "ratio_min": min(ratios),
                     "ratio_max": max(ratios), "ratios": ratios, "a_s": a, "b_s": b}
    return out


def _time(load: str, seconds: float) -> str:
    return f"{seconds * 1e6:,.1f} us" if load == "short" else f"{seconds * 1e3:,.2f} ms"


def report(loads: list[str], ds: server.Dataset, imports: dict[str, dict], summary: dict,
           rounds: int, null: dict[str, Any] | None) -> list[str]:
    rep = R.Report(run=None)  # type: ignore[arg-type]  # only its text and table are used
    for name in ("a", "b"):
        got = imports[name]
        rep.p(f"{name.upper()}: {got['python']} (Python {got['python_version']}): quarn "
              f"{got['quarn_version']} from {os.path.dirname(got['quarn_file'])}")
        rep.p(f"   native module {got['native_file']} (sha256 {got['native_sha256']})")
    if imports["a"]["native_sha256"] == imports["b"]["native_sha256"]:
        rep.p("   (A and B load the same native module: a null change)")
    rep.p()
    rep.p(f"Time per reply (median per process; over {rounds} rounds the median of those) "
          "and B/A per round" + ("; beside it the highest B/A of the null run, and whether the "
                                 "median exceeds it" if null else ""))
    header = ["reply", "rows", "A", "B", "B/A median", "B/A min", "B/A max"]
    if null:
        header += ["null max", ""]
    rows = []
    for load in loads:
        s = summary[load]
        row = [R.load_name(load), f"{ds.reply(load).rows:,}", _time(load, s["a_median_s"]),
               _time(load, s["b_median_s"]), f"{s['ratio_median']:.3f}",
               f"{s['ratio_min']:.3f}", f"{s['ratio_max']:.3f}"]
        if null:
            top = null.get(load, {}).get("ratio_max")
            row += ["-", "no null figure"] if top is None else \
                   [f"{top:.3f}", "SLOWER" if s["ratio_median"] > top else "within"]
        rows.append(row)
    rep.table(header, rows)
    return rep.lines


def parse_loads(text: str, ap: argparse.ArgumentParser) -> list[str]:
    loads = [x.strip() for x in text.split(",") if x.strip()]
    for load in loads:
        if load in R.LOADS or (load.startswith("scale:") and load[6:].isdigit() and int(load[6:]) > 0):
            continue
        ap.error(f"unknown load {load!r}: of {', '.join(R.LOADS)} or scale:N")
    return loads


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--a", required=True, help="interpreter of install A (the reference)")
    ap.add_argument("--b", required=True, help="interpreter of install B (ratios are B/A)")
    ap.add_argument("--rounds", type=int, help="rounds of one process each (default 12; smoke 1)")
    ap.add_argument("--loads", default=",".join(DEFAULT_LOADS),
                    help="comma-separated, of: " + ", ".join(R.LOADS) + ", scale:N "
                         "(the exchange reply of N rows)")
    ap.add_argument("--repeats", type=int, help="timed repeats of each reply in each process")
    ap.add_argument("--smoke", action="store_true", help="small replies, 1 round, few repeats")
    ap.add_argument("--json", help="also write the figures, with every sample, here")
    ap.add_argument("--null", help="the --json figures of an earlier run of a build against "
                                   "itself: each median B/A is set against that run's highest")
    args = ap.parse_args(argv)

    plan = R.SMOKE if args.smoke else R.FULL
    if args.repeats:
        plan.large_repeats = plan.small_repeats = args.repeats
    rounds = args.rounds or (1 if args.smoke else 12)
    null = None
    if args.null:
        with open(args.null) as fh:
            earlier = json.load(fh)
        if earlier.get("mode") != ("smoke" if args.smoke else "full"):
            ap.error(f"--null: {args.null} is of a {earlier.get('mode')} run, other replies")
        null = earlier["summary"]
    loads = parse_loads(args.loads, ap)
    # The children run in a directory of their own: each interpreter by its absolute path.
    pythons = {name: os.path.abspath(shutil.which(py) or py) for name, py in (("a", args.a), ("b", args.b))}
    for name, py in pythons.items():
        if not os.access(py, os.X_OK):
            ap.error(f"--{name}: {py} is not an executable interpreter")

    # SIGTERM (a CI time-out, a kill) unwinds through the finally blocks, stopping nginx.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    started = time.perf_counter()
    loadavg_start = R._loadavg()
    data_dir = tempfile.mkdtemp(prefix="quarn-compare-data-")
    problems: list[str] = []
    done: list[dict[str, Any]] = []  # per round: "a", "b" (the children's reports), "loadavg"
    imports: dict[str, dict] = {}
    try:
        wide_rows = {k: plan.wide_rows * (2 if k.startswith("bulk") else 1)
                     for k in R.WIDE_LOADS if k in loads}
        ds = server.generate(data_dir, plan.exchange_rows, plan.batch_rows, wide_rows=wide_rows,
                             scale_sizes=[C.scale_rows(x) for x in loads if x.startswith("scale:")])
        spec_path = os.path.join(data_dir, "spec.pickle")
        with open(spec_path, "wb") as fh:
            pickle.dump({"plan": plan, "loads": loads, "batch_symbols": ds.batch_symbols,
                         "replies": {x: ds.reply(x) for x in loads}}, fh)
        with server.NginxServer(data_dir, ds) as srv:
            for i in range(rounds):
                got: dict[str, Any] = {}
                for name in order_of(i):
                    got[name] = run_child(pythons[name], spec_path, srv.base_url, data_dir)
                    problems += import_problems(name.upper(), got[name], imports.get(name))
                    if "error" not in got[name]:
                        imports.setdefault(name, got[name])
                if problems:
                    break
                got["loadavg"] = R._loadavg()
                done.append(got)
                print(f"round {i + 1}/{rounds} ({','.join(order_of(i)).upper()}, load "
                      f"{got['loadavg'].split()[0]}): B/A "
                      + " ".join(f"{x} {got['b']['loads'][x]['median_s'] / got['a']['loads'][x]['median_s']:.3f}"
                                 for x in loads), flush=True)
    finally:
        shutil.rmtree(data_dir, ignore_errors=True)

    if not problems and imports["a"]["prefix"] != imports["b"]["prefix"] \
            and imports["a"]["quarn_file"] == imports["b"]["quarn_file"]:
        problems.append(f"A and B are different interpreters but import the same quarn: "
                        f"{imports['a']['quarn_file']}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    summary = summarise(loads, done)
    print()
    print("\n".join(report(loads, ds, imports, summary, rounds, null)))
    elapsed = time.perf_counter() - started
    print(f"\n{rounds} rounds in {elapsed:.0f} s; load average {loadavg_start} at the start, "
          f"{R._loadavg()} at the end")
    if args.json:
        os.makedirs(os.path.dirname(os.path.abspath(args.json)), exist_ok=True)
        with open(args.json, "w") as fh:
            json.dump({"mode": "smoke" if args.smoke else "full", "rounds": rounds, "loads": loads,
                       "cpu": R._cpu_model(), "loadavg_start": loadavg_start,
                       "loadavg_end": R._loadavg(), "elapsed_s": elapsed,
                       "imports": {k: {f: v for f, v in imports[k].items()
                                       if f not in ("loads", "problems")} for k in imports},
                       "summary": summary, "rounds_raw": done}, fh, indent=2)
        print(f"figures written to {args.json}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "child":
        print(json.dumps(child(sys.argv[2], sys.argv[3])))
        sys.exit(0)
    sys.exit(main())
