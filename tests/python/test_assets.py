"""client.forex, client.crypto and client.commodities end to end: three namespaces of one shape,
their catalogue models, and the quote and chart classes they share with other domains."""

import datetime as dt
import math
import pickle

import pytest

import domains

from quarn._native import chart as chart_mod
from quarn._native import commodities as commodities_mod
from quarn._native import crypto as crypto_mod
from quarn._native import forex as forex_mod
from quarn._native import quote as quote_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

from reply_rows import drop

P = "/stable/"
D = dt.date

PAIR = {"symbol": "EURUSD", "fromCurrency": "EUR", "toCurrency": "USD", "fromName": "Euro",
        "toName": "US Dollar"}
COIN = {"symbol": "BTCUSD", "name": "Bitcoin USD", "exchange": "CCC", "icoDate": "2009-01-03",
        "circulatingSupply": 19866406, "totalSupply": 21000000}
COMMODITY = {"symbol": "GCUSD", "name": "Gold Futures", "exchange": "COMEX", "tradeMonth": "Dec",
             "currency": "USD"}
QUOTE = {"symbol": "EURUSD", "name": "EUR/USD", "price": 1.0381, "changePercentage": 0.23, "change": 0.0024,
         "volume": 0, "dayLow": 1.0339, "dayHigh": 1.0397, "yearHigh": 1.1214, "yearLow": 1.0177,
         "marketCap": None, "priceAvg50": 1.0446, "priceAvg200": 1.0815, "exchange": "FOREX", "open": 1.0358,
         "previousClose": 1.0357, "timestamp": 1738702801}
SHORT = {"symbol": "EURUSD", "price": 1.0381, "change": 0.0024, "volume": 0}
LIGHT = {"symbol": "EURUSD", "date": "2025-02-04", "price": 1.0381, "volume": 178930}
FULL = {"symbol": "EURUSD", "date": "2025-02-04", "open": 1.0358, "high": 1.0397, "low": 1.0339,
        "close": 1.0381, "volume": 178930, "change": 0.0023, "changePercent": 0.22, "vwap": 1.037}
INTRADAY = {"date": "2025-02-04 15:59:00", "open": 1.038, "low": 1.0379, "high": 1.0382, "close": 1.0381,
            "volume": 120}

# (namespace attribute, catalogue path, catalogue element, catalogue class)
KINDS = [
    ("forex", "forex-list", PAIR, forex_mod.ForexPair),
    ("crypto", "cryptocurrency-list", COIN, crypto_mod.CryptocurrencyListing),
    ("commodities", "commodities-list", COMMODITY, commodities_mod.CommodityListing),
]
KIND_IDS = [k[0] for k in KINDS]

S = [("symbol", "EURUSD")]
# (method, args, kwargs, endpoint path, query pairs in order, reply element, model class);
# the catalogue row is filled in per asset kind. The same request from every namespace.
CALLS = [
    ("list", (), {}, None, [], None, None),
    ("quote", ("EURUSD",), {}, "quote", S, QUOTE, quote_mod.Quote),
    ("quote_short", (), {"symbol": "EURUSD"}, "quote-short", S, SHORT, quote_mod.QuoteShort),
    ("chart_light", ("EURUSD",), {}, "historical-price-eod/light", S, LIGHT, chart_mod.StockChartLightBar),
    ("chart_full", ("EURUSD",), {"from_": D(2024, 1, 5), "to": "2024-01-04"}, "historical-price-eod/full",
     S + [("from", "2024-01-05"), ("to", "2024-01-04")], FULL, chart_mod.StockChartFullBar),
    ("chart_one_minute", ("EURUSD",), {"to": dt.datetime(2024, 1, 5, 23, 59)}, "historical-chart/1min",
     S + [("to", "2024-01-05")], INTRADAY, chart_mod.StockChartIntradayBar),
    ("chart_five_minutes", ("EURUSD",), {"from_": "0999-12-31", "to": None}, "historical-chart/5min",
     S + [("from", "0999-12-31")], INTRADAY, chart_mod.StockChartIntradayBar),
    ("chart_one_hour", (" EUR/USD ",), {"to": "2024-02-10", "from_": "2024-02-10"}, "historical-chart/1hour",
     [("symbol", " EUR/USD "), ("from", "2024-02-10"), ("to", "2024-02-10")], INTRADAY,
     chart_mod.StockChartIntradayBar),
]


