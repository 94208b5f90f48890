"""client.technical_indicators: requests, bars decoded into the nine bar models, argument refusals."""

import datetime as dt
import json
import math

import pytest

import domains

import quarn
from quarn._native import technical_indicators as ti_mod
from quarn._native.errors import QuarnDecodeError

from reply_rows import replier

D = dt.date
DT = dt.datetime

NS = "technical_indicators"
PREFIX = "/stable/technical-indicators/"

# method: (path after "technical-indicators/", model class name, value attribute, value key)
SERIES = {
    "simple_moving_average": ("sma", "SimpleMovingAverageBar", "sma", "sma"),
    "exponential_moving_average": ("ema", "ExponentialMovingAverageBar", "ema", "ema"),
    "weighted_moving_average": ("wma", "WeightedMovingAverageBar", "wma", "wma"),
    "double_exponential_moving_average": ("dema", "DoubleExponentialMovingAverageBar", "dema", "dema"),
    "triple_exponential_moving_average": ("tema", "TripleExponentialMovingAverageBar", "tema", "tema"),
    "relative_strength_index": ("rsi", "RelativeStrengthIndexBar", "rsi", "rsi"),
    "standard_deviation": ("standarddeviation", "StandardDeviationBar", "standard_deviation", "standardDeviation"),
    "williams": ("williams", "WilliamsBar", "williams", "williams"),
    "average_directional_index": ("adx", "AverageDirectionalIndexBar", "adx", "adx"),
}
METHODS = list(SERIES)


reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (args, kwargs, query pairs in the order written), sent alike by every method.
REQUESTS = [
    (("AAPL", 10, "1day"), {}, [("symbol", "AAPL"), ("periodLength", "10"), ("timeframe", "1day")]),
    (("AAPL", 10, "1DAY"), {"from_": D(2024, 1, 2)},
     [("symbol", "AAPL"), ("periodLength", "10"), ("timeframe", "1day"), ("from", "2024-01-02")]),
    ((), {"to": "2024-01-05", "timeframe": "4Hour", "period_length": 4294967295, "symbol": " aapl "},
     [("symbol", " aapl "), ("periodLength", "4294967295"), ("timeframe", "4hour"), ("to", "2024-01-05")]),
    (("AAPL", True, "1min"), {"to": DT(2024, 1, 5, 23, 59), "from_": "2024-02-01"},
     [("symbol", "AAPL"), ("periodLength", "1"), ("timeframe", "1min"), ("from", "2024-02-01"),
      ("to", "2024-01-05")]),
    (("AAPL", 1, "5min"), {"from_": None, "to": None},
     [("symbol", "AAPL"), ("periodLength", "1"), ("timeframe", "5min")]),
    (("AAPL", 3, "15MIN"), {}, [("symbol", "AAPL"), ("periodLength", "3"), ("timeframe", "15min")]),
    (("AAPL", 3, "30min"), {}, [("symbol", "AAPL"), ("periodLength", "3"), ("timeframe", "30min")]),
    (("AAPL", 3, "1hour"), {}, [("symbol", "AAPL"), ("periodLength", "3"), ("timeframe", "1hour")]),
]


def rotate(rows):
    """Spreads table rows over the nine methods, which share one query type."""
    return [(METHODS[i % len(METHODS)],) + tuple(row) for i, row in enumerate(rows)]


def request(method, args, kwargs, pairs):
    return domains.Request(domains.call(NS, method, *args, **kwargs), "technical-indicators/" + SERIES[method][0],
                           pairs)


test_every_method_sends_to_its_path = domains.behaviour(
    domains.request_path_and_pairs, "method", METHODS, lambda method: request(method, *REQUESTS[0]))


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,pairs", rotate(REQUESTS), request)


def test_symbol_travels_form_encoded(server, client):
    reply(server, "sma", [])
    client.technical_indicators.simple_moving_average("^GSPC X", 5, "1day")
    assert server.last().target == PREFIX + "sma?symbol=%5EGSPC+X&periodLength=5&timeframe=1day"


