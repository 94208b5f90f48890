"""Conventions the models and methods share across domains, shown on the fixture records of
quarn._native._testing (every field kind) and on the company records: enumerated texts held
as any str, integer widths, leap seconds, NumPy's boolean scalar, and the order in which
exact numbers are converted."""

import copy
import datetime as dt
import json
import pickle
import sys
import warnings

import pytest

from kinds import build
from quarn._native import _testing
from quarn._native.company import CompanyProfile, ExecutiveCompensation
from quarn._native.errors import QuarnDecodeError, QuarnValidationError

KindSample = _testing.KindSample
OUT_OF_RANGE = "out of range integral type conversion attempted"
LEAP = "ignored leap-second, `datetime` does not support leap-seconds"

# A reply element for KindSample, every field set.
ROW = {
    "text": "t", "validated": "v", "ticker": "T", "f64": 1.5, "i64": -1, "u64": 1, "u32": 1, "u8": 1,
    "flag": True, "day": "2024-02-29", "moment": "2024-03-01 12:00:00", "usDay": "02-29-2024",
    "numeric": "1", "percent": "1%", "fiscalYear": "2024", "timestamp": "2024-03-01T14:30:00Z",
    "titleCase": "True", "yn": "Y", "period": "FY", "quarter": 4, "exact": 1, "exactKept": 1, "raw": None,
    "link": "https://x.invalid/a", "emptyDay": "", "nullDay": None, "part": {"label": "p", "amount": 2},
    "maybe": None, "exactOpt": None, "tags": [], "parts": [], "from": None,
}


def samples(server, client, **row):
    server.reply("/stable/testing-samples", [{**ROW, **row}])
    return client._testing.samples()


# ---- enumerated texts ---------------------------------------------------------------------------

@pytest.mark.parametrize("field, text", [
    ("period", "H1"), ("period", "fy"), ("yn", "maybe"), ("yn", ""), ("title_case", "yes"), ("title_case", "TRUE"),
])
def test_enumerated_texts_hold_any_str(field, text):
    s = build(KindSample, **{field: text})
    assert getattr(s, field) == text and s.to_dict()[field] == text
    assert f"{field}={text!r}" in repr(s)
    assert pickle.loads(pickle.dumps(s)) == s == copy.copy(s)
    assert s != build(KindSample)
    with pytest.raises(TypeError) as info:
        build(KindSample, **{field: 1})
    assert info.value.__notes__ == [f"while processing '{field}'"]


@pytest.mark.parametrize("key, text, ok", [
    ("period", "Q2", True), ("period", "q2", False), ("period", "H1", False),
    ("yn", "N", True), ("yn", "maybe", False), ("titleCase", "False", True), ("titleCase", "yes", False),
])
def test_readers_keep_their_exact_checks(server, client, key, text, ok):
    if ok:
        assert samples(server, client, **{key: text})[0].to_dict()[{"titleCase": "title_case"}.get(key, key)] == text
    else:
        with pytest.raises(QuarnDecodeError):
            samples(server, client, **{key: text})


# ---- integer widths -----------------------------------------------------------------------------

@pytest.mark.parametrize("field, value, ok", [
    ("u8", 0, True), ("u8", 255, True), ("u8", 256, False), ("u8", -1, False),
    ("u32", 4294967295, True), ("u32", 4294967296, False), ("u32", -1, False), ("u32", 2**70, False),
    ("quarter", 0, True), ("quarter", 7, True), ("quarter", 255, True), ("quarter", 256, False),
    ("quarter", -1, False),
])
def test_integer_widths_in_constructors(field, value, ok):
    if ok:
        assert getattr(build(KindSample, **{field: value}), field) == value
        return
    with pytest.raises(OverflowError) as info:
        build(KindSample, **{field: value})
    assert str(info.value) == OUT_OF_RANGE
    assert info.value.__notes__ == [f"while processing '{field}'"]


def test_integer_width_fields_still_refuse_other_types():
    for bad in (1.0, "1", None):
        with pytest.raises(TypeError):
            build(KindSample, u8=bad)


@pytest.mark.parametrize("quarter, ok", [(1, True), (4, True), (0, False), (5, False), (7, False)])
def test_calendar_quarter_reader_takes_one_to_four(server, client, quarter, ok):
    if ok:
        assert samples(server, client, quarter=quarter)[0].quarter == quarter
    else:
        with pytest.raises(QuarnDecodeError):
            samples(server, client, quarter=quarter)