def call_rows():
    for attr, list_path, element, model in KINDS:
        for method, args, kwargs, path, pairs, reply, cls in CALLS:
            if method == "list":
                path, reply, cls = list_path, element, model
            yield pytest.param(attr, method, args, kwargs, path, pairs, reply, cls, id=f"{attr}.{method}")


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "attr, method, args, kwargs, path, pairs, element, model", list(call_rows()),
    lambda attr, method, args, kwargs, path, pairs, element, model: domains.Request(
        domains.call(attr, method, *args, **kwargs), path, pairs, [element, element], model))


def test_symbols_are_form_encoded_as_given(client, server):
    server.reply(P + "historical-chart/1min", [])
    for symbol, target in (("EUR/USD", "symbol=EUR%2FUSD"), ("EUR USD", "symbol=EUR+USD"),
                           (" EURUSD ", "symbol=+EURUSD+"), ("ÉUR", "symbol=%C3%89UR")):
        client.crypto.chart_one_minute(symbol)
        assert server.last().target == P + "historical-chart/1min?" + target


@pytest.mark.parametrize("attr", KIND_IDS)
@pytest.mark.parametrize("ours, theirs", [
    (lambda ns: ns.quote("GCUSD"), lambda c: c.quote.full("GCUSD")),
    (lambda ns: ns.quote_short("GCUSD"), lambda c: c.quote.short("GCUSD")),
    (lambda ns: ns.chart_light("GCUSD", to="2024-03-31"), lambda c: c.chart.light("GCUSD", to="2024-03-31")),
    (lambda ns: ns.chart_one_hour("GCUSD", from_="2024-03-01"),
     lambda c: c.chart.one_hour("GCUSD", from_="2024-03-01")),
], ids=["quote", "quote_short", "chart_light", "chart_one_hour"])
def test_same_request_and_records_as_the_quote_and_chart_methods(client, server, attr, ours, theirs):
    for path, element in (("quote", QUOTE), ("quote-short", SHORT), ("historical-price-eod/light", LIGHT),
                          ("historical-chart/1hour", INTRADAY)):
        server.reply(P + path, [element])
    a, b = ours(getattr(client, attr)), theirs(client)
    first, second = server.requests
    assert first.target == second.target
    assert a == b and type(a[0]) is type(b[0])


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: [domains.Methods(ns, [c[0] for c in CALLS], ordered=True)
                  for ns in (forex_mod.ForexNamespace, crypto_mod.CryptoNamespace, commodities_mod.CommoditiesNamespace)])


# ---- catalogue models ------------------------------------------------------------------------

# (attribute, reply element, expected to_dict)
REPLIES = [
    ("forex", dict(PAIR, fromName="", symbol=" EURUSD ", fromCurrency="EUR,X"),
     {"symbol": " EURUSD ", "from_currency": "EUR,X", "to_currency": "USD", "from_name": "",
      "to_name": "US Dollar"}),
    ("crypto", dict(COIN, icoDate="2023-02-28"),
     {"symbol": "BTCUSD", "name": "Bitcoin USD", "exchange": "CCC", "ico_date": D(2023, 2, 28),
      "circulating_supply": 19866406.0, "total_supply": 21000000.0}),
    ("commodities", COMMODITY, {"symbol": "GCUSD", "name": "Gold Futures", "exchange": "COMEX",
                                "trade_month": "Dec", "currency": "USD"}),
    ("commodities", dict(COMMODITY, exchange=None), {"symbol": "GCUSD", "name": "Gold Futures", "exchange": None,
                                                     "trade_month": "Dec", "currency": "USD"}),
]


