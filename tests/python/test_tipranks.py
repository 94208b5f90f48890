"""client.tipranks: requests, replies decoded into the TipRanks models (exact numbers, nested count
groups, null-allowed members), constructors and argument refusals."""

import datetime as dt
import decimal
import json
import pickle

import pytest

from quarn._native import tipranks as tr
import domains
from quarn._native.errors import QuarnDecodeError

D = dt.date
NS = "tipranks"
P = "/stable/"
MAX = 18446744073709551615
BIG = 123456789012345678901234567890

# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("search_ratings", (), {}, "tipranks-search", []),
    ("search_ratings", (), {"page": 2, "limit": 10, "from_": "2024-01-01", "symbol": "ABC"}, "tipranks-search",
     [("symbol", "ABC"), ("from", "2024-01-01"), ("limit", "10"), ("page", "2")]),
    ("search_ratings", (), {"nonadjusted": False, "page": 0, "to": D(2024, 6, 28), "symbol": " aapl ",
                            "expert_uid": "e 1,2"}, "tipranks-search",
     [("expertUID", "e 1,2"), ("symbol", " aapl "), ("to", "2024-06-28"), ("page", "0"), ("nonadjusted", "false")]),
    ("point_in_time_ratings_by_symbol", ("AAPL",), {"nonadjusted": True, "page": 0, "limit": 0,
                                                    "date": D(2024, 1, 5)}, "tipranks-pit-symbol",
     [("symbol", "AAPL"), ("date", "2024-01-05"), ("limit", "0"), ("page", "0"), ("nonadjusted", "true")]),
    ("point_in_time_ratings_by_symbol", (), {"symbol": "AAPL", "date": None, "nonadjusted": None},
     "tipranks-pit-symbol", [("symbol", "AAPL")]),
    ("point_in_time_ratings_by_analyst", (), {}, "tipranks-pit-analyst", []),
    ("point_in_time_ratings_by_analyst", (), {"limit": 4294967295, "date": "2024-01-05", "analyst_name": "Jane Doe",
                                              "expert_uid": "e1"}, "tipranks-pit-analyst",
     [("expertUID", "e1"), ("analystName", "Jane Doe"), ("date", "2024-01-05"), ("limit", "4294967295")]),
    ("symbol_summary", ("AAPL",), {"to": "2024-06-28"}, "tipranks-symbol-summary",
     [("symbol", "AAPL"), ("to", "2024-06-28")]),
    ("analyst_summary", ("e1,b",), {"to": D(2024, 1, 1), "from_": dt.datetime(2024, 1, 5, 13, 30)},
     "tipranks-analyst-summary", [("expertUID", "e1,b"), ("from", "2024-01-05"), ("to", "2024-01-01")]),
    ("firm_summary", (), {"firm_name": "Alpha & Beta=1"}, "tipranks-firm-summary", [("firmName", "Alpha & Beta=1")]),
    ("analysts", (), {}, "tipranks-analysts", []),
    ("analysts", (), {"analyst_name": "Gamma", "firm_name": "Alpha Beta", "limit": 50, "page": 1},
     "tipranks-analysts", [("page", "1"), ("limit", "50"), ("firmName", "Alpha Beta"), ("analystName", "Gamma")]),
]
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    lambda method, args, kwargs, path, pairs: domains.Request(domains.Call(NS, method, *args, **kwargs), path, pairs))


def test_values_are_form_encoded_as_given(server, client):
    server.reply(P + "tipranks-analysts", [])
    client.tipranks.analysts(page=1, limit=50, firm_name="Alpha Beta", analyst_name="Gamma")
    assert server.last().target == P + "tipranks-analysts?page=1&limit=50&firmName=Alpha+Beta&analystName=Gamma"
    server.reply(P + "tipranks-firm-summary", [])
    client.tipranks.firm_summary(" A&B=1 ")
    assert server.last().target == P + "tipranks-firm-summary?firmName=+A%26B%3D1+"


# ---- replies --------------------------------------------------------------------------------

