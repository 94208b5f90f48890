"""client.market and client.market_hours: requests, decoded models, argument refusals."""

import datetime as dt
import json
import pickle

import pytest

from quarn._native import market as market_mod
from quarn._native import market_hours as hours_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, good_then_changed

D = dt.date
DT = dt.datetime

PREFIX = "/stable/"

# (namespace, method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("market", "sector_performance_snapshot", (D(2024, 1, 5),), {"sector": "Energy", "exchange": "NASDAQ"},
     "sector-performance-snapshot", [("date", "2024-01-05"), ("exchange", "NASDAQ"), ("sector", "Energy")]),
    ("market", "sector_pe_snapshot", ("2024-01-05",), {}, "sector-pe-snapshot", [("date", "2024-01-05")]),
    ("market", "sector_pe_snapshot", ("2024-01-05",), {"exchange": None, "sector": None}, "sector-pe-snapshot",
     [("date", "2024-01-05")]),
    ("market", "industry_performance_snapshot", (), {"date": DT(2024, 1, 5, 23, 59)},
     "industry-performance-snapshot", [("date", "2024-01-05")]),
    ("market", "industry_pe_snapshot", ("2024-01-05",), {"industry": "banks, regional", "exchange": " nyse "},
     "industry-pe-snapshot", [("date", "2024-01-05"), ("exchange", " nyse "), ("industry", "banks, regional")]),
    ("market", "historical_sector_performance", ("Energy",),
     {"to": "2024-03-31", "exchange": "NYSE", "from_": D(2024, 1, 1)}, "historical-sector-performance",
     [("from", "2024-01-01"), ("exchange", "NYSE"), ("sector", "Energy"), ("to", "2024-03-31")]),
    ("market", "historical_sector_pe", ("Energy",), {"from_": D(2024, 1, 1), "to": "2024-03-31"},
     "historical-sector-pe", [("from", "2024-01-01"), ("sector", "Energy"), ("to", "2024-03-31")]),
    ("market", "historical_sector_pe", (), {"sector": " Energy ", "from_": None, "exchange": None, "to": None},
     "historical-sector-pe", [("sector", " Energy ")]),
    ("market", "historical_industry_performance", ("Banks",), {"from_": D(2024, 1, 1), "exchange": "NYSE"},
     "historical-industry-performance", [("industry", "Banks"), ("exchange", "NYSE"), ("from", "2024-01-01")]),
    ("market", "historical_industry_pe", (), {"industry": "Banks", "to": "2024-01-01", "from_": "2024-12-31"},
     "historical-industry-pe", [("industry", "Banks"), ("from", "2024-12-31"), ("to", "2024-01-01")]),
    ("market", "biggest_gainers", (), {}, "biggest-gainers", []),
    ("market", "biggest_losers", (), {}, "biggest-losers", []),
    ("market", "most_actives", (), {}, "most-actives", []),
    ("market_hours", "exchange", ("NYSE",), {}, "exchange-market-hours", [("exchange", "NYSE")]),
    ("market_hours", "exchange", ("NYSE",), {"timestamp": None}, "exchange-market-hours", [("exchange", "NYSE")]),
    ("market_hours", "exchange", (" nyse ",), {"timestamp": "2024-01-05 10:00"}, "exchange-market-hours",
     [("exchange", " nyse "), ("timestamp", "2024-01-05 10:00")]),
    ("market_hours", "all_exchanges", (), {}, "all-exchange-market-hours", []),
    ("market_hours", "all_exchanges", (), {"timestamp": None}, "all-exchange-market-hours", []),
    ("market_hours", "all_exchanges", (), {"timestamp": "1704448800"}, "all-exchange-market-hours",
     [("timestamp", "1704448800")]),
    ("market_hours", "holidays", ("NASDAQ",), {"to": "2024-12-31", "from_": D(2024, 1, 1)}, "holidays-by-exchange",
     [("exchange", "NASDAQ"), ("from", "2024-01-01"), ("to", "2024-12-31")]),
    ("market_hours", "holidays", (), {"exchange": "NASDAQ", "from_": DT(2024, 12, 31, 8)}, "holidays-by-exchange",
     [("exchange", "NASDAQ"), ("from", "2024-12-31")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,args,kwargs,path,pairs", REQUESTS,
    lambda ns, method, args, kwargs, path, pairs: domains.Request(call(ns, method, *args, **kwargs), path, pairs))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: [domains.Methods(ns_cls, [m for ns, m, *_ in REQUESTS if ns == attr])
                  for ns_cls, attr in ((market_mod.MarketNamespace, "market"),
                                       (hours_mod.MarketHoursNamespace, "market_hours"))])


