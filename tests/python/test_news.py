"""client.news: requests, replies decoded into the news models, argument refusals."""

import datetime as dt

import pytest

import quarn
from quarn._native import news as news_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import replier

D = dt.date
DT = dt.datetime

NS = "news"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

LATEST = {
    "latest_general_news": "news/general-latest",
    "latest_press_releases": "news/press-releases-latest",
    "latest_stock_news": "news/stock-latest",
    "latest_crypto_news": "news/crypto-latest",
    "latest_forex_news": "news/forex-latest",
}
SEARCH = {
    "search_press_releases": "news/press-releases",
    "search_stock_news": "news/stock",
    "search_crypto_news": "news/crypto",
    "search_forex_news": "news/forex",
}

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("articles", (), {}, "quarn-articles", []),
    ("articles", (), {"limit": 20, "page": 0}, "quarn-articles", [("page", "0"), ("limit", "20")]),
    ("articles", (), {"page": None, "limit": 4294967295}, "quarn-articles", [("limit", "4294967295")]),
]
for _method, _path in LATEST.items():
    REQUESTS += [
        (_method, (), {}, _path, []),
        (_method, (), {"limit": 5, "to": D(2024, 1, 1), "page": 2, "from_": "2024-02-01"}, _path,
         [("from", "2024-02-01"), ("to", "2024-01-01"), ("page", "2"), ("limit", "5")]),
    ]
for _method, _path in SEARCH.items():
    REQUESTS += [
        (_method, ("AAPL",), {}, _path, [("symbols", "AAPL")]),
        (_method, (), {"limit": 20, "from_": DT(2024, 1, 5, 23, 59), "symbols": ["MSFT", " aapl ", "MSFT"]}, _path,
         [("symbols", "MSFT, aapl ,MSFT"), ("from", "2024-01-05"), ("limit", "20")]),
    ]
