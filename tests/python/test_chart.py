"""client.chart end to end: requests, the chart bar models, argument refusals, error replies."""

import datetime as dt
import pickle

import pytest

import domains

import quarn

from quarn._native import chart as chart_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

NS = "chart"
P = "/stable/"
D = dt.date

LIGHT = {"symbol": "AAPL", "date": "2025-02-04", "price": 232.8, "volume": 44489128}
FULL = {"symbol": "AAPL", "date": "2025-02-04", "open": 227.2, "high": 233.13, "low": 226.65, "close": 232.8,
        "volume": 44489128, "change": 5.6, "changePercent": 2.46479, "vwap": 230.86}
ADJUSTED = {"symbol": "AAPL", "date": "2025-02-04", "adjOpen": 227.2, "adjHigh": 233.13, "adjLow": 226.65,
            "adjClose": 232.8, "volume": 44489128}
INTRADAY = {"date": "2025-02-04 15:59:00", "open": 233.01, "low": 232.72, "high": 233.13, "close": 232.79,
            "volume": 720121}

S = [("symbol", "AAPL")]

# (method, args, kwargs, endpoint path, query pairs in order, reply element, model class)
CALLS = [
    ("light", ("AAPL",), {}, "historical-price-eod/light", S, LIGHT, "StockChartLightBar"),
    ("full", (), {"symbol": "AAPL", "from_": D(2024, 1, 5)}, "historical-price-eod/full",
     S + [("from", "2024-01-05")], FULL, "StockChartFullBar"),
    ("non_split_adjusted", ("AAPL",), {"to": "2024-02-01"}, "historical-price-eod/non-split-adjusted",
     S + [("to", "2024-02-01")], ADJUSTED, "StockChartAdjustedBar"),
    # a date-time gives its calendar day; a start after the end is sent as given
    ("dividend_adjusted", ("AAPL",), {"to": D(2024, 1, 1), "from_": dt.datetime(2024, 3, 9, 23, 59)},
     "historical-price-eod/dividend-adjusted", S + [("from", "2024-03-09"), ("to", "2024-01-01")], ADJUSTED,
     "StockChartAdjustedBar"),
    ("one_minute", ("AAPL",), {}, "historical-chart/1min", S, INTRADAY, "StockChartIntradayBar"),
    ("five_minutes", ("AAPL",), {"nonadjusted": False}, "historical-chart/5min", S + [("nonadjusted", "false")],
     INTRADAY, "StockChartIntradayBar"),
    ("fifteen_minutes", ("AAPL",), {"extended": True}, "historical-chart/15min", S + [("extended", "true")],
     INTRADAY, "StockChartIntradayBar"),
    ("thirty_minutes", ("AAPL",), {"extended": False, "nonadjusted": True, "to": "2024-01-06", "from_": "2024-01-05"},
     "historical-chart/30min",
     S + [("from", "2024-01-05"), ("to", "2024-01-06"), ("nonadjusted", "true"), ("extended", "false")],
     INTRADAY, "StockChartIntradayBar"),
    ("one_hour", ("AAPL",), {"from_": None, "to": None, "nonadjusted": None, "extended": None},
     "historical-chart/1hour", S, INTRADAY, "StockChartIntradayBar"),
    ("four_hours", (" aapl ",), {}, "historical-chart/4hour", [("symbol", " aapl ")], INTRADAY,
     "StockChartIntradayBar"),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method, args, kwargs, path, pairs, element, model", CALLS,
    lambda method, args, kwargs, path, pairs, element, model: domains.Request(
        domains.call(NS, method, *args, **kwargs), path, pairs, [element, element], getattr(chart_mod, model)),
    ids=[c[0] for c in CALLS])


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(chart_mod.ChartNamespace, [c[0] for c in CALLS], ordered=True))


# ---- models ----------------------------------------------------------------------------------

