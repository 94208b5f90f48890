#!/usr/bin/env python3
"""quarn side by side with the libraries a Python user would otherwise combine.

    python3 bench/run.py            full run (a few minutes)
    python3 bench/run.py --smoke    a few seconds on small data (what CI runs)

All contenders run in the same process, against the same nginx on a loopback port that this
script starts and stops, on the same generated replies. The table compares times as ratios of
quarn's time to each contender's; the same figures go to bench/results/latest.json (--json).
Nothing here asserts a timing: a missed target is reported, not failed. The exit status is
non-zero only when the harness itself fails or, with --strict, when a contender is unavailable
or returns rows that differ from the reply.
"""

from __future__ import annotations

import argparse
import functools
import gc
import json
import math
import os
import platform
import queue
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import asdict, dataclass
from typing import Any, Callable

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contenders as C  # noqa: E402
import server  # noqa: E402
import startup  # noqa: E402
import wide  # noqa: E402


@dataclass
class Plan:
    exchange_rows: int
    batch_rows: int
    small_calls: int
    large_repeats: int
    small_repeats: int
    threads: list[int]
    thread_large_calls: int  # least calls of the large reply per thread count, split over the threads
    thread_small_calls: int  # least one-row calls per thread count
    thread_seconds: float  # aim for about this long per thread count at one thread
    thread_max_calls: int
    wide_rows: int  # rows of each wide-record reply (twice as many in the bulk one)
    scale_sizes: list[int]  # rows of the exchange reply in the scale runs
    scale_repeats: int
    startup_runs: int  # fresh interpreters per start-up figure
    wide_memory: bool  # memory of the wide and scale replies too (fresh interpreters)
    scale_sample_rows: int  # small scale replies are called repeatedly, to about this many rows


FULL = Plan(exchange_rows=100_000, batch_rows=20_000, small_calls=2_000, large_repeats=7,
            small_repeats=5, threads=[1, 2, 4, 8], thread_large_calls=16,
            thread_small_calls=2_000, thread_seconds=1.5, thread_max_calls=20_000,
            wide_rows=10_000, scale_sizes=[1_000, 10_000, 100_000, 1_000_000], scale_repeats=5,
            startup_runs=20, wide_memory=True, scale_sample_rows=100_000)
SMOKE = Plan(exchange_rows=5_000, batch_rows=1_000, small_calls=50, large_repeats=2,
             small_repeats=2, threads=[1, 2], thread_large_calls=2,
             thread_small_calls=20, thread_seconds=0.01, thread_max_calls=100,
             wide_rows=200, scale_sizes=[1_000, 4_000], scale_repeats=1, startup_runs=2,
             wide_memory=False, scale_sample_rows=4_000)

# Ratio limits of quarn's time to a contender's (smaller is faster).
TARGETS = [
    ("large", "exchange", "socket_msgspec", 0.8),
    ("large", "exchange", "requests_msgspec", 0.5),
    ("large", "exchange", "requests_pydantic", 0.15),
    ("large", "batch", "socket_msgspec", 0.8),
    ("large", "batch", "requests_msgspec", 0.5),
    ("large", "batch", "requests_pydantic", 0.15),
    ("large", "balance", "requests_msgspec", 0.5),
    ("large", "balance", "requests_pydantic", 0.15),
    ("large", "ratios", "requests_msgspec", 0.5),
    ("large", "ratios", "requests_pydantic", 0.15),
    ("large", "bulk_balance", "requests_msgspec", 0.5),
    ("large", "bulk_balance", "requests_pydantic", 0.15),
    ("small", "short", "requests_json", 0.5),
]
MEMORY_TARGET = ("requests_msgspec", 1.0)
# quarn's time over the sum of the floor, the JSON walk and the empty objects.
LIMIT_TARGET = 1.5
# Time per row at the largest scale size over that at 10,000 rows.
SCALE_TARGET = (10_000, 1.3)
# Start-up: `import quarn` at most this long, and at most this share of the pydantic module's.
IMPORT_TARGET_S = 0.025
IMPORT_TARGET_RATIO = 0.5
# Thread scaling counts as growing when each step up to the core count adds at least this much.
GROWTH_STEP = 1.05

LOADS = {
    "exchange": "batch-exchange-quote",
    "batch": "batch-quote",
    "short": "quote-short",
    "balance": "balance-sheet-statement",
    "ratios": "ratios",
    "bulk_balance": "balance-sheet-statement-bulk",
}
QUOTE_LOADS = ("exchange", "batch", "short")
WIDE_LOADS = ("balance", "ratios", "bulk_balance")
LARGE_LOADS = ("exchange", "batch", *WIDE_LOADS)
# Pseudo-contenders of the limit: measured on the bytes the floor fetched.
LIMIT_PARSE = "limit_parse"
LIMIT_OBJECTS = "limit_objects"
LIMIT_LABELS = {LIMIT_PARSE: "limit: simdjson walk of every value, no rows",
                LIMIT_OBJECTS: "limit: N empty model objects"}


def load_name(load: str) -> str:
    if load.startswith("scale:"):
        return f"{LOADS['exchange']} x{int(load[6:]):,}"
    return LOADS[load]


# --- timing ----------------------------------------------------------------------------------

def _settle() -> None:
    gc.collect()


def time_large(fn: Callable[[], list], rows: int) -> float:
    t0 = time.perf_counter()
    out = fn()
    t1 = time.perf_counter()
    n = len(out)
    del out
    _settle()
    if n != rows:
        raise RuntimeError(f"expected {rows} rows, got {n}")
    return t1 - t0


def time_small(fn: Callable[[], list], calls: int) -> float:
    t0 = time.perf_counter()
    for _ in range(calls):
        fn()
    t1 = time.perf_counter()
    _settle()
    return t1 - t0