# ---- records --------------------------------------------------------------------------------

MOVER = {"symbol": " AAPL ", "price": 227.5, "name": "", "change": 3, "changesPercentage": 1.45,
         "exchange": "NASDAQ, Global"}
SECTOR = {"date": "2024-02-29", "sector": " Energy ", "exchange": "NYSE", "averageChange": -0.25}
INDUSTRY = {"date": "2024-03-01", "industry": "Banks, Regional", "exchange": "NASDAQ", "averageChange": 2}
SECTOR_PE = {"date": "2024-03-01", "sector": "Energy", "exchange": "NYSE", "pe": 12.25}
INDUSTRY_PE = {"date": "2024-03-01", "industry": "Banks", "exchange": "NYSE", "pe": 1e3}
HOURS = {"exchange": "NYSE", "name": "New York Stock Exchange", "openingHour": "09:30 AM -04:00",
         "closingHour": "", "timezone": "America/New_York", "isMarketOpen": False}
HOLIDAY = {"exchange": "NYSE", "date": "2024-11-29", "name": "Day after Thanksgiving", "isClosed": False,
           "adjOpenTime": None, "adjCloseTime": "13:00"}

# Per record: (namespace, method, args, path, element in field order, expected to_dict()).
SAMPLES = {
    "MarketMover": ("market", "biggest_gainers", (), "biggest-gainers", MOVER,
                    {"symbol": " AAPL ", "price": 227.5, "name": "", "change": 3.0, "changes_percentage": 1.45,
                     "exchange": "NASDAQ, Global"}),
    "SectorPerformance": ("market", "historical_sector_performance", ("Energy",), "historical-sector-performance",
                          SECTOR, {"date": D(2024, 2, 29), "sector": " Energy ", "exchange": "NYSE",
                                   "average_change": -0.25}),
    "IndustryPerformance": ("market", "industry_performance_snapshot", ("2024-03-01",),
                            "industry-performance-snapshot", INDUSTRY,
                            {"date": D(2024, 3, 1), "industry": "Banks, Regional", "exchange": "NASDAQ",
                             "average_change": 2.0}),
    "SectorPe": ("market", "sector_pe_snapshot", ("2024-03-01",), "sector-pe-snapshot", SECTOR_PE,
                 {"date": D(2024, 3, 1), "sector": "Energy", "exchange": "NYSE", "pe": 12.25}),
    "IndustryPe": ("market", "historical_industry_pe", ("Banks",), "historical-industry-pe", INDUSTRY_PE,
                   {"date": D(2024, 3, 1), "industry": "Banks", "exchange": "NYSE", "pe": 1000.0}),
    "ExchangeMarketHours": ("market_hours", "all_exchanges", (), "all-exchange-market-hours", HOURS,
                            {"exchange": "NYSE", "name": "New York Stock Exchange",
                             "opening_hour": "09:30 AM -04:00", "closing_hour": "", "timezone": "America/New_York",
                             "is_market_open": False}),
    "ExchangeHoliday": ("market_hours", "holidays", ("NYSE",), "holidays-by-exchange", HOLIDAY,
                        {"exchange": "NYSE", "date": D(2024, 11, 29), "name": "Day after Thanksgiving",
                         "is_closed": False, "adj_open_time": None, "adj_close_time": "13:00"}),
}
MODULES = {name: market_mod for name in ("MarketMover", "SectorPerformance", "IndustryPerformance", "SectorPe",
                                          "IndustryPe")}
