"""client.quote end to end: requests, decoded models, argument refusals, error replies."""

import pytest

import domains

from quarn._native import quote as quote_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError, QuarnTransportError

NS = "quote"
P = "/stable/"

QUOTE = {
    "symbol": "AAPL", "name": "Apple Inc.", "price": 232.8, "changePercentage": 2.1008, "change": 4.79,
    "volume": 44489128, "dayLow": 226.65, "dayHigh": 233.13, "yearHigh": 260.1, "yearLow": 164.08,
    "marketCap": 3500823120000, "priceAvg50": 240.2278, "priceAvg200": 219.98755, "exchange": "NASDAQ",
    "open": 227.2, "previousClose": 228.01, "timestamp": 1738702801,
}
SHORT = {"symbol": "AAPL", "price": 232.8, "change": 4.79, "volume": 44489128}
TRADE = {"symbol": "AAPL", "price": 232.53, "tradeSize": 132, "timestamp": 1738715334311}
AFTER = {"symbol": "AAPL", "bidSize": 1, "bidPrice": 232.45, "askSize": 3, "askPrice": 232.64,
         "volume": 41647042, "timestamp": 1738715334311}
CHANGE = {"symbol": "AAPL", "1D": 2.1008, "5D": -2.45946, "1M": -4.33925, "3M": 4.86014, "6M": 5.88556,
          "ytd": -4.53147, "1Y": 24.04092, "3Y": 35.04264, "5Y": 192.34565, "10Y": 678.31171, "max": 181279.04348}

SHORT_ONLY = [("short", "true")]

