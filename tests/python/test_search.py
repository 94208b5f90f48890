"""client.search and client.screener: requests, replies decoded into their models, refusals."""

import datetime as dt
import json

import pytest

import domains

from quarn._native import screener as screener_mod
from quarn._native import search as search_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

from reply_rows import DROP, assert_same_values, replier

PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# Every screener argument, given in reverse order; the pairs still go out in signature order.
SCREENER_ALL = dict(reversed([
    ("market_cap_more_than", 10), ("market_cap_lower_than", 5), ("sector", " Technology "),
    ("industry", "Software, Application"), ("beta_more_than", -0.5), ("beta_lower_than", 2.0),
    ("price_more_than", 10), ("price_lower_than", 12.5), ("dividend_more_than", 1e21),
    ("dividend_lower_than", 1e-7), ("volume_more_than", 0), ("volume_lower_than", 2**63 - 1),
    ("exchange", "NASDAQ"), ("country", "US"), ("is_etf", False), ("is_fund", True),
    ("is_actively_trading", True), ("page", 0), ("limit", 4294967295), ("include_all_share_classes", False),
]))
SCREENER_ALL_PAIRS = [
    ("marketCapMoreThan", "10"), ("marketCapLowerThan", "5"), ("sector", " Technology "),
    ("industry", "Software, Application"), ("betaMoreThan", "-0.5"), ("betaLowerThan", "2"),
    ("priceMoreThan", "10"), ("priceLowerThan", "12.5"), ("dividendMoreThan", "1" + "0" * 21),
    ("dividendLowerThan", "0.0000001"), ("volumeMoreThan", "0"), ("volumeLowerThan", str(2**63 - 1)),
    ("exchange", "NASDAQ"), ("country", "US"), ("isEtf", "false"), ("isFund", "true"),
    ("isActivelyTrading", "true"), ("page", "0"), ("limit", "4294967295"), ("includeAllShareClasses", "false"),
]

# (namespace, method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("search", "symbol", ("AAPL",), {}, "search-symbol", [("query", "AAPL")]),
    ("search", "symbol", (" a b&c ",), {"exchange": "NASDAQ", "limit": 10}, "search-symbol",
     [("query", " a b&c "), ("limit", "10"), ("exchange", "NASDAQ")]),
    ("search", "symbol", (), {"query": "AAPL", "limit": None, "exchange": None}, "search-symbol",
     [("query", "AAPL")]),
    ("search", "name", ("Apple",), {"limit": 0}, "search-name", [("query", "Apple"), ("limit", "0")]),
    ("search", "name", ("Société Générale",), {"exchange": " EURONEXT "}, "search-name",
     [("query", "Société Générale"), ("exchange", " EURONEXT ")]),
    ("search", "cik", ("0000320193",), {"limit": 4294967295}, "search-cik",
     [("cik", "0000320193"), ("limit", "4294967295")]),
    ("search", "cik", ("not digits",), {}, "search-cik", [("cik", "not digits")]),
    ("search", "cusip", ("037",), {}, "search-cusip", [("cusip", "037")]),
    ("search", "isin", (), {"isin": "US0378331005US037833"}, "search-isin", [("isin", "US0378331005US037833")]),
    ("search", "exchange_variants", ("ACME",), {}, "search-exchange-variants", [("symbol", "ACME")]),
    ("search", "exchange_variants", (), {"symbol": " BRK.B "}, "search-exchange-variants",
     [("symbol", " BRK.B ")]),
    ("screener", "companies", (), {}, "company-screener", []),
    ("screener", "companies", (), {"is_etf": None, "sector": None}, "company-screener", []),
    ("screener", "companies", (), SCREENER_ALL, "company-screener", SCREENER_ALL_PAIRS),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,args,kwargs,path,pairs", REQUESTS,
    lambda ns, method, args, kwargs, path, pairs: domains.Request(domains.call(ns, method, *args, **kwargs), path, pairs))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: [domains.Methods(search_mod.SearchNamespace, [m for ns, m, *_ in REQUESTS if ns == "search"]),
                  domains.Methods(screener_mod.ScreenerNamespace, [m for ns, m, *_ in REQUESTS if ns == "screener"])])


# ---- records --------------------------------------------------------------------------------

TERM_ROW = {"symbol": "AAPL", "name": "Apple Inc.", "currency": "USD", "exchangeFullName": "",
            "exchange": " NASDAQ", "marketCap": "ignored"}
