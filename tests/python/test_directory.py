"""client.directory: requests, replies decoded into the directory models, refusals."""

import datetime as dt
import json
import pickle

import pytest

import quarn
from quarn._native import _testing
from quarn._native import directory as directory_mod
from quarn._native.errors import QuarnConfigError, QuarnDecodeError, QuarnValidationError

from reply_rows import DROP, replier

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


@pytest.mark.parametrize("method,kwargs,path,pairs", REQUESTS)
def test_request_path_and_pairs(server, client, method, kwargs, path, pairs):
    reply(server, path, [])
    result = getattr(client.directory, method)(**kwargs)
    assert result == [] and type(result) is list
    assert len(server.requests) == 1
    assert server.requests[0].path == PREFIX + path
    assert list(server.requests[0].query) == pairs


def test_every_method_is_in_the_request_table():
    assert list(dict.fromkeys(m for m, *_ in REQUESTS)) == list(SIGNATURES)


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


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_reply_decodes_into_models(server, client, name):
    _, element, expected = SAMPLES[name]
    values = [v.isoformat() if isinstance(v, dt.date) else v for v in expected.values()]
    result = call_sample(server, client, name, [element, values])
    cls = getattr(directory_mod, name)
    assert [type(r) for r in result] == [cls, cls] and result[0] == result[1]
    got = result[0].to_dict()
    assert list(got) == list(expected) == list(cls.__match_args__)
    for key, value in expected.items():
        assert type(got[key]) is type(value) and got[key] == value, key
    assert pickle.loads(pickle.dumps(result[0])) == result[0]
    for broken in (values[:-1], values + [values[0]]):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])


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


@pytest.mark.parametrize("name,changes", BAD_ELEMENTS)
def test_refused_element_fails_the_whole_reply(server, client, name, changes):
    element = SAMPLES[name][1]
    if isinstance(changes, dict):
        bad = {k: v for k, v in {**element, **changes}.items() if v is not DROP}
    else:
        bad = changes
    with pytest.raises(QuarnDecodeError) as info:
        call_sample(server, client, name, [element, bad])
    assert info.value.endpoint == PATHS[SAMPLES[name][0]]
    assert str(info.value).startswith("successful response could not be decoded")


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


@pytest.mark.parametrize("method,kwargs,message", [
    ("cik_list", {"page": -1, "limit": 4294967296}, "page: " + U32),
    ("cik_list", {"limit": 4294967296}, "limit: " + U32),
    ("symbol_changes", {"invalid": True, "limit": -1}, "limit: " + U32),
])
def test_argument_refusal(server, client, method, kwargs, message):
    with pytest.raises(QuarnValidationError) as info:
        getattr(client.directory, method)(**kwargs)
    assert str(info.value) == message
    assert info.value.endpoint is None
    assert server.requests == []


@pytest.mark.parametrize("method,args,kwargs,error,note", [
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
])
def test_binding_refusal(server, client, method, args, kwargs, error, note):
    with pytest.raises(error) as info:
        getattr(client.directory, method)(*args, **kwargs)
    assert not isinstance(info.value, QuarnValidationError)
    if note:
        assert f"while processing '{note}'" in getattr(info.value, "__notes__", [])
    assert server.requests == []


def test_numpy_bools_for_flags(server, client):
    np = pytest.importorskip("numpy")
    reply(server, "symbol-change", [])
    reply(server, "available-exchanges", [])
    client.directory.symbol_changes(invalid=np.True_)
    client.directory.available_exchanges(extended=np.bool_(False))
    assert [list(r.query) for r in server.requests] == [[("invalid", "true")], [("extended", "false")]]
    with pytest.raises(TypeError):
        client.directory.available_exchanges(extended=np.int8(0))


def test_query_authentication_collides_only_with_pairs_sent(server):
    directory = quarn.QuarnClient(base_url=server.base_url, token="secret", auth_mode="custom_query",
                                  auth_name="LIMIT", danger_allow_insecure_authentication=True).directory
    reply(server, "symbol-change", [])
    assert directory.symbol_changes(invalid=True) == []
    assert list(server.requests[-1].query) == [("invalid", "true"), ("LIMIT", "secret")]
    with pytest.raises(QuarnConfigError) as info:
        directory.cik_list(limit=5)
    assert str(info.value) == "endpoint query collides with transport authentication"
    assert info.value.endpoint is None and len(server.requests) == 1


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


def test_module_holds_the_models_then_the_namespace():
    assert list(directory_mod.__all__) == MODEL_NAMES + ["DirectoryNamespace"]


def test_namespace_class(client):
    cls = directory_mod.DirectoryNamespace
    assert cls.__doc__ == "Directory endpoints for a single client, exposed as `client.directory`."
    assert [n for n in vars(cls) if not n.startswith("__")] == list(SIGNATURES)
    for name, signature in SIGNATURES.items():
        assert getattr(cls, name).__text_signature__ == signature
    assert cls.symbol_changes.__doc__ == (
        "Lists US symbol changes without interpreting the provider's `invalid` flag.")
    assert client.directory is not client.directory and type(client.directory) is cls
    with pytest.raises(TypeError):
        cls()