RAW = {}


def raw(text):
    """A JSON number written exactly as `text` in the reply."""
    marker = f"@raw{len(RAW)}@"
    RAW[marker] = text
    return marker


def dumps(value):
    text = json.dumps(value)
    for marker, number in RAW.items():
        text = text.replace(json.dumps(marker), number)
    return text


RECOMMENDATIONS = tr.TipRanksRecommendationCounts(buy=6, hold=3, sell=1)
ACTIONS = tr.TipRanksAnalystActionCounts(initiated=1, maintained=2, upgraded=3, downgraded=0, reiterated=4,
                                         resumed=0)

# One body for the three summaries: each reads its own subject key and ignores the other two.
SUMMARY = {
    "symbol": "AAPL", "expertUID": "e1,b", "firmName": "", "from": "2024-01-02", "to": "2024-06-28",
    "totalRecommendations": 10, "distinctSymbols": 0, "distinctAnalysts": MAX, "validPriceTargets": 7,
    "recommendations": {"sell": 1, "buy": 6, "hold": 3}, "analystAction": [1, 2, 3, 0, 4, 0],
    "analystActions": {"initiated": 9}, "comparedPriceTargets": 5, "beats": 3, "misses": 2,
    "averageReturn": raw("12.50"), "topReturn": raw(str(BIG)), "worstReturn": raw("-0"),
}
SUMMARY_TAIL = {
    "from_": D(2024, 1, 2), "to": D(2024, 6, 28), "total_recommendations": 10, "distinct_symbols": 0,
    "distinct_analysts": MAX, "valid_price_targets": 7, "recommendations": RECOMMENDATIONS,
    "analyst_action": ACTIONS, "compared_price_targets": 5, "beats": 3, "misses": 2, "average_return": 12.5,
    "top_return": BIG, "worst_return": 0,
}
SUMMARY_TAIL_KEYS = ["from", "to", "totalRecommendations", "distinctSymbols", "distinctAnalysts",
                     "validPriceTargets", "recommendations", "analystAction", "comparedPriceTargets", "beats",
                     "misses", "averageReturn", "topReturn", "worstReturn"]

SEARCH = {
    "symbol": "AAPL", "date": "2024-05-01T15:30:00.5+02:00", "recommendationDate": "2024-05-01",
    "expertUID": "abc", "analystName": "", "firmName": "Example Capital", "recommendation": "Buy",
    "analystAction": "Upgraded", "articleTitle": "t", "articleSite": "s", "priceTarget": raw("1E2"),
    "priceTargetCurrency": " USD ", "url": "https://example.test/a", "stockReturn": 5, "beatTarget": True,
}
POINT = {
    "symbol": "AAPL", "date": "2024-05-01T00:00:00Z", "expertUID": "abc", "expertUid": "ignored",
    "analystName": "Jane", "stockSuccessRate": raw("0.50"), "firmName": "Example Capital",
    "lastRecommendation": "Hold", "lastRecommendationDate": "2024-04-30", "articleTitle": "",
    "articleSite": "site", "priceTarget": 250, "priceTargetCurrency": "USD", "url": "u",
    "lastAnalystAction": "maintained", "stockReturn": raw("1E5"), "beatTarget": False, "recommendation": "x",
}
PROFILE = {
    "expertUID": "e1", "analystName": "n", "firmName": "f", "successRate": 0.62, "excessReturn": 12,
    "totalRecommendations": 40, "goodRecommendations": 25, "analystRank": 7, "numOfStars": 4,
}