# (method, reply element, expected to_dict)
REPLIES = [
    ("light", LIGHT, {"symbol": "AAPL", "date": D(2025, 2, 4), "price": 232.8, "volume": 44489128.0}),
    ("full", FULL, {"symbol": "AAPL", "date": D(2025, 2, 4), "open": 227.2, "high": 233.13, "low": 226.65,
                    "close": 232.8, "volume": 44489128.0, "change": 5.6, "change_percent": 2.46479,
                    "vwap": 230.86}),
    ("dividend_adjusted", ADJUSTED, {"symbol": "AAPL", "date": D(2025, 2, 4), "adj_open": 227.2,
                                     "adj_high": 233.13, "adj_low": 226.65, "adj_close": 232.8,
                                     "volume": 44489128.0}),
    ("one_minute", INTRADAY, {"date": dt.datetime(2025, 2, 4, 15, 59), "open": 233.01, "low": 232.72,
                              "high": 233.13, "close": 232.79, "volume": 720121.0}),
]


def decoding(method, element, expected):
    _, _, _, path, _, _, model = next(c for c in CALLS if c[0] == method)
    return domains.Reply(domains.call(NS, method, "AAPL"), path, [element, list(element.values())],
                         getattr(chart_mod, model), expected)


test_reply_decodes_into_models = domains.behaviour(
    domains.reply_decodes_into_models, "method, element, expected", REPLIES, decoding, ids=[r[0] for r in REPLIES])


def test_intraday_bar_is_naive_and_low_comes_before_high(client, server):
    server.reply(P + "historical-chart/1min", [INTRADAY])
    (bar,) = client.chart.one_minute("AAPL")
    assert type(bar.date) is dt.datetime and bar.date.tzinfo is None
    assert repr(bar) == ("StockChartIntradayBar(date=datetime.datetime(2025, 2, 4, 15, 59), open=233.01, "
                         "low=232.72, high=233.13, close=232.79, volume=720121.0)")


def test_leap_second_reads_as_second_59(client, server):
    server.reply(P + "historical-chart/1min", [dict(INTRADAY, date="2016-12-31 23:59:60")])
    (bar,) = client.chart.one_minute("AAPL")
    with pytest.warns(UserWarning, match="ignored leap-second"):
        assert bar.date == dt.datetime(2016, 12, 31, 23, 59, 59)


def test_numpy_bools_for_intraday_flags(client, server, numpy):
    np = numpy
    server.reply(P + "historical-chart/1hour", [])
    client.chart.one_hour("AAPL", nonadjusted=np.True_, extended=np.bool_(False))
    assert server.requests[-1].query == S + [("nonadjusted", "true"), ("extended", "false")]
    for bad in (np.int64(1), np.float64(0.0)):
        with pytest.raises(TypeError):
            client.chart.one_hour("AAPL", extended=bad)
    assert len(server.requests) == 1


def test_adjusted_methods_share_one_class(client, server):
    server.reply(P + "historical-price-eod/dividend-adjusted", [ADJUSTED])
    server.reply(P + "historical-price-eod/non-split-adjusted", [ADJUSTED])
    (a,) = client.chart.dividend_adjusted("AAPL")
    (b,) = client.chart.non_split_adjusted("AAPL")
    assert type(a) is type(b) is chart_mod.StockChartAdjustedBar and a == b


# (method, element) refused among good elements
BAD_ELEMENTS = [
    # the quotes' key is not the bars' key: unknown, and changePercent is then missing
    ("full", {k: v for k, v in dict(FULL, changePercentage=2.46).items() if k != "changePercent"}),
    ("light", dict(LIGHT, volume=None)),
    ("light", dict(LIGHT, price="232.8")),
    ("light", {**{k: v for k, v in LIGHT.items() if k != "volume"}, "Volume": 1}),
    ("light", dict(LIGHT, symbol="AAPL,MSFT")),
    ("light", dict(LIGHT, symbol=" ")),
    ("light", dict(LIGHT, date="2024-02-30")),
    ("light", dict(LIGHT, date="2024-1-05")),
    ("light", dict(LIGHT, date="2024-01-05 00:00:00")),
    ("light", list(LIGHT.values())[:3]),
    ("light", list(LIGHT.values()) + [1]),
    ("one_minute", dict(INTRADAY, date="2025-02-04")),
    ("one_minute", dict(INTRADAY, date="2025-02-04T15:59:00")),
    ("one_minute", dict(INTRADAY, date="2025-02-04 15:59:00.5")),
    ("dividend_adjusted", dict(ADJUSTED, adjClose=True)),
]


