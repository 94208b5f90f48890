"""client.economics end to end: requests, indicator names, the economics models, refusals."""

import datetime as dt
import math
import pickle

import pytest

import domains

from quarn._native import economics as economics_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

from reply_rows import drop

NS = "economics"
P = "/stable/"
D = dt.date

TREASURY = {"date": "2024-03-01", "month1": 5.53, "month2": 5.5, "month3": 5.47, "month6": 5.35, "year1": 5.0,
            "year2": 4.6, "year3": 4.4, "year5": 4.2, "year7": 4.22, "year10": 4.19, "year20": 4.45,
            "year30": 4.33}
OBSERVATION = {"name": "GDP", "date": "2024-01-01", "value": 28269.174}
EVENT = {"date": "2024-03-01 08:30:00", "country": "US", "event": "ISM Manufacturing PMI (Feb)",
         "currency": "USD", "previous": 49.1, "estimate": 49.5, "actual": 47.8, "change": -1.3, "impact": "High",
         "changePercentage": -2.648, "unit": ""}
PREMIUM = {"country": "Zimbabwe", "continent": "Africa", "countryRiskPremium": 13.17,
           "totalEquityRiskPremium": 17.77}

# (method, args, kwargs, endpoint path, query pairs in order, reply element, model class name)
CALLS = [
    ("treasury_rates", (), {}, "treasury-rates", [], TREASURY, "TreasuryRate"),
    ("treasury_rates", (), {"to": "2024-01-04", "from_": dt.datetime(2024, 1, 5, 23, 59)}, "treasury-rates",
     [("from", "2024-01-05"), ("to", "2024-01-04")], TREASURY, "TreasuryRate"),
    ("indicators", ("GDP",), {}, "economic-indicators", [("name", "GDP")], OBSERVATION,
     "EconomicIndicatorObservation"),
    ("indicators", (), {"name": "gdp", "to": D(2024, 3, 31)}, "economic-indicators",
     [("name", "gdp"), ("to", "2024-03-31")], OBSERVATION, "EconomicIndicatorObservation"),
    ("indicators", ("30YearFixedRateMortgageAverage",), {"from_": "0999-12-31", "to": "2024-03-31"},
     "economic-indicators", [("name", "30YearFixedRateMortgageAverage"), ("from", "0999-12-31"),
                             ("to", "2024-03-31")], OBSERVATION, "EconomicIndicatorObservation"),
    ("calendar", (), {}, "economic-calendar", [], EVENT, "EconomicCalendarEvent"),
    ("calendar", (), {"country": None, "from_": "2024-03-01"}, "economic-calendar", [("from", "2024-03-01")],
     EVENT, "EconomicCalendarEvent"),
    ("calendar", (), {"to": "2024-03-08", "from_": "2024-03-01", "country": " US "}, "economic-calendar",
     [("country", " US "), ("from", "2024-03-01"), ("to", "2024-03-08")], EVENT, "EconomicCalendarEvent"),
    ("market_risk_premium", (), {}, "market-risk-premium", [], PREMIUM, "MarketRiskPremium"),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method, args, kwargs, path, pairs, element, model", CALLS,
    lambda method, args, kwargs, path, pairs, element, model: domains.Request(
        domains.call(NS, method, *args, **kwargs), path, pairs, [element, element], getattr(economics_mod, model)),
    ids=[f"{c[0]}-{i}" for i, c in enumerate(CALLS)])


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(economics_mod.EconomicsNamespace, [c[0] for c in CALLS], ordered=True))


@pytest.mark.parametrize("name, target", [
    ("GDP", "name=GDP"),
    ("gdp", "name=gdp"),
    ("GDP ", "name=GDP+"),
    (" GDP", "name=+GDP"),
    ("GDP,CPI", "name=GDP%2CCPI"),
    ("a/b", "name=a%2Fb"),
    ("x" * 200, "name=" + "x" * 200),
])
def test_indicator_names_are_sent_and_read_back_as_given(client, server, name, target):
    server.reply(P + "economic-indicators", [dict(OBSERVATION, name=name)])
    (row,) = client.economics.indicators(name)
    assert server.last().target == P + "economic-indicators?" + target
    assert row.name == name and type(row.name) is str


