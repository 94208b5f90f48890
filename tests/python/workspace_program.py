"""A program for test_workspace.py, run by each interpreter under test (it needs quarn with its
test fixture module, nothing else):

    python workspace_program.py BASE_URL

It reads a large reply, forks a child while the workspace is kept, releases its own workspace and
checks that no thread of it is left and that a fork now gives no warning; the child reads three
large replies and waits for its own workspace's idle release. Exits 0 when every check holds."""

import os
import sys
import time
import warnings

ROWS = 300_000  # the rows of the large reply the test serves
IDLE = 5.0  # the workspace's idle release, in seconds
# Seconds for each wait below beyond what it waits for (the idle release, a thread's end, the
# child's reads), against a hang only: what is awaited takes well under a second here.
HANG_LIMIT = 120
CALL_TIMEOUT = 600  # the client's bound on one call, against a hang only (a large reply: 0.2 s here)


def threads():
    return len(os.listdir("/proc/self/task"))


def within(seconds, predicate):
    end = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() >= end:
            return False
        time.sleep(0.01)
    return True


def child(base_url):
    """Forked while the parent's workspace is kept: the exit code, 0 or the check that failed."""
    import quarn
    from quarn._native._testing import _workspace_kept

    if _workspace_kept():
        return 2  # nothing of the parent's workspace is handed out here
    client = quarn.QuarnClient(base_url=base_url, token="t", timeout=CALL_TIMEOUT)
    for _ in range(3):
        if len(client.quote.exchange("NASDAQ")) != ROWS:
            return 3
    if not _workspace_kept():
        return 4
    if not within(IDLE + HANG_LIMIT, lambda: not _workspace_kept()):
        return 5
    if not within(HANG_LIMIT, lambda: threads() == 1):
        return 6
    return 0


def main(base_url):
    import quarn
    from quarn._native._testing import _workspace_kept

    client = quarn.QuarnClient(base_url=base_url, token="t", timeout=CALL_TIMEOUT)
    before = threads()
    rows = client.quote.exchange("NASDAQ")
    assert len(rows) == ROWS and _workspace_kept()

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)  # the reaper runs now: the warning is due
        pid = os.fork()
    if pid == 0:
        os._exit(child(base_url))

    # Dropping the client releases the workspace (at the next call, which drops it from the cache).
    del client, rows
    quarn.QuarnClient(base_url=base_url, token="t").quote.short("A")
    assert not _workspace_kept()
    assert within(HANG_LIMIT, lambda: threads() == before), f"threads: {threads()} after, {before} before"
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        second = os.fork()
        if second == 0:
            os._exit(0)
    os.waitpid(second, 0)
    assert not [w for w in caught if issubclass(w.category, DeprecationWarning)], [str(w.message) for w in caught]

    # The first child, under a time limit: a child that hangs fails instead of stalling the run.
    status = []

    def ended():
        got, raw = os.waitpid(pid, os.WNOHANG)
        if got == pid:
            status.append(os.waitstatus_to_exitcode(raw))
        return bool(status)

    if not within(IDLE + 2 * HANG_LIMIT, ended):
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        raise AssertionError("the forked child hung")
    assert status == [0], ("the forked child failed: exit code", status, "2: the parent's workspace kept in the "
                           "child, 3: a reply failed, 4: nothing kept, 5: not released when idle, 6: a thread left")


if __name__ == "__main__":
    main(sys.argv[1])