class ThreadPool:
    """Long-lived worker threads, as a program's own pool would be: per-thread state (connection
    handles, parser buffers) is set up once, not on every measurement."""

    def __init__(self, size: int):
        self.queues: list[queue.SimpleQueue] = [queue.SimpleQueue() for _ in range(size)]
        self.workers = [threading.Thread(target=self._work, args=(q,), daemon=True)
                        for q in self.queues]
        for w in self.workers:
            w.start()

    @staticmethod
    def _work(q: queue.SimpleQueue) -> None:
        while True:
            job = q.get()
            if job is None:
                return
            job()

    def time(self, fn: Callable[[], list], threads: int, per_thread: int, rows: int) -> float:
        """Wall time for `per_thread` calls on each of `threads` workers, started together."""
        start = threading.Barrier(threads + 1)
        done = threading.Semaphore(0)
        errors: list[BaseException] = []

        def job() -> None:
            try:
                start.wait()
                for _ in range(per_thread):
                    out = fn()
                    if len(out) != rows:
                        raise RuntimeError(f"expected {rows} rows, got {len(out)}")
                    del out
            except BaseException as exc:  # reported by the caller
                errors.append(exc)
            finally:
                done.release()

        for q in self.queues[:threads]:
            q.put(job)
        start.wait()
        t0 = time.perf_counter()
        for _ in range(threads):
            done.acquire()
        t1 = time.perf_counter()
        _settle()
        if errors:
            raise errors[0]
        return t1 - t0

    def close(self) -> None:
        for q in self.queues:
            q.put(None)
        for w in self.workers:
            w.join(timeout=60)


# --- the run ---------------------------------------------------------------------------------

