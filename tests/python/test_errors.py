"""The exception classes of quarn._native.errors and how core errors reach Python."""

import sys

import pytest

import quarn
import quarn._native
from quarn._native import errors
from quarn._native.errors import (
    QuarnConfigError,
    QuarnDecodeError,
    QuarnError,
    QuarnStatusError,
    QuarnTransportError,
    QuarnValidationError,
)

CLASSES = [
    (QuarnError, None, "Base exception for all quarn failures."),
    (QuarnValidationError, "validation", "An input failed local validation."),
    (QuarnConfigError, "configuration", "Client or transport configuration is invalid."),
    (QuarnTransportError, "transport", "A request could not be completed by the transport."),
    (QuarnStatusError, "status", "The provider returned a non-success HTTP status."),
    (QuarnDecodeError, "decode", "A successful response could not be decoded."),
]
ATTRS = ("category", "endpoint", "status", "body", "body_truncated")


def attrs(exc):
    return {name: getattr(exc, name) for name in ATTRS}


@pytest.mark.parametrize("cls, category, doc", CLASSES)
def test_class_shape(cls, category, doc):
    assert cls.__module__ == "quarn.errors"
    assert cls.__qualname__ == cls.__name__
    assert cls.__doc__ == doc
    assert cls.category == category
    assert (cls.endpoint, cls.status, cls.body, cls.body_truncated) == (None, None, None, None)
    if cls is QuarnError:
        assert cls.__bases__ == (Exception,)
    else:
        assert cls.__bases__ == (QuarnError,)
    assert getattr(errors, cls.__name__) is cls


def test_module_and_facade():
    assert sys.modules["quarn._native.errors"] is errors
    assert errors.__name__ == "errors"
    assert errors.__all__ == [c.__name__ for c, _, _ in CLASSES]
    assert quarn._native.errors is errors
    assert quarn.QuarnStatusError is QuarnStatusError


def test_user_made_instance_reads_class_values():
    exc = QuarnStatusError("boom")
    assert str(exc) == "boom" and exc.args == ("boom",)
    assert attrs(exc) == {"category": "status", "endpoint": None, "status": None, "body": None,
                          "body_truncated": None}
    # Plain exception classes: subclassable, any positional arguments.
    class Mine(QuarnDecodeError):
        pass

    assert Mine(1, 2).args == (1, 2) and Mine.category == "decode"


def test_handlers_select_by_category(client, server):
    server.reply("/stable/quote-short", "not found", status=404, content_type="text/plain")
    with pytest.raises(QuarnError):
        client.quote.short("AAPL")
    with pytest.raises(QuarnStatusError):
        client.quote.short("AAPL")
    try:
        client.quote.short("AAPL")
    except QuarnDecodeError:  # pragma: no cover - must not match
        pytest.fail("a status error was caught as a decode error")
    except QuarnStatusError:
        pass


def test_status_error_attributes(client, server):
    server.reply("/stable/quote-short", "not found", status=404, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.quote.short("AAPL")
    exc = info.value
    text = "provider returned HTTP status 404 (endpoint: quote-short): not found"
    assert str(exc) == text and exc.args == (text,)
    assert attrs(exc) == {"category": "status", "endpoint": "quote-short", "status": 404, "body": "not found",
                          "body_truncated": False}


def test_long_body_is_cut_and_flagged(client, server):
    server.reply("/stable/quote", "x" * 5000, status=500, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.quote.full("AAPL")
    exc = info.value
    assert exc.status == 500 and exc.body_truncated is True
    assert exc.body == "x" * 4093 + "\u2026"
    assert len(exc.body.encode()) == 4096


def test_body_never_shows_the_credential(server):
    c = quarn.QuarnClient(base_url=server.base_url, token="s3cret-token-value")
    server.reply("/stable/quote", "bad key s3cret-token-value here", status=401, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        c.quote.full("AAPL")
    assert "s3cret-token-value" not in str(info.value)
    assert "s3cret-token-value" not in info.value.body
    assert "[REDACTED]" in info.value.body


def test_transport_error_without_response():
    import socket

    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()  # nothing listens there now
    c = quarn.QuarnClient(base_url=f"http://127.0.0.1:{port}", token="t")
    with pytest.raises(QuarnTransportError) as info:
        c.quote.short("AAPL")
    assert str(info.value) == "request execution failed (endpoint: quote-short)"
    assert attrs(info.value) == {"category": "transport", "endpoint": "quote-short", "status": None,
                                 "body": None, "body_truncated": None}


def test_error_before_sending_has_no_endpoint(server):
    c = quarn.QuarnClient(base_url=server.base_url, token="t", auth_mode="custom_query", auth_name="SYMBOL")
    with pytest.raises(QuarnConfigError) as info:
        c.quote.short("AAPL")
    assert str(info.value) == "endpoint query collides with transport authentication"
    assert attrs(info.value) == {"category": "configuration", "endpoint": None, "status": None, "body": None,
                                 "body_truncated": None}
    assert server.requests == []


def test_decode_error_keeps_status_and_body(client, server):
    server.reply("/stable/quote-short", "<html>hi</html>", content_type="text/html")
    with pytest.raises(QuarnDecodeError) as info:
        client.quote.short("AAPL")
    exc = info.value
    assert str(exc) == "successful response used an unexpected content type (endpoint: quote-short): <html>hi</html>"
    assert attrs(exc) == {"category": "decode", "endpoint": "quote-short", "status": 200,
                          "body": "<html>hi</html>", "body_truncated": False}


def test_validation_error_text_and_attributes(client, server):
    with pytest.raises(QuarnValidationError) as info:
        client.quote.short("")
    exc = info.value
    assert str(exc) == "symbol: value must not be empty or whitespace-only"
    assert attrs(exc) == {"category": "validation", "endpoint": None, "status": None, "body": None,
                          "body_truncated": None}
    assert server.requests == []
