"""client.indexes end to end: requests, the index models, the reused quote and chart classes."""

import datetime as dt

import pytest

import domains

from quarn._native import chart as chart_mod
from quarn._native import indexes as indexes_mod
from quarn._native import quote as quote_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

from reply_rows import drop

NS = "indexes"
P = "/stable/"
D = dt.date

LISTING = {"symbol": "^TTIN", "name": "S&P/TSX Capped Information Technology Index", "exchange": "TSX",
           "currency": "CAD"}
CONSTITUENT = {"symbol": "APO", "name": "Apollo Global Management", "sector": "Financial Services",
               "subSector": "Asset Management - Global", "headQuarter": "New York City, New York",
               "dateFirstAdded": "2024-12-23", "cik": "0001858681", "founded": "1990-01-01"}
HISTORICAL = {"dateAdded": "December 23, 2024", "addedSecurity": "Apollo Global Management",
              "removedTicker": "QRVO", "removedSecurity": "Qorvo", "date": "2024-12-23", "symbol": "APO",
              "reason": "Market capitalization change."}
QUOTE = {"symbol": "^GSPC", "name": "S&P 500", "price": 6066.44, "changePercentage": 0.72, "change": 43.31,
         "volume": 2460000000, "dayLow": 6012.28, "dayHigh": 6069.14, "yearHigh": 6128.18, "yearLow": 4845.65,
         "marketCap": None, "priceAvg50": 5990.9, "priceAvg200": 5657.34, "exchange": "INDEX", "open": 6025.75,
         "previousClose": 6023.13, "timestamp": 1738702801}
SHORT = {"symbol": "^GSPC", "price": 6066.44, "change": 43.31, "volume": 2460000000}
LIGHT = {"symbol": "^GSPC", "date": "2025-02-04", "price": 6066.44, "volume": 2460000000}
FULL = {"symbol": "^GSPC", "date": "2025-02-04", "open": 6025.75, "high": 6069.14, "low": 6012.28,
        "close": 6066.44, "volume": 2460000000, "change": 40.69, "changePercent": 0.675, "vwap": 6043.4}
INTRADAY = {"date": "2025-02-04 15:59:00", "open": 6065.1, "low": 6063.2, "high": 6067.9, "close": 6066.44,
            "volume": 1200000}

S = [("symbol", "^GSPC")]
CHART = chart_mod
INDEXES = indexes_mod

# (method, args, kwargs, endpoint path, query pairs in order, reply element, model module, class)
CALLS = [
    ("list", (), {}, "index-list", [], LISTING, INDEXES, "IndexListing"),
    ("quote", ("^GSPC",), {}, "quote", S, QUOTE, quote_mod, "Quote"),
    ("quote_short", (), {"symbol": "^GSPC"}, "quote-short", S, SHORT, quote_mod, "QuoteShort"),
    ("chart_light", ("^GSPC",), {}, "historical-price-eod/light", S, LIGHT, CHART, "StockChartLightBar"),
    ("chart_full", ("^GSPC",), {"from_": D(2024, 1, 5), "to": "2024-01-04"}, "historical-price-eod/full",
     S + [("from", "2024-01-05"), ("to", "2024-01-04")], FULL, CHART, "StockChartFullBar"),
    ("chart_one_minute", ("^GSPC",), {"to": dt.datetime(2024, 1, 5, 8)}, "historical-chart/1min",
     S + [("to", "2024-01-05")], INTRADAY, CHART, "StockChartIntradayBar"),
    ("chart_five_minutes", ("^GSPC",), {"from_": "2024-01-05", "to": None}, "historical-chart/5min",
     S + [("from", "2024-01-05")], INTRADAY, CHART, "StockChartIntradayBar"),
    ("chart_one_hour", (" ^gspc ",), {}, "historical-chart/1hour", [("symbol", " ^gspc ")], INTRADAY, CHART,
     "StockChartIntradayBar"),
    ("sp500_constituents", (), {}, "sp500-constituent", [], CONSTITUENT, INDEXES, "IndexConstituent"),
    ("nasdaq_constituents", (), {}, "nasdaq-constituent", [], CONSTITUENT, INDEXES, "IndexConstituent"),
    ("dow_jones_constituents", (), {}, "dowjones-constituent", [], CONSTITUENT, INDEXES, "IndexConstituent"),
    ("historical_sp500_constituents", (), {}, "historical-sp500-constituent", [], HISTORICAL, INDEXES,
     "HistoricalIndexConstituent"),
    ("historical_nasdaq_constituents", (), {}, "historical-nasdaq-constituent", [], HISTORICAL, INDEXES,
     "HistoricalIndexConstituent"),
    ("historical_dow_jones_constituents", (), {}, "historical-dowjones-constituent", [], HISTORICAL, INDEXES,
     "HistoricalIndexConstituent"),
]
PATHS = {c[0]: c[3] for c in CALLS}


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method, args, kwargs, path, pairs, element, module, model", CALLS,
    lambda method, args, kwargs, path, pairs, element, module, model: domains.Request(
        domains.call(NS, method, *args, **kwargs), path, pairs, [element, element], getattr(module, model)),
    ids=[c[0] for c in CALLS])


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(indexes_mod.IndexesNamespace, [c[0] for c in CALLS], ordered=True))


