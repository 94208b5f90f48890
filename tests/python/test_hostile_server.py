"""A hostile local server: stalls, endless and lying bodies, huge header fields, deep nesting
and bad UTF-8, each ending in the error a caller expects, quickly and without harm.

A stalling or dripping server keeps on until the client hangs up: only the client's deadline
can end such a call with its own error, however slow the machine."""

import time

import pytest

import quarn
from quarn._native.errors import QuarnDecodeError, QuarnStatusError, QuarnTransportError

from conftest import RawServer

HANG_LIMIT = 120  # seconds the server waits for a client or keeps a stall up, against a hang only


class ScriptedServer(RawServer):
    """Each connection reads one request head, then runs `script(conn)`."""

    def __init__(self):
        self.script = None
        super().__init__()

    def accepted(self):
        return (self.script,)

    def handle(self, conn, script):
        with conn:
            conn.settimeout(HANG_LIMIT)
            head = b""
            try:
                while b"\r\n\r\n" not in head:
                    data = conn.recv(65536)
                    if not data:
                        return
                    head += data
                script(conn)
            except OSError:
                pass  # the client hung up, as it should


@pytest.fixture(scope="module")
def scripted():
    srv = ScriptedServer()
    yield srv
    srv.close()


def head(status=200, content_type="application/json", extra=""):
    return f"HTTP/1.1 {status} X\r\nContent-Type: {content_type}\r\n{extra}".encode()


def stall(conn):
    conn.recv(1)  # until the client hangs up


def drip(conn):
    # A byte now and then of a body that never completes, until the client hangs up.
    conn.sendall(head(extra="Content-Length: 1000000\r\n\r\n"))
    end = time.monotonic() + HANG_LIMIT
    while time.monotonic() < end:
        conn.sendall(b" ")
        time.sleep(0.05)


def endless_chunked(conn):
    conn.sendall(head(extra="Transfer-Encoding: chunked\r\n\r\n"))
    piece = b"%x\r\n%s\r\n" % (65536, b" " * 65536)
    while True:
        conn.sendall(piece)


def endless_unframed(conn):
    conn.sendall(head(extra="Connection: close\r\n\r\n"))
    while True:
        conn.sendall(b"[" * 65536)


def huge_declared_length(conn):
    conn.sendall(head(extra="Content-Length: 99999999999999999999999\r\n\r\n[]"))


def short_body(conn):
    conn.sendall(head(extra="Content-Length: 100\r\n\r\n[{\"symbol\""))


def huge_header(conn):
    conn.sendall(head(extra="X-Big: " + "a" * (1 << 20) + "\r\nContent-Length: 2\r\n\r\n[]"))


def many_headers(conn):
    conn.sendall(head(extra="".join(f"X-{i}: v\r\n" for i in range(100000)) + "Content-Length: 2\r\n\r\n[]"))


def deep_nesting(conn):
    body = b"[" * 200000 + b"]" * 200000
    conn.sendall(head(extra=f"Content-Length: {len(body)}\r\n\r\n") + body)


def bad_utf8_status(conn):
    body = b"bad \xff\xfe \xed\xa0\x80 end"
    conn.sendall(head(500, "text/plain", f"Content-Length: {len(body)}\r\n\r\n") + body)


def garbage_status_line(conn):
    conn.sendall(b"\x00\x01\x02 NOT HTTP\r\n\r\n")


CASES = [
    (stall, {"timeout": 0.3}, QuarnTransportError, "request deadline exceeded"),
    (drip, {"timeout": 0.5}, QuarnTransportError, "request deadline exceeded"),
    (endless_chunked, {"max_response_body_bytes": 1 << 20}, QuarnTransportError,
     "response body exceeded configured limit"),
    (endless_unframed, {"max_response_body_bytes": 1 << 20}, QuarnTransportError,
     "response body exceeded configured limit"),
    (huge_declared_length, {}, QuarnTransportError, "response body exceeded configured limit"),
    (short_body, {}, QuarnTransportError, "request execution failed"),
    (huge_header, {}, QuarnTransportError, "request execution failed"),
    (many_headers, {"timeout": HANG_LIMIT}, None, None),  # either read or refused, never a hang or crash
    (deep_nesting, {}, QuarnDecodeError, "successful response could not be decoded"),
    (bad_utf8_status, {}, QuarnStatusError, "provider returned HTTP status 500"),
    (garbage_status_line, {}, QuarnTransportError, "request execution failed"),
]


@pytest.mark.parametrize("script, kwargs, cls, message", CASES, ids=[c[0].__name__ for c in CASES])
def test_hostile_reply(scripted, script, kwargs, cls, message):
    scripted.script = script
    client = quarn.QuarnClient(base_url=scripted.base_url, token="t", **kwargs)
    if cls is None:
        try:
            assert client.quote.short("AAPL") == []
        except QuarnTransportError as exc:
            assert str(exc) == "request execution failed (endpoint: quote-short)"
        return
    with pytest.raises(cls) as info:
        client.quote.short("AAPL")
    assert str(info.value).startswith(message + " (endpoint: quote-short)"), str(info.value)
    if script is bad_utf8_status:
        assert info.value.body == "bad \ufffd\ufffd \ufffd\ufffd\ufffd end"