# ---- models ----------------------------------------------------------------------------------

# (method, reply element, expected to_dict)
REPLIES = [
    ("treasury_rates", dict(TREASURY, month1=5), {
        "date": D(2024, 3, 1), "month_1": 5.0, "month_2": 5.5, "month_3": 5.47, "month_6": 5.35, "year_1": 5.0,
        "year_2": 4.6, "year_3": 4.4, "year_5": 4.2, "year_7": 4.22, "year_10": 4.19, "year_20": 4.45,
        "year_30": 4.33}),
    ("indicators", dict(OBSERVATION, name="retailSalesYoY"),
     {"name": "retailSalesYoY", "date": D(2024, 1, 1), "value": 28269.174}),
    ("calendar", dict(EVENT, country=" US", previous=1), {
        "date": dt.datetime(2024, 3, 1, 8, 30), "country": " US", "event": "ISM Manufacturing PMI (Feb)",
        "currency": "USD", "previous": 1.0, "estimate": 49.5, "actual": 47.8, "change": -1.3, "impact": "High",
        "change_percentage": -2.648, "unit": ""}),
    ("market_risk_premium", dict(PREMIUM, country=""), {
        "country": "", "continent": "Africa", "country_risk_premium": 13.17, "total_equity_risk_premium": 17.77}),
]


def decoding(method, element, expected):
    _, _, _, path, _, _, model = next(c for c in CALLS if c[0] == method)
    args = ("GDP",) if method == "indicators" else ()
    return domains.Reply(domains.call(NS, method, *args), path, [element, list(element.values())],
                         getattr(economics_mod, model), expected)


test_reply_decodes_into_models = domains.behaviour(
    domains.reply_decodes_into_models, "method, element, expected", REPLIES, decoding, ids=[r[0] for r in REPLIES])


def test_calendar_date_is_naive_and_reprs(client, server):
    server.reply(P + "economic-calendar", [EVENT])
    server.reply(P + "economic-indicators", [dict(OBSERVATION, value=1.5)])
    (event,) = client.economics.calendar()
    (obs,) = client.economics.indicators("GDP")
    assert event.date.tzinfo is None and event.date.microsecond == 0
    assert repr(obs) == "EconomicIndicatorObservation(name='GDP', date=datetime.date(2024, 1, 1), value=1.5)"
    assert repr(event).startswith("EconomicCalendarEvent(date=datetime.datetime(2024, 3, 1, 8, 30), country='US', ")


def test_calendar_leap_second_reads_as_second_59(client, server):
    server.reply(P + "economic-calendar", [dict(EVENT, date="2016-12-31 23:59:60")])
    (event,) = client.economics.calendar()
    with pytest.warns(UserWarning, match="ignored leap-second"):
        assert event.date == dt.datetime(2016, 12, 31, 23, 59, 59)


# (method, element) refused among good elements
BAD_ELEMENTS =                                             [
    ("treasury_rates", {**drop(TREASURY, "month1"), "month_1": 5.53}),
    ("treasury_rates", dict(TREASURY, date="2024-3-1")),
    ("treasury_rates", dict(TREASURY, year30=None)),
    ("calendar", dict(EVENT, previous=None)),
    ("calendar", dict(EVENT, estimate="1.5")),
    ("calendar", drop(EVENT, "unit")),
    ("calendar", dict(EVENT, date="2024-03-01T08:30:00")),
    ("calendar", dict(EVENT, date="2024-03-01")),
    ("calendar", dict(EVENT, country="   ")),
    ("calendar", dict(EVENT, currency="U\tSD")),
    ("calendar", dict(EVENT, impact=None)),
    ("indicators", dict(OBSERVATION, name="")),
    ("indicators", dict(OBSERVATION, name="GDP\n")),
    ("indicators", list(OBSERVATION.values())[:2]),
    ("indicators", list(OBSERVATION.values()) + [1]),
    ("indicators", "GDP"),
    ("indicators", None),
    ("market_risk_premium", dict(PREMIUM, countryRiskPremium="13.17")),
    ("market_risk_premium", dict(PREMIUM, continent=None)),
]


