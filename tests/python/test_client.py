"""QuarnClient: construction rules, authentication choice, transport settings, namespace attributes."""

import collections.abc
import copy
import gc
import pickle

import pytest

import quarn
from quarn import QuarnClient
from quarn._native.errors import QuarnConfigError, QuarnStatusError, QuarnTransportError

SIGNATURE = (
    "(*, token=None, base_url=None, path_prefix=None, auth_mode=None, auth_name=None, auth_prefix=None, "
    "headers=None, timeout=None, connect_timeout=None, max_response_body_bytes=None, "
    "danger_allow_insecure_authentication=False, follow_redirects=None)"
)


@pytest.fixture(autouse=True)
def _no_env_key(monkeypatch):
    monkeypatch.delenv("QUARN_API_KEY", raising=False)


def config_error(excinfo):
    exc = excinfo.value
    assert type(exc) is QuarnConfigError
    assert (exc.category, exc.endpoint, exc.status, exc.body, exc.body_truncated) == (
        "configuration", None, None, None, None)
    return str(exc)


def sent_headers(server, c):
    server.reply("/stable/quote-short", [])
    c.quote.short("AAPL")
    return server.last()


# ---- class shape ----------------------------------------------------------------------------

def test_class_shape():
    assert QuarnClient.__module__ == "quarn._native"
    assert QuarnClient.__text_signature__ == SIGNATURE
    doc = QuarnClient.__doc__
    assert doc.startswith("A synchronous QUARN client with proxy-ready transport configuration.\n\nWhen `token`")
    assert doc.endswith("Redirects are either disabled or restricted to the same origin.")
    with pytest.raises(TypeError):
        class Sub(QuarnClient):  # noqa: F841 - not a base type
            pass


def test_instances_are_closed(client):
    with pytest.raises(AttributeError):
        client.quote = None
    with pytest.raises(AttributeError):
        client.anything = 1
    for fn in (copy.copy, pickle.dumps):
        with pytest.raises(TypeError):
            fn(client)
    assert hash(client) == hash(client) and client == client and client != QuarnClient(
        base_url="http://127.0.0.1:1", token="t")


def test_namespace_attribute(client):
    a, b = client.quote, client.quote
    assert a is not b and type(a) is type(b)
    assert type(a).__name__ == "QuoteNamespace"
    assert type(client).quote.__doc__ == "The `quote` endpoints, reached as `client.quote`."


@pytest.mark.parametrize("args, kwargs", [
    (("tok",), {}),
    ((), {"tokn": "x"}),
    ((), {"token": 1}),
    ((), {"base_url": b"http://x"}),
    ((), {"auth_mode": 0}),
    ((), {"headers": [("a", "b")]}),
    ((), {"timeout": "1"}),
    ((), {"connect_timeout": object()}),
    ((), {"max_response_body_bytes": 1.0}),
    ((), {"danger_allow_insecure_authentication": None}),
    ((), {"danger_allow_insecure_authentication": 1}),
    ((), {"follow_redirects": "yes"}),
])
def test_binding_refusals_are_type_errors(args, kwargs):
    with pytest.raises(TypeError):
        QuarnClient(*args, **kwargs)


def test_type_errors_come_before_configuration_checks():
    # token is wrong in type, auth_mode is wrong in value: the type error wins.
    with pytest.raises(TypeError):
        QuarnClient(token=1, auth_mode="nope")


# ---- authentication decision ----------------------------------------------------------------

def test_no_credential_against_default_origin():
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient()
    assert config_error(info) == "no token given and QUARN_API_KEY is not set"


def test_auth_mode_none_against_default_origin_ignores_the_variable(monkeypatch):
    monkeypatch.setenv("QUARN_API_KEY", "from-env")
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(auth_mode="none")
    assert config_error(info) == "direct QUARN access requires explicit authentication"


def test_loopback_without_authentication(server):
    c = QuarnClient(base_url=server.base_url)
    req = sent_headers(server, c)
    assert "apikey" not in req.headers and "authorization" not in req.headers


