"""Allocation failures inside the extension. The fixture's _fail_allocation(n, fn) runs fn with
its n-th C++ allocation failing (every entry into the extension counts as one); each case runs
an operation so for n = 1, 2, ... until it completes without reaching the n-th. Every failed
run must raise MemoryError (the process carries on), and the operation must then succeed as
before. Under the sanitized run (scripts/test.sh) the cases run once more in a child process
that then asks the leak checker whether the failed runs left anything unreachable behind."""

import copy
import ctypes
import gc
import os
import pickle
import subprocess
import sys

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

ARGS = {**kwargs_for(KindSample), "tags": ["x", "y" * 40], "raw": '{"a": [1, 2.5, "z"]}'}
SAMPLE = KindSample(**ARGS)
OTHER = build(KindSample)

_leak_check = getattr(ctypes.CDLL(None), "__lsan_do_recoverable_leak_check", None)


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
    raise AssertionError(f"the operation still reaches allocation {limit}")


def binary_payload():
    p = BinaryPayload(b"PK\x03\x04" * 10, "text/csv; charset=utf-8", "attachment")
    return repr(p), p.content_type, p.content_disposition, len(p), pickle.loads(pickle.dumps(p)).data


def module_functions():
    quarn._native.set_reveal_secret_urls(False)
    return quarn._native.reveal_secret_urls()


# name -> (operation, core errors it may end with); endpoint operations take the server's URL.
MODEL_CASES = {
    "constructor": lambda: KindSample(**ARGS),
    "repr": lambda: repr(SAMPLE),
    "to_dict": lambda: SAMPLE.to_dict(),
    "pickling": lambda: pickle.loads(pickle.dumps(SAMPLE)),
    "copy": lambda: copy.copy(SAMPLE),
    "attribute": lambda: (SAMPLE.tags, SAMPLE.raw, SAMPLE.part, SAMPLE.parts, SAMPLE.exact),
    "comparison": lambda: (SAMPLE == OTHER, SAMPLE != OTHER),
    "binary payload": binary_payload,
    "module functions": module_functions,
}


def client_cases(base_url):
    client = quarn.QuarnClient(base_url=base_url, token="t")

    def getters():
        c = quarn.QuarnClient(base_url=base_url, token="t", headers={"X-A": "b"})
        return type(c._testing).__name__, type(c.statements.income).__name__

    def first_call():  # a new client: its core client is built and cached on the way
        return quarn.QuarnClient(base_url=base_url, token="t")._testing.samples(flag=True, quarter=2)

    return {
        "client and namespace getters": (getters, (CLIENT_FAILED,)),
        "first endpoint call": (first_call, (CLIENT_FAILED, TRANSPORT_FAILED)),
        "endpoint call": (lambda: client._testing.samples(flag=True, quarter=2), (TRANSPORT_FAILED,)),
    }


def check(op, core_errors=()):
    expected = op()
    assert sweep(op, *core_errors) == expected
    assert op() == expected


@pytest.mark.parametrize("name", MODEL_CASES)
def test_model_and_module_operations(name):
    check(MODEL_CASES[name])


@pytest.mark.parametrize("name", ["client and namespace getters", "first endpoint call", "endpoint call"])
def test_client_operations(server, name):
    server.reply("/stable/testing-samples", [ROW, ROW])
    op, core_errors = client_cases(server.base_url)[name]
    check(op, core_errors)
    if "endpoint" in name:
        assert len(op()) == 2


@pytest.mark.skipif(_leak_check is None, reason="needs the sanitizer's leak checker (scripts/test.sh)")
def test_failed_runs_leave_nothing_behind(server):
    # In a child process, so that the check runs with no test machinery's frames alive (the
    # checker cannot see what only the interpreter's frame stack refers to).
    server.reply("/stable/testing-samples", [ROW, ROW])
    here = os.path.dirname(os.path.abspath(__file__))
    child = subprocess.run([sys.executable, __file__, server.base_url], cwd=here, capture_output=True, text=True,
                           timeout=600)
    assert child.returncode == 0, child.stdout + child.stderr


if __name__ == "__main__":
    for case in MODEL_CASES.values():
        check(case)
    for case, errors in client_cases(sys.argv[1]).values():
        check(case, errors)
    gc.collect()
    sys.exit(1 if _leak_check and _leak_check() else 0)