REQUESTS += [
    ("latest_stock_news", (), {"to": "2024-03-09", "from_": None, "limit": None}, "news/stock-latest",
     [("to", "2024-03-09")]),
    ("latest_general_news", (), {"from_": D(5, 3, 9)}, "news/general-latest", [("from", "0005-03-09")]),
    ("search_stock_news", (("AAPL", "MSFT"),), {"page": 0}, "news/stock", [("symbols", "AAPL,MSFT"), ("page", "0")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_symbols_travel_percent_encoded(server, client):
    reply(server, "news/forex", [])
    client.news.search_forex_news(["^EUR USD", "B"])
    assert server.last().target == PREFIX + "news/forex?symbols=%5EEUR+USD%2CB"


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(news_mod.NewsNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

NEWS_ELEMENT = {
    "symbol": " AAPL ", "publishedDate": "2025-01-02 09:30:00", "publisher": "Example Wire",
    "title": "Apple, Inc. beats", "image": "", "site": "example.com", "text": "  body text ",
    "url": "https://news.example/a?b=c", "extra": {"nested": [1, {"x": None}]},
}
NEWS_EXPECTED = {
    "symbol": " AAPL ", "published_date": DT(2025, 1, 2, 9, 30), "publisher": "Example Wire",
    "title": "Apple, Inc. beats", "image": "", "site": "example.com", "text": "  body text ",
    "url": "https://news.example/a?b=c",
}
ARTICLE_ELEMENT = {
    "title": "Quarterly preview", "date": "2024-02-29 23:59:59", "content": "<p>text</p>",
    "tickers": "NASDAQ:AAPL, NYSE:IBM", "image": "https://img.example/1.png", "link": "https://a.example/1",
    "author": "", "site": "Quarn",
}
ARTICLE_EXPECTED = {
    "title": "Quarterly preview", "date": DT(2024, 2, 29, 23, 59, 59), "content": "<p>text</p>",
    "tickers": "NASDAQ:AAPL, NYSE:IBM", "image": "https://img.example/1.png", "link": "https://a.example/1",
    "author": "", "site": "Quarn",
}

# record name: (method, path, args, element, expected to_dict())
SAMPLES = {
    "Article": ("articles", "quarn-articles", (), ARTICLE_ELEMENT, ARTICLE_EXPECTED),
    "NewsArticle": ("search_stock_news", "news/stock", ("AAPL",), NEWS_ELEMENT, NEWS_EXPECTED),
}


def call_sample(server, client, name, elements):
    method, path, args, _, _ = SAMPLES[name]
    reply(server, path, elements)
    return getattr(client.news, method)(*args)


def decoding(name):
    method, path, args, element, expected = SAMPLES[name]
    as_array = [element[key] for key in element if key != "extra"]
    return domains.Reply(call(NS, method, *args), path, [element, dict(reversed(list(element.items()))), as_array],
                         getattr(news_mod, name), expected, broken=[as_array[:-1], as_array + [""]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


def test_null_symbol_is_none_but_the_key_is_required(server, client):
    general = dict(NEWS_ELEMENT, symbol=None)
    reply(server, "news/general-latest", [general])
    (item,) = client.news.latest_general_news()
    assert item.symbol is None and item.to_dict()["symbol"] is None
    assert item != news_mod.NewsArticle(**dict(NEWS_EXPECTED))
    del general["symbol"]
    reply(server, "news/general-latest", [general])
    with pytest.raises(QuarnDecodeError) as info:
        client.news.latest_general_news()
    assert info.value.endpoint == "news/general-latest"
    assert str(info.value).startswith("successful response could not be decoded")


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("NewsArticle", {"symbol": ""}),
    ("NewsArticle", {"symbol": "  "}),
    ("NewsArticle", {"symbol": "AAPL,MSFT"}),
    ("NewsArticle", {"symbol": "A\tB"}),
    ("NewsArticle", {"publishedDate": "2025-01-02T09:30:00"}),
    ("NewsArticle", {"publishedDate": "2025-01-02"}),
    ("NewsArticle", {"publishedDate": "2025-02-30 09:30:00"}),
    ("NewsArticle", {"publishedDate": "2025-01-02 25:00:00"}),
    ("NewsArticle", {"image": None}),
    ("NewsArticle", {"url": 1}),
    ("NewsArticle", {"text": None}),
    ("Article", {"tickers": ["AAPL"]}),
    ("Article", {"date": None}),
    ("Article", {"author": None}),
]


def refused(name, changes):
    method, path, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), path, [element, dict(element, **changes)])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


@pytest.mark.parametrize("body", ['{"title": "x"}', "[null]", '["x"]', "[] x", "\ufeff[]",
                                  '[{"title": "t", "title": "t"}]'])
def test_malformed_bodies(server, client, body):
    reply(server, "quarn-articles", body)
    with pytest.raises(QuarnDecodeError) as info:
        client.news.articles()
    assert info.value.body == body


def test_trailing_whitespace_is_accepted(server, client):
    reply(server, "quarn-articles", "[] \r\n\t")
    assert client.news.articles() == []


def test_model_constructor_takes_values_as_they_are():
    kwargs = dict(NEWS_EXPECTED, symbol="A,B", title="", published_date=DT(2025, 1, 2, 9, 30, 0, 250))
    item = news_mod.NewsArticle(**kwargs)
    assert item.symbol == "A,B" and item.published_date.microsecond == 250
    assert "250" in repr(item)
    with pytest.raises(TypeError) as info:
        news_mod.NewsArticle(**dict(kwargs, published_date=DT(2025, 1, 2, tzinfo=dt.timezone.utc)))
    assert str(info.value) == "expected a datetime without tzinfo"
    for bad in (D(2025, 1, 2), "2025-01-02 09:30:00"):
        with pytest.raises(TypeError):
            news_mod.NewsArticle(**dict(kwargs, published_date=bad))
    no_symbol = dict(kwargs)
    del no_symbol["symbol"]
    with pytest.raises(TypeError):
        news_mod.NewsArticle(**no_symbol)
    with pytest.raises(TypeError):
        news_mod.Article("t")


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"
BAD_DATE = "value must be a valid YYYY-MM-DD date"

# (method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("search_stock_news", ("AAPL,MSFT",), {}, "symbols: ticker must not contain a comma"),
    ("search_press_releases", ([],), {}, "symbols: ticker list must contain at least one ticker"),
    ("search_crypto_news", ((),), {}, "symbols: ticker list must contain at least one ticker"),
    ("search_forex_news", ("",), {}, "symbols: value must not be empty or whitespace-only"),
    ("search_stock_news", (["AAPL", "  ", "MSFT,X"],), {}, "symbols[1]: value must not be empty or whitespace-only"),
    ("search_stock_news", (["AAPL", "B\x7f"],), {}, "symbols[1]: value must not contain control characters"),
    ("search_stock_news", ([""],), {"from_": "x"}, "symbols[0]: value must not be empty or whitespace-only"),
    ("latest_stock_news", (), {"from_": "2024-02-30"}, "from_: " + BAD_DATE),
    ("latest_stock_news", (), {"to": "2024-1-05"}, "to: " + BAD_DATE),
    ("latest_stock_news", (), {"to": "2024-01-05T00:00"}, "to: " + BAD_DATE),
    ("latest_stock_news", (), {"from_": ""}, "from_: " + BAD_DATE),
    ("latest_crypto_news", (), {"from_": "x", "page": -1}, "from_: " + BAD_DATE),
    ("latest_forex_news", (), {"page": -1, "limit": -1}, "page: " + U32),
    ("latest_general_news", (), {"limit": 4294967296}, "limit: " + U32),
    ("articles", (), {"page": 4294967296}, "page: " + U32),
    ("articles", (), {"limit": -1}, "limit: " + U32),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception, message or None) raised by the binding layer.
BINDING = [
    ("articles", (1,), {}, TypeError, "NewsNamespace.articles() takes 0 positional arguments but 1 was given"),
    ("search_stock_news", (), {}, TypeError,
     "NewsNamespace.search_stock_news() missing 1 required positional argument: 'symbols'"),
    ("search_stock_news", ("A", "2024-01-01"), {}, TypeError, None),
    ("latest_stock_news", (), {"symbols": "A"}, TypeError,
     "NewsNamespace.latest_stock_news() got an unexpected keyword argument 'symbols'"),
    ("search_stock_news", (None,), {}, TypeError, None),
    ("search_stock_news", (1,), {}, TypeError, None),
    ("search_stock_news", (["AAPL", 1],), {}, TypeError, None),
    ("latest_stock_news", (), {"from_": "x", "limit": "5"}, TypeError, None),
    ("latest_stock_news", (), {"from_": 20240105}, TypeError, None),
    ("articles", (), {"page": 1.0}, TypeError, None),
    ("articles", (), {"limit": "5"}, TypeError, None),
    ("articles", (), {"page": 2**63}, OverflowError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,message", BINDING,
    lambda method, args, kwargs, error, message: domains.Binding(call(NS, method, *args, **kwargs), error,
                                                                 message=message))


def test_wrong_symbols_type_names_the_variants(client):
    with pytest.raises(TypeError) as info:
        client.news.search_stock_news(5)
    assert "SymbolsArg" in str(info.value)
    assert "while processing 'symbols'" in getattr(info.value, "__notes__", [])
    with pytest.raises(TypeError) as info:
        client.news.latest_stock_news(to=5)
    assert "DateArg" in str(info.value)


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("LIMIT", call(NS, "latest_stock_news", limit=10))],
        sent=[("LIMIT", call(NS, "latest_stock_news", page=1), "news/stock-latest", [("page", "1"), ("LIMIT", "secret")])]))


def test_errors_carry_the_endpoint_path(server, client):
    server.reply(PREFIX + "news/press-releases-latest", "gone", status=500, content_type="text/plain")
    with pytest.raises(quarn.QuarnStatusError) as info:
        client.news.latest_press_releases()
    assert info.value.endpoint == "news/press-releases-latest"
    assert info.value.status == 500 and info.value.body == "gone"


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "articles": "($self, *, page=None, limit=None)",
    **{m: "($self, *, from_=None, to=None, page=None, limit=None)" for m in LATEST},
    **{m: "($self, symbols, *, from_=None, to=None, page=None, limit=None)" for m in SEARCH},
}


MODULE = domains.Module(
    news_mod, ["Article", "NewsArticle", "NewsNamespace"], "NewsNamespace", NS,
    "News endpoints for a single client, exposed as `client.news`.", SIGNATURES,
    docs={"articles": "Retrieves US-authored Quarn articles.",
          "search_forex_news": "Searches foreign-exchange news for an ordered non-empty ticker list."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