@pytest.mark.parametrize("index_call, other_call", [
    (lambda c: c.indexes.quote("^DJI"), lambda c: c.quote.full("^DJI")),
    (lambda c: c.indexes.quote_short("^DJI"), lambda c: c.quote.short("^DJI")),
    (lambda c: c.indexes.chart_full("^DJI", from_="2024-01-05"), lambda c: c.chart.full("^DJI", from_="2024-01-05")),
    (lambda c: c.indexes.chart_one_hour("^DJI", to="2024-01-05"), lambda c: c.chart.one_hour("^DJI", to="2024-01-05")),
])
def test_same_request_and_records_as_the_quote_and_chart_methods(client, server, index_call, other_call):
    for path, element in (("quote", QUOTE), ("quote-short", SHORT), ("historical-price-eod/full", FULL),
                          ("historical-chart/1hour", INTRADAY)):
        server.reply(P + path, [element])
    ours, theirs = index_call(client), other_call(client)
    first, second = server.requests
    assert (first.path, first.query, first.target) == (second.path, second.query, second.target)
    assert ours == theirs and type(ours[0]) is type(theirs[0])


# ---- models ----------------------------------------------------------------------------------

# (method, reply element, expected to_dict)
REPLIES = [
    ("list", LISTING, {"symbol": "^TTIN", "name": "S&P/TSX Capped Information Technology Index",
                       "exchange": "TSX", "currency": "CAD"}),
    ("sp500_constituents", CONSTITUENT, {
        "symbol": "APO", "name": "Apollo Global Management", "sector": "Financial Services",
        "sub_sector": "Asset Management - Global", "head_quarter": "New York City, New York",
        "date_first_added": D(2024, 12, 23), "cik": "0001858681", "founded": D(1990, 1, 1)}),
    ("historical_sp500_constituents", HISTORICAL, {
        "date_added": "December 23, 2024", "added_security": "Apollo Global Management", "removed_ticker": "QRVO",
        "removed_security": "Qorvo", "date": D(2024, 12, 23), "symbol": "APO",
        "reason": "Market capitalization change."}),
]


def decoding(method, element, expected):
    module, model = next(c[6:] for c in CALLS if c[0] == method)
    return domains.Reply(domains.call(NS, method), PATHS[method], [element, list(element.values())],
                         getattr(module, model), expected)


test_reply_decodes_into_models = domains.behaviour(
    domains.reply_decodes_into_models, "method, element, expected", REPLIES, decoding, ids=[r[0] for r in REPLIES])