# ---- records --------------------------------------------------------------------------------

def element(method, **changes):
    value_key = SERIES[method][3]
    bar = {"date": "2024-01-02 09:30:00", "open": 1.5, "high": 2, "low": 1.25, "close": 1.75, "volume": 1200,
           value_key: 1.6, "symbol": "AAPL", "extra": {"nested": [1, None]}}
    bar.update(changes)
    return bar


def decoding(method):
    path, name, attr, value_key = SERIES[method]
    obj = element(method)
    as_array = ["2024-01-02 09:30:00", 1.5, 2, 1.25, 1.75, 1200, 1.6]
    expected = {"date": DT(2024, 1, 2, 9, 30), "open": 1.5, "high": 2.0, "low": 1.25, "close": 1.75,
                "volume": 1200.0, attr: 1.6}
    text = (f"{name}(date=datetime.datetime(2024, 1, 2, 9, 30), open=1.5, high=2.0, low=1.25, "
            f"close=1.75, volume=1200.0, {attr}=1.6)")
    return domains.Reply(domains.call(NS, method, "AAPL", 10, "1day"), "technical-indicators/" + path,
                         [obj, dict(reversed(list(obj.items()))), as_array], getattr(ti_mod, name), expected,
                         broken=[as_array[:-1], as_array + [1]], repr_start=text, repr_end=text)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "method", METHODS, decoding)


# (method, changes to the sample bar) that the reader must refuse.
BAD_BARS = [
    ("simple_moving_average", {"sma": None}),
    ("simple_moving_average", {"open": "1.5"}),
    ("simple_moving_average", {"volume": True}),
    ("simple_moving_average", {"sma": [1.6]}),
    ("simple_moving_average", {"date": "2024-01-02"}),
    ("simple_moving_average", {"date": "2024-01-02T09:30:00"}),
    ("simple_moving_average", {"date": "2024-01-02 09:30:00.5"}),
    ("simple_moving_average", {"date": "2024-01-02 09:30:00Z"}),
    ("simple_moving_average", {"date": "2024-02-30 09:30:00"}),
    ("simple_moving_average", {"date": None}),
    ("exponential_moving_average", {"ema": None}),
]


test_refused_bar_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "method,changes", BAD_BARS,
    lambda method, changes: domains.Refused(domains.call(NS, method, "AAPL", 10, "1day"),
                                            "technical-indicators/" + SERIES[method][0],
                                            [element(method), element(method, **changes)]))


@pytest.mark.parametrize("method,body", [
    # A value under another series' key (or in another spelling) is no value at all.
    ("simple_moving_average", json.dumps([element("exponential_moving_average")])),
    ("standard_deviation", json.dumps([element("simple_moving_average", standard_deviation=1.0)])),
    ("simple_moving_average", json.dumps([element("simple_moving_average")]).replace('"date"', '"Date"')),
    ("simple_moving_average", '[{"date": "2024-01-02 09:30:00", "date": "2024-01-02 09:30:00", "open": 1, '
                              '"high": 1, "low": 1, "close": 1, "volume": 1, "sma": 1}]'),
    ("simple_moving_average", '[{"date": "2024-01-02 09:30:00", "open": 1e400, "high": 1, "low": 1, '
                              '"close": 1, "volume": 1, "sma": 1}]'),
    ("williams", "null"),
    ("williams", "{}"),
    ("williams", ""),
    ("williams", "  "),
    ("williams", "[] []"),
])
def test_malformed_replies(server, client, method, body):
    reply(server, SERIES[method][0], body)
    with pytest.raises(QuarnDecodeError):
        getattr(client.technical_indicators, method)("AAPL", 10, "1day")


