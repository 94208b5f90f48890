"""Credential leak probe: whatever goes wrong, the credential and secret query values never
show in an exception's text, repr, attributes or formatted traceback.

Every authentication mode meets every error path against a server that echoes the request
(request line and header fields) back in its bodies, together with a signed link and a
token parameter of its own.
"""

import socket
import time
import traceback
import urllib.parse

import pytest

import quarn
from quarn._native.errors import QuarnDecodeError, QuarnError, QuarnStatusError, QuarnTransportError

from conftest import LocalServer, Request

TOKEN = "Sk.live/9f8e+7d=6c"  # characters a query has to percent-encode
SIG = "SIGVALUE42deadbeef"
QUERY_SECRET = "QUERYSECRET9cafe"
FORBIDDEN = (TOKEN, urllib.parse.quote_plus(TOKEN), urllib.parse.quote(TOKEN, safe=""), SIG, QUERY_SECRET)
PATH = "/stable/quote-short"

MODES = {
    "header": {"auth_mode": "quarn_header"},
    "query": {"auth_mode": "quarn_query"},
    "bearer": {"auth_mode": "bearer"},
    "custom-header": {"auth_mode": "custom_header", "auth_name": "X-Probe-Auth", "auth_prefix": "Key "},
    "custom-query": {"auth_mode": "custom_query", "auth_name": "probe_key"},
}


class EchoServer(LocalServer):
    """Answers PATH with `echo_status` and `echo_type`, the body echoing the request."""

    echo_status = None
    echo_type = "text/plain"

    def _serve(self, handler):
        status, content_type = self.echo_status, self.echo_type
        if status is None or not handler.path.startswith(PATH):
            return super()._serve(handler)
        split = urllib.parse.urlsplit(handler.path)
        with self._lock:
            self.requests.append(Request(handler.command, handler.path, split.path,
                                         urllib.parse.parse_qsl(split.query, keep_blank_values=True),
                                         {k.lower(): v for k, v in handler.headers.items()},
                                         handler.client_address[1]))
            delay = self._delays.get(PATH, 0.0)
        if delay:
            time.sleep(delay)
        lines = [f"{handler.command} {handler.path} {handler.request_version}"]
        lines += [f"{k}: {v}" for k, v in handler.headers.items()]
        lines.append(f"download: https://files.example/r.xlsx?sig={SIG}&x=1 token={QUERY_SECRET}")
        body = "\r\n".join(lines).encode()
        try:
            handler.send_response_only(status)
            handler.send_header("Content-Type", content_type)
            handler.send_header("Content-Length", str(len(body)))
            handler.end_headers()
            handler.wfile.write(body)
        except OSError:  # the client gave up (deadline)
            handler.close_connection = True


@pytest.fixture(scope="module")
def echo():
    srv = EchoServer()
    yield srv
    srv.close()


@pytest.fixture
def srv(echo):
    echo.reset()
    echo.echo_status = None
    echo.echo_type = "text/plain"
    yield echo
    echo.echo_status = None


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


# Each path: (set the server up, client keyword arguments) -> expected class and message start.
def status_echo(srv):
    srv.echo_status = 401
    return {}, QuarnStatusError, "provider returned HTTP status 401"


def non_json_200(srv):
    srv.echo_status, srv.echo_type = 200, "application/json"
    return {}, QuarnDecodeError, "successful response could not be decoded"


def wrong_content_type(srv):
    srv.echo_status, srv.echo_type = 200, "text/html"
    return {}, QuarnDecodeError, "successful response used an unexpected content type"


def cross_origin_redirect(srv):
    srv.redirect(PATH, f"http://localhost:{srv.port}/stable/elsewhere?apikey={QUERY_SECRET}")
    return {}, QuarnStatusError, "provider returned HTTP status 302"


def redirect_loop(srv):
    srv.redirect(PATH, PATH + "?again=1")
    return {}, QuarnTransportError, "same-origin redirect limit exceeded"


def refused_connection(srv):
    return {"base_url": f"http://127.0.0.1:{closed_port()}"}, QuarnTransportError, "request execution failed"


def deadline(srv):
    srv.echo_status = 200
    srv.delay(PATH, 30.0)  # far past the deadline: only a deadline that never fires sees the reply
    return {"timeout": 0.2}, QuarnTransportError, "request deadline exceeded"


def body_cap(srv):
    srv.echo_status, srv.echo_type = 200, "application/json"
    return {"max_response_body_bytes": 32}, QuarnTransportError, "response body exceeded configured limit"


PATHS = [status_echo, non_json_200, wrong_content_type, cross_origin_redirect, redirect_loop, refused_connection,
         deadline, body_cap]


def exposed_texts(exc):
    """Everything a user (or a log line) can get out of the exception."""
    texts = [str(exc), repr(exc), repr(exc.args), "".join(traceback.format_exception(exc))]
    for name in dir(exc):
        if name.startswith("__"):
            continue
        value = getattr(exc, name)
        if not callable(value):
            texts.append(repr(value))
    return texts


@pytest.mark.parametrize("path", PATHS, ids=lambda p: p.__name__)
@pytest.mark.parametrize("mode", MODES)
def test_no_secret_in_any_error(srv, mode, path):
    extra, cls, message = path(srv)
    kwargs = {"base_url": srv.base_url, "token": TOKEN, **MODES[mode], **extra}
    client = quarn.QuarnClient(**kwargs)
    with pytest.raises(QuarnError) as info:
        client.quote.short("AAPL")
    exc = info.value
    assert type(exc) is cls and str(exc).startswith(message), str(exc)
    for text in exposed_texts(exc) + [repr(client)]:
        for secret in FORBIDDEN:
            assert secret not in text, (secret, text)
    if path in (status_echo, non_json_200, wrong_content_type):
        # The probe is real: the credential did reach the server and came back in the body.
        sent = srv.last()
        assert TOKEN in str(sent.headers) + str(sent.query)
        assert exc.body and "[REDACTED]" in exc.body