# ---- leap seconds -------------------------------------------------------------------------------

def test_leap_second_reads_as_59_and_warns_at_every_conversion(server, client):
    s = samples(server, client, moment="2016-12-31 23:59:60")[0]
    conversions = [lambda: s.moment, lambda: s.to_dict()["moment"], lambda: repr(s), lambda: pickle.dumps(s)]
    for convert in conversions:
        with pytest.warns(UserWarning) as caught:
            convert()
        assert [str(w.message) for w in caught] == [LEAP]
    with pytest.warns(UserWarning):
        assert s.moment == dt.datetime(2016, 12, 31, 23, 59, 59)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert samples(server, client)[0].moment == dt.datetime(2024, 3, 1, 12)  # no leap second, no warning


def test_leap_second_warning_as_error_is_unraisable(server, client):
    s = samples(server, client, moment="2016-12-31 23:59:60")[0]
    seen = []
    old = sys.unraisablehook
    sys.unraisablehook = lambda u: seen.append(u.exc_value)
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("error")
            assert s.moment == dt.datetime(2016, 12, 31, 23, 59, 59)
    finally:
        sys.unraisablehook = old
    assert len(seen) == 1 and isinstance(seen[0], UserWarning) and str(seen[0]) == LEAP


def test_accepted_date_of_company_records_warns_on_a_leap_second(server, client):
    row = {"cik": "1", "symbol": "A", "companyName": "A", "filingDate": "2024-01-05",
           "acceptedDate": "2024-01-05 16:30:60", "nameAndPosition": "x", "year": 2023, "salary": 1, "bonus": 0,
           "stockAward": 0, "optionAward": 0, "incentivePlanCompensation": 0, "allOtherCompensation": 0,
           "total": 1, "link": ""}
    server.reply("/stable/governance-executive-compensation", [row])
    (e,) = client.company.executive_compensation("A")
    assert isinstance(e, ExecutiveCompensation)
    with pytest.warns(UserWarning, match=LEAP):
        assert e.accepted_date == dt.datetime(2024, 1, 5, 16, 30, 59)


# ---- NumPy's boolean scalar -------------------------------------------------------------------

def test_bool_fields_and_arguments_refuse_other_values(server, client):
    for bad in (0, 1, "True", None, 1.0):
        with pytest.raises(TypeError) as info:
            build(KindSample, flag=bad)
        assert info.value.__notes__ == ["while processing 'flag'"]
    server.reply("/stable/testing-samples", [])
    for bad in (0, 1, "true"):
        with pytest.raises(TypeError):
            client._testing.samples(flag=bad)
    assert server.requests == []


def test_numpy_bool_is_accepted_by_truth_value(server, client, numpy):
    np = numpy
    assert build(KindSample, flag=np.bool_(False)).flag is False
    assert build(KindSample, flag=np.True_).flag is True
    profile = build(CompanyProfile, is_etf=np.False_)
    assert profile.is_etf is False and profile == build(CompanyProfile, is_etf=False)
    with pytest.raises(TypeError):
        build(KindSample, flag=np.int64(1))
    server.reply("/stable/testing-samples", [])
    client._testing.samples(flag=np.True_)
    client._testing.samples(flag=np.bool_(False))
    assert [r.query for r in server.requests] == [[("flag", "true")], [("flag", "false")]]


# ---- exact numbers ------------------------------------------------------------------------------

def test_exact_numbers_are_converted_after_every_other_argument():
    # `exact` comes before `raw`, `part` and `tags`, yet their errors are the ones reported.
    with pytest.raises(TypeError) as info:
        build(KindSample, exact="not a number", tags=[1])
    assert info.value.__notes__ == ["while processing 'tags'"]
    with pytest.raises(TypeError) as info:
        build(KindSample, exact_opt="x", from_="2024-01-01")
    assert info.value.__notes__ == ["while processing 'from_'"]
    with pytest.raises(TypeError, match="^expected int or float, got str$"):
        build(KindSample, exact="x")
    # Raw JSON texts are parsed after the exact numbers.
    with pytest.raises(TypeError, match="^expected int or float, got str$"):
        build(KindSample, exact="x", raw="{not json")