def test_numbers_in_every_form(server, client):
    reply(server, "rsi", '[{"date": "2024-01-02 00:00:00", "open": -1, "high": 2.5E2, "low": -0.0, '
                         '"close": 123456789012345678901234567890, "volume": 7, "rsi": 1e-3}]\n')
    (bar,) = client.technical_indicators.relative_strength_index("AAPL", 14, "1day")
    assert (bar.open, bar.high, bar.close, bar.volume, bar.rsi) == (-1.0, 250.0, 1.2345678901234568e29, 7.0, 0.001)
    assert math.copysign(1, bar.low) == -1


def test_leap_second_reads_as_second_59_with_a_warning(server, client):
    reply(server, "adx", [element("average_directional_index", date="2016-12-31 23:59:60")])
    (bar,) = client.technical_indicators.average_directional_index("AAPL", 14, "1day")
    for convert in (lambda: bar.date, lambda: bar.to_dict()["date"]):
        with pytest.warns(UserWarning) as caught:
            assert convert() == DT(2016, 12, 31, 23, 59, 59)
        assert [str(w.message) for w in caught] == [
            "ignored leap-second, `datetime` does not support leap-seconds"]


def test_bar_models():
    cls = ti_mod.SimpleMovingAverageBar
    kwargs = dict(date=DT(2024, 1, 2, 9, 30, 0, 250), open=1, high=2.0, low=1.0, close=1.5, volume=1000, sma=1.2)
    bar = cls(**kwargs)
    assert bar.volume == 1000.0 and type(bar.volume) is float and bar.date.microsecond == 250
    assert bar == cls(**dict(kwargs, volume=1000.0))
    nan = cls(**dict(kwargs, sma=float("nan")))
    assert nan != nan and not (nan == nan)
    other = ti_mod.ExponentialMovingAverageBar(**{("ema" if k == "sma" else k): v for k, v in kwargs.items()})
    assert bar != other
    with pytest.raises(TypeError) as info:
        cls(**dict(kwargs, date=DT(2024, 1, 2, tzinfo=dt.timezone.utc)))
    assert str(info.value) == "expected a datetime without tzinfo"
    with pytest.raises(TypeError):
        cls(**dict(kwargs, date=D(2024, 1, 2)))
    with pytest.raises(TypeError) as info:
        cls(**dict(kwargs, date=D(2024, 1, 2), open="x"))
    assert "while processing 'date'" in getattr(info.value, "__notes__", [])
    with pytest.raises(TypeError) as info:
        cls(**dict(kwargs, open="x"))
    assert "while processing 'open'" in getattr(info.value, "__notes__", [])
    with pytest.raises(OverflowError):
        cls(**dict(kwargs, volume=10**400))
    with pytest.raises(TypeError):
        cls(DT(2024, 1, 2), **{k: v for k, v in kwargs.items() if k != "date"})
    with pytest.raises(TypeError):
        hash(bar)
    with pytest.raises(AttributeError):
        bar.sma = 2.0
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    assert ti_mod.StandardDeviationBar.__match_args__[-1] == "standard_deviation"


# ---- arguments ------------------------------------------------------------------------------

PERIOD = "period_length: period length must be a positive integer"
TIMEFRAME = "timeframe: timeframe must be one of 1min, 5min, 15min, 30min, 1hour, 4hour, 1day"
BAD_DATE = "value must be a valid YYYY-MM-DD date"

