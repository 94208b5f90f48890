"""Shared fixtures: a loopback HTTP/1.1 server that the tests start themselves.

The server listens on 127.0.0.1 on an ephemeral port, serves every connection on its own
thread with keep-alive, records each request and answers with canned replies:

    server.reply("/stable/quote", [{"symbol": "AAPL", ...}])
    server.reply("/stable/quote", "oops", status=500, content_type="text/plain")
    server.delay("/stable/quote", 0.5)
    server.redirect("/stable/quote", "/stable/elsewhere")
    server.reply("/stable/quote", b"[]", chunked=True)   # Transfer-Encoding: chunked

The ``tls_server`` fixture is the same server behind TLS ("https://127.0.0.1:PORT") with a
throw-away certificate for 127.0.0.1 that SSL_CERT_FILE makes trusted.

Each recorded request has ``path``, ``query`` (decoded (name, value) pairs in order),
``headers`` (lower-case names), ``target`` (the raw request target) and ``peer_port``
(the client's port, which tells connections apart). A path without a canned reply gets a
404 with the body ``not found``.
"""

from __future__ import annotations

import http.server
import functools
import json
import os
import re
import socket
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
from dataclasses import dataclass, field

import pytest

pytest.register_assert_rewrite("domains")


@dataclass
class Request:
    method: str
    target: str
    path: str
    query: list
    headers: dict
    peer_port: int


@dataclass
class _Reply:
    status: int = 200
    body: bytes = b""
    headers: list = field(default_factory=list)
    chunked: bool = False


def _encode_body(body) -> bytes:
    if isinstance(body, bytes):
        return body
    if isinstance(body, str):
        return body.encode("utf-8")
    return json.dumps(body).encode("utf-8")


