"""Soak: many threads calling at once on one client and on several, one reply in ten failing
on purpose, with a fork in the middle. Bounded in calls, not in time (a run fails when its calls
stop making progress, however long they take); CI runs it.

The server here is a minimal keep-alive responder (the recording server of conftest would be
the bottleneck): every tenth reply in turn is a status error, a body that is not JSON, or a
connection dropped without an answer.
"""

import itertools
import os
import threading
import time

import pytest

import quarn
from quarn._native.errors import QuarnDecodeError, QuarnStatusError, QuarnTransportError

from conftest import RawServer

THREADS = 32
CALLS = 1000  # per thread
CLIENTS = 8
# Seconds without a single call finishing, or for the forked child to end: against a deadlock or
# a hang only (calls finish many times a second, the child within a second).
STALL_LIMIT = 120.0

ROW = b'[{"symbol":"AAPL","price":1.5,"change":-0.25,"volume":1000.0}]'


def _reply(status, body, content_type=b"application/json"):
    return (b"HTTP/1.1 %d X\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n%s"
            % (status, content_type, len(body), body))


GOOD = _reply(200, ROW)
STATUS = _reply(500, b"injected failure", b"text/plain")
BAD_JSON = _reply(200, b'[{"symbol":')


class FaultyServer(RawServer):
    """Keep-alive HTTP/1.1 replies; the n-th request (from 1) fails when n % 10 == 0."""

    def __init__(self):
        self._count = itertools.count(1)
        self.injected = {"status": 0, "decode": 0, "dropped": 0}
        self._lock = threading.Lock()
        super().__init__(backlog=256)

    def handle(self, conn):
        buf = b""
        with conn:
            while True:
                while b"\r\n\r\n" not in buf:
                    try:
                        data = conn.recv(65536)
                    except OSError:
                        return
                    if not data:
                        return
                    buf += data
                buf = buf[buf.index(b"\r\n\r\n") + 4:]
                n = next(self._count)
                kind = None if n % 10 else ("status", "decode", "dropped")[(n // 10) % 3]
                if kind:
                    with self._lock:
                        self.injected[kind] += 1
                if kind == "dropped":
                    return
                try:
                    conn.sendall({None: GOOD, "status": STATUS, "decode": BAD_JSON}[kind])
                except OSError:
                    return


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def classify(exc):
    if type(exc) is QuarnStatusError and exc.status == 500 and exc.body == "injected failure":
        return "status"
    if type(exc) is QuarnDecodeError and str(exc).startswith("successful response could not be decoded"):
        return "decode"
    if type(exc) is QuarnTransportError and str(exc) == "request execution failed (endpoint: quote-short)":
        return "dropped"
    return "unexpected: " + repr(exc)


def fork_and_call(client):
    """Forks while the other threads are calling; the child makes calls of its own."""
    r, w = os.pipe()
    pid = os.fork()
    if pid == 0:
        code = 1
        met = []  # injected failures the child's calls took from the server's count
        try:
            for _ in range(5):  # a call may meet an injected failure
                try:
                    rows = client.quote.short("AAPL")
                    os.write(w, (str(len(rows)) + " " + ",".join(met)).encode())
                    code = 0
                    break
                except quarn.QuarnError as exc:
                    met.append(classify(exc))
        finally:
            os._exit(code)
    os.close(w)
    end = time.monotonic() + STALL_LIMIT
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() > end:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            pytest.fail("the forked child hung")
        time.sleep(0.01)
    got = os.read(r, 1000).decode().split(" ")
    os.close(r)
    met = got[1].split(",") if len(got) > 1 and got[1] else []
    return os.waitstatus_to_exitcode(status), got[0], met


def soak(clients, fork=False):
    srv = FaultyServer()
    try:
        made = [quarn.QuarnClient(base_url=srv.base_url, token="soak") for _ in range(clients)]
        counts = {"ok": 0}
        lock = threading.Lock()
        done = itertools.count()
        progress = [0]

        def worker(i):
            ns = made[i % clients].quote
            local = {"ok": 0}
            for _ in range(CALLS):
                try:
                    rows = ns.short("AAPL")
                    assert len(rows) == 1 and rows[0].symbol == "AAPL" and rows[0].price == 1.5
                    local["ok"] += 1
                except quarn.QuarnError as exc:
                    key = classify(exc)
                    local[key] = local.get(key, 0) + 1
                progress[0] = next(done)
            with lock:
                for k, v in local.items():
                    counts[k] = counts.get(k, 0) + v

        total = THREADS * CALLS
        samples = []  # (calls done, resident bytes)
        threads = [threading.Thread(target=worker, args=(i,), daemon=True) for i in range(THREADS)]
        start = time.monotonic()
        for t in threads:
            t.start()
        child = None
        seen, moved = progress[0], start  # the calls done when last seen to move, and when
        while any(t.is_alive() for t in threads):
            samples.append((progress[0], rss_bytes()))
            if fork and child is None and progress[0] > total // 4:
                child = fork_and_call(made[0])
            now = time.monotonic()
            if progress[0] != seen:
                seen, moved = progress[0], now
            elif now - moved > STALL_LIMIT:
                pytest.fail(f"calls stalled at {progress[0]} of {total}")
            time.sleep(0.05)
        samples.append((total, rss_bytes()))
        elapsed = time.monotonic() - start
    finally:
        srv.close()

    if fork:
        code, rows, met = child
        assert (code, rows) == (0, "1")
        for kind in met:  # the child's share of the injected failures
            counts[kind] = counts.get(kind, 0) + 1
    unexpected = {k: v for k, v in counts.items() if k.startswith("unexpected")}
    assert not unexpected
    calls = sum(counts.values())
    assert calls == total + (len(child[2]) if fork else 0)
    # Status errors and bad bodies reach the caller one for one; a dropped connection may be
    # retried by the transport on a fresh one.
    assert counts.get("status", 0) == srv.injected["status"]
    assert counts.get("decode", 0) == srv.injected["decode"]
    assert counts.get("dropped", 0) <= srv.injected["dropped"]
    assert counts["ok"] >= total * 8 // 10
    late = [rss for n, rss in samples if n >= total // 2]
    assert max(late) <= late[0] * 1.10, (late[0], max(late))
    print(f"\nsoak clients={clients}: {calls} calls in {elapsed:.1f}s, outcomes {counts}, injected "
          f"{srv.injected}, resident {samples[0][1] >> 20} MiB at start, {late[0] >> 20} MiB at half, "
          f"{samples[-1][1] >> 20} MiB at the end")


@pytest.mark.slow
def test_soak_one_client_with_a_fork():
    soak(1, fork=True)


@pytest.mark.slow
def test_soak_eight_clients():
    soak(CLIENTS)