def decoding(attr, element, expected):
    _, path, _, model = next(k for k in KINDS if k[0] == attr)
    return domains.Reply(domains.call(attr, "list"), path, [element, list(element.values())], model, expected)


test_catalogue_decodes_into_models = domains.behaviour(
    domains.reply_decodes_into_models, "attr, element, expected", REPLIES, decoding)


def test_catalogue_reprs(client, server):
    server.reply(P + "forex-list", [PAIR])
    server.reply(P + "commodities-list", [dict(COMMODITY, exchange=None)])
    (pair,) = client.forex.list()
    (gold,) = client.commodities.list()
    assert repr(pair) == ("ForexPair(symbol='EURUSD', from_currency='EUR', to_currency='USD', from_name='Euro', "
                          "to_name='US Dollar')")
    assert repr(gold) == ("CommodityListing(symbol='GCUSD', name='Gold Futures', exchange=None, trade_month='Dec', "
                          "currency='USD')")


# (attribute, element) refused among fifty good elements on each side
BAD_ELEMENTS =                                           [
    ("forex", dict(PAIR, symbol="EUR,USD")),
    ("forex", dict(PAIR, symbol="EURUSD\t")),
    ("forex", dict(PAIR, symbol="   ")),
    ("forex", dict(PAIR, fromCurrency="")),
    ("forex", dict(PAIR, toName=None)),
    ("forex", list(PAIR.values())[:4]),
    ("forex", list(PAIR.values()) + ["extra"]),
    ("forex", "EURUSD"),
    ("crypto", dict(COIN, icoDate=None)),
    ("crypto", dict(COIN, icoDate="")),
    ("crypto", dict(COIN, icoDate="2024-02-30")),
    ("crypto", dict(COIN, circulatingSupply="19866406")),
    ("crypto", dict(COIN, totalSupply=None)),
    ("crypto", drop(COIN, "totalSupply")),
    ("crypto", dict(COIN, exchange=None)),
    ("commodities", drop(COMMODITY, "exchange")),
    ("commodities", dict(COMMODITY, exchange="")),
    ("commodities", dict(COMMODITY, currency=" ")),
    ("commodities", dict(COMMODITY, tradeMonth=None)),
]


def refused(attr, element):
    _, path, good, _ = next(k for k in KINDS if k[0] == attr)
    return domains.Refused(domains.call(attr, "list"), path, [good] * 50 + [element] + [good] * 50)


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "attr, element", BAD_ELEMENTS, refused)


def test_repeated_key_and_extra_keys(client, server):
    server.reply(P + "forex-list", '[{"symbol":"A","symbol":"A","fromCurrency":"E","toCurrency":"U",'
                                   '"fromName":"","toName":""}]')
    with pytest.raises(QuarnDecodeError):
        client.forex.list()
    server.reply(P + "forex-list", [{"toName": "b", "x": [1, {"y": None}], "fromName": "a", "toCurrency": "U",
                                     "fromCurrency": "E", "symbol": "A"}])
    assert client.forex.list() == [forex_mod.ForexPair(symbol="A", from_currency="E", to_currency="U",
                                                       from_name="a", to_name="b")]
    for body in ("{}", '{"symbol": "A"}', "[] x"):
        server.reply(P + "forex-list", body)
        with pytest.raises(QuarnDecodeError):
            client.forex.list()


