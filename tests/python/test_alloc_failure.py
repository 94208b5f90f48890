"""Allocation failures inside the extension, and the exception barrier's other faults. The
fixture's _fail_allocation(n, fn) runs fn with its n-th C++ allocation failing (every entry into
the extension counts as one); each case runs an operation so for n = 1, 2, ... until it completes
without reaching the n-th. Every failed run must raise MemoryError (the process carries on), and
the operation must then succeed as before. The same cases run with an entry failing with an
exception that is not an allocation failure (SystemError naming the entry) and with a
deallocation failing once it has run (the unraisable hook sees it, the operation is unaffected).
Under the sanitized run (scripts/test.sh) the allocation cases run once more in a child process
that then asks the leak checker whether the failed runs left anything unreachable behind."""

import contextlib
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
KindHolder = _testing.KindHolder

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
HOLDER = KindHolder(sample=SAMPLE)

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


def large_model_copy():
    # A large model object comes from a block of its own; the copy read first and dropped at
    # once leaves its block to the next read, whose copy then fails midway in most runs.
    HOLDER.sample
    return HOLDER.sample.to_dict()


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
    "large model copy": large_model_copy,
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


def https_sweep(tls_url, limit=20000):
    """A new client's first call over TLS (the trust store is loaded in the HTTP library's TLS
    set-up callback) for n = 1, 2, ... until it completes without reaching its n-th allocation.
    Every failed call raises MemoryError or the core's error (the HTTP client not made, or the
    transport error); after a transport error, the same client's next call succeeds."""
    transport_errors = 0
    for n in range(1, limit):
        client = quarn.QuarnClient(base_url=tls_url, token="t")
        call = lambda: client._testing.samples(flag=True, quarter=2)  # noqa: E731
        fired, outcome = _testing._fail_allocation(n, call)
        if not fired:
            assert transport_errors, "no run failed inside the HTTP library's frames"
            return outcome
        if type(outcome) is MemoryError:
            continue
        error = (type(outcome), str(outcome))
        assert error in (CLIENT_FAILED, TRANSPORT_FAILED), (n, outcome)
        if error == TRANSPORT_FAILED:
            transport_errors += 1
            assert len(call()) == 2
    raise AssertionError(f"the call still reaches allocation {limit}")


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


def test_large_reply_call(server):
    # A reply this large has its body and its records in mappings of their own, taken from the
    # system rather than the heap: those fail as every other allocation does.
    row = b'{"symbol":"S%d","price":1.5,"change":-2,"volume":%d}'
    server.reply("/stable/batch-exchange-quote", b"[" + b",".join(row % (i, i) for i in range(40000)) + b"]")
    client = quarn.QuarnClient(base_url=server.base_url, token="t")
    check(lambda: len(client.quote.exchange("NASDAQ")),
          ((QuarnTransportError, "request execution failed (endpoint: batch-exchange-quote)"),))


@contextlib.contextmanager
def unraisable_reports():
    """The unraisable reports made in the block, as sys.unraisablehook receives them."""
    reports = []
    hook, sys.unraisablehook = sys.unraisablehook, reports.append
    try:
        yield reports
    finally:
        sys.unraisablehook = hook


def entry_sweep(kind, op, expected, limit=20000):
    """op() with its 1st, 2nd, ... barrier entry failing with `kind` ("error": an exception that is
    not an allocation failure, before the entry's function runs; "deallocation": std::bad_alloc
    once a deallocation has run), until it no longer reaches the n-th. Returns the number of
    failed runs; each is checked against what that kind must give."""
    with unraisable_reports() as reports:
        for n in range(1, limit):
            reports.clear()
            fired, outcome, entry = _testing._fail_entry(n, op, kind)
            if not fired:
                assert not isinstance(outcome, BaseException), outcome
                return n - 1
            if kind == "error":
                assert type(outcome) is SystemError, (n, entry, outcome)
                assert str(outcome) == f"unexpected internal failure in {entry}"
                assert not reports
            else:  # the object is gone as always; the failure reaches the hook alone
                assert outcome == expected, (n, entry, outcome)
                assert [(type(r.exc_value), r.object) for r in reports] == [(MemoryError, None)], (n, entry)
    raise AssertionError(f"the operation still reaches entry {limit}")