# (args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    (("AAPL", 0, "1day"), {}, PERIOD),
    (("AAPL", -1, "1day"), {}, PERIOD),
    (("AAPL", False, "1day"), {}, PERIOD),
    (("AAPL", 2**32, "1day"), {}, PERIOD),
    (("AAPL", 10, " 1day"), {}, TIMEFRAME),
    (("AAPL", 10, "1day "), {}, TIMEFRAME),
    (("AAPL", 10, "1 min"), {}, TIMEFRAME),
    (("AAPL", 10, "60min"), {}, TIMEFRAME),
    (("AAPL", 10, "1d"), {}, TIMEFRAME),
    (("AAPL", 10, "1week"), {}, TIMEFRAME),
    (("AAPL", 10, ""), {}, TIMEFRAME),
    (("", 0, "x"), {}, "symbol: value must not be empty or whitespace-only"),
    (("ABC,XYZ", 10, "1day"), {}, "symbol: ticker must not contain a comma"),
    (("AAPL\n", 10, "1day"), {}, "symbol: value must not contain control characters"),
    (("AAPL", 0, "x"), {"from_": "x"}, PERIOD),
    (("AAPL", 10, "1day"), {"from_": "2024-1-5"}, "from_: " + BAD_DATE),
    (("AAPL", 10, "1day"), {"from_": "2024-02-30", "to": "x"}, "from_: " + BAD_DATE),
    (("AAPL", 10, "1day"), {"from_": "20240105"}, "from_: " + BAD_DATE),
    (("AAPL", 10, "1day"), {"to": " 2024-01-05"}, "to: " + BAD_DATE),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", rotate(REFUSED),
    lambda method, args, kwargs, message: domains.Refusal(domains.call(NS, method, *args, **kwargs), message))


# (args, kwargs, exception, parameter named by the note or None) raised by the binding layer.
BINDING = [
    (("AAPL", 2**63, "1day"), {}, OverflowError, "period_length"),
    (("AAPL", 3.0, "1day"), {}, TypeError, "period_length"),
    (("AAPL", "3", "1day"), {}, TypeError, "period_length"),
    (("AAPL", None, "1day"), {}, TypeError, "period_length"),
    (("AAPL", 3, None), {}, TypeError, "timeframe"),
    ((3, 3, "1day"), {}, TypeError, "symbol"),
    (("", 3, "1day"), {"to": 5}, TypeError, "to"),
    (("AAPL", 3, "1day"), {"from_": 20240105}, TypeError, "from_"),
    (("AAPL", 3, "1day", D(2024, 1, 5)), {}, TypeError, None),
    (("AAPL", 3), {}, TypeError, None),
    (("AAPL", 3, "1day"), {"period": 3}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,note", rotate(BINDING),
    lambda method, args, kwargs, error, note: domains.Binding(domains.call(NS, method, *args, **kwargs), error, note))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("To", domains.call(NS, "williams", "AAPL", 14, "1day", to="2024-01-01"))],
        sent=[("To", domains.call(NS, "williams", "AAPL", 14, "1day"), "technical-indicators/williams",
               [("symbol", "AAPL"), ("periodLength", "14"), ("timeframe", "1day"), ("To", "secret")])]))


def test_errors_carry_the_endpoint_path(server, client):
    server.reply(PREFIX + "standarddeviation", "[]", content_type="text/html")
    with pytest.raises(QuarnDecodeError) as info:
        client.technical_indicators.standard_deviation("AAPL", 14, "1day")
    assert str(info.value) == ("successful response used an unexpected content type "
                               "(endpoint: technical-indicators/standarddeviation): []")


# ---- module and class -----------------------------------------------------------------------

MODULE = domains.Module(
    ti_mod, sorted(name for _, name, _, _ in SERIES.values()) + ["TechnicalIndicatorsNamespace"],
    "TechnicalIndicatorsNamespace", NS,
    "Technical indicators endpoints for a single client, exposed as `client.technical_indicators`.",
    {name: "($self, symbol, period_length, timeframe, *, from_=None, to=None)" for name in METHODS},
    docs={"williams": "Retrieves worldwide Williams bars.",
          "standard_deviation": "Retrieves worldwide standard-deviation bars."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_namespace_outlives_its_client(server):
    ns = quarn.QuarnClient(base_url=server.base_url, token="t").technical_indicators
    reply(server, "tema", [])
    assert ns.triple_exponential_moving_average("AAPL", 3, "1day") == []
