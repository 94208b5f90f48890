"""client.calendar: requests, replies decoded into the calendar models, argument refusals."""

import datetime as dt
import json
import math
import pickle

import pytest

from quarn._native import calendar as calendar_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, good_then_changed

D = dt.date
DT = dt.datetime
NS = "calendar"
PREFIX = "/stable/"

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("dividends", ("AAPL",), {}, "dividends", [("symbol", "AAPL")]),
    ("dividends", (), {"symbol": " aapl ", "limit": 0}, "dividends", [("symbol", " aapl "), ("limit", "0")]),
    ("dividends", ("AAPL",), {"limit": None}, "dividends", [("symbol", "AAPL")]),
    ("dividends", ("AAPL",), {"limit": True}, "dividends", [("symbol", "AAPL"), ("limit", "1")]),
    ("dividends_calendar", (), {}, "dividends-calendar", []),
    ("dividends_calendar", (), {"page": 0, "to": "2024-03-31", "from_": D(2024, 1, 2)}, "dividends-calendar",
     [("from", "2024-01-02"), ("to", "2024-03-31"), ("page", "0")]),
    ("dividends_calendar", (), {"from_": DT(2024, 1, 2, 23, 59), "to": "2024-01-01"}, "dividends-calendar",
     [("from", "2024-01-02"), ("to", "2024-01-01")]),
    ("stock_splits", ("AAPL",), {"limit": 4294967295}, "splits", [("symbol", "AAPL"), ("limit", "4294967295")]),
    ("stock_splits_calendar", (), {}, "splits-calendar", []),
    ("stock_splits_calendar", (), {"from_": "2024-12-31", "to": D(2024, 1, 1), "page": None}, "splits-calendar",
     [("from", "2024-12-31"), ("to", "2024-01-01")]),
    ("earnings", ("ABC",), {}, "earnings", [("symbol", "ABC")]),
    ("earnings", ("ABC",), {"include_report_times": True, "limit": 5}, "earnings",
     [("symbol", "ABC"), ("limit", "5"), ("includeReportTimes", "true")]),
    ("earnings", ("ABC",), {"include_report_times": False}, "earnings",
     [("symbol", "ABC"), ("includeReportTimes", "false")]),
    ("earnings", ("ABC",), {"include_report_times": None}, "earnings", [("symbol", "ABC")]),
    ("earnings_calendar", (), {}, "earnings-calendar", []),
    ("earnings_calendar", (), {"page": 2, "include_report_times": False, "from_": "2024-01-01"},
     "earnings-calendar", [("from", "2024-01-01"), ("page", "2"), ("includeReportTimes", "false")]),
    ("ipos_calendar", (), {}, "ipos-calendar", []),
    ("ipos_calendar", (), {"to": "2024-01-31"}, "ipos-calendar", [("to", "2024-01-31")]),
    ("ipos_calendar", (), {"to": "2024-01-31", "from_": D(2024, 1, 5)}, "ipos-calendar",
     [("from", "2024-01-05"), ("to", "2024-01-31")]),
    ("ipos_disclosure", (), {}, "ipos-disclosure", []),
    ("ipos_disclosure", (), {"from_": DT(2024, 1, 5, 8, 30)}, "ipos-disclosure", [("from", "2024-01-05")]),
    ("ipos_prospectus", (), {"from_": "2024-02-01", "to": "2024-01-01"}, "ipos-prospectus",
     [("from", "2024-02-01"), ("to", "2024-01-01")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_numpy_bool_for_include_report_times(server, client, numpy):
    np = numpy
    server.reply(PREFIX + "earnings", [])
    server.reply(PREFIX + "earnings-calendar", [])
    client.calendar.earnings("ABC", include_report_times=np.True_)
    client.calendar.earnings_calendar(include_report_times=np.bool_(False))
    assert [list(r.query) for r in server.requests] == [
        [("symbol", "ABC"), ("includeReportTimes", "true")], [("includeReportTimes", "false")]]
    with pytest.raises(TypeError):
        client.calendar.earnings("ABC", include_report_times=np.int8(1))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(calendar_mod.CalendarNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

DIVIDEND = {"symbol": "AAPL", "date": "2024-02-09", "recordDate": "2024-02-12", "paymentDate": "2024-02-15",
            "declarationDate": "2024-02-01", "adjDividend": 0.24, "dividend": 1, "yield": 0.5, "frequency": ""}
SPLIT = {"symbol": "NVDA", "date": "2024-06-10", "numerator": 10, "denominator": 1, "splitType": "stock-split"}
EARNINGS = {"symbol": "AAPL", "date": "2024-05-02", "epsActual": 1.53, "epsEstimated": 1.5,
            "revenueActual": None, "revenueEstimated": 90000000000, "lastUpdated": "2024-05-03"}
IPO = {"symbol": " NEWCO ", "date": "2024-01-05", "daa": "2024-01-05T05:00:00.000Z", "company": "",
       "exchange": "NYSE, Arca", "actions": "Expected", "shares": 1500000, "priceRange": "17.00-19.00",
       "marketCap": None}
DISCLOSURE = {"symbol": "NEWCO", "filingDate": "2024-01-03", "acceptedDate": "2024-01-02",
              "effectivenessDate": "2024-01-05", "cik": "0001,234", "form": "", "url": "not a url"}
PROSPECTUS = {"symbol": "NEWCO", "acceptedDate": "2024-01-02", "filingDate": "2024-01-03", "ipoDate": "2024-01-05",
              "cik": "0001234", "pricePublicPerShare": 15, "pricePublicTotal": 150000000,
              "discountsAndCommissionsPerShare": 1.05, "discountsAndCommissionsTotal": 10500000,
              "proceedsBeforeExpensesPerShare": 13.95, "proceedsBeforeExpensesTotal": -1e9, "form": "424B4",
              "url": "https://filings.example/424b4"}

# Per record: (method, args, element with its keys in field order, expected to_dict()).
SAMPLES = {
    "DividendEvent": ("dividends", ("AAPL",), DIVIDEND,
                      {"symbol": "AAPL", "date": D(2024, 2, 9), "record_date": D(2024, 2, 12),
                       "payment_date": D(2024, 2, 15), "declaration_date": D(2024, 2, 1), "adj_dividend": 0.24,
                       "dividend": 1.0, "yield_": 0.5, "frequency": ""}),
    "StockSplitEvent": ("stock_splits_calendar", (), SPLIT,
                        {"symbol": "NVDA", "date": D(2024, 6, 10), "numerator": 10.0, "denominator": 1.0,
                         "split_type": "stock-split"}),
    "EarningsEvent": ("earnings", ("AAPL",), EARNINGS,
                      {"symbol": "AAPL", "date": D(2024, 5, 2), "eps_actual": 1.53, "eps_estimated": 1.5,
                       "revenue_actual": None, "revenue_estimated": 9e10, "last_updated": D(2024, 5, 3)}),
    "IpoCalendarEvent": ("ipos_calendar", (), IPO,
                         {"symbol": " NEWCO ", "date": D(2024, 1, 5), "daa": "2024-01-05T05:00:00.000Z",
                          "company": "", "exchange": "NYSE, Arca", "actions": "Expected", "shares": 1500000,
                          "price_range": "17.00-19.00", "market_cap": None}),
    "IpoDisclosure": ("ipos_disclosure", (), DISCLOSURE,
                      {"symbol": "NEWCO", "filing_date": D(2024, 1, 3), "accepted_date": D(2024, 1, 2),
                       "effectiveness_date": D(2024, 1, 5), "cik": "0001,234", "form": "", "url": "not a url"}),
    "IpoProspectus": ("ipos_prospectus", (), PROSPECTUS,
                      {"symbol": "NEWCO", "accepted_date": D(2024, 1, 2), "filing_date": D(2024, 1, 3),
                       "ipo_date": D(2024, 1, 5), "cik": "0001234", "price_public_per_share": 15.0,
                       "price_public_total": 1.5e8, "discounts_and_commissions_per_share": 1.05,
                       "discounts_and_commissions_total": 1.05e7, "proceeds_before_expenses_per_share": 13.95,
                       "proceeds_before_expenses_total": -1e9, "form": "424B4",
                       "url": "https://filings.example/424b4"}),
}
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


def call_sample(server, client, name, body):
    method, args, _, _ = SAMPLES[name]
    server.reply(PREFIX + PATHS[method], body if isinstance(body, (str, bytes)) else json.dumps(body))
    return getattr(client.calendar, method)(*args)


def decoding(name):
    method, args, element, expected = SAMPLES[name]
    shuffled = dict(reversed(list(element.items())), reportTime="amc", extra={"nested": [1, None]})
    values = list(element.values())
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, shuffled, values],
                         getattr(calendar_mod, name), expected, broken=[values[:-1], values + [None]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


def test_declaration_date_empty_or_null_and_nullable_actuals(server, client):
    rows = call_sample(server, client, "DividendEvent",
                       [dict(DIVIDEND, declarationDate=""), dict(DIVIDEND, declarationDate=None)])
    assert [r.declaration_date for r in rows] == [None, None] and rows[0] == rows[1]
    assert rows[0].to_dict()["declaration_date"] is None
    rows = call_sample(server, client, "EarningsEvent",
                       [dict(EARNINGS, epsActual=None), dict(EARNINGS, epsActual=2, revenueActual=1e9)])
    assert rows[0].eps_actual is None and rows[0].to_dict()["eps_actual"] is None
    assert (rows[1].eps_actual, rows[1].revenue_actual) == (2.0, 1e9) and type(rows[1].eps_actual) is float


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("DividendEvent", {"declarationDate": DROP}),
    ("DividendEvent", {"declarationDate": "2024-02-30"}),
    ("DividendEvent", {"declarationDate": 0}),
    ("DividendEvent", {"frequency": DROP}),
    ("DividendEvent", {"frequency": None}),
    ("DividendEvent", {"yield": "0.5"}),
    ("DividendEvent", {"recordDate": None}),
    ("DividendEvent", {"symbol": ""}),
    ("DividendEvent", {"yield_": 0.5, "yield": DROP}),
    ("StockSplitEvent", {"splitType": DROP}),
    ("StockSplitEvent", {"splitType": None}),
    ("StockSplitEvent", {"numerator": "10"}),
    ("StockSplitEvent", {"symbol": "A,B"}),
    ("StockSplitEvent", {"symbol": "  "}),
    ("EarningsEvent", {"revenueActual": DROP}),
    ("EarningsEvent", {"epsActual": DROP}),
    ("EarningsEvent", {"epsEstimated": None}),
    ("EarningsEvent", {"epsEstimated": "1.5"}),
    ("EarningsEvent", {"epsActual": "1.53"}),
    ("EarningsEvent", {"lastUpdated": "2024-05-03 10:00:00"}),
    ("EarningsEvent", {"symbol": "A,B"}),
    ("IpoCalendarEvent", {"shares": DROP}),
    ("IpoCalendarEvent", {"marketCap": DROP}),
    ("IpoCalendarEvent", {"company": None}),
    ("IpoCalendarEvent", {"symbol": "A,B"}),
    ("IpoCalendarEvent", {"daa": "2024-01-05"}),
    ("IpoCalendarEvent", {"daa": "2024-01-05 05:00:00"}),
    ("IpoCalendarEvent", {"exchange": ""}),
    ("IpoDisclosure", {"url": DROP}),
    ("IpoDisclosure", {"filingDate": DROP, "url": DROP}),
    ("IpoDisclosure", {"cik": 1234}),
    ("IpoDisclosure", {"cik": " "}),
    ("IpoDisclosure", {"acceptedDate": "2024-01-02T10:00:00"}),
    ("IpoProspectus", {"pricePublicTotal": DROP, "PricePublicTotal": 1}),
    ("IpoProspectus", {"pricePublicPerShare": "15"}),
    ("IpoProspectus", {"pricePublicPerShare": None}),
    ("IpoProspectus", {"pricePublicPerShare": Raw("1e400")}),
]


def refused(name, changes):
    method, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_repeated_key_fails_even_when_the_first_was_null(server, client):
    body = json.dumps([IPO])[:-2] + ', "marketCap": 1}]'
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "IpoCalendarEvent", body)
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "IpoDisclosure", json.dumps([DISCLOSURE])[:-2] + ', "cik": "1"}]')


