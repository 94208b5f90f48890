"""Interpreter exit while daemon threads are inside calls: the process ends as the interpreter
ends it, with the program's own exit status, nothing on stderr and all of its output. Before
3.14 the interpreter ends a daemon thread that takes its lock back during finalization by
unwinding the thread's stack, which must pass through the extension's frames.

The cases are exit_program.py, run RUNS times each in fresh interpreters (this one and every
CPython 3.10 or later of pyenv), many at once, against a loopback server of this module's own;
and once, in this interpreter, with one thread's call held by the server, which the program must
wait for before it ends."""

import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import threading
import time
import urllib.parse
from collections import Counter

import pytest

from exit_program import HELD, LARGE, SLOW, SMALL, expected_output
from test_workspace import large_reply

RUNS = 10  # of each case in each interpreter
# Seconds for one run of the program, against a hang only (a run takes well under a second here,
# some seconds on an emulator under load). After a run hangs, the runs not yet started are left
# out, so that a fault which hangs every run costs about one limit, not one for each run.
RUN_LIMIT = 600
PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exit_program.py")
CASES = {"small": 0, "large": 0, "slow": 0, "exit": 3, "build": 0}  # case: its exit status


def interpreters():
    """This interpreter and each CPython 3.10 or later under pyenv's versions, one per version."""
    found = {sys.version_info[:2]: sys.executable}
    root = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    for path in sorted(glob.glob(os.path.join(root, "versions", "3.*", "bin", "python3"))):
        m = re.fullmatch(r"3\.(\d+)\.\d+", os.path.basename(os.path.dirname(os.path.dirname(path))))
        if m and int(m[1]) >= 10 and os.access(path, os.X_OK):
            found.setdefault((3, int(m[1])), path)
    return found


# The programs find their trust store as most users' do, by the default search (which their
# clients build from a list of the distributions' locations), whatever this environment names.
CHILD_ENV = {k: v for k, v in os.environ.items() if k not in ("SSL_CERT_FILE", "SSL_CERT_DIR")}


def run(python, case, base_url, hung):
    if hung.is_set():
        return "not run after a hang", "", ""
    try:
        done = subprocess.run([python, PROGRAM, case, base_url], capture_output=True, text=True, timeout=RUN_LIMIT,
                              env=CHILD_ENV)
    except subprocess.TimeoutExpired:
        hung.set()
        return "hung", "", ""
    return done.returncode, done.stdout, done.stderr


@pytest.fixture(scope="module")
def outcomes():
    from conftest import LocalServer

    server = LocalServer()
    server._httpd.handle_error = lambda *args: None  # the programs end with their connections open
    small = [{"symbol": "A", "price": 1.5, "change": 0.5, "volume": 1}]
    server.reply(SMALL, small)
    server.reply(SLOW, small)
    server.delay(SLOW, 0.02)
    server.reply(LARGE, large_reply())
    pythons = interpreters()
    jobs = [(version, case) for version in pythons for case in CASES for _ in range(RUNS)]
    hung = threading.Event()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(2, min(8, (os.cpu_count() or 2) - 2))) as pool:
        futures = [(job, pool.submit(run, pythons[job[0]], job[1], server.base_url, hung)) for job in jobs]
        results = {}
        for (version, case), future in futures:
            results.setdefault(case, {}).setdefault(version, []).append(future.result())
    server.close()
    return results


@pytest.mark.parametrize("case", list(CASES))
def test_exit_with_calls_in_flight(outcomes, case):
    failed = []
    for version, runs in sorted(outcomes[case].items()):
        bad = [r for r in runs if r != (CASES[case], expected_output(), "")]
        if bad:
            statuses = dict(Counter(r[0] for r in bad))
            stdout_lost = sum(r[1] != expected_output() for r in bad)
            stderr = next((r[2] for r in bad if r[2]), "")[-1500:]
            failed.append(f"{version[0]}.{version[1]}: {len(bad)} of {len(runs)} runs failed, exit statuses "
                          f"{statuses} (expected {CASES[case]}), stdout incomplete in {stdout_lost}, stderr:\n{stderr}")
    if failed:
        pytest.fail("\n".join(failed), pytrace=False)


def test_exit_waits_for_every_thread():
    """The program ends only once every one of its threads has completed its calls: while the
    server holds the first thread's call, the program goes on running however many calls the
    others complete, and once that call is answered it ends as the other cases do."""
    from conftest import LocalServer

    class HoldingServer(LocalServer):
        """Holds each request for HELD until `release` is set; counts the requests of each symbol."""

        def __init__(self):
            super().__init__()
            self.release = threading.Event()
            self.counts = Counter()

        def _serve(self, handler):
            symbol = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(handler.path).query)).get("symbol")
            with self._lock:
                self.counts[symbol] += 1
            if symbol == HELD:
                self.release.wait()
            super()._serve(handler)

        def seen(self, symbol):
            with self._lock:
                return self.counts[symbol]

    server = HoldingServer()
    server._httpd.handle_error = lambda *args: None
    server.reply(SMALL, [{"symbol": "A", "price": 1.5, "change": 0.5, "volume": 1}])
    program = subprocess.Popen([sys.executable, PROGRAM, "held", server.base_url], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, env=CHILD_ENV)
    others = [f"S{k}" for k in (1, 2, 3)]
    try:
        # Each other thread goes through ten times the calls the program waits for: a program
        # that ended sooner (its daemon threads with it) never lets them get that far.
        deadline = time.monotonic() + RUN_LIMIT
        while program.poll() is None and time.monotonic() < deadline:
            if server.seen(HELD) and all(server.seen(s) >= 20 for s in others):
                break
            time.sleep(0.005)
        assert program.poll() is None, (
            f"the program ended (status {program.returncode}) while a thread's first call was held, "
            f"after {', '.join(f'{server.seen(s)} calls of {s}' for s in others)}")
        assert time.monotonic() < deadline, "the other threads' calls did not go on while one was held"
        server.release.set()
        try:
            out, err = program.communicate(timeout=RUN_LIMIT)
        except subprocess.TimeoutExpired:
            pytest.fail("the program hung once the held call was answered", pytrace=False)
        assert (program.returncode, out, err) == (0, expected_output(), "")
    finally:
        server.release.set()
        if program.poll() is None:
            program.kill()
            program.communicate()
        server.close()