def test_loopback_by_name(server):
    # localhost is found through the system's resolver (musl's reads /etc/hosts itself, and may
    # give ::1 first, where the server does not listen): the call still reaches 127.0.0.1.
    server.reply("/stable/quote-short", [{"symbol": "A", "price": 1, "change": 2, "volume": 3}])
    rows = QuarnClient(base_url=f"http://localhost:{server.port}").quote.short("A")
    assert [r.symbol for r in rows] == ["A"]
    assert server.last().headers["host"] == f"localhost:{server.port}"


def test_environment_key(server, monkeypatch):
    monkeypatch.setenv("QUARN_API_KEY", "  env-key \t")
    assert sent_headers(server, QuarnClient(base_url=server.base_url)).headers["apikey"] == "env-key"
    req = sent_headers(server, QuarnClient(base_url=server.base_url, auth_mode="bearer"))
    assert req.headers["authorization"] == "Bearer env-key"
    # An explicit token wins and is used as given, blanks included.
    req = sent_headers(server, QuarnClient(base_url=server.base_url, token=" tok ", auth_mode="quarn_query"))
    assert ("apikey", " tok ") in req.query


def test_blank_environment_key_counts_as_absent(monkeypatch):
    monkeypatch.setenv("QUARN_API_KEY", "   ")
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient()
    assert config_error(info) == "no token given and QUARN_API_KEY is not set"


def test_authentication_modes_on_the_wire(server):
    base = server.base_url
    req = sent_headers(server, QuarnClient(base_url=base, token="k", auth_mode="quarn_query"))
    assert ("apikey", "k") in req.query and "apikey" not in req.headers
    req = sent_headers(server, QuarnClient(base_url=base, token="k", auth_mode="custom_header",
                                           auth_name="X-Key", auth_prefix="Key "))
    assert req.headers["x-key"] == "Key k"
    req = sent_headers(server, QuarnClient(base_url=base, token="k", auth_mode="custom_query", auth_name="key"))
    assert req.query[-1] == ("key", "k")


MODES = "auth_mode must be one of: none, quarn_header, quarn_query, bearer, custom_header, custom_query"


@pytest.mark.parametrize("kwargs, message", [
    ({"auth_name": "x"}, "auth_mode='none' cannot be combined with token, auth_name, or auth_prefix"),
    ({"auth_mode": "none", "token": "t"}, "auth_mode='none' cannot be combined with token, auth_name, or auth_prefix"),
    ({"auth_mode": "none", "auth_prefix": ""}, "auth_mode='none' cannot be combined with token, auth_name, or auth_prefix"),
    ({"token": "t", "auth_prefix": "p"}, "the selected authentication mode cannot be combined with auth_name or auth_prefix"),
    ({"token": "t", "auth_mode": "bearer", "auth_name": "n"},
     "the selected authentication mode cannot be combined with auth_name or auth_prefix"),
    ({"auth_mode": "quarn_query"}, "the selected authentication mode requires token"),
    ({"auth_mode": "custom_header", "token": "t"}, "auth_mode='custom_header' requires auth_name"),
    ({"auth_mode": "custom_header", "auth_name": "x"}, "the selected authentication mode requires token"),
    ({"auth_mode": "custom_query", "auth_prefix": ""}, "auth_mode='custom_query' cannot be combined with auth_prefix"),
    ({"auth_mode": "custom_query", "token": "t"}, "auth_mode='custom_query' requires auth_name"),
    ({"auth_mode": "custom_query", "auth_name": "q"}, "the selected authentication mode requires token"),
    ({"auth_mode": "Bearer", "token": "t"}, MODES),
    ({"auth_mode": "", "token": "t"}, MODES),
    ({"token": ""}, "authentication credential must not be empty"),
])
def test_authentication_refusals(server, kwargs, message):
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url=server.base_url, **kwargs)
    assert config_error(info) == message


def test_core_rules_after_own_checks(server):
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url="http://example.invalid", token="t")
    assert config_error(info) == "authenticated plaintext HTTP requires an explicit dangerous opt-in"
    QuarnClient(base_url="http://example.invalid", token="t", danger_allow_insecure_authentication=True)
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url="ftp://x", token="t")
    assert config_error(info) == "base URL must be an absolute HTTP(S) URL"