TERM_DICT = {"symbol": "AAPL", "name": "Apple Inc.", "currency": "USD", "exchange_full_name": "",
             "exchange": " NASDAQ"}

VARIANT_ROW = {
    "symbol": "ACME", "price": 10.5, "beta": 1.2, "volAvg": 1200, "mktCap": 250, "lastDiv": 0,
    "range": "", "changes": -0.25, "companyName": "", "currency": "USD", "cik": "0000012345",
    "isin": "US0000000001", "cusip": "000000001", "exchange": "", "exchangeShortName": " NYSE",
    "industry": "", "website": "https://acme.example", "description": "Anvils.", "ceo": "W. E. Coyote",
    "sector": "", "country": "US", "fullTimeEmployees": "120", "phone": "", "address": "1 Desert Rd",
    "city": "Mesa", "state": "AZ", "zip": "85201", "dcfDiff": 1.5e-3, "dcf": 11, "image": "",
    "ipoDate": "1999-01-04", "defaultImage": False, "isEtf": False, "isActivelyTrading": True,
    "isAdr": False, "isFund": False, "marketCap": 1.0,
}
VARIANT_DICT = {
    "symbol": "ACME", "price": 10.5, "beta": 1.2, "vol_avg": 1200.0, "market_cap": 250.0, "last_div": 0.0,
    "range": "", "changes": -0.25, "company_name": "", "currency": "USD", "cik": "0000012345",
    "isin": "US0000000001", "cusip": "000000001", "exchange": "", "exchange_short_name": " NYSE",
    "industry": "", "website": "https://acme.example", "description": "Anvils.", "ceo": "W. E. Coyote",
    "sector": "", "country": "US", "full_time_employees": "120", "phone": "", "address": "1 Desert Rd",
    "city": "Mesa", "state": "AZ", "zip": "85201", "dcf_diff": 1.5e-3, "dcf": 11.0, "image": "",
    "ipo_date": dt.date(1999, 1, 4), "default_image": False, "is_etf": False, "is_actively_trading": True,
    "is_adr": False, "is_fund": False,
}

SCREENER_ROW = {
    "symbol": " AAA ", "companyName": "", "marketCap": 2500000, "sector": "Technology", "industry": "Software",
    "beta": 1.2, "price": 10.5, "lastAnnualDividend": 0, "volume": 1000, "exchange": "", "ipoDate": "2001-01-01",
    "exchangeShortName": "EXA", "country": "US", "isEtf": False, "isFund": False, "isActivelyTrading": True,
}
SCREENER_DICT = {
    "symbol": " AAA ", "company_name": "", "market_cap": 2500000.0, "sector": "Technology",
    "industry": "Software", "beta": 1.2, "price": 10.5, "last_annual_dividend": 0.0, "volume": 1000.0,
    "exchange": "", "exchange_short_name": "EXA", "country": "US", "is_etf": False, "is_fund": False,
    "is_actively_trading": True,
}

# Per record: its module, namespace, method and arguments, a realistic reply element (with an
# unknown key) and the expected to_dict() of its model.
SAMPLES = {
    "SymbolSearchResult": (search_mod, "search", "symbol", ("AAPL",), TERM_ROW, TERM_DICT),
    "NameSearchResult": (search_mod, "search", "name", ("Apple",), TERM_ROW, TERM_DICT),
    "CikSearchResult": (
        search_mod, "search", "cik", ("320193",),
        {"symbol": "AAPL", "companyName": "Apple Inc.", "cik": "0000320193",
         "exchangeFullName": "NASDAQ Global Select", "exchange": "NASDAQ", "currency": "USD", "extra": [1]},
        {"symbol": "AAPL", "company_name": "Apple Inc.", "cik": "0000320193",
         "exchange_full_name": "NASDAQ Global Select", "exchange": "NASDAQ", "currency": "USD"}),
    "CusipSearchResult": (
        search_mod, "search", "cusip", ("037833100",),
        {"symbol": "AAPL", "companyName": "", "cusip": "037833100", "marketCap": 42},
        {"symbol": "AAPL", "company_name": "", "cusip": "037833100", "market_cap": 42.0}),
    "IsinSearchResult": (
        search_mod, "search", "isin", ("US0378331005",),
        {"symbol": "AAPL", "name": "Apple Inc.", "isin": "US0378331005", "marketCap": 3.5e12},
        {"symbol": "AAPL", "name": "Apple Inc.", "isin": "US0378331005", "market_cap": 3.5e12}),
    "ExchangeVariant": (search_mod, "search", "exchange_variants", ("ACME",), VARIANT_ROW, VARIANT_DICT),
    "CompanyScreenerResult": (screener_mod, "screener", "companies", (), SCREENER_ROW, SCREENER_DICT),
}
MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for _, method, _, _, path, _ in REQUESTS}


