"""client.directory: requests, replies decoded into the directory models, refusals."""

import datetime as dt
import json

import pytest

from quarn._native import _testing
from quarn._native import directory as directory_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, replier

NS = "directory"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("company_symbols", {}, "stock-list", []),
    ("financial_statement_symbols", {}, "financial-statement-symbol-list", []),
    ("cik_list", {}, "cik-list", []),
    ("cik_list", {"page": None, "limit": None}, "cik-list", []),
    ("cik_list", {"limit": 0, "page": 0}, "cik-list", [("page", "0"), ("limit", "0")]),
    ("cik_list", {"limit": 4294967295}, "cik-list", [("limit", "4294967295")]),
    ("cik_list", {"page": True}, "cik-list", [("page", "1")]),
    ("symbol_changes", {}, "symbol-change", []),
    ("symbol_changes", {"limit": 10, "invalid": True}, "symbol-change", [("invalid", "true"), ("limit", "10")]),
    ("symbol_changes", {"invalid": False}, "symbol-change", [("invalid", "false")]),
    ("etf_symbols", {}, "etf-list", []),
    ("actively_trading", {}, "actively-trading-list", []),
    ("earnings_transcript_list", {}, "earnings-transcript-list", []),
    ("available_exchanges", {}, "available-exchanges", []),
    ("available_exchanges", {"extended": False}, "available-exchanges", [("extended", "false")]),
    ("available_exchanges", {"extended": True}, "available-exchanges", [("extended", "true")]),
    ("available_sectors", {}, "available-sectors", []),
    ("available_industries", {}, "available-industries", []),
    ("available_countries", {}, "available-countries", []),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,kwargs,path,pairs", REQUESTS,
    lambda method, kwargs, path, pairs: domains.Request(call(NS, method, **kwargs), path, pairs))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(directory_mod.DirectoryNamespace, [m for m, *_ in REQUESTS], ordered=True))


# ---- records --------------------------------------------------------------------------------

LISTED_ROW = {"symbol": "SPY", "name": "SPDR S&P 500 ETF Trust", "exchange": "ignored"}
LISTED_DICT = {"symbol": "SPY", "name": "SPDR S&P 500 ETF Trust"}

# Per record: the method that returns it, a realistic reply element and the expected to_dict().
SAMPLES = {
    "CompanySymbol": (
        "company_symbols",
        {"symbol": " AAPL ", "companyName": "Apple Inc.", "price": 232.8},
        {"symbol": " AAPL ", "company_name": "Apple Inc."}),
    "FinancialStatementSymbol": (
        "financial_statement_symbols",
        {"symbol": "SAP.DE", "companyName": "", "tradingCurrency": "EUR", "reportingCurrency": "EUR"},
        {"symbol": "SAP.DE", "company_name": "", "trading_currency": "EUR", "reporting_currency": "EUR"}),
    "CikListing": (
        "cik_list",
        {"cik": "0000320193", "companyName": "Apple Inc."},
        {"cik": "0000320193", "company_name": "Apple Inc."}),
    "SymbolChange": (
        "symbol_changes",
        {"date": "2024-02-29", "companyName": "Meta Platforms\u0007", "oldSymbol": "FB", "newSymbol": "META"},
        {"date": dt.date(2024, 2, 29), "company_name": "Meta Platforms\u0007", "old_symbol": "FB",
         "new_symbol": "META"}),
    "EtfSymbol": ("etf_symbols", LISTED_ROW, LISTED_DICT),
    "ActivelyTradingSymbol": ("actively_trading", LISTED_ROW, LISTED_DICT),
    "EarningsTranscriptAvailability": (
        "earnings_transcript_list",
        {"symbol": "AAPL", "companyName": "Apple Inc.", "noOfTranscripts": "1.5e3"},
        {"symbol": "AAPL", "company_name": "Apple Inc.", "no_of_transcripts": "1.5e3"}),
    "AvailableExchange": (
        "available_exchanges",
        {"exchange": "XETRA", "name": "Deutsche Börse Xetra", "countryName": "", "countryCode": "DE",
         "symbolSuffix": ".DE", "delay": "15 min"},
        {"exchange": "XETRA", "name": "Deutsche Börse Xetra", "country_name": "", "country_code": "DE",
         "symbol_suffix": ".DE", "delay": "15 min"}),
    "AvailableSector": ("available_sectors", {"sector": "Energy, Oil & Gas"}, {"sector": "Energy, Oil & Gas"}),
    "AvailableIndustry": ("available_industries", {"industry": " Banks "}, {"industry": " Banks "}),
    "AvailableCountry": ("available_countries", {"country": "US"}, {"country": "US"}),
}
MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for method, _, path, _ in REQUESTS}