MODULES.update(ExchangeMarketHours=hours_mod, ExchangeHoliday=hours_mod)


def call_sample(server, client, name, body):
    ns, method, args, path, _, _ = SAMPLES[name]
    server.reply(PREFIX + path, body if isinstance(body, (str, bytes)) else json.dumps(body))
    return getattr(getattr(client, ns), method)(*args)


def decoding(name):
    ns, method, args, path, element, expected = SAMPLES[name]
    shuffled = dict(reversed(list(element.items())), extra={"nested": [1, {"x": None}]})
    values = list(element.values())
    return domains.Reply(call(ns, method, *args), path, [element, shuffled, values], getattr(MODULES[name], name),
                         expected, broken=[values[:-1], values + [1]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


def test_movers_and_hours_share_their_record(server, client):
    for path, fetch in (("biggest-losers", client.market.biggest_losers), ("most-actives", client.market.most_actives)):
        server.reply(PREFIX + path, [MOVER, MOVER, dict(MOVER, price=1)])
        rows = fetch()
        assert [type(r) for r in rows] == [market_mod.MarketMover] * 3 and rows[0] != rows[2]
    server.reply(PREFIX + "exchange-market-hours", [HOURS])
    assert type(client.market_hours.exchange("NYSE")[0]) is hours_mod.ExchangeMarketHours
    assert repr(call_sample(server, client, "SectorPerformance", [SECTOR | {"sector": "Energy"}])[0]) == (
        "SectorPerformance(date=datetime.date(2024, 2, 29), sector='Energy', exchange='NYSE', average_change=-0.25)")


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("MarketMover", {"exchange": DROP}),
    ("MarketMover", {"exchange": None}),
    ("MarketMover", {"exchange": "  "}),
    ("MarketMover", {"price": "227.5"}),
    ("MarketMover", {"price": True}),
    ("MarketMover", {"symbol": ""}),
    ("MarketMover", {"symbol": "A,B"}),
    ("MarketMover", {"name": None}),
    ("SectorPerformance", {"averageChange": DROP, "AverageChange": 1}),
    ("SectorPerformance", {"averageChange": "2.0"}),
    ("SectorPerformance", {"averageChange": Raw("1e400")}),
    ("SectorPerformance", {"sector": "\t"}),
    ("SectorPerformance", {"sector": "Energy\tServices"}),
    ("SectorPerformance", {"date": "2024-2-5"}),
    ("SectorPerformance", {"date": "2024-02-30"}),
    ("IndustryPerformance", {"industry": ""}),
    ("SectorPe", {"pe": DROP}),
    ("IndustryPe", {"pe": None}),
    ("ExchangeMarketHours", {"isMarketOpen": "true"}),
    ("ExchangeMarketHours", {"isMarketOpen": 1}),
    ("ExchangeMarketHours", {"openingHour": 930}),
    ("ExchangeMarketHours", {"exchange": "NY\tSE"}),
    ("ExchangeHoliday", {"adjOpenTime": DROP}),
    ("ExchangeHoliday", {"adjCloseTime": DROP}),
    ("ExchangeHoliday", {"isClosed": None}),
    ("ExchangeHoliday", {"date": "2024-11-29T00:00:00Z"}),
    ("ExchangeHoliday", {"exchange": " "}),
]


def refused(name, changes):
    ns, method, args, path, element, _ = SAMPLES[name]
    return domains.Refused(call(ns, method, *args), path, good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_repeated_key_fails_even_with_equal_values(server, client):
    body = json.dumps([MOVER])[:-2] + ', "price": 227.5}]'
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "MarketMover", body)


def test_holiday_adjusted_times_are_raw_json(server, client):
    body = """[
      {"exchange":"NYSE","date":"2024-11-29","name":"","isClosed":false,"adjOpenTime":null,"adjCloseTime":null},
      {"exchange":"NYSE","date":"2024-11-29","name":"","isClosed":false,
       "adjOpenTime":{"b":1,"a":[true,null]},"adjCloseTime":9.50},
      {"exchange":"NYSE","date":"2024-11-29","name":"","isClosed":true,
       "adjOpenTime":123456789012345678901234567890,"adjCloseTime":1e400}
    ]"""
    server.reply(PREFIX + "holidays-by-exchange", body)
    nulls, shaped, wide = client.market_hours.holidays("NYSE")
    assert (nulls.adj_open_time, nulls.adj_close_time) == (None, None)
    assert nulls.__getnewargs_ex__()[1]["adj_open_time"] is None
    assert list(shaped.adj_open_time) == ["a", "b"] and shaped.adj_open_time == {"a": [True, None], "b": 1}
    assert type(shaped.adj_close_time) is float and shaped.adj_close_time == 9.5
    kwargs = shaped.__getnewargs_ex__()[1]
    assert (kwargs["adj_open_time"], kwargs["adj_close_time"]) == ('{"a":[true,null],"b":1}', "9.50")
    assert hours_mod.ExchangeHoliday(**kwargs) == shaped
    assert wide.adj_open_time == 123456789012345678901234567890
    assert wide == pickle.loads(pickle.dumps(wide))
    with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
        wide.adj_close_time


def holiday(**overrides):
    kwargs = dict(exchange="", date=D(2024, 11, 29), name="", is_closed=True, adj_open_time=None,
                  adj_close_time=None)
    kwargs.update(overrides)
    return hours_mod.ExchangeHoliday(**kwargs)


def test_holiday_constructor_takes_json_text():
    null = holiday(adj_open_time="null")
    assert null.adj_open_time is None and null != holiday() and null == holiday(adj_open_time=" null ")
    for obj in (null, holiday()):
        assert pickle.loads(pickle.dumps(obj)) == obj
    assert null.__getnewargs_ex__()[1]["adj_open_time"] == "null"
    assert holiday(adj_open_time="1") != holiday(adj_open_time="1.0")
    assert holiday(adj_open_time="1").adj_open_time == holiday(adj_open_time="1.0").adj_open_time
    for text in ["", "1 2", "{", "abc"]:
        with pytest.raises(ValueError, match="^invalid JSON for field `adj_open_time`: "):
            holiday(adj_open_time=text)
    with pytest.raises(ValueError, match="^invalid JSON for field `adj_open_time`: "):
        holiday(adj_open_time="{", adj_close_time="[")
    with pytest.raises(ValueError, match="^invalid JSON for field `adj_close_time`: "):
        holiday(adj_close_time="[")
    for bad in ({"adj_open_time": {}}, {"is_closed": 1}, {"date": "2024-11-29"}):
        with pytest.raises(TypeError):
            holiday(**bad)


# ---- arguments ------------------------------------------------------------------------------

# (namespace, method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("market", "sector_performance_snapshot", ("2024-1-5",), {}, "date: value must be a valid YYYY-MM-DD date"),
    ("market", "sector_pe_snapshot", ("2024-02-30",), {}, "date: value must be a valid YYYY-MM-DD date"),
    ("market", "sector_pe_snapshot", ("05-01-2024",), {}, "date: value must be a valid YYYY-MM-DD date"),
    ("market", "industry_pe_snapshot", (" 2024-01-05",), {}, "date: value must be a valid YYYY-MM-DD date"),
    ("market", "sector_performance_snapshot", ("x",), {"exchange": ""}, "date: value must be a valid YYYY-MM-DD date"),
    ("market", "sector_performance_snapshot", ("2024-01-05",), {"exchange": "", "sector": ""},
     "exchange: value must not be empty or whitespace-only"),
    ("market", "sector_performance_snapshot", ("2024-01-05",), {"sector": "   "},
     "sector: value must not be empty or whitespace-only"),
    ("market", "industry_performance_snapshot", ("2024-01-05",), {"exchange": "NYSE\n"},
     "exchange: value must not contain control characters"),
    ("market", "industry_pe_snapshot", ("2024-01-05",), {"industry": "Banks\x85"},
     "industry: value must not contain control characters"),
    ("market", "historical_sector_pe", ("  ",), {}, "sector: value must not be empty or whitespace-only"),
    ("market", "historical_sector_pe", ("Energy",), {"from_": "2024-1-5", "exchange": ""},
     "from_: value must be a valid YYYY-MM-DD date"),
    ("market", "historical_industry_pe", ("Banks",), {"from_": "2024-1-5", "exchange": ""},
     "exchange: value must not be empty or whitespace-only"),
    ("market", "historical_sector_performance", ("Energy",), {"to": "2024-02-30"},
     "to: value must be a valid YYYY-MM-DD date"),
    ("market", "historical_industry_performance", ("",), {"from_": "x"},
     "industry: value must not be empty or whitespace-only"),
    ("market_hours", "exchange", ("",), {"timestamp": ""}, "exchange: value must not be empty or whitespace-only"),
    ("market_hours", "exchange", ("NYSE",), {"timestamp": "\n"},
     "timestamp: value must not be empty or whitespace-only"),
    ("market_hours", "all_exchanges", (), {"timestamp": "2024-01-05\n"},
     "timestamp: value must not contain control characters"),
    ("market_hours", "holidays", ("NYSE",), {"from_": " 2024-01-05"}, "from_: value must be a valid YYYY-MM-DD date"),
    ("market_hours", "holidays", ("NYSE",), {"to": "2024-02-30"}, "to: value must be a valid YYYY-MM-DD date"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,args,kwargs,message", REFUSED,
    lambda ns, method, args, kwargs, message: domains.Refusal(call(ns, method, *args, **kwargs), message))


# (namespace, method, args, kwargs, parameter named by the note, or None) refused with TypeError,
# ahead of any value check.
BINDING = [
    ("market", "most_actives", (1,), {}, None),
    ("market", "biggest_gainers", (), {"limit": 1}, None),
    ("market", "sector_pe_snapshot", (None,), {}, "date"),
    ("market", "sector_pe_snapshot", (20240105,), {}, "date"),
    ("market", "sector_pe_snapshot", ("2024-01-05", "NYSE"), {}, None),
    ("market", "industry_performance_snapshot", ("2024-01-05",), {"sector": "Energy"}, None),
    ("market", "industry_pe_snapshot", ("2024-13-01",), {"industry": 5}, "industry"),
    ("market", "historical_sector_performance", ("",), {"to": 5}, "to"),
    ("market", "historical_sector_pe", ("Energy",), {"from": "2024-01-01"}, None),
    ("market", "historical_industry_performance", ("Banks", "NYSE"), {}, None),
    ("market", "historical_industry_pe", (None,), {}, "industry"),
    ("market_hours", "exchange", ("",), {"timestamp": 5}, "timestamp"),
    ("market_hours", "exchange", ("NYSE",), {"timestamp": DT(2024, 1, 5)}, "timestamp"),
    ("market_hours", "exchange", ("NYSE", "x"), {}, None),
    ("market_hours", "all_exchanges", ("x",), {}, None),
    ("market_hours", "holidays", ("",), {"to": 5}, "to"),
    ("market_hours", "holidays", ("NYSE",), {"from": "2024-01-01"}, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,param", BINDING,
    lambda ns, method, args, kwargs, param: domains.Binding(call(ns, method, *args, **kwargs), note=param))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Timestamp", call("market_hours", "all_exchanges", timestamp="x")),
                 ("FROM", call("market", "historical_sector_pe", "Energy", from_="2024-01-01"))],
        sent=[("Timestamp", call("market_hours", "all_exchanges"), "all-exchange-market-hours", [("Timestamp", "secret")]),
              ("symbol", call("market", "biggest_gainers"), "biggest-gainers", [("symbol", "secret")])]))