# Per model: the method returning it, its arguments, a reply element, the element's JSON keys in
# declaration order and the expected attribute values.
SAMPLES = {
    "TipRanksSymbolSummary": ("symbol_summary", ("AAPL",), SUMMARY, ["symbol"] + SUMMARY_TAIL_KEYS,
                              {"symbol": "AAPL", **SUMMARY_TAIL}),
    "TipRanksAnalystSummary": ("analyst_summary", ("e1",), SUMMARY, ["expertUID"] + SUMMARY_TAIL_KEYS,
                               {"expert_uid": "e1,b", **SUMMARY_TAIL}),
    "TipRanksFirmSummary": ("firm_summary", ("F",), SUMMARY, ["firmName"] + SUMMARY_TAIL_KEYS,
                            {"firm_name": "", **SUMMARY_TAIL}),
    "TipRanksRatingSearchResult": (
        "search_ratings", (), SEARCH, list(SEARCH)[:13],
        {"symbol": "AAPL", "date": "2024-05-01T15:30:00.5+02:00", "recommendation_date": D(2024, 5, 1),
         "expert_uid": "abc", "analyst_name": "", "firm_name": "Example Capital", "recommendation": "Buy",
         "analyst_action": "Upgraded", "article_title": "t", "article_site": "s", "price_target": 100.0,
         "price_target_currency": " USD ", "url": "https://example.test/a"}),
    "TipRanksPointInTimeRating": (
        "point_in_time_ratings_by_symbol", ("AAPL",), POINT, [k for k in POINT if k not in ("expertUid",
                                                                                             "recommendation")],
        {"symbol": "AAPL", "date": "2024-05-01T00:00:00Z", "expert_uid": "abc", "analyst_name": "Jane",
         "stock_success_rate": 0.5, "firm_name": "Example Capital", "last_recommendation": "Hold",
         "last_recommendation_date": D(2024, 4, 30), "article_title": "", "article_site": "site",
         "price_target": 250, "price_target_currency": "USD", "url": "u", "last_analyst_action": "maintained",
         "stock_return": 100000.0, "beat_target": False}),
    "TipRanksAnalystProfile": (
        "analysts", (), PROFILE, list(PROFILE),
        {"expert_uid": "e1", "analyst_name": "n", "firm_name": "f", "success_rate": 0.62, "excess_return": 12,
         "total_recommendations": 40, "good_recommendations": 25, "analyst_rank": 7, "num_of_stars": 4}),
}
MODEL_NAMES = sorted(SAMPLES)


def call(server, client, name, body):
    method, args, *_ = SAMPLES[name]
    server.reply(P + PATHS[method], body if isinstance(body, str) else dumps(body))
    return getattr(client.tipranks, method)(*args)


def decoding(name):
    method, args, element, keys, expected = SAMPLES[name]
    assert len(keys) == len(expected)
    values = [element[k] for k in keys]
    return domains.Reply(domains.Call(NS, method, *args), PATHS[method],
                         [element, dict(reversed(list(element.items()))), values], getattr(tr, name), None,
                         attributes=expected, broken=[values[:-1], values + [values[0]]], encode=dumps)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


def test_summary_to_dict_nests_the_count_groups(server, client):
    (summary,) = call(server, client, "TipRanksFirmSummary", [SUMMARY])
    d = summary.to_dict()
    assert list(d) == list(tr.TipRanksFirmSummary.__match_args__)
    assert d["recommendations"] == {"buy": 6, "hold": 3, "sell": 1}
    assert d["analyst_action"] == ACTIONS.to_dict()
    assert summary.recommendations is not summary.recommendations
    assert repr(summary.recommendations) == "TipRanksRecommendationCounts(buy=6, hold=3, sell=1)"
    # The dict form holds plain dicts, which the constructor refuses; the pickling keywords rebuild.
    with pytest.raises(TypeError):
        tr.TipRanksFirmSummary(**d)
    assert tr.TipRanksFirmSummary(**summary.__getnewargs_ex__()[1]) == summary
    with pytest.raises(TypeError):
        tr.TipRanksFirmSummary(**{**summary.__getnewargs_ex__()[1], "recommendations": ACTIONS})