# (method, args, kwargs, endpoint path, query pairs in order, reply element, model class)
CALLS = [
    ("full", ("AAPL",), {}, "quote", [("symbol", "AAPL")], QUOTE, "Quote"),
    ("short", (), {"symbol": "AAPL"}, "quote-short", [("symbol", "AAPL")], SHORT, "QuoteShort"),
    ("mutual_funds", (), {}, "batch-mutualfund-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
    ("aftermarket_trade", ("AAPL",), {}, "aftermarket-trade", [("symbol", "AAPL")], TRADE, "AftermarketTrade"),
    ("aftermarket_quote", ("AAPL",), {}, "aftermarket-quote", [("symbol", "AAPL")], AFTER, "AftermarketQuote"),
    ("stock_price_change", ("AAPL",), {}, "stock-price-change", [("symbol", "AAPL")], CHANGE, "StockPriceChange"),
    ("batch", (["AAPL", "MSFT"],), {}, "batch-quote", [("symbols", "AAPL,MSFT")], QUOTE, "Quote"),
    ("batch_short", (("AAPL", "MSFT"),), {}, "batch-quote-short", [("symbols", "AAPL,MSFT")], SHORT, "QuoteShort"),
    ("batch_aftermarket_trade", ("AAPL",), {}, "batch-aftermarket-trade", [("symbols", "AAPL")], TRADE,
     "AftermarketTrade"),
    ("batch_aftermarket_quote", (), {"symbols": ["A", "A"]}, "batch-aftermarket-quote", [("symbols", "A,A")],
     AFTER, "AftermarketQuote"),
    ("exchange", ("NASDAQ",), {}, "batch-exchange-quote", [("exchange", "NASDAQ"), ("short", "true")], SHORT,
     "QuoteShort"),
    ("etfs", (), {}, "batch-etf-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
    ("commodities", (), {}, "batch-commodity-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
    ("cryptocurrencies", (), {}, "batch-crypto-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
    ("forex", (), {}, "batch-forex-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
    ("indexes", (), {}, "batch-index-quotes", SHORT_ONLY, SHORT, "QuoteShort"),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method, args, kwargs, path, pairs, element, model", CALLS,
    lambda method, args, kwargs, path, pairs, element, model: domains.Request(
        domains.call(NS, method, *args, **kwargs), path, pairs, [element, element], getattr(quote_mod, model)),
    ids=[c[0] + str(i) for i, c in enumerate(CALLS)])


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(quote_mod.QuoteNamespace, [c[0] for c in CALLS]))


# the namespace's sixteen methods in the class's order
MODULE = domains.Module(
    quote_mod, ["AftermarketQuote", "AftermarketTrade", "Quote", "QuoteShort", "StockPriceChange", "QuoteNamespace"],
    "QuoteNamespace", NS, "Quote endpoints for a single client, exposed as `client.quote`.", {
        "full": "($self, symbol)",
        "short": "($self, symbol)",
        "mutual_funds": "($self)",
        "aftermarket_trade": "($self, symbol)",
        "aftermarket_quote": "($self, symbol)",
        "stock_price_change": "($self, symbol)",
        "batch": "($self, symbols)",
        "batch_short": "($self, symbols)",
        "batch_aftermarket_trade": "($self, symbols)",
        "batch_aftermarket_quote": "($self, symbols)",
        "exchange": "($self, exchange)",
        "etfs": "($self)",
        "commodities": "($self)",
        "cryptocurrencies": "($self)",
        "forex": "($self)",
        "indexes": "($self)",
    },
    docs={"short": "The compact quote array for a symbol.",
          "exchange": "Retrieves compact quotes for every stock on one exchange."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_namespace_objects_are_closed(client):
    import copy
    import pickle

    q = client.quote
    with pytest.raises(AttributeError):
        q.extra = 1
    for fn in (pickle.dumps, copy.copy):
        with pytest.raises(TypeError):
            fn(q)


def test_full_quote_values_and_types(client, server):
    server.reply(P + "quote", [QUOTE, dict(QUOTE, marketCap=None, symbol=" brk.b ", exchange="A,B")])
    q, r = client.quote.full("AAPL")
    assert q.symbol == "AAPL" and q.name == "Apple Inc." and q.exchange == "NASDAQ"
    assert q.price == 232.8 and type(q.volume) is float and q.volume == 44489128.0
    assert type(q.market_cap) is float and q.market_cap == 3500823120000.0
    assert type(q.timestamp) is int and q.timestamp == 1738702801
    assert r.market_cap is None and r.symbol == " brk.b " and r.exchange == "A,B"
    assert q.to_dict()["change_percentage"] == 2.1008


def test_models_of_other_replies(client, server):
    server.reply(P + "stock-price-change", [CHANGE])
    (c,) = client.quote.stock_price_change("AAPL")
    assert (c.one_day, c.ten_years, c.year_to_date, c.max) == (2.1008, 678.31171, -4.53147, 181279.04348)
    server.reply(P + "aftermarket-trade", [TRADE])
    (t,) = client.quote.aftermarket_trade("AAPL")
    assert (t.symbol, t.price, t.trade_size, t.timestamp) == ("AAPL", 232.53, 132.0, 1738715334311)
    server.reply(P + "quote-short", [SHORT])
    (s,) = client.quote.short("AAPL")
    assert repr(s) == "QuoteShort(symbol='AAPL', price=232.8, change=4.79, volume=44489128.0)"




def test_arguments_pass_unchanged(client, server):
    server.reply(P + "quote-short", [])
    client.quote.short(" aapl ")
    assert server.last().query == [("symbol", " aapl ")]
    assert server.last().target.endswith("symbol=+aapl+")
    server.reply(P + "batch-exchange-quote", [])
    client.quote.exchange("A,B")
    assert server.last().query == [("exchange", "A,B"), ("short", "true")]


# (method, args, message) refused with QuarnValidationError
REFUSED =                                                   [
    ("short", ("",), "symbol: value must not be empty or whitespace-only"),
    ("short", ("  \u3000",), "symbol: value must not be empty or whitespace-only"),
    ("short", ("AAPL,MSFT",), "symbol: ticker must not contain a comma"),
    ("full", ("A\tB",), "symbol: value must not contain control characters"),
    ("batch", ([],), "symbols: ticker list must contain at least one ticker"),
    ("batch", (["AAPL", ""],), "symbols[1]: value must not be empty or whitespace-only"),
    ("batch", (["AAPL", "A,B", ""],), "symbols[1]: ticker must not contain a comma"),
    ("batch_short", ("AAPL,MSFT",), "symbols: ticker must not contain a comma"),
    ("exchange", ("",), "exchange: value must not be empty or whitespace-only"),
    ("exchange", ("A\x85",), "exchange: value must not contain control characters"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method, args, message", REFUSED,
    lambda method, args, message: domains.Refusal(domains.call(NS, method, *args), message))


# calls on client.quote refused with TypeError by the binding layer
BINDING =                                  [
    lambda q: q.short(1),
    lambda q: q.short(None),
    lambda q: q.short(),
    lambda q: q.short("A", "B"),
    lambda q: q.short(ticker="A"),
    lambda q: q.short("A", symbol="A"),
    lambda q: q.batch({"AAPL"}),
    lambda q: q.batch(b"AAPL"),
    lambda q: q.batch(["AAPL", 1]),
    lambda q: q.batch(x for x in ["AAPL"]),
    lambda q: q.etfs(1),
    lambda q: q.exchange(exchange=2),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "call", BINDING, lambda call: domains.Binding(domains.on(NS, call)))


# (call on client.quote, the TypeError's text)
BINDING_TEXTS = [
    (lambda q: q.short(), "QuoteNamespace.short() missing 1 required positional argument: 'symbol'"),
    (lambda q: q.short("A", "B"), "QuoteNamespace.short() takes 1 positional arguments but 2 were given"),
    (lambda q: q.etfs(1), "QuoteNamespace.etfs() takes 0 positional arguments but 1 was given"),
    (lambda q: q.short(ticker="A"), "QuoteNamespace.short() got an unexpected keyword argument 'ticker'"),
    (lambda q: q.short("A", symbol="A"), "QuoteNamespace.short() got multiple values for argument 'symbol'"),
]


test_binding_texts = domains.behaviour(
    domains.binding_refusal, "call, text", BINDING_TEXTS,
    lambda call, text: domains.Binding(domains.on(NS, call), message=text), ids=[t for _, t in BINDING_TEXTS])


def test_str_subclass_and_tuple_accepted(client, server):
    class S(str):
        pass

    server.reply(P + "batch-quote", [])
    client.quote.batch((S("AAPL"), "MSFT"))
    assert server.last().query == [("symbols", "AAPL,MSFT")]
    client.quote.batch(S("IBM"))
    assert server.last().query == [("symbols", "IBM")]


# ---- error replies ---------------------------------------------------------------------------

@pytest.mark.parametrize("status, body, content_type, cls, text", [
    (404, "not found", "text/plain", QuarnStatusError, "provider returned HTTP status 404 (endpoint: quote): not found"),
    (500, '{"error":"x"}', "application/json", QuarnStatusError,
     'provider returned HTTP status 500 (endpoint: quote): {"error":"x"}'),
    (200, '{"Error Message":"limit"}', "application/json", QuarnDecodeError,
     'successful response could not be decoded (endpoint: quote): {"Error Message":"limit"}'),
    (200, "[]", "text/html", QuarnDecodeError, "successful response used an unexpected content type (endpoint: quote): []"),
    (200, "[]", None, QuarnDecodeError, "successful response omitted its content type (endpoint: quote): []"),
    (200, '[{"symbol": "AAPL"}]', "application/json", QuarnDecodeError,
     'successful response could not be decoded (endpoint: quote): [{"symbol": "AAPL"}]'),
])
def test_error_replies(client, server, status, body, content_type, cls, text):
    server.reply(P + "quote", body, status=status, content_type=content_type)
    with pytest.raises(cls) as info:
        client.quote.full("AAPL")
    exc = info.value
    assert type(exc) is cls and str(exc) == text
    assert (exc.endpoint, exc.status, exc.body, exc.body_truncated) == ("quote", status, body, False)


def test_error_body_is_redacted(server):
    import quarn

    c = quarn.QuarnClient(base_url=server.base_url, token="k-123456789", auth_mode="quarn_query")
    server.reply(P + "quote", "echo apikey=k-123456789", status=403, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        c.quote.full("AAPL")
    assert "k-123456789" not in str(info.value) and "k-123456789" not in repr(info.value)


def test_transport_error_reply(client, server):
    server.reply(P + "quote-short", "[]" + " " * 100)
    small = type(client)(base_url=server.base_url, token="t", max_response_body_bytes=10)
    with pytest.raises(QuarnTransportError) as info:
        small.quote.short("AAPL")
    assert (info.value.endpoint, info.value.status, info.value.body) == ("quote-short", None, None)


# "Symbol" collides with the symbol pair; the batch that writes no symbol pair sends it last
test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Symbol", domains.call(NS, "short", "AAPL"))],
        sent=[("Symbol", domains.call(NS, "etfs"), "batch-etf-quotes", [("short", "true"), ("Symbol", "secret")])]))