@pytest.mark.parametrize("reply, exact, exact_kept", [
    ("1E400", "1e+400", "1E400"),
    ("2e400", "2e+400", "2e400"),
    ("-1E+400", "-1e+400", "-1E+400"),
])
def test_exponent_rewrite_is_chosen_per_field(server, client, reply, exact, exact_kept):
    body = '[{%s}]' % ", ".join(
        f'"{k}": {reply if k in ("exact", "exactKept") else json.dumps(v)}' for k, v in ROW.items())
    server.reply("/stable/testing-samples", body)
    (s,) = client._testing.samples()
    message = "JSON number is not representable as a Python int or float: "
    with pytest.raises(ValueError) as info:
        s.exact
    assert str(info.value) == message + exact
    with pytest.raises(ValueError) as info:
        s.exact_kept
    assert str(info.value) == message + exact_kept


@pytest.mark.parametrize("reply, value", [("1E2", 100.0), ("12.50", 12.5), ("-0", 0), ("1e-400", 0.0)])
def test_both_exact_number_forms_read_finite_values_alike(server, client, reply, value):
    body = '[{%s}]' % ", ".join(
        f'"{k}": {reply if k in ("exact", "exactKept") else json.dumps(v)}' for k, v in ROW.items())
    server.reply("/stable/testing-samples", body)
    (s,) = client._testing.samples()
    assert s.exact == s.exact_kept == value and type(s.exact) is type(value)


# ---- enumerated arguments -------------------------------------------------------------------

@pytest.mark.parametrize("kwargs, pairs", [
    ({"fiscal_period": "fy"}, [("fiscal_period", "FY")]),
    ({"timeframe": "1HOUR"}, [("timeframe", "1hour")]),
    ({"period": "Quarterly"}, [("period", "quarter")]),
    ({"period": "annual", "frequency": "QUARTERLY", "structure": "Flat"},
     [("period", "annual"), ("frequency", "quarter"), ("structure", "flat")]),
    ({"quarter": 4}, [("quarter", "4")]),
])
def test_enumerated_arguments_write_their_listed_text(server, client, kwargs, pairs):
    server.reply("/stable/testing-samples", [])
    client._testing.samples(**kwargs)
    assert server.requests[-1].query == pairs


@pytest.mark.parametrize("kwargs, message", [
    ({"fiscal_period": "Q5"}, "fiscal_period: fiscal period must be one of Q1, Q2, Q3, Q4, FY"),
    ({"timeframe": "2min"}, "timeframe: timeframe must be one of 1min, 5min, 15min, 30min, 1hour, 4hour, 1day"),
    ({"period": "H1"}, "period: statement period must be one of Q1, Q2, Q3, Q4, FY, annual, quarter"),
    ({"frequency": " annual"}, "frequency: retrieval frequency must be one of annual, quarter"),
    ({"structure": "nested"}, "structure: segmentation structure must be one of flat"),
    ({"quarter": 5}, "quarter: quarter must be an integer from 1 through 4"),
])
def test_enumerated_argument_refusals(server, client, kwargs, message):
    with pytest.raises(QuarnValidationError) as info:
        client._testing.samples(**kwargs)
    assert str(info.value) == message


# ---- where a reply fails, for developers ------------------------------------------------------

def test_decode_failure_names_row_field_kind_and_offset(server, client):
    EC = ExecutiveCompensation
    good = {"cik": "1", "symbol": "A", "companyName": "A", "filingDate": "2024-01-05",
            "acceptedDate": "2024-01-05 16:30:01", "nameAndPosition": "x", "year": 2023, "salary": 1, "bonus": 0,
            "stockAward": 0, "optionAward": 0, "incentivePlanCompensation": 0, "allOtherCompensation": 0,
            "total": 1, "link": ""}
    body = json.dumps([good, {**good, "acceptedDate": "2024-01-05T16:30:01"}])
    assert _testing._decode_failure(EC, json.dumps([good])) is None
    where = _testing._decode_failure(EC, body.encode())
    assert where == {"in_row": True, "row": 1, "field": "acceptedDate", "kind": "DateTime",
                     "offset": body.index('"2024-01-05T16'), "reason": "value refused by the field's kind"}
    # The public error is unchanged by it.
    server.reply("/stable/governance-executive-compensation", body)
    with pytest.raises(QuarnDecodeError) as info:
        client.company.executive_compensation("A")
    assert str(info.value).startswith("successful response could not be decoded")
    assert _testing._decode_failure(EC, "{}")["in_row"] is False