def call_sample(server, client, name, elements):
    _, ns, method, args, _, _ = SAMPLES[name]
    reply(server, PATHS[method], elements)
    return getattr(getattr(client, ns), method)(*args)


def decoding(name):
    module, ns, method, args, element, expected = SAMPLES[name]
    return domains.Reply(domains.call(ns, method, *args), PATHS[method],
                         [element, dict(reversed(list(element.items())))], getattr(module, name), expected)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_array_form_in_declaration_order(server, client, name):
    expected = SAMPLES[name][5]
    values = [v.isoformat() if isinstance(v, dt.date) else v for v in expected.values()]
    assert_same_values(call_sample(server, client, name, [values])[0].to_dict(), expected)
    for broken in (values[:-1], values + [values[0]]):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("SymbolSearchResult", {"symbol": "AAPL,MSFT"}),
    ("SymbolSearchResult", {"currency": None}),
    ("NameSearchResult", {"exchange": "\t"}),
    ("NameSearchResult", {"Symbol": "AAPL", "symbol": DROP}),
    ("CikSearchResult", {"cik": ""}),
    ("CusipSearchResult", {"marketCap": "42"}),
    ("CusipSearchResult", {"cusip": "03783\x07"}),
    ("IsinSearchResult", {"isin": "   "}),
    ("ExchangeVariant", {"marketCap": 250, "mktCap": DROP}),
    ("ExchangeVariant", {"fullTimeEmployees": 120}),
    ("ExchangeVariant", {"fullTimeEmployees": None}),
    ("ExchangeVariant", {"exchangeShortName": ""}),
    ("ExchangeVariant", {"country": " "}),
    ("ExchangeVariant", {"ipoDate": ""}),
    ("ExchangeVariant", {"ipoDate": "2020-02-30"}),
    ("ExchangeVariant", {"ipoDate": "2020-1-5"}),
    ("ExchangeVariant", {"isEtf": "false"}),
    ("ExchangeVariant", {"isEtf": 0}),
    ("ExchangeVariant", {"price": None}),
    ("ExchangeVariant", {"mktCap": "250"}),
    ("CompanyScreenerResult", {"sector": "  "}),
    ("CompanyScreenerResult", {"exchangeShortName": ""}),
    ("CompanyScreenerResult", {"symbol": "A,B"}),
    ("CompanyScreenerResult", {"beta": None}),
    ("CompanyScreenerResult", {"volume": "1000"}),
    ("CompanyScreenerResult", {"isEtf": 0}),
    ("CompanyScreenerResult", {"isActivelyTrading": DROP}),
]