def test_ipo_raw_values(server, client):
    body = json.dumps([dict(IPO, marketCap="@")]).replace(
        '"@"', '{"z": 9.50, "a": [1.0, 1, 1e0, 123456789012345678901234567890], "m": {"y": null, "b": true}}')
    body = body.replace('"shares": 1500000', '"shares": 9.50').replace('"priceRange": "17.00-19.00"',
                                                                       '"priceRange": 1e400')
    (event,) = call_sample(server, client, "IpoCalendarEvent", body)
    assert list(event.market_cap) == ["a", "m", "z"] and list(event.market_cap["m"]) == ["b", "y"]
    assert event.market_cap["a"] == [1.0, 1, 1.0, 123456789012345678901234567890]
    assert [type(v) for v in event.market_cap["a"]] == [float, int, float, int]
    assert event.shares == 9.5
    kwargs = event.__getnewargs_ex__()[1]
    assert kwargs["shares"] == "9.50"
    assert kwargs["market_cap"] == '{"a":[1.0,1,1e0,123456789012345678901234567890],"m":{"b":true,"y":null},"z":9.50}'
    assert kwargs["price_range"] == "1e400"
    rebuilt = calendar_mod.IpoCalendarEvent(**kwargs)
    assert rebuilt == event and pickle.loads(pickle.dumps(event)) == event
    for read in (lambda: event.price_range, event.to_dict, lambda: repr(event)):
        with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
            read()