def refused(method, element):
    path = next(c[3] for c in CALLS if c[0] == method)
    good = {"full": FULL, "light": LIGHT, "one_minute": INTRADAY, "dividend_adjusted": ADJUSTED}[method]
    return domains.Refused(domains.call(NS, method, "AAPL"), path, [good, element])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "method, element", BAD_ELEMENTS, refused)


def test_reply_edges(client, server):
    server.reply(P + "historical-price-eod/light", "[] \r\n\t")
    assert client.chart.light("AAPL") == []
    for body in ('{"symbol": "AAPL"}', "[] x", "[[]]"):
        server.reply(P + "historical-price-eod/light", body)
        with pytest.raises(QuarnDecodeError):
            client.chart.light("AAPL")
    # a repeated key fails even with an equal value
    server.reply(P + "historical-price-eod/light", '[{"symbol":"A","date":"2024-01-05","price":1,'
                                                   '"volume":2,"price":1}]')
    with pytest.raises(QuarnDecodeError):
        client.chart.light("AAPL")


def test_model_constructors():
    bar = chart_mod.StockChartLightBar(symbol="", date=dt.datetime(2024, 1, 2, 15, 30), price=True, volume=5)
    assert bar.date == D(2024, 1, 2) and type(bar.date) is dt.date
    assert (bar.symbol, bar.price, bar.volume) == ("", 1.0, 5.0)
    with pytest.raises(TypeError):
        chart_mod.StockChartIntradayBar(date=D(2024, 1, 2), open=1, low=1, high=1, close=1, volume=1)
    with pytest.raises(TypeError) as info:
        chart_mod.StockChartIntradayBar(date=dt.datetime(2024, 1, 2, tzinfo=dt.timezone.utc), open=1, low=1,
                                        high=1, close=1, volume=1)
    assert str(info.value) == "expected a datetime without tzinfo"
    fine = chart_mod.StockChartIntradayBar(date=dt.datetime(2024, 1, 2, 9, 30, 0, 123456), open=1, low=1,
                                           high=1, close=1, volume=1)
    assert pickle.loads(pickle.dumps(fine)).date.microsecond == 123456
    with pytest.raises(TypeError):
        chart_mod.StockChartLightBar(symbol="A", date=D(2024, 1, 2), price="5", volume=1)
    light = chart_mod.StockChartLightBar(symbol="A", date=D(2024, 1, 2), price=1.5, volume=100)
    assert repr(light) == "StockChartLightBar(symbol='A', date=datetime.date(2024, 1, 2), price=1.5, volume=100.0)"
    full = chart_mod.StockChartFullBar(symbol="A", date=D(2024, 1, 2), open=1, high=1, low=1, close=1, volume=1,
                                       change=0.0, change_percent=1, vwap=1)
    assert full == chart_mod.StockChartFullBar(**{**full.to_dict(), "change": -0.0})
    assert light != full
    match fine:
        case chart_mod.StockChartIntradayBar(when, o):
            assert (when.hour, o) == (9, 1.0)


# ---- arguments -------------------------------------------------------------------------------