# ---- models and classes ---------------------------------------------------------------------

def test_model_constructors_convert_without_validating():
    mover = market_mod.MarketMover(symbol="", price=1, name="", change=0, changes_percentage=False, exchange="")
    assert mover.to_dict() == {"symbol": "", "price": 1.0, "name": "", "change": 0.0, "changes_percentage": 0.0,
                               "exchange": ""}
    assert type(mover.price) is float
    pe = market_mod.SectorPe(date=DT(2024, 3, 1, 12), sector="", exchange="\t", pe=1)
    assert (pe.date, pe.pe) == (D(2024, 3, 1), 1.0) and type(pe.date) is D
    with pytest.raises(TypeError):
        market_mod.SectorPe(date="2024-03-01", sector="", exchange="", pe=1)
    with pytest.raises(OverflowError):
        market_mod.SectorPe(date=D(2024, 3, 1), sector="", exchange="", pe=10**400)
    same = dict(date=D(2024, 3, 1), exchange="NYSE", pe=1.0)
    assert market_mod.SectorPe(sector="Energy", **same) != market_mod.IndustryPe(industry="Energy", **same)
    hours = hours_mod.ExchangeMarketHours(exchange="", name="x", opening_hour="any", closing_hour="",
                                          timezone="?", is_market_open=True)
    assert repr(hours) == ("ExchangeMarketHours(exchange='', name='x', opening_hour='any', closing_hour='', "
                           "timezone='?', is_market_open=True)")