class LocalServer:
    """A recording, replying HTTP/1.1 server on 127.0.0.1."""

    def __init__(self, ssl_context=None) -> None:
        self._lock = threading.Lock()
        self._replies: dict[str, _Reply] = {}
        self._delays: dict[str, float] = {}
        self.requests: list[Request] = []
        self.closed_ports: list[int] = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):  # keep test output clean
                pass

            def do_GET(self):
                owner._serve(self)

            def handle(self):
                # A client that closes a kept-alive connection with a reply, or part of one,
                # unread (a call that failed while reading it) makes its kernel reset the
                # connection: the wait for the next request then ends with ECONNRESET rather
                # than with the connection's end, and is that end all the same. Left to the
                # server, it would print the error with its traceback from the serving thread,
                # inside whichever test's output capture runs at that moment, or none.
                try:
                    super().handle()
                except ConnectionResetError:
                    self.close_connection = True

            def finish(self):
                try:
                    super().finish()
                finally:
                    with owner._lock:
                        owner.closed_ports.append(self.client_address[1])

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self._httpd = Server(("127.0.0.1", 0), Handler)
        if ssl_context is not None:
            self._httpd.socket = ssl_context.wrap_socket(self._httpd.socket, server_side=True)
        self.port = self._httpd.server_address[1]
        scheme = "https" if ssl_context is not None else "http"
        self.base_url = f"{scheme}://127.0.0.1:{self.port}"
        self._thread = threading.Thread(target=self._httpd.serve_forever, name="local-http", daemon=True)
        self._thread.start()

    # ---- configuration ------------------------------------------------------------------
    def reply(self, path, body=b"", status=200, headers=None, content_type="application/json", chunked=False):
        """Sets the canned reply for a request path (body: str, bytes, or JSON-serialisable)."""
        fields = []
        if content_type is not None:
            fields.append(("Content-Type", content_type))
        for name, value in (headers or {}).items():
            fields.append((name, value))
        with self._lock:
            self._replies[path] = _Reply(status, _encode_body(body), fields, chunked)

    def delay(self, path, seconds):
        """Waits this long before answering requests for the path."""
        with self._lock:
            self._delays[path] = seconds

    def redirect(self, path, location, status=302):
        """Answers requests for the path with a redirect to `location`."""
        with self._lock:
            self._replies[path] = _Reply(status, b"", [("Location", location)])

    def reset(self):
        with self._lock:
            self._replies.clear()
            self._delays.clear()
            self.requests.clear()
            self.closed_ports.clear()

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()

    # ---- queries ----------------------------------------------------------------------------
    def last(self) -> Request:
        assert self.requests, "no request reached the server"
        return self.requests[-1]

    def wait_closed(self, port, timeout=5.0) -> bool:
        """True once the connection from `port` has been closed by the client."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self._lock:
                if port in self.closed_ports:
                    return True
            time.sleep(0.01)
        return False

    # ---- serving ----------------------------------------------------------------------------
    def _serve(self, handler):
        split = urllib.parse.urlsplit(handler.path)
        request = Request(
            method=handler.command,
            target=handler.path,
            path=split.path,
            query=urllib.parse.parse_qsl(split.query, keep_blank_values=True),
            headers={k.lower(): v for k, v in handler.headers.items()},
            peer_port=handler.client_address[1],
        )
        with self._lock:
            self.requests.append(request)
            reply = self._replies.get(split.path)
            delay = self._delays.get(split.path, 0.0)
        if reply is None:
            reply = _Reply(404, b"not found", [("Content-Type", "text/plain")])
        if delay:
            time.sleep(delay)
        try:
            handler.send_response_only(reply.status)
            for name, value in reply.headers:
                handler.send_header(name, value)
            if reply.chunked:
                handler.send_header("Transfer-Encoding", "chunked")
                handler.end_headers()
                step = max(1, len(reply.body) // 3)
                for i in range(0, len(reply.body), step):
                    piece = reply.body[i:i + step]
                    handler.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                handler.wfile.write(b"0\r\n\r\n")
            else:
                handler.send_header("Content-Length", str(len(reply.body)))
                handler.end_headers()
                handler.wfile.write(reply.body)
            handler.wfile.flush()
        except (BrokenPipeError, ConnectionResetError, socket.timeout):
            handler.close_connection = True


class RawServer:
    """A bare TCP listener on 127.0.0.1 for the tests that write the bytes of the wire
    themselves (hostile replies, TLS through memory buffers, injected faults). Each accepted
    connection is served by `handle(conn, *accepted())` on a thread of its own; `accepted()`
    takes what the connection must see from the moment it was accepted."""

    def __init__(self, scheme="http", backlog=None):
        self._sock = socket.create_server(("127.0.0.1", 0), backlog=backlog)
        self.port = self._sock.getsockname()[1]
        self.base_url = f"{scheme}://127.0.0.1:{self.port}"
        threading.Thread(target=self._accept, name="raw-server", daemon=True).start()

    def accepted(self):
        return ()

    def handle(self, conn, *state):
        raise NotImplementedError

    def _accept(self):
        while True:
            try:
                conn, _ = self._sock.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(conn, *self.accepted()), daemon=True).start()

    def close(self):
        self._sock.close()


def pytest_configure(config):
    config.addinivalue_line("markers", "slow: a bounded long-running test (the soak); CI runs it")


# The tests left out when the suite runs under an emulator (QUARN_UNDER_EMULATION names it, e.g.
# "qemu": scripts/test-arm64.sh sets it): those whose bounds on time or memory hold for the
# machine's own code but not for an emulator's translation of it. A module name leaves out the
# whole module, "module::test" (or "module::Class::test") one test, with all its parameters.
_EMULATOR_RSS = "the resident size read is the emulator's process: its translated code and its own heap grow with it"
_EMULATOR_THREADS = "a joined thread still shows in /proc/self/task for a moment under the emulator"
UNDER_EMULATION_SKIPS = {
    "test_memory::test_a_threaded_burst_of_large_replies_gives_its_memory_back": _EMULATOR_RSS,
    "test_soak::test_soak_eight_clients": _EMULATOR_RSS,
    "test_soak::test_soak_one_client_with_a_fork": _EMULATOR_RSS,
    "test_workspace::test_no_thread_left_and_a_forked_child_reads_large_replies": _EMULATOR_THREADS,
}


def pytest_collection_modifyitems(config, items):
    emulator = os.environ.get("QUARN_UNDER_EMULATION")
    if not emulator:
        return
    for item in items:
        path, *names = item.nodeid.split("::")
        module = path.rsplit("/", 1)[-1].removesuffix(".py")
        test = "::".join(names).split("[", 1)[0]
        for key in (f"{module}::{test}", module):
            reason = UNDER_EMULATION_SKIPS.get(key)
            if reason is not None:
                item.add_marker(pytest.mark.skip(reason=f"under emulation ({emulator}): {reason}"))
                break


@functools.lru_cache(maxsize=None)
def musl_version():
    """The version of musl the interpreter runs on, (major, minor, patch), or None when it does not.

    The interpreter's program interpreter (in its ELF header) is musl's loader, which says its
    version when run by itself; musl has no function that tells it."""
    try:
        with open(os.path.realpath(sys.executable), "rb") as f:
            head = f.read(64)
            if head[:4] != b"\x7fELF" or head[4] != 2:  # 64-bit ELF only
                return None
            order = "<" if head[5] == 1 else ">"
            phoff, = struct.unpack_from(order + "Q", head, 32)
            phentsize, phnum = struct.unpack_from(order + "HH", head, 54)
            f.seek(phoff)
            table = f.read(phentsize * phnum)
            for i in range(phnum):
                kind, = struct.unpack_from(order + "I", table, i * phentsize)
                if kind == 3:  # PT_INTERP
                    offset, = struct.unpack_from(order + "Q", table, i * phentsize + 8)
                    size, = struct.unpack_from(order + "Q", table, i * phentsize + 32)
                    f.seek(offset)
                    loader = f.read(size).rstrip(b"\0").decode()
                    break
            else:
                return None
    except (OSError, struct.error, UnicodeDecodeError):
        return None
    if "musl" not in os.path.basename(loader):
        return None
    said = subprocess.run([loader], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
    found = re.search(r"^Version (\d+)\.(\d+)\.(\d+)", said, re.MULTILINE)
    return tuple(int(n) for n in found.groups()) if found else None


@pytest.fixture
def numpy():
    """NumPy, the test skipped without it, or where NumPy's own wheel cannot load: its musllinux
    wheels need musl 1.2.4 or later (their packed relative relocations, which an older loader
    cannot apply), and importing one on an older musl ends the process."""
    version = musl_version()
    if version is not None and version < (1, 2, 4):
        pytest.skip("NumPy's musllinux wheel needs musl 1.2.4 or later (packed relocations); "
                    f"this is musl {'.'.join(map(str, version))}")
    return pytest.importorskip("numpy")


@pytest.fixture(scope="session")
def _local_server():
    srv = LocalServer()
    yield srv
    srv.close()


@pytest.fixture
def server(_local_server):
    """The session's loopback server, with its replies and records cleared for this test."""
    _local_server.reset()
    yield _local_server
    _local_server.reset()


@pytest.fixture(scope="session")
def _tls_server(tmp_path_factory):
    directory = tmp_path_factory.mktemp("tls")
    cert, key = directory / "cert.pem", directory / "key.pem"
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", str(key), "-out", str(cert)],
        check=True, capture_output=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(str(cert), str(key))
    previous = os.environ.get("SSL_CERT_FILE")
    os.environ["SSL_CERT_FILE"] = str(cert)
    srv = LocalServer(context)
    yield srv
    srv.close()
    if previous is None:
        os.environ.pop("SSL_CERT_FILE", None)
    else:
        os.environ["SSL_CERT_FILE"] = previous


@pytest.fixture
def tls_server(_tls_server):
    """The loopback server behind TLS, its certificate trusted through SSL_CERT_FILE."""
    _tls_server.reset()
    yield _tls_server
    _tls_server.reset()


@pytest.fixture
def client(server):
    import quarn

    return quarn.QuarnClient(base_url=server.base_url, token="test-token")
