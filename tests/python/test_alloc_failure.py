"""Allocation failures inside the extension. The fixture's _fail_allocation(n, fn) runs fn with
its n-th C++ allocation failing (every entry into the extension counts as one); each test runs
an operation so for n = 1, 2, ... until it completes without reaching the n-th. Every failed
run must raise MemoryError (the process carries on), and the operation must then succeed as
before. Under the sanitized run (scripts/test.sh), each test also asks the leak checker
whether the failed runs left anything unreachable behind."""

import copy
import ctypes
import gc
import pickle

import pytest

import quarn
from kinds import build, kwargs_for
from quarn._native import BinaryPayload, _testing
from quarn._native.errors import QuarnConfigError, QuarnTransportError

KindSample = _testing.KindSample

# A reply row for KindSample with lists, nested records, raw JSON and exact numbers filled.
PART = {"label": "p", "amount": 12345678901234567890.5}
ROW = {
    "text": "t", "validated": "v", "ticker": "T", "f64": 1.5, "i64": -1, "u64": 1, "u32": 1, "u8": 1,
    "flag": True, "day": "2024-02-29", "moment": "2024-03-01 12:00:00", "usDay": "02-29-2024",
    "numeric": "1", "percent": "1%", "fiscalYear": "2024", "timestamp": "2024-03-01T14:30:00Z",
    "titleCase": "True", "yn": "Y", "period": "FY", "quarter": 4, "exact": 1e300, "exactKept": 2.5e-7,
    "raw": {"x": [1, "two", None]}, "link": "https://x.invalid/a?apikey=k", "emptyDay": "", "nullDay": None,
    "part": PART, "maybe": 2.0, "exactOpt": 3, "tags": ["a", "b"], "parts": [PART, PART], "from": "2024-01-02",
}

# Where the core cannot let an exception through (the HTTP library's frames, the making of the
# HTTP client), an allocation failure comes out as the core's own error.
CLIENT_FAILED = (QuarnConfigError, "HTTP client could not be constructed")
TRANSPORT_FAILED = (QuarnTransportError, "request execution failed (endpoint: testing-samples)")

_leak_check = getattr(ctypes.CDLL(None), "__lsan_do_recoverable_leak_check", None)


def leaks_found() -> bool:
    """True when the sanitizer's leak checker is present and finds unreachable memory."""
    gc.collect()
    return bool(_leak_check and _leak_check())


def sweep(op, *core_errors, limit=20000):
    """op()'s result once it completes with its 1st, 2nd, ... allocation failing; every failed
    run must have raised MemoryError (or one of the given core errors: (class, text))."""
    memory = 0
    for n in range(1, limit):
        fired, outcome = _testing._fail_allocation(n, op)
        if not fired:
            assert not isinstance(outcome, BaseException), outcome
            assert memory, "no run raised MemoryError"
            return outcome
        if isinstance(outcome, MemoryError):
            memory += 1
        else:
            assert any(type(outcome) is cls and str(outcome) == text for cls, text in core_errors), (n, outcome)
    pytest.fail(f"the operation still reaches allocation {limit}")


@pytest.fixture(scope="module", autouse=True)
def clean_start():
    assert not leaks_found(), "memory was unreachable before the first test"


ARGS = {**kwargs_for(KindSample), "tags": ["x", "y" * 40], "raw": '{"a": [1, 2.5, "z"]}'}
OTHER = build(KindSample)


@pytest.fixture
def sample():
    return KindSample(**ARGS)


OPERATIONS = {
    "constructor": lambda s: KindSample(**ARGS),
    "repr": repr,
    "to_dict": lambda s: s.to_dict(),
    "pickling": lambda s: pickle.loads(pickle.dumps(s)),
    "copy": copy.copy,
    "attribute": lambda s: (s.tags, s.raw, s.part, s.parts, s.exact),
    "comparison": lambda s: (s == OTHER, s != OTHER),
}


@pytest.mark.parametrize("name", OPERATIONS)
def test_model_operations(sample, name):
    op = OPERATIONS[name]
    expected = op(sample)
    result = sweep(lambda: op(sample))
    assert result == expected and op(sample) == expected
    assert not leaks_found()


def test_binary_payload():
    def op():
        p = BinaryPayload(b"PK\x03\x04" * 10, "text/csv; charset=utf-8", "attachment")
        return repr(p), p.content_type, p.content_disposition, len(p), pickle.loads(pickle.dumps(p)).data

    result = sweep(op)
    assert result == op()
    assert not leaks_found()


def test_module_functions():
    def op():
        quarn._native.set_reveal_secret_urls(False)
        return quarn._native.reveal_secret_urls()

    result = sweep(op)
    assert result is False


def test_client_and_namespace_getters(server):
    def op():
        client = quarn.QuarnClient(base_url=server.base_url, token="t", headers={"X-A": "b"})
        return type(client._testing).__name__, type(client.statements.income).__name__

    result = sweep(op, CLIENT_FAILED)
    assert result == op() == ("TestingNamespace", "StatementsIncomeNamespace")
    assert not leaks_found()


def test_endpoint_call(server, client):
    server.reply("/stable/testing-samples", [ROW, ROW])
    namespace = client._testing
    expected = namespace.samples(flag=True, quarter=2)  # the core client is built and cached
    assert len(expected) == 2

    result = sweep(lambda: namespace.samples(flag=True, quarter=2), TRANSPORT_FAILED)
    assert result == expected
    assert namespace.samples(flag=True, quarter=2) == expected
    assert not leaks_found()