def refused(method, element):
    path = next(c[3] for c in CALLS if c[0] == method)
    good = {"treasury_rates": TREASURY, "indicators": OBSERVATION, "calendar": EVENT,
            "market_risk_premium": PREMIUM}[method]
    args = ("GDP",) if method == "indicators" else ()
    return domains.Refused(domains.call(NS, method, *args), path, [good, element])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "method, element", BAD_ELEMENTS, refused)


def test_repeated_key_and_whole_reply_shapes(client, server):
    server.reply(P + "economic-indicators", '[{"name":"GDP","date":"2024-01-01","date":"2024-01-01","value":1}]')
    with pytest.raises(QuarnDecodeError):
        client.economics.indicators("GDP")
    for body in ("{}", '{"name":"GDP","date":"2024-01-01","value":1}', "[] x"):
        server.reply(P + "economic-indicators", body)
        with pytest.raises(QuarnDecodeError) as info:
            client.economics.indicators("GDP")
        assert info.value.endpoint == "economic-indicators"


def test_model_constructors():
    rates = {k: 1.0 for k in economics_mod.TreasuryRate.__match_args__}
    t = economics_mod.TreasuryRate(**{**rates, "date": D(2024, 3, 1), "month_1": 5})
    assert type(t.month_1) is float and t.month_1 == 5.0
    with pytest.raises(TypeError):
        economics_mod.TreasuryRate(**drop({**rates, "date": D(2024, 3, 1)}, "year_30"))
    match t:
        case economics_mod.TreasuryRate(date, month_1):
            assert (date, month_1) == (D(2024, 3, 1), 5.0)
    event = dict(date=dt.datetime(2024, 3, 1, 8, 30, 0, 250), country="", event="", currency="", previous=1,
                 estimate=1, actual=1, change=1, impact="", change_percentage=math.nan, unit="")
    e = economics_mod.EconomicCalendarEvent(**event)
    assert e.date.microsecond == 250 and e.to_dict()["date"] == event["date"]
    assert "datetime.datetime(2024, 3, 1, 8, 30, 0, 250)" in repr(e)
    assert e != economics_mod.EconomicCalendarEvent(**event)  # NaN is unequal to itself
    with pytest.raises(TypeError) as info:
        economics_mod.EconomicCalendarEvent(**{**event, "date": dt.datetime(2024, 3, 1, tzinfo=dt.timezone.utc)})
    assert str(info.value) == "expected a datetime without tzinfo"
    with pytest.raises(TypeError):
        economics_mod.EconomicCalendarEvent(**{**event, "date": D(2024, 3, 1)})
    obs = economics_mod.EconomicIndicatorObservation(name="", date=D(2024, 1, 1), value=1)
    assert obs.name == "" and pickle.loads(pickle.dumps(obs)) == obs
    premium = economics_mod.MarketRiskPremium(country="A", continent="B", country_risk_premium=1,
                                              total_equity_risk_premium=2)
    assert premium != obs and premium != ("A", "B", 1.0, 2.0)


# ---- arguments and errors --------------------------------------------------------------------

BAD_DATE = "value must be a valid YYYY-MM-DD date"
EMPTY = "value must not be empty or whitespace-only"
CONTROL = "value must not contain control characters"


# (method, args, kwargs, message) refused with QuarnValidationError
REFUSED = [
    ("indicators", ("",), {}, "name: " + EMPTY),
    ("indicators", ("   ",), {}, "name: " + EMPTY),
    ("indicators", ("\t",), {}, "name: " + EMPTY),
    ("indicators", ("\x85",), {}, "name: " + EMPTY),
    ("indicators", ("GDP\n",), {}, "name: " + CONTROL),
    ("indicators", ("GDP\x85",), {}, "name: " + CONTROL),
    ("indicators", ("GDP",), {"to": "2024-13-01"}, "to: " + BAD_DATE),
    ("calendar", (), {"country": ""}, "country: " + EMPTY),
    ("calendar", (), {"country": "U\x7fS"}, "country: " + CONTROL),
    ("treasury_rates", (), {"from_": "2024-1-05"}, "from_: " + BAD_DATE),
    ("treasury_rates", (), {"from_": "x", "to": "y"}, "from_: " + BAD_DATE),
    # values are checked in parameter order ...
    ("calendar", (), {"from_": "2024-13-01", "country": ""}, "country: " + EMPTY),
    ("indicators", (" ",), {"from_": "x"}, "name: " + EMPTY),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method, args, kwargs, message", REFUSED,
    lambda method, args, kwargs, message: domains.Refusal(domains.call(NS, method, *args, **kwargs), message))