def ipo(**overrides):
    kwargs = dict(symbol="", date=D(2024, 1, 5), daa="not a timestamp", company="", exchange="", actions="",
                  shares=None, price_range=None, market_cap=None)
    kwargs.update(overrides)
    return calendar_mod.IpoCalendarEvent(**kwargs)


def test_ipo_constructor_takes_json_text():
    null = ipo(shares="null")
    assert null.shares is None and null != ipo()
    for obj in (null, ipo()):
        assert pickle.loads(pickle.dumps(obj)) == obj
    assert (null.__getnewargs_ex__()[1]["shares"], ipo().__getnewargs_ex__()[1]["shares"]) == ("null", None)
    assert ipo(shares="1.0") != ipo(shares="1") and ipo(shares="1.0").shares == ipo(shares="1").shares
    for text in ["abc", "", "1 2", "["]:
        with pytest.raises(ValueError, match="^invalid JSON for field `shares`: "):
            ipo(shares=text)
    with pytest.raises(ValueError, match="^invalid JSON for field `price_range`: "):
        ipo(price_range="{", market_cap="{")
    with pytest.raises(TypeError):
        ipo(shares=1500000)


# ---- arguments ------------------------------------------------------------------------------

DATE_REASON = "value must be a valid YYYY-MM-DD date"
U32_REASON = "must be an integer from 0 through 4294967295"