def test_catalogue_constructors():
    pair = forex_mod.ForexPair(symbol="A,B", from_currency="", to_currency="", from_name="", to_name="")
    assert pair.symbol == "A,B"
    with pytest.raises(TypeError):
        forex_mod.ForexPair(symbol="A", from_currency="E", to_currency="U", from_name="")
    coin = dict(symbol="B", name="n", exchange="X", ico_date=dt.datetime(2009, 1, 3, 18, 15), circulating_supply=1,
                total_supply=5)
    c = crypto_mod.CryptocurrencyListing(**coin)
    assert type(c.ico_date) is dt.date and c.ico_date == D(2009, 1, 3)
    assert type(c.total_supply) is float and c.total_supply == 5.0
    with pytest.raises(TypeError):
        crypto_mod.CryptocurrencyListing(**{**coin, "ico_date": "2009-01-03"})
    assert crypto_mod.CryptocurrencyListing(**{**coin, "total_supply": math.nan}) != \
        crypto_mod.CryptocurrencyListing(**{**coin, "total_supply": math.nan})
    gold = dict(symbol="GC", name="Gold", exchange=None, trade_month="Dec", currency="USD")
    g = commodities_mod.CommodityListing(**gold)
    assert g.exchange is None and g.to_dict()["exchange"] is None
    assert pickle.loads(pickle.dumps(g)) == g
    with pytest.raises(TypeError):
        commodities_mod.CommodityListing(**drop(gold, "exchange"))
    assert g != forex_mod.ForexPair(symbol="GC", from_currency="", to_currency="", from_name="", to_name="")
    match pair:
        case forex_mod.ForexPair(symbol, from_currency):
            assert (symbol, from_currency) == ("A,B", "")


# ---- arguments and errors --------------------------------------------------------------------

BAD_DATE = "value must be a valid YYYY-MM-DD date"