def refused(name, changes):
    _, ns, method, args, element, _ = SAMPLES[name]
    bad = {k: v for k, v in {**element, **changes}.items() if v is not DROP}
    return domains.Refused(domains.call(ns, method, *args), PATHS[method], [element, bad])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_repeated_key_and_non_array_replies_fail(server, client):
    reply(server, "company-screener", "[" + json.dumps(SCREENER_ROW)[:-1] + ', "price": 1}]')
    with pytest.raises(QuarnDecodeError):
        client.screener.companies()
    reply(server, "search-name", TERM_ROW)
    with pytest.raises(QuarnDecodeError) as info:
        client.search.name("Apple")
    assert info.value.endpoint == "search-name"
    server.reply(PREFIX + "search-cusip", "missing", status=404, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.search.cusip("037833100")
    assert (info.value.status, info.value.endpoint) == (404, "search-cusip")


def test_twins_share_fields_but_never_compare_equal():
    fields = dict(TERM_DICT)
    by_symbol, by_name = search_mod.SymbolSearchResult(**fields), search_mod.NameSearchResult(**fields)
    assert by_symbol.to_dict() == by_name.to_dict()
    assert by_symbol != by_name and not (by_symbol == by_name)
    assert by_symbol == search_mod.SymbolSearchResult(**fields)
    assert repr(by_name).startswith("NameSearchResult(symbol='AAPL', ")


def test_constructors_take_plain_values_without_the_readers_checks():
    empty = search_mod.SymbolSearchResult(symbol="", name="", currency="", exchange_full_name="", exchange="")
    assert empty.symbol == ""
    assert search_mod.CusipSearchResult(symbol="A,B", company_name="", cusip="", market_cap=5).market_cap == 5.0
    variant = search_mod.ExchangeVariant(**{**VARIANT_DICT, "symbol": "", "cik": "", "price": 1})
    assert variant.price == 1.0 and type(variant.price) is float
    for field, value in [("is_etf", 1), ("ipo_date", "1999-01-04"), ("full_time_employees", 120)]:
        with pytest.raises(TypeError):
            search_mod.ExchangeVariant(**{**VARIANT_DICT, field: value})
    with pytest.raises(TypeError):
        screener_mod.CompanyScreenerResult(**{**SCREENER_DICT, "is_etf": 1})
    with pytest.raises(TypeError):
        search_mod.CusipSearchResult(symbol="A", company_name="", cusip="", market_cap="5")


def test_numpy_bools_for_flags(server, client, numpy):
    np = numpy
    reply(server, "company-screener", [])
    client.screener.companies(is_etf=np.True_, include_all_share_classes=np.bool_(False))
    assert list(server.requests[-1].query) == [("isEtf", "true"), ("includeAllShareClasses", "false")]
    with pytest.raises(TypeError):
        client.screener.companies(is_fund=np.int64(1))
    variant = search_mod.ExchangeVariant(**{**VARIANT_DICT, "is_adr": np.True_, "is_etf": np.False_})
    assert (variant.is_adr, variant.is_etf) == (True, False)
    assert screener_mod.CompanyScreenerResult(**{**SCREENER_DICT, "is_fund": np.True_}).is_fund is True


def test_screener_repr():
    row = screener_mod.CompanyScreenerResult(
        symbol="AAA", company_name="Aaa Corp", market_cap=2500000.0, sector="Technology", industry="Software",
        beta=1.2, price=10.5, last_annual_dividend=0.0, volume=250000.0, exchange="Exchange A",
        exchange_short_name="EXA", country="US", is_etf=False, is_fund=False, is_actively_trading=True)
    assert repr(row) == (
        "CompanyScreenerResult(symbol='AAA', company_name='Aaa Corp', market_cap=2500000.0, sector='Technology', "
        "industry='Software', beta=1.2, price=10.5, last_annual_dividend=0.0, volume=250000.0, "
        "exchange='Exchange A', exchange_short_name='EXA', country='US', is_etf=False, is_fund=False, "
        "is_actively_trading=True)")


# ---- arguments ------------------------------------------------------------------------------

EMPTY = "value must not be empty or whitespace-only"
CONTROL = "value must not contain control characters"
U32 = "must be an integer from 0 through 4294967295"

# (namespace, method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("search", "symbol", ("",), {}, "query: " + EMPTY),
    ("search", "symbol", ("\t\n",), {}, "query: " + EMPTY),
    ("search", "symbol", ("A\tB",), {}, "query: " + CONTROL),
    ("search", "symbol", ("",), {"limit": -1, "exchange": ""}, "query: " + EMPTY),
    ("search", "symbol", ("AAPL",), {"limit": 4294967296, "exchange": ""}, "limit: " + U32),
    ("search", "name", ("Apple",), {"limit": -1}, "limit: " + U32),
    ("search", "name", ("Apple",), {"exchange": " "}, "exchange: " + EMPTY),
    ("search", "name", ("Apple",), {"exchange": "NYSE\x7f"}, "exchange: " + CONTROL),
    ("search", "cik", ("",), {}, "cik: " + EMPTY),
    ("search", "cusip", ("03\n",), {}, "cusip: " + CONTROL),
    ("search", "isin", ("\u00a0",), {}, "isin: " + EMPTY),
    ("search", "exchange_variants", ("BRK,B",), {}, "symbol: ticker must not contain a comma"),
    ("search", "exchange_variants", ("B\tR,K",), {}, "symbol: " + CONTROL),
    ("search", "exchange_variants", (" ",), {}, "symbol: " + EMPTY),
    ("screener", "companies", (), {"market_cap_more_than": -1}, "market_cap_more_than: must be a non-negative integer"),
    ("screener", "companies", (), {"volume_lower_than": -1}, "volume_lower_than: must be a non-negative integer"),
    ("screener", "companies", (), {"page": -1, "sector": ""}, "sector: " + EMPTY),
    ("screener", "companies", (), {"industry": "Soft\nware"}, "industry: " + CONTROL),
    ("screener", "companies", (), {"beta_more_than": float("nan")}, "beta_more_than: decimal value must be finite"),
    ("screener", "companies", (), {"dividend_lower_than": float("-inf")},
     "dividend_lower_than: decimal value must be finite"),
    ("screener", "companies", (), {"country": "", "exchange": "\t"}, "exchange: " + EMPTY),
    ("screener", "companies", (), {"page": 4294967296}, "page: " + U32),
    ("screener", "companies", (), {"limit": -1}, "limit: " + U32),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,args,kwargs,message", REFUSED,
    lambda ns, method, args, kwargs, message: domains.Refusal(domains.call(ns, method, *args, **kwargs), message))