# (method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("dividends", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("dividends", ("   ",), {"limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ("dividends", ("A\tB",), {}, "symbol: value must not contain control characters"),
    ("dividends", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("dividends", ("AAPL",), {"limit": -1}, f"limit: {U32_REASON}"),
    ("dividends", ("AAPL",), {"limit": 4294967296}, f"limit: {U32_REASON}"),
    ("dividends_calendar", (), {"from_": "2024-1-2"}, f"from_: {DATE_REASON}"),
    ("dividends_calendar", (), {"from_": "2024/01/02"}, f"from_: {DATE_REASON}"),
    ("dividends_calendar", (), {"from_": " 2024-01-02"}, f"from_: {DATE_REASON}"),
    ("dividends_calendar", (), {"from_": "2024-02-30", "page": -1}, f"from_: {DATE_REASON}"),
    ("dividends_calendar", (), {"to": "2024-13-01"}, f"to: {DATE_REASON}"),
    ("dividends_calendar", (), {"page": -(2**63)}, f"page: {U32_REASON}"),
    ("stock_splits", ("",), {"limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ("stock_splits_calendar", (), {"from_": "2024-13-01"}, f"from_: {DATE_REASON}"),
    ("earnings", ("",), {"limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ("earnings", ("ABC",), {"limit": 4294967296, "include_report_times": True}, f"limit: {U32_REASON}"),
    ("earnings_calendar", (), {"to": "2024-02-30", "page": -1}, f"to: {DATE_REASON}"),
    ("ipos_calendar", (), {"from_": "2024-1-5"}, f"from_: {DATE_REASON}"),
    ("ipos_disclosure", (), {"from_": "2024-01-05 "}, f"from_: {DATE_REASON}"),
    ("ipos_prospectus", (), {"to": "31-01-2024"}, f"to: {DATE_REASON}"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception, parameter named by the note or None), ahead of any value check.
BINDING = [
    ("dividends", ("AAPL", 5), {}, TypeError, None),
    ("dividends", (123,), {"limit": -1}, TypeError, "symbol"),
    ("dividends", ("AAPL",), {"limit": 1.0}, TypeError, "limit"),
    ("dividends", ("AAPL",), {"limit": "5"}, TypeError, "limit"),
    ("dividends", ("AAPL",), {"limit": 2**63}, OverflowError, "limit"),
    ("dividends_calendar", (), {"from_": 20240102, "page": "1"}, TypeError, "from_"),
    ("dividends_calendar", ("2024-01-02",), {}, TypeError, None),
    ("stock_splits_calendar", (), {"page": -(2**63) - 1}, OverflowError, "page"),
    ("earnings", ("",), {"include_report_times": "true"}, TypeError, "include_report_times"),
    ("earnings", ("ABC",), {"include_report_times": 1}, TypeError, "include_report_times"),
    ("earnings_calendar", (), {"include_report_times": 0}, TypeError, "include_report_times"),
    ("earnings_calendar", (), {"from_": "x", "include_report_times": 0}, TypeError, "include_report_times"),
    ("ipos_calendar", (), {"from": "2024-01-01"}, TypeError, None),
    ("ipos_disclosure", (), {"from_": "2024-1-5", "to": 5}, TypeError, "to"),
    ("ipos_prospectus", (D(2024, 1, 1),), {}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,param", BINDING,
    lambda method, args, kwargs, error, param: domains.Binding(call(NS, method, *args, **kwargs), error, param))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("To", call(NS, "ipos_calendar", to="2024-01-31"))],
        sent=[("To", call(NS, "ipos_calendar", from_="2024-01-01"), "ipos-calendar",
               [("from", "2024-01-01"), ("To", "secret")])]))


# ---- models and classes ---------------------------------------------------------------------

def test_model_constructors_convert_without_validating():
    fields = dict(SAMPLES["DividendEvent"][3], symbol="A,B", date=DT(2024, 2, 9, 12), adj_dividend=1,
                  declaration_date=None)
    event = calendar_mod.DividendEvent(**fields)
    assert (event.symbol, event.date, event.adj_dividend, event.declaration_date) == ("A,B", D(2024, 2, 9), 1.0, None)
    assert type(event.date) is D and type(event.adj_dividend) is float
    assert "yield_" in event.to_dict() and "yield" not in event.to_dict()
    del fields["declaration_date"]
    with pytest.raises(TypeError):
        calendar_mod.DividendEvent(**fields)

    earnings = dict(SAMPLES["EarningsEvent"][3])
    assert calendar_mod.EarningsEvent(**dict(earnings, symbol="")).symbol == ""
    for bad in ({"eps_estimated": None}, {"date": "2024-05-02"}):
        with pytest.raises(TypeError):
            calendar_mod.EarningsEvent(**dict(earnings, **bad))
    nan = calendar_mod.EarningsEvent(**dict(earnings, eps_estimated=math.nan))
    assert nan != nan
    absent = calendar_mod.EarningsEvent(**dict(earnings, eps_actual=None))
    assert absent != calendar_mod.EarningsEvent(**dict(earnings, eps_actual=0.0))

    split = calendar_mod.StockSplitEvent(symbol="ABC", date=D(2024, 6, 10), numerator=2, denominator=1, split_type="X")
    assert repr(split) == ("StockSplitEvent(symbol='ABC', date=datetime.date(2024, 6, 10), numerator=2.0, "
                           "denominator=1.0, split_type='X')")
    prospectus = dict(SAMPLES["IpoProspectus"][3], price_public_total=-0.0)
    assert calendar_mod.IpoProspectus(**prospectus) == calendar_mod.IpoProspectus(
        **dict(prospectus, price_public_total=0.0))


SIGNATURES = {
    "dividends": "($self, symbol, *, limit=None)",
    "dividends_calendar": "($self, *, from_=None, to=None, page=None)",
    "earnings": "($self, symbol, *, limit=None, include_report_times=None)",
    "earnings_calendar": "($self, *, from_=None, to=None, page=None, include_report_times=None)",
    "ipos_calendar": "($self, *, from_=None, to=None)",
    "ipos_disclosure": "($self, *, from_=None, to=None)",
    "ipos_prospectus": "($self, *, from_=None, to=None)",
    "stock_splits": "($self, symbol, *, limit=None)",
    "stock_splits_calendar": "($self, *, from_=None, to=None, page=None)",
}


MODULE = domains.Module(
    calendar_mod, ["DividendEvent", "EarningsEvent", "IpoCalendarEvent", "IpoDisclosure", "IpoProspectus",
                   "StockSplitEvent", "CalendarNamespace"], "CalendarNamespace", NS,
    "Calendar endpoints for a single client, exposed as `client.calendar`.", SIGNATURES,
    docs={"ipos_prospectus": "Retrieves US IPO prospectus filings and documented offering values.",
          "stock_splits_calendar": "Retrieves the worldwide stock-splits calendar."},
    model_signatures={"DividendEvent": "(*, symbol, date, record_date, payment_date, declaration_date, adj_dividend, "
                                       "dividend, yield_, frequency)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