def test_point_in_time_nulls_are_not_missing_keys(server, client):
    nulls = {**POINT, "priceTarget": None, "priceTargetCurrency": None, "stockReturn": None, "beatTarget": None}
    (row,) = call(server, client, "TipRanksPointInTimeRating", [nulls])
    assert (row.price_target, row.price_target_currency, row.stock_return, row.beat_target) == (None,) * 4
    assert row.to_dict()["beat_target"] is None and "beat_target=None" in repr(row)
    for key in ("priceTarget", "priceTargetCurrency", "stockReturn", "beatTarget"):
        with pytest.raises(QuarnDecodeError):
            call(server, client, "TipRanksPointInTimeRating", [{k: v for k, v in nulls.items() if k != key}])


def test_number_beyond_float_range_fails_only_on_reading(server, client):
    body = [{**SUMMARY, "averageReturn": raw("1e400")}]
    a, = call(server, client, "TipRanksSymbolSummary", body)
    b, = call(server, client, "TipRanksSymbolSummary", body)
    assert a == b and a.top_return == BIG
    message = "^JSON number is not representable as a Python int or float: 1e\\+400$"
    for read in (lambda: a.average_return, a.to_dict, lambda: repr(a), lambda: pickle.dumps(a)):
        with pytest.raises(ValueError, match=message):
            read()


@pytest.mark.parametrize("name, key, text, attr, held", [
    ("TipRanksPointInTimeRating", "priceTarget", "1E400", "price_target", "1e+400"),
    ("TipRanksPointInTimeRating", "stockReturn", "-1E+400", "stock_return", "-1e+400"),
    ("TipRanksAnalystProfile", "successRate", "2e400", "success_rate", "2e+400"),
])
def test_unreadable_number_is_named_with_a_signed_exponent(server, client, name, key, text, attr, held):
    element = {**SAMPLES[name][2], key: raw(text)}
    a, = call(server, client, name, [element])
    b, = call(server, client, name, [element])
    assert a == b
    with pytest.raises(ValueError) as info:
        getattr(a, attr)
    assert str(info.value) == "JSON number is not representable as a Python int or float: " + held


# (model, member text in the sample's JSON, its replacement) that the reader must refuse.
BAD_MEMBERS = [
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": -1'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": -0'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": 3.0'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": 1e2'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": "3"'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": 18446744073709551616'),
    ("TipRanksSymbolSummary", '"beats": 3', '"beats": 3, "beats": 3'),
    ("TipRanksSymbolSummary", '"averageReturn": 12.50', '"averageReturn": "12.50"'),
    ("TipRanksSymbolSummary", '"averageReturn": 12.50', '"averageReturn": null'),
    ("TipRanksSymbolSummary", '"symbol": "AAPL"', '"symbol": "AAPL,MSFT"'),
    ("TipRanksSymbolSummary", '"symbol": "AAPL"', '"Symbol": "AAPL"'),
    ("TipRanksSymbolSummary", '"from": "2024-01-02"', '"from": "2024-02-30"'),
    ("TipRanksSymbolSummary", '"from": "2024-01-02"', '"from": "2024-1-02"'),
    ("TipRanksSymbolSummary", '"buy": 6', '"buy": 6.5'),
    ("TipRanksSymbolSummary", '"analystAction": [1, 2, 3, 0, 4, 0]', '"analystAction": [1, 2, 3, 0, 4]'),
    ("TipRanksSymbolSummary", '"analystAction": [1, 2, 3, 0, 4, 0]', '"analystActions": [1, 2, 3, 0, 4, 0]'),
    ("TipRanksAnalystSummary", '"expertUID": "e1,b"', '"expertUID": "   "'),
    ("TipRanksAnalystSummary", '"expertUID": "e1,b"', '"expertUid": "e1,b"'),
    ("TipRanksFirmSummary", '"firmName": ""', '"firmName": null'),
    ("TipRanksRatingSearchResult", '"priceTarget": 1E2', '"priceTarget": null'),
    ("TipRanksRatingSearchResult", '"priceTargetCurrency": " USD "', '"priceTargetCurrency": null'),
    ("TipRanksRatingSearchResult", '"priceTargetCurrency": " USD "', '"priceTargetCurrency": ""'),
    ("TipRanksRatingSearchResult", '"recommendationDate": "2024-05-01"', '"recommendationDate": "2024-5-01"'),
    ("TipRanksRatingSearchResult", '"date": "2024-05-01T15:30:00.5+02:00"', '"date": "2024-05-01"'),
    ("TipRanksPointInTimeRating", '"beatTarget": false', '"beatTarget": "true"'),
    ("TipRanksPointInTimeRating", '"beatTarget": false', '"beatTarget": 0'),
    ("TipRanksPointInTimeRating", '"beatTarget": false', '"beatTarget": nul'),
    ("TipRanksPointInTimeRating", '"priceTargetCurrency": "USD"', '"priceTargetCurrency": ""'),
    ("TipRanksPointInTimeRating", '"priceTargetCurrency": "USD"', '"priceTargetCurrency": "\\t"'),
    ("TipRanksPointInTimeRating", '"priceTargetCurrency": "USD"', '"priceTargetCurrency": "USD\\n"'),
    ("TipRanksPointInTimeRating", '"priceTarget": 250', '"priceTarget": "250"'),
    ("TipRanksPointInTimeRating", '"expertUID": "abc"', '"expertUid": "abc"'),
    ("TipRanksPointInTimeRating", '"url": "u"', '"url": "u", "url": "u"'),
    ("TipRanksAnalystProfile", '"totalRecommendations": 40', '"totalRecommendations": 2.0'),
    ("TipRanksAnalystProfile", '"successRate": 0.62', '"successRate": "0.62"'),
]