class Run:
    def __init__(self, plan: Plan, dataset: server.Dataset, base_url: str, selected: list[str]):
        self.plan = plan
        self.ds = dataset
        self.base_url = base_url
        self.live: dict[str, C.Contender] = {}
        self.status: dict[str, str] = {}  # key -> "ok" | "unavailable: ..." | "wrong rows: ..."
        self.broken: dict[tuple[str, str], str] = {}  # (key, load) -> reason
        for cls in C.ALL:
            if cls.key not in selected:
                continue
            try:
                self.live[cls.key] = cls(base_url, dataset.batch_symbols)
                self.status[cls.key] = "ok"
            except C.Unavailable as exc:
                self.status[cls.key] = f"unavailable: {exc}"
        self.labels = {cls.key: cls.label for cls in C.ALL if cls.key in selected}
        self.labels.update(LIMIT_LABELS)
        self.model_class: dict[str, type] = {}  # load -> class of quarn's rows
        self.limits, self.limits_problem = (None, "not built")
        try:
            import limits
            self.limits, self.limits_problem = limits.load()
        except Exception as exc:  # noqa: BLE001
            self.limits_problem = f"{type(exc).__name__}: {exc}"

    def reply(self, load: str) -> server.Reply:
        return self.ds.reply(load)

    def call(self, key: str, load: str) -> Callable[[], list]:
        return functools.partial(self.live[key].fetch, load)

    def expect(self, key: str, load: str) -> int:
        """How many items one call of this contender returns (the socket floor: one body)."""
        return 1 if key == C.RawSocket.key else self.reply(load).rows

    def usable(self, key: str, load: str) -> bool:
        return key in self.live and (key, load) not in self.broken

    def loads(self) -> list[str]:
        return [*QUOTE_LOADS, *self.ds.wide, *(f"scale:{n}" for n in self.ds.scale)]

    @staticmethod
    def runs_on(key: str, load: str) -> bool:
        if load in QUOTE_LOADS:
            return True
        if load.startswith("scale:"):
            return key in C.SCALE_KEYS
        return key in C.WIDE_KEYS

    # Every contender's rows are checked against the generated data before anything is timed.
    def verify(self) -> None:
        for key, c in self.live.items():
            for load in self.loads():
                if not self.runs_on(key, load):
                    continue
                reply = self.reply(load)
                try:
                    rows = c.fetch(load)
                    problem = self._check(c, rows, reply)
                    if key == C.Quarn.key and rows and not problem:
                        self.model_class[load] = type(rows[0])
                except Exception as exc:
                    problem = f"{type(exc).__name__}: {exc}"
                rows = None
                if problem:
                    self.broken[(key, load)] = problem
                    if self.status[key] == "ok":
                        self.status[key] = f"wrong rows: {load_name(load)}: {problem}"
        _settle()

    @staticmethod
    def _check(c: C.Contender, rows: list, reply: server.Reply) -> str:
        if isinstance(c, C.RawSocket) and not c.typed:
            if len(rows) != 1 or len(rows[0]) != reply.nbytes:
                return f"body of {len(rows[0]) if rows else 0} bytes, expected {reply.nbytes}"
            return ""
        if not isinstance(rows, list) or len(rows) != reply.rows:
            return f"{len(rows)} rows, expected {reply.rows}"
        for index, expected in reply.samples:
            got = c.values(rows[index], reply.fields)
            if got != expected:
                bad = [f for f, g, e in zip(reply.fields, got, expected) if g != e]
                return f"row {index}: {bad[:3]}: {got!r} != {expected!r}"[:400]
            if c.typed:
                types = tuple(type(v).__name__ for v in got)
                want = tuple(type(v).__name__ for v in expected)
                if types != want:
                    return f"row {index}: field types {types} != {want}"[:400]
        return ""

    def _keys(self, load: str) -> list[str]:
        return [k for k in self.live if self.runs_on(k, load) and self.usable(k, load)]

    def large(self, load: str) -> dict[str, list[float]]:
        """Rounds over the contenders, and beside them the limit's two pieces measured on the
        floor's bytes: the JSON walk and N empty objects of quarn's model class."""
        keys = self._keys(load)
        samples: dict[str, list[float]] = {k: [] for k in keys}
        extra: dict[str, Callable[[], float]] = {}
        rows = self.reply(load).rows
        if self.limits is not None and self.usable(C.RawSocket.key, load):
            body = self.live[C.RawSocket.key].body(load)
            walk, empty = self.limits.walk, self.limits.empty

            def parse() -> float:
                t0 = time.perf_counter()
                walk(body)
                return time.perf_counter() - t0

            extra[LIMIT_PARSE] = parse
            cls = self.model_class.get(load)
            if cls is not None:
                def objects() -> float:
                    t0 = time.perf_counter()
                    out = empty(cls, rows)
                    t1 = time.perf_counter()
                    del out
                    _settle()
                    return t1 - t0

                extra[LIMIT_OBJECTS] = objects
        for k in extra:
            samples[k] = []
        for k in keys:  # warm-up: connections, caches, allocator
            time_large(self.call(k, load), self.expect(k, load))
        for fn in extra.values():
            fn()
        for _ in range(self.plan.large_repeats):  # rounds interleave the contenders
            for k in keys:
                samples[k].append(time_large(self.call(k, load), self.expect(k, load)))
            for k, fn in extra.items():
                samples[k].append(fn())
        return samples

    def small(self, load: str) -> dict[str, list[float]]:
        keys = self._keys(load)
        samples: dict[str, list[float]] = {k: [] for k in keys}
        warm = max(10, self.plan.small_calls // 10)
        for k in keys:
            time_small(self.call(k, load), warm)
        for _ in range(self.plan.small_repeats):
            for k in keys:
                samples[k].append(time_small(self.call(k, load), self.plan.small_calls))
        return samples

    def scale(self) -> dict[int, dict[str, list[float]]]:
        """Seconds per call at every size, the contenders interleaved; small replies are called
        several times per sample, so that every sample spans about `plan.scale_sample_rows`."""
        out: dict[int, dict[str, list[float]]] = {}
        for n in sorted(self.ds.scale):
            load = f"scale:{n}"
            keys = self._keys(load)
            per_sample = max(1, self.plan.scale_sample_rows // n)
            samples: dict[str, list[float]] = {k: [] for k in keys}
            for k in keys:
                time_large(self.call(k, load), n)
            for _ in range(self.plan.scale_repeats):
                for k in keys:
                    fn = self.call(k, load)
                    total = sum(time_large(fn, n) for _ in range(per_sample))
                    samples[k].append(total / per_sample)
            out[n] = samples
        return out

    def threads(self, load: str, min_calls: int, per_call: dict[str, float]
                ) -> dict[str, dict[int, tuple[int, float]]]:
        """(calls, wall seconds) per contender and thread count. Each contender makes about
        `plan.thread_seconds` worth of calls at one thread (at least `min_calls`), the same
        number at every thread count, split evenly over the threads."""
        counts = self.plan.threads
        step = 1
        for t in counts:
            step = step * t // math.gcd(step, t)
        out: dict[str, dict[int, tuple[int, float]]] = {}
        pool = ThreadPool(max(counts))
        try:
            for k in self._keys(load):
                rows = self.expect(k, load)
                fn = self.call(k, load)
                estimate = per_call.get(k) or 0.0
                calls = min_calls if estimate <= 0 else \
                    max(min_calls, min(self.plan.thread_max_calls,
                                       int(self.plan.thread_seconds / estimate)))
                calls = -(-calls // step) * step
                pool.time(fn, max(counts), 1, rows)  # every worker warmed up
                out[k] = {t: (calls, pool.time(fn, t, calls // t, rows)) for t in counts}
        finally:
            pool.close()
        return out

    def capacity(self, load: str, total_calls: int) -> dict[int, float]:
        """Aggregate bytes-only calls per second from as many processes as threads, each making
        `total_calls` calls: what the server and the loopback can deliver, for comparison with
        the thread figures."""
        out: dict[int, float] = {}
        script = os.path.join(HERE, "contenders.py")
        calls = max(1, total_calls)
        for n in self.plan.threads:
            procs = [subprocess.Popen([sys.executable, script, "floor", self.base_url, load,
                                       str(calls)], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, text=True) for _ in range(n)]
            try:
                for p in procs:
                    if p.stdout.readline().strip() != "ready":
                        raise RuntimeError("server-capacity probe failed to start")
                for p in procs:
                    p.stdin.write("go\n")
                    p.stdin.flush()
                rate = 0.0
                for p in procs:
                    line = p.stdout.readline()
                    rate += calls / json.loads(line)["elapsed_s"]
                out[n] = rate
            finally:
                for p in procs:
                    try:
                        p.communicate(timeout=60)
                    except subprocess.TimeoutExpired:
                        p.kill()
                        p.communicate()
        return out

    def memory(self, load: str = "exchange") -> dict[str, dict[str, Any]]:
        out: dict[str, dict[str, Any]] = {}
        rows = self.reply(load).rows
        for k in self._keys(load):
            if k == C.RawSocket.key:
                continue
            proc = subprocess.run(
                [sys.executable, os.path.join(HERE, "contenders.py"), "memory", k, self.base_url,
                 str(rows), load],
                capture_output=True, text=True, timeout=600, env=os.environ.copy(),
            )
            if proc.returncode != 0:
                out[k] = {"error": (proc.stderr or proc.stdout).strip()[-400:]}
                continue
            out[k] = json.loads(proc.stdout.strip().splitlines()[-1])
        return out

    def close(self) -> None:
        for c in self.live.values():
            try:
                c.close()
            except Exception:
                pass


# --- report ----------------------------------------------------------------------------------

def _med(xs: list[float]) -> float:
    return statistics.median(xs)


def _ms(x: float) -> str:
    return f"{x * 1e3:,.2f}"


def _ratio(q: float | None, other: float | None) -> float | None:
    if q is None or other is None or other <= 0:
        return None
    return q / other


def _fmt_ratio(r: float | None) -> str:
    return "-" if r is None else f"{r:.3f}x"


def _versions() -> dict[str, str]:
    from importlib import metadata
    out = {"python": platform.python_version()}
    for dist in ("quarn", "requests", "pydantic", "msgspec", "orjson", "urllib3"):
        try:
            out[dist] = metadata.version(dist)
        except metadata.PackageNotFoundError:
            out[dist] = ""
    try:
        import quarn
        out["quarn_module"] = os.path.dirname(quarn.__file__)
    except Exception:
        pass
    try:
        p = subprocess.run(["nginx", "-v"], capture_output=True, text=True)
        out["nginx"] = (p.stderr or p.stdout).strip().split("/")[-1]
    except OSError:
        out["nginx"] = ""
    return out


def _cpu_model() -> str:
    try:
        with open("/proc/cpuinfo") as fh:
            for line in fh:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor()


class Report:
    def __init__(self, run: Run):
        self.run = run
        self.lines: list[str] = []
        self.data: dict[str, Any] = {}
        self.targets: list[dict[str, Any]] = []

    def p(self, text: str = "") -> None:
        self.lines.append(text)

    def table(self, header: list[str], rows: list[list[str]], left: tuple[int, ...] = (0,)) -> None:
        widths = [max(len(h), *(len(r[i]) for r in rows)) if rows else len(h)
                  for i, h in enumerate(header)]
        fmt = lambda r: "  ".join(c.ljust(w) if i in left else c.rjust(w)  # noqa: E731
                                  for i, (c, w) in enumerate(zip(r, widths))).rstrip()
        self.p("  " + fmt(header))
        self.p("  " + "  ".join("-" * w for w in widths))
        for r in rows:
            self.p("  " + fmt(r))

    def unavailable_rows(self, load: str, width: int) -> list[list[str]]:
        rows = []
        for k, label in self.run.labels.items():
            if k in LIMIT_LABELS or not self.run.runs_on(k, load):
                continue
            if not self.run.usable(k, load):
                reason = self.run.broken.get((k, load)) or self.run.status[k]
                rows.append([label, "unavailable" if k not in self.run.live else "error"]
                            + [""] * (width - 2))
                self.data.setdefault("problems", {})[f"{k}/{load}"] = reason
        return rows

    def timed_section(self, title: str, load: str, samples: dict[str, list[float]],
                      unit_calls: int) -> dict[str, Any]:
        run = self.run
        q = _med(samples["quarn"]) if "quarn" in samples else None
        q_min = min(samples["quarn"]) if "quarn" in samples else None
        limits = {c: lim for (kind, l, c, lim) in TARGETS if l == load}
        self.p(title)
        rows = []
        section: dict[str, Any] = {}
        for k, xs in samples.items():
            med, best = _med(xs), min(xs)
            r = None if k == "quarn" or k in LIMIT_LABELS else _ratio(q, med)
            lim = limits.get(k)
            target = "" if lim is None else f"<= {lim:.2f}x"
            per_call = f"{med / unit_calls * 1e6:,.1f}"
            rows.append([run.labels[k], _ms(med), _ms(best), per_call,
                         "1.000x" if k == "quarn" else _fmt_ratio(r), target])
            section[k] = {"median_s": med, "min_s": best, "samples_s": xs,
                          "per_call_us": med / unit_calls * 1e6,
                          "quarn_ratio": 1.0 if k == "quarn" else r,
                          "quarn_ratio_of_mins": 1.0 if k == "quarn" else _ratio(q_min, best)}
        rows += self.unavailable_rows(load, 6)
        self.table(["contender", "median ms", "min ms", "us/call", "quarn/contender", "target"],
                   rows)
        parts = (C.RawSocket.key, LIMIT_PARSE, LIMIT_OBJECTS)
        if q is not None and all(k in samples for k in parts):
            total = sum(_med(samples[k]) for k in parts)
            r = q / total
            section["limit"] = {"floor_s": _med(samples[parts[0]]), "parse_s": _med(samples[parts[1]]),
                                "objects_s": _med(samples[parts[2]]), "sum_s": total,
                                "quarn_ratio": r}
            self.p(f"  machine's limit = floor + walk + empty objects = {_ms(total)} ms; "
                   f"quarn / limit = {r:.2f}x (target <= {LIMIT_TARGET}x)")
        elif q is not None and load in LARGE_LOADS:
            self.p(f"  machine's limit not measured: {run.limits_problem or 'floor unavailable'}")
        self.p()
        return section

    def scale_section(self, res: dict[int, dict[str, list[float]]],
                      mem: dict[int, dict[str, dict[str, Any]]]) -> dict[str, Any]:
        run = self.run
        sizes = sorted(res)
        self.p("Scale: the exchange reply at growing sizes, time per row (us, median) and resident "
               f"memory per row held (bytes; right after the call, and after {C.IDLE_WAIT_S:g} s)")
        keys = [k for k in C.SCALE_KEYS if any(k in res[n] for n in sizes)]
        base, _ = SCALE_TARGET
        header = ["contender"] + [f"{n:,} rows us/row" for n in sizes] + \
                 ([f"x{sizes[-1]:,}/x{base:,}"] if base in sizes else []) + \
                 [f"{n:,} rows B/row" for n in sizes if mem.get(n)] + \
                 [f"{n:,} rows B/row after {C.IDLE_WAIT_S:g} s" for n in sizes if mem.get(n)]
        rows = []
        section: dict[str, Any] = {"sizes": sizes, "contenders": {}}
        for k in keys:
            per_row = {n: _med(res[n][k]) / n for n in sizes if k in res[n]}
            growth = (per_row[sizes[-1]] / per_row[base]) if base in per_row and sizes[-1] in per_row else None
            mem_row = {n: mem[n][k]["held_increase_kib"] * 1024 / n for n in sizes
                       if mem.get(n) and "held_increase_kib" in mem[n].get(k, {})}
            peak_row = {n: mem[n][k]["peak_increase_kib"] * 1024 / n for n in sizes
                        if mem.get(n) and "peak_increase_kib" in mem[n].get(k, {})}
            idle_row = {n: mem[n][k]["held_idle_increase_kib"] * 1024 / n for n in sizes
                        if mem.get(n) and "held_idle_increase_kib" in mem[n].get(k, {})}
            rows.append([run.labels[k]] + [f"{per_row[n] * 1e6:.3f}" if n in per_row else "-" for n in sizes]
                        + ([("-" if growth is None else f"{growth:.2f}")] if base in sizes else [])
                        + [f"{mem_row[n]:.0f}" if n in mem_row else "-" for n in sizes if mem.get(n)]
                        + [f"{idle_row[n]:.0f}" if n in idle_row else "-" for n in sizes if mem.get(n)])
            section["contenders"][k] = {
                "per_row_s": {str(n): per_row[n] for n in per_row},
                "samples_s": {str(n): res[n][k] for n in sizes if k in res[n]},
                "growth_largest_over_base": growth,
                "held_bytes_per_row": {str(n): mem_row[n] for n in mem_row},
                "peak_bytes_per_row": {str(n): peak_row[n] for n in peak_row},
                "held_idle_bytes_per_row": {str(n): idle_row[n] for n in idle_row},
                "memory": {str(n): mem[n].get(k) for n in sizes if mem.get(n)},
            }
        self.table(header, rows)
        self.p()
        return section

    def startup_section(self, st: dict[str, Any]) -> dict[str, Any]:
        self.p(f"Start-up in a fresh interpreter (median of {st.get('runs')} runs, ms)")
        rows = []
        for key, label in (("import_quarn", "import quarn"),
                           ("first_client", "first QuarnClient(...) after the import"),
                           ("import_requests_msgspec", "import requests, msgspec"),
                           ("import_pydantic_models",
                            f"import of {st.get('pydantic_models', '?')} pydantic models "
                            "(quarn's classes)")):
            v = st.get(key)
            rows.append([label, "error" if v is None else _ms(v["median_s"]),
                         "" if v is None else _ms(v["min_s"])])
        self.table(["what", "median ms", "min ms"], rows)
        q, pyd = st.get("import_quarn"), st.get("import_pydantic_models")
        if q and pyd:
            st["quarn_over_pydantic"] = q["median_s"] / pyd["median_s"]
            self.p(f"  import quarn / pydantic module = {st['quarn_over_pydantic']:.3f}x "
                   f"(target <= {IMPORT_TARGET_RATIO}x); import quarn <= "
                   f"{IMPORT_TARGET_S * 1e3:.0f} ms targeted")
        for k in ("quarn_error", "requests_msgspec_error", "pydantic_error"):
            if k in st:
                self.p(f"  {k}: {st[k]}")
                self.data.setdefault("problems", {})[f"startup/{k}"] = st[k]
        self.p()
        return st

    def threads_section(self, title: str, load: str, res: dict[str, dict[int, tuple[int, float]]],
                        capacity: dict[int, float]) -> dict[str, Any]:
        run = self.run
        counts = run.plan.threads
        self.p(title)
        header = ["contender", "calls"] + [f"{t} thr calls/s" for t in counts] + \
                 [f"x{t}" for t in counts[1:]] + [f"quarn/contender @{counts[-1]}"]
        rows = []
        section: dict[str, Any] = {}
        def rate(per: dict[int, tuple[int, float]], t: int) -> float:
            calls, wall = per[t]
            return (calls // t) * t / wall

        q_last = rate(res["quarn"], counts[-1]) if "quarn" in res else None
        for k, per in res.items():
            thr = {t: rate(per, t) for t in counts}
            speed = {t: thr[t] / thr[counts[0]] for t in counts}
            # Time per call of quarn over the contender's, at the largest thread count.
            r = None if k == "quarn" else _ratio(thr[counts[-1]], q_last)
            rows.append([run.labels[k], f"{per[counts[0]][0]:,}"] + [f"{thr[t]:,.1f}" for t in counts]
                        + [f"{speed[t]:.2f}" for t in counts[1:]]
                        + ["1.000x" if k == "quarn" else _fmt_ratio(r)])
            section[k] = {"calls": per[counts[0]][0],
                          "wall_s": {str(t): per[t][1] for t in counts},
                          "calls_per_s": {str(t): thr[t] for t in counts},
                          "speedup": {str(t): speed[t] for t in counts},
                          "quarn_ratio_at_max_threads": 1.0 if k == "quarn" else r}
        rows += self.unavailable_rows(load, len(header))
        if capacity:
            speed = {t: capacity[t] / capacity[counts[0]] for t in counts}
            rows.append(["server: N processes, bytes only", "per proc"]
                        + [f"{capacity[t]:,.1f}" for t in counts]
                        + [f"{speed[t]:.2f}" for t in counts[1:]] + ["-"])
            section["server_capacity"] = {"calls_per_s": {str(t): capacity[t] for t in counts},
                                          "speedup": {str(t): speed[t] for t in counts}}
        self.table(header, rows)
        self.p()
        return section

    def memory_section(self, mem: dict[str, dict[str, Any]], load: str = "exchange") -> dict[str, Any]:
        run = self.run
        self.p(f"Peak resident memory holding the {run.reply(load).rows:,} rows of "
               f"{load_name(load)} (fresh interpreter each)")
        q = mem.get("quarn", {}).get("peak_increase_kib")
        rows = []
        for k, m in mem.items():
            if "peak_rss_kib" not in m:
                rows.append([run.labels[k], "error", "", "", "", "", "", ""])
                self.data.setdefault("problems", {})[f"{k}/memory/{load}"] = m.get("error") or \
                    m.get("unavailable", "")
                continue
            r = None if k == "quarn" else _ratio(q, m["peak_increase_kib"])
            lim = MEMORY_TARGET[1] if k == MEMORY_TARGET[0] else None
            rows.append([run.labels[k], f"{m['baseline_rss_kib'] / 1024:,.1f}",
                         f"{m['peak_rss_kib'] / 1024:,.1f}",
                         f"{m['peak_increase_kib'] / 1024:,.1f}",
                         f"{m['held_increase_kib'] / 1024:,.1f}",
                         _idle_mib(m),
                         "1.000x" if k == "quarn" else _fmt_ratio(r),
                         "" if lim is None else f"<= {lim:.2f}x"])
            m["quarn_ratio"] = 1.0 if k == "quarn" else r
        rows += self.unavailable_rows(load, 8)
        self.table(["contender", "baseline MiB", "peak MiB", "peak growth MiB",
                    "held growth MiB", f"held after {C.IDLE_WAIT_S:g} s MiB", "quarn/contender", "target"], rows)
        self.p("  (ratio of the peak growth above the baseline taken after imports, client set-up "
               "and one small call; held growth is read right after the call, and again after "
               f"{C.IDLE_WAIT_S:g} s with the rows still held, once quarn's idle large-reply "
               "workspace has been released)")
        self.p()
        return mem

    def add_target(self, name: str, measured: float | None, limit: str, met: bool | None,
                   detail: str = "") -> None:
        status = "n/a" if met is None else ("met" if met else "MISSED")
        self.targets.append({"target": name, "measured": measured, "limit": limit,
                             "status": status, "detail": detail})


def _idle_mib(m: dict[str, Any]) -> str:
    v = m.get("held_idle_increase_kib")
    return "-" if v is None else f"{v / 1024:,.1f}"


def build_report(run: Run, mode: str, results: dict[str, Any], elapsed: float) -> Report:
    rep = Report(run)
    ds = run.ds
    plan = run.plan
    cores = os.cpu_count() or 1
    rep.p(f"quarn benchmark ({mode}): {cores} cores, {_cpu_model()}, Python "
          f"{platform.python_version()}, nginx on {run.base_url}")
    rep.p(f"replies: {LOADS['exchange']} {ds.exchange.rows:,} QuoteShort rows "
          f"({ds.exchange.nbytes / 1e6:.2f} MB), {LOADS['batch']} {ds.batch.rows:,} Quote rows "
          f"({ds.batch.nbytes / 1e6:.2f} MB), {LOADS['short']} 1 row ({ds.short.nbytes} B)"
          + "".join(f", {LOADS[k]} {r.rows:,} {wide.CLASS_NAMES[k]} rows ({r.nbytes / 1e6:.2f} MB)"
                    for k, r in ds.wide.items()))
    rep.p(f"load average at the start {results.get('loadavg_start')}, at the end "
          f"{_loadavg()}")
    rep.p("times are medians; quarn/contender below 1 means quarn takes less time")
    if mode == "smoke":
        rep.p("smoke run: small replies and few repeats, to check that the benchmark works; its "
              "figures are not the ones the targets are about")
    rep.p()

    sections: dict[str, Any] = {}
    for load in results["large"]:
        reply = run.reply(load)
        what = "Large reply" if load in QUOTE_LOADS else "Wide records"
        sections[f"large/{load}"] = rep.timed_section(
            f"{what} to typed rows, end to end: {LOADS[load]}, {reply.rows:,} rows "
            f"(median of {plan.large_repeats})", load, results["large"][load], 1)
    sections["small/short"] = rep.timed_section(
        f"{plan.small_calls:,} sequential one-row calls ({LOADS['short']}) on one client "
        f"(median of {plan.small_repeats})", "short", results["small"]["short"],
        plan.small_calls)
    sections["scale"] = rep.scale_section(results["scale"], results.get("scale_memory", {}))
    sections["threads/exchange"] = rep.threads_section(
        f"Threads, one client: calls of {LOADS['exchange']} ({ds.exchange.rows:,} rows), the "
        f"same number at each thread count, split over the threads", "exchange",
        results["threads"]["exchange"], results["capacity"].get("exchange", {}))
    sections["threads/short"] = rep.threads_section(
        f"Threads, one client: calls of {LOADS['short']}, the same number at each thread count, "
        f"split over the threads", "short", results["threads"]["short"],
        results["capacity"].get("short", {}))
    for load, mem in results["memory"].items():
        sections[f"memory/{load}"] = rep.memory_section(mem, load)
    sections["startup"] = rep.startup_section(results["startup"])

    # Targets.
    for kind, load, other, lim in TARGETS:
        sec = sections.get(f"{kind}/{load}", {})
        r = sec.get(other, {}).get("quarn_ratio") if "quarn" in sec else None
        what = ("large reply" if kind == "large" else f"{plan.small_calls:,} one-row calls")
        rep.add_target(f"{what} {LOADS[load]}: quarn / {run.labels.get(other, other)}", r,
                       f"<= {lim}", None if r is None else r <= lim)
    for load in LARGE_LOADS:
        lim = sections.get(f"large/{load}", {}).get("limit")
        r = lim["quarn_ratio"] if lim else None
        rep.add_target(f"large reply {LOADS[load]}: quarn / (floor + walk + empty objects)", r,
                       f"<= {LIMIT_TARGET}", None if r is None else r <= LIMIT_TARGET,
                       "" if not lim else
                       f"{_ms(lim['floor_s'])} + {_ms(lim['parse_s'])} + {_ms(lim['objects_s'])} ms")
    for load in ("exchange", "short"):
        sec = sections[f"threads/{load}"]
        counts = [t for t in plan.threads if t <= cores]
        if "quarn" in sec and len(counts) > 1:
            thr = sec["quarn"]["calls_per_s"]
            steps = [thr[str(b)] / thr[str(a)] for a, b in zip(counts, counts[1:])]
            met = all(s >= GROWTH_STEP for s in steps)
            speed = sec["quarn"]["speedup"]
            rep.add_target(f"threads {LOADS[load]}: quarn speed-up at {counts[-1]} threads",
                           speed[str(counts[-1])], f"grows per step >= {GROWTH_STEP}", met,
                           "speed-up " + ", ".join(f"{t}: {speed[str(t)]:.2f}" for t in counts)
                           + "; steps " + ", ".join(f"{s:.2f}" for s in steps))
        else:
            rep.add_target(f"threads {LOADS[load]}: quarn speed-up", None,
                           f"grows per step >= {GROWTH_STEP}", None)
    for load in ("exchange", *WIDE_LOADS):
        mem = sections.get(f"memory/{load}", {})
        r = mem.get(MEMORY_TARGET[0], {}).get("quarn_ratio") if "quarn" in mem else None
        rep.add_target(f"peak memory holding {run.reply(load).rows:,} rows of {LOADS[load]}: "
                       f"quarn / {run.labels.get(MEMORY_TARGET[0])}", r,
                       f"<= {MEMORY_TARGET[1]}", None if r is None else r <= MEMORY_TARGET[1])
    sc = sections["scale"]["contenders"].get("quarn", {})
    g = sc.get("growth_largest_over_base")
    sizes = sections["scale"]["sizes"]
    rep.add_target(f"scale: quarn time per row at {sizes[-1]:,} rows / at {SCALE_TARGET[0]:,}", g,
                   f"<= {SCALE_TARGET[1]}", None if g is None else g <= SCALE_TARGET[1])
    st = sections["startup"]
    q = st.get("import_quarn", {}).get("median_s")
    rep.add_target("start-up: import quarn (s)", q, f"<= {IMPORT_TARGET_S}",
                   None if q is None else q <= IMPORT_TARGET_S)
    r = st.get("quarn_over_pydantic")
    rep.add_target(f"start-up: import quarn / import of {st.get('pydantic_models', '?')} pydantic "
                   "models", r, f"<= {IMPORT_TARGET_RATIO}", None if r is None else r <= IMPORT_TARGET_RATIO)

    rep.p("Targets")
    rep.table(["target", "measured", "limit", "status", "detail"],
              [[t["target"], "-" if t["measured"] is None else f"{t['measured']:.3f}",
                t["limit"], t["status"], t["detail"]] for t in rep.targets], left=(0, 2, 3, 4))
    rep.p()
    bad = {k: v for k, v in run.status.items() if v != "ok"}
    for k, v in bad.items():
        rep.p(f"note: {run.labels[k]}: {v}")
    if run.limits is None:
        rep.p(f"note: the machine's limit was not measured: {run.limits_problem}")
    phases = results.get("phases_s", {})
    rep.p(f"total time {elapsed:.1f} s ("
          + ", ".join(f"{k} {v:.1f}" for k, v in phases.items()) + ")")

    rep.data.update({
        "mode": mode,
        "machine": {"cores": cores, "cpu": _cpu_model(), "platform": platform.platform(),
                    "nginx_workers": results["nginx_workers"],
                    "loadavg_start": results.get("loadavg_start"), "loadavg_end": _loadavg()},
        "versions": _versions(),
        "plan": asdict(plan),
        "replies": {load: {"path": r.path, "rows": r.rows, "bytes": r.nbytes}
                    for load, r in [("exchange", ds.exchange), ("batch", ds.batch),
                                    ("short", ds.short), *ds.wide.items(),
                                    *((f"scale:{n}", r) for n, r in ds.scale.items())]},
        "contenders": {k: {"label": run.labels[k], "status": run.status.get(k, "ok")}
                       for k in run.labels},
        "results": sections,
        "targets": rep.targets,
        "elapsed_s": elapsed,
        "phases_s": results.get("phases_s", {}),
    })
    return rep


def _loadavg() -> str:
    try:
        return " ".join(f"{x:.1f}" for x in os.getloadavg())
    except OSError:
        return "?"


def scale_picture(section: dict[str, Any], labels: dict[str, str], path: str) -> str:
    """Time per row against rows, one line per contender; returns a problem or ""."""
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except Exception as exc:  # noqa: BLE001
        return f"matplotlib unavailable: {exc}"
    fig, ax = plt.subplots(figsize=(7, 4.2), dpi=110)
    for k, c in section["contenders"].items():
        pts = sorted((int(n), t * 1e9) for n, t in c["per_row_s"].items())
        if pts:
            ax.plot([p[0] for p in pts], [p[1] for p in pts], marker="o", label=labels.get(k, k))
    ax.set_xscale("log")
    ax.set_xlabel("rows in the reply (batch-exchange-quote)")
    ax.set_ylabel("time per row, ns (median)")
    ax.set_ylim(bottom=0)
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize=8)
    ax.set_title("End-to-end time per row against reply size")
    fig.tight_layout()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    fig.savefig(path)
    plt.close(fig)
    return ""


def main(argv: list[str] | None = None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--smoke", action="store_true", help="small data, few repeats: seconds")
    ap.add_argument("--json", default=os.path.join(HERE, "results", "latest.json"),
                    help="where the figures go (default: bench/results/latest.json)")
    ap.add_argument("--png", help="the scale picture (default: bench/scale.png for a full run, "
                                  "beside the JSON file for a smoke run)")
    ap.add_argument("--contenders", default=",".join(c.key for c in C.ALL),
                    help="comma-separated keys, of: " + ", ".join(c.key for c in C.ALL))
    ap.add_argument("--repeats", type=int, help="repeats of each large and small load")
    ap.add_argument("--threads", help="thread counts, e.g. 1,2,4,8")
    ap.add_argument("--scale", help="rows of the scale replies, e.g. 1000,10000,100000,1000000")
    ap.add_argument("--startup-runs", type=int, help="fresh interpreters per start-up figure")
    ap.add_argument("--compact", action="store_true", help="replies without indentation")
    ap.add_argument("--no-memory", action="store_true", help="skip the memory figures")
    ap.add_argument("--strict", action="store_true",
                    help="exit 1 when a contender is unavailable or returns wrong rows")
    args = ap.parse_args(argv)

    plan = SMOKE if args.smoke else FULL
    if args.repeats:
        plan.large_repeats = plan.small_repeats = plan.scale_repeats = args.repeats
    if args.threads:
        plan.threads = sorted({int(t) for t in args.threads.split(",")})
    if args.scale:
        plan.scale_sizes = sorted({int(t) for t in args.scale.split(",")})
    if args.startup_runs:
        plan.startup_runs = args.startup_runs
    selected = [k.strip() for k in args.contenders.split(",") if k.strip()]
    unknown = [k for k in selected if k not in C.BY_KEY]
    if unknown:
        ap.error(f"unknown contenders: {', '.join(unknown)}")
    png = args.png or (os.path.splitext(args.json)[0] + "-scale.png" if args.smoke
                       else os.path.join(HERE, "scale.png"))

    # SIGTERM (a CI time-out, a kill) unwinds through the finally blocks, stopping nginx.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    started = time.perf_counter()
    data_dir = tempfile.mkdtemp(prefix="quarn-bench-data-")
    run: Run | None = None
    try:
        loadavg_start = _loadavg()
        dataset = server.generate(data_dir, plan.exchange_rows, plan.batch_rows,
                                  indent=None if args.compact else 2,
                                  wide_rows={k: plan.wide_rows * (2 if k.startswith("bulk") else 1)
                                             for k in WIDE_LOADS},
                                  scale_sizes=plan.scale_sizes)
        with server.NginxServer(data_dir, dataset) as srv:
            run = Run(plan, dataset, srv.base_url, selected)
            for k, v in run.status.items():
                if v != "ok":
                    print(f"{run.labels[k]}: {v}", file=sys.stderr)
            phases: dict[str, float] = {"generate": time.perf_counter() - started}
            mark = time.perf_counter()

            def phase(name: str) -> None:
                nonlocal mark
                now = time.perf_counter()
                phases[name] = now - mark
                mark = now

            run.verify()
            phase("verify")
            for (k, load), why in run.broken.items():
                print(f"{run.labels[k]}: {load_name(load)}: {why}", file=sys.stderr)
            results: dict[str, Any] = {"nginx_workers": srv.workers, "large": {},
                                       "loadavg_start": loadavg_start, "phases_s": phases}
            for load in LARGE_LOADS:
                results["large"][load] = run.large(load)
            phase("large")
            results["small"] = {"short": run.small("short")}
            phase("small")
            results["scale"] = run.scale()
            phase("scale")
            per_large = {k: _med(v) for k, v in results["large"]["exchange"].items()
                         if k not in LIMIT_LABELS}
            per_small = {k: _med(v) / plan.small_calls for k, v in results["small"]["short"].items()}
            results["threads"] = {
                "exchange": run.threads("exchange", plan.thread_large_calls, per_large),
                "short": run.threads("short", plan.thread_small_calls, per_small),
            }
            results["capacity"] = {
                "exchange": run.capacity("exchange", plan.thread_large_calls),
                "short": run.capacity("short", plan.thread_small_calls),
            }
            phase("threads")
            results["memory"] = {}
            results["scale_memory"] = {}
            if not args.no_memory:
                results["memory"]["exchange"] = run.memory("exchange")
                if plan.wide_memory:
                    for load in WIDE_LOADS:
                        results["memory"][load] = run.memory(load)
                    for n in plan.scale_sizes:
                        results["scale_memory"][n] = run.memory(f"scale:{n}")
            phase("memory")
            run.close()
        results["startup"] = startup.measure(plan.startup_runs)
        phase("startup")
        elapsed = time.perf_counter() - started
        rep = build_report(run, "smoke" if args.smoke else "full", results, elapsed)
    finally:
        if run is not None:
            run.close()
        import shutil
        shutil.rmtree(data_dir, ignore_errors=True)

    problem = scale_picture(rep.data["results"]["scale"], run.labels, png)
    rep.data["scale_picture"] = problem or png
    print("\n".join(rep.lines))
    print(f"scale picture: {problem or png}")
    os.makedirs(os.path.dirname(os.path.abspath(args.json)), exist_ok=True)
    with open(args.json, "w") as fh:
        json.dump(rep.data, fh, indent=2)
    print(f"figures written to {args.json}")

    if args.strict:
        failed = [k for k, v in run.status.items() if v != "ok"]
        if failed:
            print("strict: not every contender ran correctly: " + ", ".join(failed),
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