# (method, args, kwargs, message) refused with QuarnValidationError
REFUSED = [
    ("light", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("one_minute", ("   ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("one_minute", ("\t",), {}, "symbol: value must not be empty or whitespace-only"),
    ("one_minute", ("A\tB",), {}, "symbol: value must not contain control characters"),
    ("full", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("light", ("AAPL",), {"to": "2024-1-5"}, "to: value must be a valid YYYY-MM-DD date"),
    ("light", ("AAPL",), {"to": "2024-02-30"}, "to: value must be a valid YYYY-MM-DD date"),
    ("four_hours", ("AAPL",), {"from_": " 2024-01-05"}, "from_: value must be a valid YYYY-MM-DD date"),
    # checked in parameter order, the first refusal wins
    ("light", ("",), {"from_": "x"}, "symbol: value must not be empty or whitespace-only"),
    ("one_hour", ("AAPL",), {"from_": "x", "to": "y"}, "from_: value must be a valid YYYY-MM-DD date"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method, args, kwargs, message", REFUSED,
    lambda method, args, kwargs, message: domains.Refusal(domains.call(NS, method, *args, **kwargs), message))


# calls on client.chart refused with TypeError by the binding layer
BINDING = [
    lambda c: c.light(None),
    lambda c: c.light(1),
    lambda c: c.light(),
    lambda c: c.light("AAPL", "2024-01-05"),
    lambda c: c.light("AAPL", to=1.5),
    lambda c: c.light("AAPL", nonadjusted=True),
    lambda c: c.one_minute("AAPL", nonadjusted=1),
    lambda c: c.one_minute("AAPL", extended="true"),
    # type errors come before any check of the values
    lambda c: c.light("", from_=5),
    lambda c: c.one_minute("", to=5),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "call", BINDING, lambda call: domains.Binding(domains.on(NS, call)))


def test_status_error_names_the_endpoint(client, server):
    server.reply(P + "historical-price-eod/non-split-adjusted", "nope", status=503, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.chart.non_split_adjusted("AAPL")
    assert str(info.value) == ("provider returned HTTP status 503 "
                               "(endpoint: historical-price-eod/non-split-adjusted): nope")
    assert (info.value.endpoint, info.value.status) == ("historical-price-eod/non-split-adjusted", 503)


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Symbol", domains.call("chart", "light", "AAPL")),
                 ("EXTENDED", domains.call("chart", "one_minute", "AAPL", extended=False))],
        sent=[("EXTENDED", domains.call("chart", "one_minute", "AAPL", nonadjusted=True), "historical-chart/1min",
               S + [("nonadjusted", "true"), ("EXTENDED", "secret")])]))


# ---- module and classes ----------------------------------------------------------------------

MODULE = domains.Module(
    chart_mod, ["StockChartAdjustedBar", "StockChartFullBar", "StockChartIntradayBar", "StockChartLightBar",
                "ChartNamespace"], "ChartNamespace", NS,
    "Chart endpoints for a single client, exposed as `client.chart`.", {
        "light": "($self, symbol, *, from_=None, to=None)",
        "full": "($self, symbol, *, from_=None, to=None)",
        "non_split_adjusted": "($self, symbol, *, from_=None, to=None)",
        "dividend_adjusted": "($self, symbol, *, from_=None, to=None)",
        "one_minute": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
        "five_minutes": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
        "fifteen_minutes": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
        "thirty_minutes": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
        "one_hour": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
        "four_hours": "($self, symbol, *, from_=None, to=None, nonadjusted=None, extended=None)",
    },
    docs={"light": "Retrieves compact worldwide end-of-day stock chart rows.",
          "non_split_adjusted": "Retrieves split-unadjusted worldwide end-of-day stock chart rows.",
          "four_hours": "Retrieves four-hour worldwide intraday stock chart rows."},
    model_signatures={"StockChartIntradayBar": "(*, date, open, low, high, close, volume)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_client_attribute_is_a_descriptor_and_bars_are_final():
    assert type(quarn.QuarnClient.chart).__name__ == "getset_descriptor"
    with pytest.raises(TypeError):
        type("Sub", (chart_mod.StockChartLightBar,), {})