# (namespace, method, args, kwargs, exception) raised while the arguments are converted.
BINDING = [
    ("search", "symbol", ("AAPL", 10), {}, TypeError),
    ("search", "symbol", ("AAPL",), {"limit": 1.5}, TypeError),
    ("search", "symbol", ("",), {"limit": "10"}, TypeError),
    ("search", "symbol", ("AAPL",), {"limit": 2**63}, OverflowError),
    ("search", "cik", ("1",), {"exchange": "NYSE"}, TypeError),
    ("search", "cusip", ("1",), {"limit": 1}, TypeError),
    ("search", "isin", (), {"query": "US"}, TypeError),
    ("search", "exchange_variants", (5,), {}, TypeError),
    ("search", "exchange_variants", ("A",), {"symbol": "A"}, TypeError),
    ("search", "exchange_variants", (), {}, TypeError),
    ("screener", "companies", ("x",), {}, TypeError),
    ("screener", "companies", (), {"is_etf": 1}, TypeError),
    ("screener", "companies", (), {"market_cap_more_than": -1, "page": "1"}, TypeError),
    ("screener", "companies", (), {"market_cap_more_than": 2**63}, OverflowError),
    ("screener", "companies", (), {"price_more_than": "10"}, TypeError),
    ("screener", "companies", (), {"sector": 5}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,error", BINDING,
    lambda ns, method, args, kwargs, error: domains.Binding(domains.call(ns, method, *args, **kwargs), error))


test_flag_type_error_names_the_parameter = domains.behaviour(
    domains.binding_refusal, case=domains.Binding(domains.call("screener", "companies", is_fund=0), note="is_fund"))


# ---- module and classes ---------------------------------------------------------------------

SEARCH_SIGNATURES = {
    "symbol": "($self, query, *, limit=None, exchange=None)",
    "name": "($self, query, *, limit=None, exchange=None)",
    "cik": "($self, cik, *, limit=None)",
    "cusip": "($self, cusip)",
    "isin": "($self, isin)",
    "exchange_variants": "($self, symbol)",
}


def modules():
    return [
        domains.Module(search_mod, ["CikSearchResult", "CusipSearchResult", "ExchangeVariant", "IsinSearchResult",
                                    "NameSearchResult", "SymbolSearchResult", "SearchNamespace"],
                       "SearchNamespace", "search", "Search endpoints for a single client, exposed as `client.search`.",
                       SEARCH_SIGNATURES,
                       docs={"cusip": "Searches worldwide securities by CUSIP without constraining its length."}),
        domains.Module(screener_mod, ["CompanyScreenerResult", "ScreenerNamespace"], "ScreenerNamespace", "screener",
                       "Screener endpoints for a single client, exposed as `client.screener`.",
                       {"companies": "($self, *, " + ", ".join(f"{name}=None" for name in SCREENER_ALL_NAMES) + ")"},
                       docs={"companies": "Screens worldwide companies using the supplied optional filters."}),
    ]


MODULE_IDS = ["search", "screener"]

test_modules_hold_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "index", range(2), lambda index: modules()[index],
    ids=MODULE_IDS)


test_namespace_classes = domains.behaviour(
    domains.namespace_class, "index", range(2), lambda index: modules()[index], ids=MODULE_IDS)


SCREENER_ALL_NAMES = list(reversed(SCREENER_ALL))