MARKET_SIGNATURES = {
    "sector_performance_snapshot": "($self, date, *, exchange=None, sector=None)",
    "industry_performance_snapshot": "($self, date, *, exchange=None, industry=None)",
    "sector_pe_snapshot": "($self, date, *, exchange=None, sector=None)",
    "industry_pe_snapshot": "($self, date, *, exchange=None, industry=None)",
    "historical_sector_performance": "($self, sector, *, from_=None, exchange=None, to=None)",
    "historical_industry_performance": "($self, industry, *, exchange=None, from_=None, to=None)",
    "historical_sector_pe": "($self, sector, *, from_=None, exchange=None, to=None)",
    "historical_industry_pe": "($self, industry, *, exchange=None, from_=None, to=None)",
    "biggest_gainers": "($self)",
    "biggest_losers": "($self)",
    "most_actives": "($self)",
}
HOURS_SIGNATURES = {
    "exchange": "($self, exchange, *, timestamp=None)",
    "holidays": "($self, exchange, *, from_=None, to=None)",
    "all_exchanges": "($self, *, timestamp=None)",
}


MODULES_ROWS = [
    (market_mod, ["IndustryPe", "IndustryPerformance", "MarketMover", "SectorPe", "SectorPerformance"],
     "MarketNamespace", "market", "Market endpoints for a single client, exposed as `client.market`.",
     MARKET_SIGNATURES),
    (hours_mod, ["ExchangeHoliday", "ExchangeMarketHours"], "MarketHoursNamespace", "market_hours",
     "Market hours endpoints for a single client, exposed as `client.market_hours`.", HOURS_SIGNATURES),
]


# method docstrings as the service documents them, per namespace
DOCS = {
    "market": {"most_actives": "Retrieves the US-only list of most actively traded stocks.",
               "historical_sector_pe": "Retrieves worldwide historical sector P/E ratios."},
    "market_hours": {"all_exchanges": "Retrieves trading hours for all exchanges."},
}


def module_case(module, models, ns_name, attr, doc, signatures):
    return domains.Module(module, models + [ns_name], ns_name, attr, doc, signatures, docs=DOCS[attr])


test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "module,models,ns_name,attr,doc,signatures", MODULES_ROWS, module_case)
test_namespace_class = domains.behaviour(domains.namespace_class, "module,models,ns_name,attr,doc,signatures", MODULES_ROWS, module_case)