def refused(name, old, new):
    method, args, good = SAMPLES[name][0], SAMPLES[name][1], dumps(SAMPLES[name][2])
    assert good.count(old) == 1
    return domains.Refused(domains.Call(NS, method, *args), PATHS[method], "[" + good + "," + good.replace(old, new) + "]")


test_refused_member_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,old,new", BAD_MEMBERS, refused)


def test_both_point_in_time_endpoints_name_their_own_endpoint(server, client):
    for method, args in [("point_in_time_ratings_by_symbol", ("AAPL",)), ("point_in_time_ratings_by_analyst", ())]:
        server.reply(P + PATHS[method], "{}")
        with pytest.raises(QuarnDecodeError) as info:
            getattr(client.tipranks, method)(*args)
        assert info.value.endpoint == PATHS[method]


# ---- constructors ---------------------------------------------------------------------------

PROFILE_ARGS = SAMPLES["TipRanksAnalystProfile"][4]


def profile(**changes):
    return tr.TipRanksAnalystProfile(**{**PROFILE_ARGS, **changes})


@pytest.mark.parametrize("value,error,message", [
    (True, TypeError, "expected int or float, got bool"),
    ("1.5", TypeError, "expected int or float, got str"),
    (None, TypeError, "expected int or float, got NoneType"),
    (decimal.Decimal("1.5"), TypeError, "expected int or float, got Decimal"),
    (float("nan"), ValueError, "expected a finite float"),
    (float("-inf"), ValueError, "expected a finite float"),
])
def test_number_argument_refusals(value, error, message):
    with pytest.raises(error) as info:
        profile(success_rate=value)
    assert str(info.value) == message


@pytest.mark.parametrize("name, numbers, other", [
    ("TipRanksAnalystProfile", {"success_rate": "x"}, {"total_recommendations": 1.5}),
    ("TipRanksPointInTimeRating", {"stock_success_rate": None, "price_target": True}, {"beat_target": 1}),
    ("TipRanksSymbolSummary", {"average_return": "x"}, {"recommendations": {"buy": 1}}),
    ("TipRanksRatingSearchResult", {"price_target": None}, {"price_target_currency": None}),
])
def test_numbers_are_converted_after_every_other_argument(name, numbers, other):
    cls, base = getattr(tr, name), SAMPLES[name][4]
    ((wrong, _),) = other.items()
    with pytest.raises(TypeError) as info:
        cls(**{**base, **numbers, **other})
    assert info.value.__notes__ == [f"while processing '{wrong}'"]
    # On its own the number's error is the one raised, naming no parameter.
    with pytest.raises(TypeError, match="^expected int or float, got ") as info:
        cls(**{**base, **numbers})
    assert not hasattr(info.value, "__notes__")