# ---- transport settings ---------------------------------------------------------------------

@pytest.mark.parametrize("name", ["timeout", "connect_timeout"])
@pytest.mark.parametrize("value", [0, -1, 0.0, float("nan"), float("inf"), 1e20, 2.0 ** 64])
def test_timeout_refusals(server, name, value):
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url=server.base_url, **{name: value})
    assert config_error(info) == f"{name} must be a finite number greater than zero"


@pytest.mark.parametrize("value", [2.5, 1e-12, 1, True, 1e15])
def test_timeout_accepted(server, value):
    QuarnClient(base_url=server.base_url, timeout=value, connect_timeout=value)


def test_timeout_bounds_the_call(server):
    # The reply comes far past the deadline, so that only a deadline that never fires sees it,
    # however late a loaded machine lets the client notice the deadline.
    server.reply("/stable/quote-short", [])
    server.delay("/stable/quote-short", 30.0)
    c = QuarnClient(base_url=server.base_url, timeout=0.2)
    with pytest.raises(QuarnTransportError) as info:
        c.quote.short("AAPL")
    assert str(info.value) == "request deadline exceeded (endpoint: quote-short)"


@pytest.mark.parametrize("value", [-1, 2 ** 64, 2 ** 100])
def test_body_cap_refusals(server, value):
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url=server.base_url, max_response_body_bytes=value)
    assert config_error(info) == "max_response_body_bytes must be a non-negative integer that fits in usize"


def test_body_cap(server):
    body = b"[]" + b" " * 8
    server.reply("/stable/quote-short", body)
    assert QuarnClient(base_url=server.base_url, max_response_body_bytes=len(body)).quote.short("A") == []
    QuarnClient(base_url=server.base_url, max_response_body_bytes=0)
    small = QuarnClient(base_url=server.base_url, max_response_body_bytes=True)  # one byte
    with pytest.raises(QuarnTransportError) as info:
        small.quote.short("A")
    assert str(info.value) == "response body exceeded configured limit (endpoint: quote-short)"


def test_headers(server):
    class Headers(collections.abc.Mapping):
        def __init__(self, d):
            self.d = d

        def __getitem__(self, k):
            return self.d[k]

        def __iter__(self):
            return iter(self.d)

        def __len__(self):
            return len(self.d)

    req = sent_headers(server, QuarnClient(base_url=server.base_url, headers={"X-One": "1", "x-two": "2"}))
    assert req.headers["x-one"] == "1" and req.headers["x-two"] == "2"
    req = sent_headers(server, QuarnClient(base_url=server.base_url, headers=Headers({"X-Three": "3"})))
    assert req.headers["x-three"] == "3"
    for bad in ({"X-One": 1}, {1: "x"}):
        with pytest.raises(QuarnConfigError) as info:
            QuarnClient(base_url=server.base_url, headers=bad)
        assert config_error(info) == "headers must map str names to str values"
    with pytest.raises(QuarnConfigError) as info:
        QuarnClient(base_url=server.base_url, headers={"Cookie": "x"})
    assert config_error(info) == "default header collides with a transport-owned header"


def test_follow_redirects(server):
    server.reply("/stable/there", [], )
    server.redirect("/stable/quote-short", "/stable/there")
    c = QuarnClient(base_url=server.base_url, follow_redirects=None)
    assert c.quote.short("A") == []
    off = QuarnClient(base_url=server.base_url, follow_redirects=False)
    with pytest.raises(QuarnStatusError) as info:
        off.quote.short("A")
    assert info.value.status == 302


def test_namespace_outlives_client(server):
    server.reply("/stable/quote-short", [])
    ns = QuarnClient(base_url=server.base_url).quote
    gc.collect()
    assert ns.short("A") == []


def test_https_to_a_trusted_local_server(tls_server):
    tls_server.reply("/stable/quote-short", [], chunked=True)
    c = QuarnClient(base_url=tls_server.base_url, token="k")
    assert c.quote.short("AAPL") == []
    assert tls_server.last().headers["apikey"] == "k"