# (method, args, kwargs, exception, the parameter a TypeError's note names) refused by the binding layer
BINDING = [
    # every argument's type is read before any value is checked
    ("calendar", (), {"country": "", "from_": 3}, TypeError, "from_"),
    ("indicators", ("",), {"to": 5}, TypeError, "to"),
    ("indicators", (None,), {}, TypeError, "name"),
    ("calendar", (), {"country": b"US"}, TypeError, "country"),
    ("indicators", ("GDP", "2024-01-01"), {}, TypeError, None),  # from_ is keyword-only
    ("indicators", (), {}, TypeError, None),
    ("treasury_rates", ("2024-01-01",), {}, TypeError, None),
    ("market_risk_premium", (1,), {}, TypeError, None),
    ("market_risk_premium", (), {"country": "US"}, TypeError, None),
    ("indicators", ("\ud800",), {}, UnicodeEncodeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method, args, kwargs, exc, text", BINDING,
    lambda method, args, kwargs, exc, text: domains.Binding(domains.call(NS, method, *args, **kwargs), exc, text))


def test_status_error_names_the_endpoint(client, server):
    server.reply(P + "economic-calendar", "not here", status=404, content_type="text/plain")
    with pytest.raises(QuarnStatusError) as info:
        client.economics.calendar(country="US")
    assert str(info.value) == "provider returned HTTP status 404 (endpoint: economic-calendar): not here"
    assert (info.value.endpoint, info.value.status, info.value.body) == ("economic-calendar", 404, "not here")


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Name", domains.call("economics", "indicators", "GDP")),
                 ("FROM", domains.call("economics", "treasury_rates", from_="2024-01-01"))],
        sent=[("Name", domains.call("economics", "treasury_rates", from_="2024-01-01"), "treasury-rates",
               [("from", "2024-01-01"), ("Name", "secret")]),
              ("Name", domains.call("economics", "calendar", country="US"), "economic-calendar",
               [("country", "US"), ("Name", "secret")]),
              ("Name", domains.call("economics", "market_risk_premium"), "market-risk-premium", [("Name", "secret")]),
              ("FROM", domains.call("economics", "calendar", to="2024-01-01"), "economic-calendar",
               [("to", "2024-01-01"), ("FROM", "secret")])]))


# ---- module and classes ----------------------------------------------------------------------

MODULE = domains.Module(
    economics_mod, ["EconomicCalendarEvent", "EconomicIndicatorObservation", "MarketRiskPremium", "TreasuryRate",
                    "EconomicsNamespace"], "EconomicsNamespace", NS,
    "Economics endpoints for a single client, exposed as `client.economics`.", {
        "treasury_rates": "($self, *, from_=None, to=None)",
        "indicators": "($self, name, *, from_=None, to=None)",
        "calendar": "($self, *, country=None, from_=None, to=None)",
        "market_risk_premium": "($self)",
    },
    docs={"treasury_rates": "Retrieves Treasury-rate observations.",
          "indicators": "Retrieves observations for one economic indicator.",
          "calendar": "Retrieves economic-calendar events.",
          "market_risk_premium": "Retrieves the provider's queryless country risk-premium rows."},
    model_signatures={
        "TreasuryRate": "(*, date, month_1, month_2, month_3, month_6, year_1, year_2, year_3, year_5, year_7, "
                        "year_10, year_20, year_30)",
        "EconomicCalendarEvent": "(*, date, country, event, currency, previous, estimate, actual, change, impact, "
                                 "change_percentage, unit)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