def test_constructed_numbers_keep_their_kind():
    assert profile(success_rate=10) != profile(success_rate=10.0)
    assert "success_rate=10," in repr(profile(success_rate=10))
    assert "success_rate=10.0," in repr(profile(success_rate=10.0))
    assert profile(success_rate=BIG).success_rate == BIG
    assert type(profile(success_rate=-0).success_rate) is int
    assert profile(success_rate=0.62) == profile(success_rate=0.62)
    assert repr(profile()) == (
        "TipRanksAnalystProfile(expert_uid='e1', analyst_name='n', firm_name='f', success_rate=0.62, "
        "excess_return=12, total_recommendations=40, good_recommendations=25, analyst_rank=7, num_of_stars=4)")
    with pytest.raises(OverflowError):
        profile(num_of_stars=-1)
    with pytest.raises(OverflowError):
        profile(analyst_rank=MAX + 1)


def test_service_numbers_equal_their_canonical_constructed_form(server, client):
    (summary,) = call(server, client, "TipRanksSymbolSummary", [SUMMARY])
    kwargs = summary.__getnewargs_ex__()[1]
    assert tr.TipRanksSymbolSummary(**{**kwargs, "average_return": 12.5}) == summary
    assert tr.TipRanksSymbolSummary(**{**kwargs, "worst_return": 0.0}) != summary
    (found,) = call(server, client, "TipRanksRatingSearchResult", [SEARCH])
    kwargs = found.__getnewargs_ex__()[1]
    assert tr.TipRanksRatingSearchResult(**{**kwargs, "price_target": 100.0}) == found
    assert tr.TipRanksRatingSearchResult(**{**kwargs, "price_target": 100}) != found
    with pytest.raises(TypeError, match="^expected int or float, got NoneType$"):
        tr.TipRanksRatingSearchResult(**{**kwargs, "price_target": None})
    with pytest.raises(TypeError):
        tr.TipRanksRatingSearchResult(**{**kwargs, "price_target_currency": None})


def test_point_in_time_optional_values():
    base = dict(SAMPLES["TipRanksPointInTimeRating"][4])
    rows = [tr.TipRanksPointInTimeRating(**{**base, "beat_target": flag, "price_target": None,
                                             "price_target_currency": None, "stock_return": None})
            for flag in (None, True, False)]
    assert [r.beat_target for r in rows] == [None, True, False]
    assert rows[0] != rows[2] and rows[1] != rows[2]
    assert rows[0].price_target is None and rows[0].to_dict()["stock_return"] is None
    assert all(pickle.loads(pickle.dumps(r)) == r for r in rows)
    assert tr.TipRanksPointInTimeRating(**{**base, "date": ""}).date == ""
    with pytest.raises(TypeError, match="^expected int or float, got NoneType$"):
        tr.TipRanksPointInTimeRating(**{**base, "stock_success_rate": None})
    with pytest.raises(TypeError):
        tr.TipRanksPointInTimeRating(**{**base, "beat_target": 1})
    with pytest.raises(TypeError):
        tr.TipRanksPointInTimeRating(**{k: v for k, v in base.items() if k != "beat_target"})


# ---- arguments ------------------------------------------------------------------------------

RANGE = "must be an integer from 0 through 4294967295"
BAD_DATE = "value must be a valid YYYY-MM-DD date"