def test_nullable_fields_need_their_keys(client, server):
    server.reply(P + "sp500-constituent", [dict(CONSTITUENT, dateFirstAdded=None, name="", headQuarter="")])
    (c,) = client.indexes.sp500_constituents()
    assert (c.date_first_added, c.name, c.head_quarter) == (None, "", "")
    assert "date_first_added=None" in repr(c)
    server.reply(P + "historical-nasdaq-constituent", [
        dict(HISTORICAL, removedTicker=None, removedSecurity=None),
        dict(HISTORICAL, removedSecurity="", dateAdded="not a date", addedSecurity=""),
    ])
    a, b = client.indexes.historical_nasdaq_constituents()
    assert (a.removed_ticker, a.removed_security) == (None, None)
    assert (b.removed_ticker, b.removed_security, b.date_added, b.added_security) == ("QRVO", "", "not a date", "")
    assert repr(a) == ("HistoricalIndexConstituent(date_added='December 23, 2024', added_security='Apollo Global "
                       "Management', removed_ticker=None, removed_security=None, date=datetime.date(2024, 12, 23), "
                       "symbol='APO', reason='Market capitalization change.')")


# (method, element) refused among good elements
BAD_ELEMENTS =                                             [
    ("sp500_constituents", drop(CONSTITUENT, "dateFirstAdded")),
    ("sp500_constituents", dict(CONSTITUENT, founded="1990")),
    # year 0000 has no Python date; the reader refuses it with the rest of the reply
    ("sp500_constituents", dict(CONSTITUENT, founded="0000-01-01")),
    ("sp500_constituents", dict(CONSTITUENT, dateFirstAdded="2024-13-01")),
    ("sp500_constituents", dict(CONSTITUENT, cik=1858681)),
    ("sp500_constituents", dict(CONSTITUENT, sector=" ")),
    ("sp500_constituents", dict(CONSTITUENT, subSector="")),
    ("historical_sp500_constituents", drop(HISTORICAL, "removedTicker")),
    ("historical_sp500_constituents", drop(HISTORICAL, "removedSecurity")),
    ("historical_sp500_constituents", dict(HISTORICAL, removedTicker="")),
    ("historical_sp500_constituents", dict(HISTORICAL, removedTicker="A,B")),
    ("historical_sp500_constituents", dict(HISTORICAL, date="December 23, 2024")),
    ("historical_sp500_constituents", dict(HISTORICAL, dateAdded=None)),
    ("list", dict(LISTING, currency="")),
    ("list", dict(LISTING, exchange="\x7f")),
    ("list", list(LISTING.values())[:3]),
]


def refused(method, element):
    good = {"list": LISTING, "sp500_constituents": CONSTITUENT, "historical_sp500_constituents": HISTORICAL}[method]
    return domains.Refused(domains.call(NS, method), PATHS[method], [good, element])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "method, element", BAD_ELEMENTS, refused)


def test_repeated_null_key_fails(client, server):
    server.reply(P + "historical-sp500-constituent",
                 '[{"dateAdded":"","addedSecurity":"","removedTicker":null,"removedTicker":null,'
                 '"removedSecurity":null,"date":"2024-01-02","symbol":"A","reason":""}]')
    with pytest.raises(QuarnDecodeError):
        client.indexes.historical_sp500_constituents()


def test_model_constructors():
    c = indexes_mod.IndexConstituent(symbol="", name="", sector="", sub_sector="", head_quarter="",
                                     date_first_added=None, cik="", founded=dt.datetime(2000, 1, 2, 12))
    assert c.founded == D(2000, 1, 2) and type(c.founded) is dt.date
    assert c == indexes_mod.IndexConstituent(**{**c.to_dict(), "founded": D(2000, 1, 2)})
    args = c.to_dict()
    del args["date_first_added"]
    with pytest.raises(TypeError):
        indexes_mod.IndexConstituent(**args)
    for founded in (None, "2000"):
        with pytest.raises(TypeError):
            indexes_mod.IndexConstituent(**{**c.to_dict(), "founded": founded})
    h = dict(date_added="", added_security="", removed_ticker="", removed_security=None, date=D(2024, 1, 2),
             symbol="C", reason="D")
    empty = indexes_mod.HistoricalIndexConstituent(**h)
    assert empty.removed_ticker == ""
    assert empty != indexes_mod.HistoricalIndexConstituent(**{**h, "removed_ticker": None})
    with pytest.raises(TypeError):
        indexes_mod.HistoricalIndexConstituent(**{**h, "date_added": D(2024, 1, 2)})
    a = indexes_mod.IndexListing(symbol="^A", name="n", exchange="X", currency="USD")
    assert a != indexes_mod.IndexListing(symbol="^a", name="n", exchange="X", currency="USD")
    match a:
        case indexes_mod.IndexListing(symbol, name, exchange, currency):
            assert (symbol, currency) == ("^A", "USD")


