"""The large-reply workspace as a program sees it: after a large reply and the workspace's
release the process has no more threads than before it, so a fork after it gives no warning; and
a child forked while the workspace is kept (its reaper waiting) reads large replies, gets its own
workspace released after the idle time and exits.

The checks are workspace_program.py, run in fresh interpreters (this one, and the newest CPython
3.12 or later of pyenv, which warns on a fork of a multi-threaded process), both at once, against
a loopback server of this module's own."""

import glob
import os
import re
import subprocess
import sys

import pytest

from workspace_program import ROWS  # about 18 MB of rows: above the size that gets the kept parser and body

EXCHANGE = "/stable/batch-exchange-quote"
SMALL = "/stable/quote-short"
SCRIPT_LIMIT = 900  # seconds for a whole run of the program, against a hang only (some seconds here)
PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "workspace_program.py")


def large_reply():
    row = b'{"symbol":"S%d","price":1.5,"change":-2,"volume":%d}'
    return b"[" + b",".join(row % (i, i) for i in range(ROWS)) + b"]"


def newest_pyenv_python(minimum=(3, 12)):
    root = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    found = []
    for path in glob.glob(os.path.join(root, "versions", "3.*", "bin", "python3")):
        m = re.fullmatch(r"3\.(\d+)\.(\d+)", os.path.basename(os.path.dirname(os.path.dirname(path))))
        if m and (3, int(m[1])) >= minimum and os.access(path, os.X_OK):
            found.append(((3, int(m[1]), int(m[2])), path))
    return max(found)[1] if found else None


@pytest.fixture(scope="module")
def runs():
    from conftest import LocalServer

    server = LocalServer()
    server.reply(EXCHANGE, large_reply())
    server.reply(SMALL, [{"symbol": "A", "price": 1.5, "change": 0.5, "volume": 1}])
    pythons = {"this interpreter": sys.executable, "CPython 3.12 or later": newest_pyenv_python()}
    procs = {name: subprocess.Popen([py, PROGRAM, server.base_url], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True)
             for name, py in pythons.items() if py is not None}
    yield procs
    for proc in procs.values():
        proc.kill()
        proc.wait()
    server.close()


def finished(proc):
    try:
        output, _ = proc.communicate(timeout=SCRIPT_LIMIT)
    except subprocess.TimeoutExpired:
        proc.kill()
        output, _ = proc.communicate()
        pytest.fail("the program hung:\n" + output)
    return proc.returncode, output


def test_no_thread_left_and_a_forked_child_reads_large_replies(runs):
    code, output = finished(runs["this interpreter"])
    assert code == 0, output


def test_fork_after_the_release_gives_no_warning(runs):
    if "CPython 3.12 or later" not in runs:
        pytest.skip("no CPython 3.12 or later under pyenv's versions (PYENV_ROOT, default ~/.pyenv)")
    code, output = finished(runs["CPython 3.12 or later"])
    assert code == 0, output