# (method, args, kwargs, message) refused with QuarnValidationError before any request.
REFUSED = [
    ("search_ratings", (), {"symbol": "AAPL,MSFT"}, "symbol: ticker must not contain a comma"),
    ("search_ratings", (), {"expert_uid": "", "limit": -1}, "expert_uid: value must not be empty or whitespace-only"),
    ("search_ratings", (), {"to": "2024-02-30", "limit": -1}, "to: " + BAD_DATE),
    ("search_ratings", (), {"limit": -1, "page": 4294967296}, "limit: " + RANGE),
    ("analyst_summary", ("   ",), {}, "expert_uid: value must not be empty or whitespace-only"),
    ("firm_summary", ("A\tB",), {}, "firm_name: value must not contain control characters"),
    ("firm_summary", ("\t",), {}, "firm_name: value must not be empty or whitespace-only"),
    ("symbol_summary", ("AAPL",), {"from_": "2024-1-5"}, "from_: " + BAD_DATE),
    ("symbol_summary", ("AAPL",), {"from_": " 2024-01-05"}, "from_: " + BAD_DATE),
    ("point_in_time_ratings_by_symbol", ("AAPL",), {"date": "2024-01-05T00:00:00"}, "date: " + BAD_DATE),
    ("point_in_time_ratings_by_analyst", (), {"analyst_name": " "}, "analyst_name: value must not be empty or "
                                                                    "whitespace-only"),
    ("analysts", (), {"page": -1, "firm_name": ""}, "page: " + RANGE),
    ("analysts", (), {"limit": 4294967296}, "limit: " + RANGE),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    lambda method, args, kwargs, message: domains.Refusal(domains.Call(NS, method, *args, **kwargs), message))


# (method, args, kwargs, exception) raised by the binding layer, before any value is checked.
BINDING = [
    ("symbol_summary", (None,), {}, TypeError),
    ("firm_summary", ("F",), {"from_": 1, "to": "bad"}, TypeError),
    ("search_ratings", (), {"expert_uid": "", "page": 1.5}, TypeError),
    ("search_ratings", ("AAPL",), {}, TypeError),
    ("search_ratings", (), {"nonadjusted": 1}, TypeError),
    ("analysts", (), {"limit": 2**63}, OverflowError),
    ("point_in_time_ratings_by_symbol", ("AAPL", "2024-01-05"), {}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    lambda method, args, kwargs, error: domains.Binding(domains.Call(NS, method, *args, **kwargs), error))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "search_ratings": "($self, *, expert_uid=None, symbol=None, from_=None, to=None, limit=None, page=None, "
                      "nonadjusted=None)",
    "point_in_time_ratings_by_symbol": "($self, symbol, *, date=None, limit=None, page=None, nonadjusted=None)",
    "point_in_time_ratings_by_analyst": "($self, *, expert_uid=None, analyst_name=None, date=None, limit=None, "
                                        "page=None, nonadjusted=None)",
    "symbol_summary": "($self, symbol, *, from_=None, to=None)",
    "analyst_summary": "($self, expert_uid, *, from_=None, to=None)",
    "firm_summary": "($self, firm_name, *, from_=None, to=None)",
    "analysts": "($self, *, page=None, limit=None, firm_name=None, analyst_name=None)",
}


MODULE = domains.Module(
    tr, ["TipRanksAnalystActionCounts", "TipRanksAnalystProfile", "TipRanksAnalystSummary", "TipRanksFirmSummary",
         "TipRanksPointInTimeRating", "TipRanksRatingSearchResult", "TipRanksRecommendationCounts",
         "TipRanksSymbolSummary", "TipranksNamespace"], "TipranksNamespace", NS,
    "Tipranks endpoints for a single client, exposed as `client.tipranks`.", SIGNATURES,
    docs={"search_ratings": "Retrieves individual analyst ratings from the TipRanks add-on.",
          "analysts": "Retrieves analyst profiles from the TipRanks directory."},
    model_signatures={"TipRanksFirmSummary": (
        "(*, firm_name, from_, to, total_recommendations, distinct_symbols, distinct_analysts, valid_price_targets, "
        "recommendations, analyst_action, compared_price_targets, beats, misses, average_return, top_return, "
        "worst_return)")})

test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table, case=lambda: domains.Methods(tr.TipranksNamespace, list(PATHS)))
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