def call_sample(server, client, name, elements):
    method = SAMPLES[name][0]
    reply(server, PATHS[method], elements)
    return getattr(client.directory, method)()


def decoding(name):
    method, element, expected = SAMPLES[name]
    values = [v.isoformat() if isinstance(v, dt.date) else v for v in expected.values()]
    return domains.Reply(call(NS, method), PATHS[method], [element, values], getattr(directory_mod, name), expected,
                         broken=[values[:-1], values + [values[0]]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


@pytest.mark.parametrize("name, row, reason", [
    ("AvailableSector", [], "struct AvailableSector with 1 element"),
    ("AvailableSector", ["Energy", "Utilities"], "struct AvailableSector with 1 element"),
    ("EarningsTranscriptAvailability", ["AAPL", "Apple"], "struct EarningsTranscriptAvailability with 3 elements"),
])
def test_array_form_of_the_wrong_length_names_the_field_count(name, row, reason):
    where = _testing._decode_failure(getattr(directory_mod, name), json.dumps([row]))
    assert (where["row"], where["reason"]) == (0, reason)


# (record, changes to its sample element, or a whole element) that fail the whole reply.
BAD_ELEMENTS = [
    ("CompanySymbol", {"symbol": "AAPL,MSFT"}),
    ("CompanySymbol", {"symbol": "   "}),
    ("CompanySymbol", {"companyName": None}),
    ("CompanySymbol", {"companyName": DROP}),
    ("CompanySymbol", {"Symbol": "AAPL", "symbol": DROP}),
    ("FinancialStatementSymbol", {"reportingCurrency": ""}),
    ("CikListing", {"cik": 320193}),
    ("CikListing", {"cik": "0000\u0007"}),
    ("SymbolChange", {"date": "2024-02-30"}),
    ("SymbolChange", {"date": "2024-2-05"}),
    ("SymbolChange", {"date": "2024-02-05T00:00:00"}),
    ("SymbolChange", {"oldSymbol": ""}),
    ("SymbolChange", {"newSymbol": "A,B"}),
    ("EtfSymbol", {"symbol": None}),
    ("ActivelyTradingSymbol", {"name": 1}),
    ("EarningsTranscriptAvailability", {"noOfTranscripts": 12}),
    ("EarningsTranscriptAvailability", {"noOfTranscripts": " 12"}),
    ("EarningsTranscriptAvailability", {"noOfTranscripts": "twelve"}),
    ("AvailableExchange", {"delay": 15}),
    ("AvailableExchange", {"countryCode": ""}),
    ("AvailableExchange", {"exchange": "\t"}),
    ("AvailableSector", "Energy"),
    ("AvailableSector", {"sector": ""}),
    ("AvailableIndustry", ["Banks", "Insurance"]),
    ("AvailableCountry", {"country": None}),
]


def refused(name, changes):
    method, element, _ = SAMPLES[name]
    bad = {k: v for k, v in {**element, **changes}.items() if v is not DROP} if isinstance(changes, dict) else changes
    return domains.Refused(call(NS, method), PATHS[method], [element, bad])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_replies_read_as_sent(server, client):
    reply(server, "earnings-transcript-list",
          ' [{"symbol":"AAPL","companyName":"","noOfTranscripts":"12","noOfTranscripts2":1}] \n')
    assert client.directory.earnings_transcript_list()[0].no_of_transcripts == "12"
    reply(server, "stock-list", '[{"\\u0073ymbol":"AAPL","companyName":"A"}]')
    assert client.directory.company_symbols()[0].symbol == "AAPL"
    for body in ('[{"symbol":"A","symbol":"A","companyName":""}]', '[] x', '{"symbol":"A","companyName":""}',
                 '[["A","B",]]'):
        reply(server, "stock-list", body)
        with pytest.raises(QuarnDecodeError):
            client.directory.company_symbols()


def test_twins_share_fields_but_never_compare_equal():
    etf = directory_mod.EtfSymbol(**LISTED_DICT)
    active = directory_mod.ActivelyTradingSymbol(**LISTED_DICT)
    assert etf.to_dict() == active.to_dict()
    assert etf != active and not (etf == active)
    assert etf == directory_mod.EtfSymbol(**LISTED_DICT)
    assert repr(active) == "ActivelyTradingSymbol(symbol='SPY', name='SPDR S&P 500 ETF Trust')"


def test_constructors_take_text_and_dates_only():
    change = directory_mod.SymbolChange(date=dt.datetime(2024, 1, 2, 9, 30), company_name="", old_symbol="A,B",
                                        new_symbol="")
    assert type(change.date) is dt.date and change.date == dt.date(2024, 1, 2)
    assert repr(directory_mod.AvailableSector(sector="Energy")) == "AvailableSector(sector='Energy')"
    for cls, kwargs in [
        (directory_mod.SymbolChange, dict(date="2024-01-02", company_name="", old_symbol="A", new_symbol="B")),
        (directory_mod.EarningsTranscriptAvailability, dict(symbol="A", company_name="", no_of_transcripts=12)),
        (directory_mod.CikListing, dict(cik=320193, company_name="")),
        (directory_mod.AvailableExchange, dict(exchange="X", name="", country_name="", country_code="",
                                               symbol_suffix="", delay=15)),
        (directory_mod.AvailableCountry, dict(country=None)),
    ]:
        with pytest.raises(TypeError):
            cls(**kwargs)


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"


REFUSED =                                                   [
    ("cik_list", {"page": -1, "limit": 4294967296}, "page: " + U32),
    ("cik_list", {"limit": 4294967296}, "limit: " + U32),
    ("symbol_changes", {"invalid": True, "limit": -1}, "limit: " + U32),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,kwargs,message", REFUSED,
    lambda method, kwargs, message: domains.Refusal(call(NS, method, **kwargs), message))


BINDING =                                                           [
    ("cik_list", (1,), {}, TypeError, None),
    ("cik_list", (), {"page": 1.5}, TypeError, "page"),
    ("cik_list", (), {"page": "1"}, TypeError, "page"),
    ("cik_list", (), {"page": -1, "limit": "x"}, TypeError, "limit"),
    ("cik_list", (), {"page": 2**63}, OverflowError, "page"),
    ("symbol_changes", (), {"invalid": 1}, TypeError, "invalid"),
    ("symbol_changes", (), {"invalid": "true", "limit": -1}, TypeError, "invalid"),
    ("available_exchanges", (), {"extended": 0}, TypeError, "extended"),
    ("etf_symbols", (None,), {}, TypeError, None),
    ("available_sectors", (), {"limit": 1}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,note", BINDING,
    lambda method, args, kwargs, error, note: domains.Binding(call(NS, method, *args, **kwargs), error, note))


def test_numpy_bools_for_flags(server, client, numpy):
    np = numpy
    reply(server, "symbol-change", [])
    reply(server, "available-exchanges", [])
    client.directory.symbol_changes(invalid=np.True_)
    client.directory.available_exchanges(extended=np.bool_(False))
    assert [list(r.query) for r in server.requests] == [[("invalid", "true")], [("extended", "false")]]
    with pytest.raises(TypeError):
        client.directory.available_exchanges(extended=np.int8(0))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("LIMIT", call(NS, "cik_list", limit=5))],
        sent=[("LIMIT", call(NS, "symbol_changes", invalid=True), "symbol-change", [("invalid", "true"), ("LIMIT", "secret")])]))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "company_symbols": "($self)",
    "financial_statement_symbols": "($self)",
    "cik_list": "($self, *, page=None, limit=None)",
    "symbol_changes": "($self, *, invalid=None, limit=None)",
    "etf_symbols": "($self)",
    "actively_trading": "($self)",
    "earnings_transcript_list": "($self)",
    "available_exchanges": "($self, *, extended=None)",
    "available_sectors": "($self)",
    "available_industries": "($self)",
    "available_countries": "($self)",
}


MODULE = domains.Module(
    directory_mod, MODEL_NAMES + ["DirectoryNamespace"], "DirectoryNamespace", NS,
    "Directory endpoints for a single client, exposed as `client.directory`.", SIGNATURES,
    docs={"symbol_changes": "Lists US symbol changes without interpreting the provider's `invalid` flag."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


