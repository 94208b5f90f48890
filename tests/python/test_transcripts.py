"""client.transcripts: requests, replies decoded into the transcript models, argument refusals."""

import datetime as dt
import pickle

import pytest

from quarn._native import transcripts as transcripts_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import replier

D = dt.date

NS = "transcripts"
PREFIX = "/stable/"
LATEST, BY_QUARTER, DATES = "earning-call-transcript-latest", "earning-call-transcript", "earning-call-transcript-dates"


reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest", (), {}, LATEST, []),
    ("latest", (), {"page": 2}, LATEST, [("page", "2")]),
    ("latest", (), {"page": 0, "limit": 10}, LATEST, [("limit", "10"), ("page", "0")]),
    ("latest", (), {"limit": None, "page": None}, LATEST, []),
    ("by_quarter", ("AAPL", 2024, 3), {"limit": 1}, BY_QUARTER,
     [("symbol", "AAPL"), ("year", "2024"), ("quarter", "3"), ("limit", "1")]),
    ("by_quarter", (), {"quarter": 1, "year": 0, "symbol": " brk.b "}, BY_QUARTER,
     [("symbol", " brk.b "), ("year", "0"), ("quarter", "1")]),
    ("by_quarter", ("AAPL", 4294967295, 4), {"limit": 0}, BY_QUARTER,
     [("symbol", "AAPL"), ("year", "4294967295"), ("quarter", "4"), ("limit", "0")]),
    ("dates", ("BRK.B",), {}, DATES, [("symbol", "BRK.B")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_ticker_travels_form_encoded(server, client):
    reply(server, DATES, [])
    client.transcripts.dates("^A B")
    assert server.last().target == PREFIX + DATES + "?symbol=%5EA+B"


# ---- records --------------------------------------------------------------------------------

# record name: (method, path, args, element, expected to_dict())
SAMPLES = {
    "LatestEarningsTranscript": (
        "latest", LATEST, (),
        {"symbol": " AAPL ", "period": "Q3", "fiscalYear": 2025, "date": "2025-07-31", "year": "ignored"},
        {"symbol": " AAPL ", "period": "Q3", "fiscal_year": 2025, "date": D(2025, 7, 31)},
    ),
    "EarningsTranscript": (
        "by_quarter", BY_QUARTER, ("AAPL", 2024, 4),
        {"symbol": "AAPL", "period": "FY", "year": 4294967295, "date": "2024-10-31",
         "content": "Operator: Good afternoon.\nTim: Thanks, everyone.", "fiscalYear": {"x": [1]}},
        {"symbol": "AAPL", "period": "FY", "year": 4294967295, "date": D(2024, 10, 31),
         "content": "Operator: Good afternoon.\nTim: Thanks, everyone."},
    ),
    "EarningsTranscriptDate": (
        "dates", DATES, ("AAPL",),
        {"quarter": 1, "fiscalYear": 2025, "date": "2025-01-30"},
        {"quarter": 1, "fiscal_year": 2025, "date": D(2025, 1, 30)},
    ),
}


def call_sample(server, client, name, elements):
    method, path, args, _, _ = SAMPLES[name]
    reply(server, path, elements)
    return getattr(client.transcripts, method)(*args)


def decoding(name):
    method, path, args, element, expected = SAMPLES[name]
    as_array = [element[key] for key in KEYS[name]]
    missing = [{k: v for k, v in element.items() if k != key} for key in KEYS[name]]
    return domains.Reply(call(NS, method, *args), path, [element, dict(reversed(list(element.items()))), as_array],
                         getattr(transcripts_mod, name), expected, broken=[as_array[:-1], as_array + [1], *missing])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


# JSON keys of every record in declaration order.
KEYS = {
    "LatestEarningsTranscript": ["symbol", "period", "fiscalYear", "date"],
    "EarningsTranscript": ["symbol", "period", "year", "date", "content"],
    "EarningsTranscriptDate": ["quarter", "fiscalYear", "date"],
}


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("EarningsTranscriptDate", {"quarter": 0}),
    ("EarningsTranscriptDate", {"quarter": 5}),
    ("EarningsTranscriptDate", {"quarter": 256}),
    ("EarningsTranscriptDate", {"quarter": "1"}),
    ("EarningsTranscriptDate", {"quarter": 1.5}),
    ("EarningsTranscriptDate", {"fiscalYear": -1}),
    ("EarningsTranscriptDate", {"date": "2025-1-30"}),
    ("EarningsTranscript", {"period": "q3"}),
    ("EarningsTranscript", {"period": "Q5"}),
    ("EarningsTranscript", {"period": "H1"}),
    ("EarningsTranscript", {"period": ""}),
    ("EarningsTranscript", {"year": 4294967296}),
    ("EarningsTranscript", {"year": "2024"}),
    ("EarningsTranscript", {"year": 2024.5}),
    ("EarningsTranscript", {"date": "2024-02-30"}),
    ("EarningsTranscript", {"date": "2024-10-31 00:00:00"}),
    ("EarningsTranscript", {"content": None}),
    ("LatestEarningsTranscript", {"symbol": None}),
    ("LatestEarningsTranscript", {"symbol": "A,B"}),
    ("LatestEarningsTranscript", {"symbol": "A\tB"}),
    ("LatestEarningsTranscript", {"symbol": "  "}),
]


def refused(name, changes):
    method, path, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), path, [element, dict(element, **changes)])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_year_keys_are_not_interchangeable(server, client):
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "EarningsTranscript",
                    [{"symbol": "A", "period": "Q1", "fiscalYear": 2024, "date": "2024-01-01", "content": ""}])
    for name in ("LatestEarningsTranscript", "EarningsTranscriptDate"):
        element = dict(SAMPLES[name][3])
        element["year"] = element.pop("fiscalYear")
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [element])