# ---- arguments and errors --------------------------------------------------------------------

# (method, args, kwargs, message) refused with QuarnValidationError
REFUSED =                                                           [
    ("quote", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("quote_short", ("  ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("quote", ("^GSPC,^DJI",), {}, "symbol: ticker must not contain a comma"),
    ("quote", ("^G\tSPC",), {}, "symbol: value must not contain control characters"),
    ("chart_full", ("^GSPC",), {"to": "2024-02-30"}, "to: value must be a valid YYYY-MM-DD date"),
    ("chart_full", ("^GSPC",), {"from_": "2024-1-5"}, "from_: value must be a valid YYYY-MM-DD date"),
    ("chart_light", ("",), {"from_": "x"}, "symbol: value must not be empty or whitespace-only"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method, args, kwargs, message", REFUSED,
    lambda method, args, kwargs, message: domains.Refusal(domains.call(NS, method, *args, **kwargs), message))


# calls on client.indexes refused with TypeError by the binding layer
BINDING =                                  [
    lambda i: i.sp500_constituents(1),
    lambda i: i.list(limit=1),
    lambda i: i.quote(1),
    lambda i: i.chart_one_minute("^GSPC", nonadjusted=True),
    lambda i: i.chart_one_hour("^GSPC", extended=False),
    lambda i: i.chart_light("^GSPC", "2024-01-05"),
    lambda i: i.chart_light("", from_=5),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "call", BINDING, lambda call: domains.Binding(domains.on(NS, call)))


def test_error_replies_name_the_endpoint(client, server):
    server.reply(P + "historical-nasdaq-constituent", "busy", status=429, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.indexes.historical_nasdaq_constituents()
    assert str(info.value) == "provider returned HTTP status 429 (endpoint: historical-nasdaq-constituent): busy"
    assert (info.value.endpoint, info.value.status, info.value.body) == ("historical-nasdaq-constituent", 429, "busy")
    server.reply(P + "historical-chart/1hour", "[]", content_type="text/csv")
    with pytest.raises(QuarnDecodeError) as info:
        client.indexes.chart_one_hour("^GSPC")
    assert str(info.value) == ("successful response used an unexpected content type "
                               "(endpoint: historical-chart/1hour): []")


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("SYMBOL", domains.call("indexes", m, "^GSPC")) for m in ("quote", "quote_short", "chart_light")],
        sent=[("SYMBOL", domains.call("indexes", "list"), "index-list", [("SYMBOL", "secret")])]))


# ---- module and classes ----------------------------------------------------------------------

MODULE = domains.Module(
    indexes_mod, ["HistoricalIndexConstituent", "IndexConstituent", "IndexListing", "IndexesNamespace"],
    "IndexesNamespace", NS, "Indexes endpoints for a single client, exposed as `client.indexes`.", {
        "list": "($self)",
        "quote": "($self, symbol)",
        "quote_short": "($self, symbol)",
        "chart_light": "($self, symbol, *, from_=None, to=None)",
        "chart_full": "($self, symbol, *, from_=None, to=None)",
        "chart_one_minute": "($self, symbol, *, from_=None, to=None)",
        "chart_five_minutes": "($self, symbol, *, from_=None, to=None)",
        "chart_one_hour": "($self, symbol, *, from_=None, to=None)",
        "sp500_constituents": "($self)",
        "nasdaq_constituents": "($self)",
        "dow_jones_constituents": "($self)",
        "historical_sp500_constituents": "($self)",
        "historical_nasdaq_constituents": "($self)",
        "historical_dow_jones_constituents": "($self)",
    },
    docs={"dow_jones_constituents": "Lists the current Dow Jones constituents.",
          "historical_dow_jones_constituents": "Lists historical Dow Jones constituent changes."},
    model_signatures={"HistoricalIndexConstituent":
                      "(*, date_added, added_security, removed_ticker, removed_security, date, symbol, reason)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