# (method, args, kwargs, message) refused with QuarnValidationError by every namespace
REFUSED = [
    ("quote", ("   ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("quote_short", ("\t",), {}, "symbol: value must not be empty or whitespace-only"),
    ("quote", ("EUR\tUSD",), {}, "symbol: value must not contain control characters"),
    ("quote", ("EURUSD,GBPUSD",), {}, "symbol: ticker must not contain a comma"),
    ("chart_full", ("EURUSD",), {"from_": "2024-1-5"}, "from_: " + BAD_DATE),
    ("chart_full", ("EURUSD",), {"from_": "2024-02-30"}, "from_: " + BAD_DATE),
    ("chart_full", ("EURUSD",), {"from_": " 2024-01-05"}, "from_: " + BAD_DATE),
    ("chart_light", ("EURUSD",), {"to": ""}, "to: " + BAD_DATE),
    # values are checked in parameter order
    ("chart_light", (",",), {"from_": "x"}, "symbol: ticker must not contain a comma"),
    ("chart_one_hour", ("EURUSD",), {"from_": "x", "to": "y"}, "from_: " + BAD_DATE),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "attr, method, args, kwargs, message",
    [(attr, *row) for attr in KIND_IDS for row in REFUSED],
    lambda attr, method, args, kwargs, message: domains.Refusal(domains.call(attr, method, *args, **kwargs), message))


# (method, args, kwargs, exception, the parameter a TypeError's note names) refused by the binding layer
BINDING = [
    # every argument's type is read before any value is checked
    ("chart_one_minute", ("",), {"to": 5}, TypeError, "to"),
    ("quote", (None,), {}, TypeError, "symbol"),
    ("quote", (b"EURUSD",), {}, TypeError, "symbol"),
    ("chart_one_hour", ("EURUSD", "2024-01-05"), {}, TypeError, None),  # from_ is keyword-only
    ("quote", (), {}, TypeError, None),
    ("chart_light", ("EURUSD",), {"nonadjusted": True}, TypeError, None),
    ("list", ("x",), {}, TypeError, None),
    ("list", (), {"limit": 1}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "attr, method, args, kwargs, exc, text",
    [(attr, *row) for attr in KIND_IDS for row in BINDING],
    lambda attr, method, args, kwargs, exc, text: domains.Binding(domains.call(attr, method, *args, **kwargs), exc, text))


def test_error_replies_name_the_endpoint(client, server):
    server.reply(P + "cryptocurrency-list", "no such list", status=404, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.crypto.list()
    assert str(info.value) == "provider returned HTTP status 404 (endpoint: cryptocurrency-list): no such list"
    assert (info.value.endpoint, info.value.status, info.value.body) == ("cryptocurrency-list", 404, "no such list")
    server.reply(P + "quote-short", "slow down", status=429, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.commodities.quote_short("GCUSD")
    assert info.value.endpoint == "quote-short"
    server.reply(P + "historical-chart/1hour", [LIGHT])
    with pytest.raises(QuarnDecodeError) as info:
        client.forex.chart_one_hour("EURUSD")
    assert info.value.endpoint == "historical-chart/1hour"


def authentication():
    return domains.Authentication(
        refused=[("Symbol", domains.call("forex", "quote", "EURUSD")), ("Symbol", domains.call("crypto", "quote_short", "BTCUSD")),
                 ("Symbol", domains.call("commodities", "chart_full", "GCUSD")),
                 ("TO", domains.call("crypto", "chart_light", "BTCUSD", to="2024-03-31"))],
        sent=[("Symbol", domains.call(attr, "list"), path, [("Symbol", "secret")]) for attr, path, _, _ in KINDS] + [
            ("TO", domains.call("crypto", "chart_light", "BTCUSD", from_="2024-03-01"), "historical-price-eod/light",
             [("symbol", "BTCUSD"), ("from", "2024-03-01"), ("TO", "secret")])])


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=authentication)


# ---- modules and classes ---------------------------------------------------------------------

DOCS = {
    "forex": ["Lists the provider's documented forex pairs.",
              "Retrieves a detailed US-only quote for one forex pair.",
              "Retrieves a compact US-only quote for one forex pair.",
              "Retrieves compact end-of-day forex history.", "Retrieves detailed end-of-day forex history.",
              "Retrieves one-minute forex history.", "Retrieves five-minute forex history.",
              "Retrieves one-hour forex history."],
    "crypto": ["Lists the provider's documented cryptocurrency catalog.",
               "Retrieves a detailed quote for one cryptocurrency.",
               "Retrieves a compact quote for one cryptocurrency.",
               "Retrieves compact end-of-day cryptocurrency history.",
               "Retrieves detailed end-of-day cryptocurrency history.",
               "Retrieves one-minute cryptocurrency history.", "Retrieves five-minute cryptocurrency history.",
               "Retrieves one-hour cryptocurrency history."],
    "commodities": ["Lists the provider's documented commodity catalog.",
                    "Retrieves a detailed US-only quote for one commodity.",
                    "Retrieves a compact US-only quote for one commodity.",
                    "Retrieves compact end-of-day commodity history.",
                    "Retrieves detailed end-of-day commodity history.",
                    "Retrieves one-minute commodity history.", "Retrieves five-minute commodity history.",
                    "Retrieves one-hour commodity history."],
}
CLASSES = {
    "forex": (forex_mod, "ForexNamespace", "Forex", "ForexPair",
              "(*, symbol, from_currency, to_currency, from_name, to_name)"),
    "crypto": (crypto_mod, "CryptoNamespace", "Crypto", "CryptocurrencyListing",
               "(*, symbol, name, exchange, ico_date, circulating_supply, total_supply)"),
    "commodities": (commodities_mod, "CommoditiesNamespace", "Commodities", "CommodityListing",
                    "(*, symbol, name, exchange, trade_month, currency)"),
}


SIGNATURES = {"list": "($self)", "quote": "($self, symbol)", "quote_short": "($self, symbol)",
              **{c[0]: "($self, symbol, *, from_=None, to=None)" for c in CALLS[3:]}}


def module_case(attr):
    module, ns_name, title, model, signature = CLASSES[attr]
    return domains.Module(module, [model, ns_name], ns_name, attr,
                          f"{title} endpoints for a single client, exposed as `client.{attr}`.", SIGNATURES,
                          docs=dict(zip([c[0] for c in CALLS], DOCS[attr])), model_signatures={model: signature})


test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "attr", KIND_IDS, module_case)
test_namespace_class = domains.behaviour(domains.namespace_class, "attr", KIND_IDS, module_case)