def test_long_transcript_is_kept_whole(server, client):
    content = "Q&A, \u00e9t\u00e9 \u2014 " * 200_000
    reply(server, BY_QUARTER, [{"symbol": "AAPL", "period": "Q2", "year": 2024, "date": "2024-05-02",
                                "content": content}])
    (transcript,) = client.transcripts.by_quarter("AAPL", 2024, 2)
    assert transcript.content == content
    assert content in repr(transcript)


def test_model_constructors():
    common = dict(symbol="AAPL", period="Q1", date=D(2025, 1, 30))
    latest = transcripts_mod.LatestEarningsTranscript(fiscal_year=2025, **common)
    whole = transcripts_mod.EarningsTranscript(year=2025, content="", **common)
    assert latest != whole
    made = transcripts_mod.EarningsTranscriptDate(quarter=1, fiscal_year=2025, date=dt.datetime(2025, 1, 30, 8))
    assert type(made.date) is D
    assert repr(made) == "EarningsTranscriptDate(quarter=1, fiscal_year=2025, date=datetime.date(2025, 1, 30))"
    with pytest.raises(OverflowError):
        transcripts_mod.EarningsTranscript(year=4294967296, content="", **common)
    # Periods and quarters are checked in replies only; a constructor keeps any text and any 8-bit quarter.
    assert transcripts_mod.LatestEarningsTranscript(**dict(common, period="H1"), fiscal_year=2025).period == "H1"
    odd = transcripts_mod.EarningsTranscript(year=2025, content="", **dict(common, period="fy"))
    assert odd.period == "fy" and pickle.loads(pickle.dumps(odd)) == odd != whole
    for quarter in (0, 255):
        assert transcripts_mod.EarningsTranscriptDate(quarter=quarter, fiscal_year=2025, date=D(2025, 1, 30)).quarter == quarter
    with pytest.raises(OverflowError) as info:
        transcripts_mod.EarningsTranscriptDate(quarter=256, fiscal_year=2025, date=D(2025, 1, 30))
    assert str(info.value) == "out of range integral type conversion attempted"
    with pytest.raises(TypeError):
        transcripts_mod.EarningsTranscriptDate(quarter=1.0, fiscal_year=2025, date=D(2025, 1, 30))


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"
QUARTER = "quarter: quarter must be an integer from 1 through 4"

# (method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("by_quarter", ("AAPL", 2024, 0), {}, QUARTER),
    ("by_quarter", ("AAPL", 2024, 5), {}, QUARTER),
    ("by_quarter", ("AAPL", 2024, -1), {}, QUARTER),
    ("by_quarter", ("AAPL", -1, 1), {}, "year: " + U32),
    ("by_quarter", ("AAPL", 4294967296, 1), {}, "year: " + U32),
    ("by_quarter", ("", 2024, 9), {}, "symbol: value must not be empty or whitespace-only"),
    ("by_quarter", ("AAPL", -1, 9), {}, "year: " + U32),
    ("by_quarter", ("AAPL", 2024, 1), {"limit": -1}, "limit: " + U32),
    ("by_quarter", ("AAPL,MSFT", 2024, 1), {}, "symbol: ticker must not contain a comma"),
    ("dates", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("dates", ("A\n",), {}, "symbol: value must not contain control characters"),
    ("latest", (), {"limit": -1, "page": -1}, "limit: " + U32),
    ("latest", (), {"page": 4294967296}, "page: " + U32),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception) raised by the binding layer.
BINDING = [
    ("latest", (10,), {}, TypeError),
    ("by_quarter", ("AAPL", 2024), {}, TypeError),
    ("by_quarter", ("AAPL", None, 1), {}, TypeError),
    ("by_quarter", ("AAPL", "2024", 1), {}, TypeError),
    ("by_quarter", ("AAPL", 2024, 3.0), {}, TypeError),
    ("by_quarter", ("AAPL", 2**63, 1), {}, OverflowError),
    ("by_quarter", ("A,B", 2024, 1), {"limit": "5"}, TypeError),
    ("by_quarter", ("AAPL", 2024, 1, 5), {}, TypeError),
    ("dates", (["AAPL"],), {}, TypeError),
    ("dates", (), {"ticker": "AAPL"}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    domains.binding_case(NS))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("page", call(NS, "latest", page=1)), ("LIMIT", call(NS, "by_quarter", "AAPL", 2024, 1, limit=5))],
        sent=[("page", call(NS, "latest", limit=1), LATEST, [("limit", "1"), ("page", "secret")]),
              ("LIMIT", call(NS, "by_quarter", "AAPL", 2024, 1), BY_QUARTER,
               [("symbol", "AAPL"), ("year", "2024"), ("quarter", "1"), ("LIMIT", "secret")])]))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "latest": "($self, *, limit=None, page=None)",
    "by_quarter": "($self, symbol, year, quarter, *, limit=None)",
    "dates": "($self, symbol)",
}


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(transcripts_mod.TranscriptsNamespace, [m for m, *_ in REQUESTS]))


MODULE = domains.Module(
    transcripts_mod, ["EarningsTranscript", "EarningsTranscriptDate", "LatestEarningsTranscript", "TranscriptsNamespace"],
    "TranscriptsNamespace", NS, "Transcripts endpoints for a single client, exposed as `client.transcripts`.", SIGNATURES,
    docs={"dates": "Retrieves available worldwide transcript dates for one ticker."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