def entry_cases(server):
    server.reply("/stable/testing-samples", [ROW, ROW])
    cases = dict(MODEL_CASES)
    cases.update((name, op) for name, (op, _) in client_cases(server.base_url).items())
    return cases


# Cases that drop objects of the extension's on the way (deallocations to fail).
DROPPING = ["repr", "pickling", "copy", "binary payload", "large model copy", "client and namespace getters",
            "first endpoint call", "endpoint call"]


@pytest.mark.parametrize("kind", ["error", "deallocation"])
def test_failing_entries(server, kind):
    failed = {}
    for name, op in entry_cases(server).items():
        failed[name] = entry_sweep(kind, op, op())
    assert [name for name in (failed if kind == "error" else DROPPING) if not failed[name]] == []


def test_an_exception_in_flight_survives_a_failing_deallocation():
    zero = 0

    def raising():
        # The model is on the evaluation stack when the division fails, and is deallocated while
        # ZeroDivisionError unwinds the frame.
        return [_testing.KindPart(label="p", amount=1), 1 / zero]

    with unraisable_reports() as reports:
        fired, outcome, entry = _testing._fail_entry(1, raising, "deallocation")
    assert (fired, entry) == (True, "a model's deallocation")
    assert type(outcome) is ZeroDivisionError
    assert [type(r.exc_value) for r in reports] == [MemoryError]


def test_entry_points_are_all_behind_the_barrier():
    table = _testing._entry_tables(quarn._native)
    assert [(owner, place) for owner, place, entry, _ in table if entry is None] == []
    entries = {entry for _, _, entry, _ in table}
    assert {"a model's __new__", "a model's deallocation", "a model attribute", "an endpoint method",
            "BinaryPayload.__len__", "QuarnClient.__new__", "the module start-up"} <= entries
    assert {(owner, place) for owner, place, _, int_valued in table if int_valued} == set(INT_SLOTS)


# Every slot of the extension that returns an int, called alone with its entry failing.
INT_SLOTS = {
    ("BinaryPayload", "sq_length"): lambda: BinaryPayload(b"abc", "text/csv", None),
    ("BinaryPayload", "mp_length"): lambda: BinaryPayload(b"abc", "text/csv", None),
    ("quarn._native", "mod_exec"): lambda: quarn._native,
}


@pytest.mark.parametrize("owner, slot", INT_SLOTS)
def test_int_slots_return_their_failure_value(owner, slot):
    returned, error = _testing._call_failing_slot(INT_SLOTS[owner, slot](), slot)
    assert (returned, type(error)) == (-1, MemoryError)


def test_first_https_call(tls_server):
    tls_server.reply("/stable/testing-samples", [ROW, ROW])
    assert len(https_sweep(tls_server.base_url)) == 2


@pytest.mark.skipif(_leak_check is None, reason="needs the sanitizer's leak checker (scripts/test.sh)")
def test_failed_runs_leave_nothing_behind(server, tls_server):
    # In a child process, so that the check runs with no test machinery's frames alive (the
    # checker cannot see what only the interpreter's frame stack refers to).
    server.reply("/stable/testing-samples", [ROW, ROW])
    tls_server.reply("/stable/testing-samples", [ROW, ROW])
    here = os.path.dirname(os.path.abspath(__file__))
    child = subprocess.run([sys.executable, __file__, server.base_url, tls_server.base_url], cwd=here,
                           capture_output=True, text=True, timeout=600)
    assert child.returncode == 0, child.stdout + child.stderr


if __name__ == "__main__":
    for case in MODEL_CASES.values():
        check(case)
    for case, errors in client_cases(sys.argv[1]).values():
        check(case, errors)
    https_sweep(sys.argv[2])
    gc.collect()
    sys.exit(1 if _leak_check and _leak_check() else 0)
