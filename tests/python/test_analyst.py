"""client.analyst: requests, replies decoded into the analyst models, argument refusals."""

import datetime as dt
import json

import pytest

from quarn._native import analyst as analyst_mod
from quarn._native.errors import QuarnDecodeError

import domains

D = dt.date
NS = "analyst"
P = "/stable/"
MAX = 18446744073709551615

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("financial_estimates", ("AAPL", "annual"), {}, "analyst-estimates", [("symbol", "AAPL"), ("period", "annual")]),
    ("financial_estimates", ("AAPL", "quarterly"), {"limit": 4}, "analyst-estimates",
     [("symbol", "AAPL"), ("period", "quarter"), ("limit", "4")]),
    ("financial_estimates", (), {"symbol": "AAPL", "period": "ANNUAL", "page": 0}, "analyst-estimates",
     [("symbol", "AAPL"), ("period", "annual"), ("page", "0")]),
    ("financial_estimates", ("AAPL", "Quarterly"), {"limit": 4294967295, "page": 2}, "analyst-estimates",
     [("symbol", "AAPL"), ("period", "quarter"), ("page", "2"), ("limit", "4294967295")]),
    ("financial_estimates", ("AAPL", "QUARTER"), {"page": None, "limit": None}, "analyst-estimates",
     [("symbol", "AAPL"), ("period", "quarter")]),
    ("ratings_snapshot", (" brk.b ",), {}, "ratings-snapshot", [("symbol", " brk.b ")]),
    ("historical_ratings", ("AAPL",), {}, "ratings-historical", [("symbol", "AAPL")]),
    ("historical_ratings", ("AAPL",), {"limit": 0}, "ratings-historical", [("symbol", "AAPL"), ("limit", "0")]),
    ("price_target_summary", ("AAPL",), {}, "price-target-summary", [("symbol", "AAPL")]),
    ("price_target_consensus", (), {"symbol": "^GSPC"}, "price-target-consensus", [("symbol", "^GSPC")]),
    ("stock_grades", ("AAPL",), {}, "grades", [("symbol", "AAPL")]),
    ("historical_stock_grades", ("AAPL",), {"limit": None}, "grades-historical", [("symbol", "AAPL")]),
    ("historical_stock_grades", ("AAPL",), {"limit": 7}, "grades-historical", [("symbol", "AAPL"), ("limit", "7")]),
    ("stock_grades_summary", ("AAPL",), {}, "grades-consensus", [("symbol", "AAPL")]),
]
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    lambda method, args, kwargs, path, pairs: domains.Request(domains.Call(NS, method, *args, **kwargs), path, pairs))


def test_symbol_is_form_encoded_unchanged(server, client):
    server.reply(P + "grades", [])
    client.analyst.stock_grades(" brk.b^x ")
    assert server.last().target == P + "grades?symbol=+brk.b%5Ex+"


# ---- records --------------------------------------------------------------------------------

# Per model: the method returning it, one realistic reply element (JSON keys in declaration order,
# an unknown member among them) and the model's expected to_dict().
SAMPLES = {
    "StockGrade": (
        "stock_grades",
        {"symbol": "AAPL", "date": "2024-02-29", "gradingCompany": "Morgan Stanley", "previousGrade": "",
         "newGrade": "Overweight", "action": "maintain", "priceTarget": {"new": 275}},
        {"symbol": "AAPL", "date": D(2024, 2, 29), "grading_company": "Morgan Stanley", "previous_grade": "",
         "new_grade": "Overweight", "action": "maintain"},
    ),
    "HistoricalStockGrade": (
        "historical_stock_grades",
        {"symbol": " AAPL", "date": "2024-05-01", "analystRatingsStrongBuy": 0, "analystRatingsBuy": 24,
         "analystRatingsHold": 12, "analystRatingsSell": 1, "analystRatingsStrongSell": MAX},
        {"symbol": " AAPL", "date": D(2024, 5, 1), "analyst_ratings_strong_buy": 0, "analyst_ratings_buy": 24,
         "analyst_ratings_hold": 12, "analyst_ratings_sell": 1, "analyst_ratings_strong_sell": MAX},
    ),
    "StockGradesSummary": (
        "stock_grades_summary",
        {"symbol": "ABC", "strongBuy": 2, "buy": 20, "hold": 8, "sell": 1, "strongSell": 0, "consensus": "Buy"},
        {"symbol": "ABC", "strong_buy": 2, "buy": 20, "hold": 8, "sell": 1, "strong_sell": 0, "consensus": "Buy"},
    ),
    "RatingSnapshot": (
        "ratings_snapshot",
        {"symbol": "AAPL", "rating": "", "overallScore": 4, "discountedCashFlowScore": 3,
         "returnOnEquityScore": 5, "returnOnAssetsScore": 5, "debtToEquityScore": 0, "priceToEarningsScore": 2,
         "priceToBookScore": 1},
        {"symbol": "AAPL", "rating": "", "overall_score": 4, "discounted_cash_flow_score": 3,
         "return_on_equity_score": 5, "return_on_assets_score": 5, "debt_to_equity_score": 0,
         "price_to_earnings_score": 2, "price_to_book_score": 1},
    ),
    "HistoricalRating": (
        "historical_ratings",
        {"symbol": "AAPL", "date": "2024-05-01", "rating": "B", "overallScore": 3, "discountedCashFlowScore": 3,
         "returnOnEquityScore": 5, "returnOnAssetsScore": 5, "debtToEquityScore": 1, "priceToEarningsScore": 2,
         "priceToBookScore": 1},
        {"symbol": "AAPL", "date": D(2024, 5, 1), "rating": "B", "overall_score": 3,
         "discounted_cash_flow_score": 3, "return_on_equity_score": 5, "return_on_assets_score": 5,
         "debt_to_equity_score": 1, "price_to_earnings_score": 2, "price_to_book_score": 1},
    ),
    "FinancialEstimate": (
        "financial_estimates",
        {"symbol": "AAPL", "date": "2029-09-28", "revenueLow": 483092000000, "revenueHigh": 522678000000,
         "revenueAvg": 1000, "ebitdaLow": 1.5e11, "ebitdaHigh": 1.6e11, "ebitdaAvg": 1.55e11, "ebitLow": 1.1e11,
         "ebitHigh": 1.2e11, "ebitAvg": 1.15e11, "netIncomeLow": 1.0e11, "netIncomeHigh": 1.3e11,
         "netIncomeAvg": -0.0, "sgaExpenseLow": 2.9e10, "sgaExpenseHigh": 3.1e10, "sgaExpenseAvg": 3.0e10,
         "epsAvg": 9.5, "epsHigh": 10.25, "epsLow": 8.75, "numAnalystsRevenue": 16, "numAnalystsEps": 9},
        {"symbol": "AAPL", "date": D(2029, 9, 28), "revenue_low": 483092000000.0, "revenue_high": 522678000000.0,
         "revenue_avg": 1000.0, "ebitda_low": 1.5e11, "ebitda_high": 1.6e11, "ebitda_avg": 1.55e11,
         "ebit_low": 1.1e11, "ebit_high": 1.2e11, "ebit_avg": 1.15e11, "net_income_low": 1.0e11,
         "net_income_high": 1.3e11, "net_income_avg": -0.0, "sga_expense_low": 2.9e10,
         "sga_expense_high": 3.1e10, "sga_expense_avg": 3.0e10, "eps_avg": 9.5, "eps_high": 10.25,
         "eps_low": 8.75, "num_analysts_revenue": 16, "num_analysts_eps": 9},
    ),
    "PriceTargetSummary": (
        "price_target_summary",
        {"symbol": "AAPL ", "lastMonthCount": 1, "lastMonthAvgPriceTarget": 200.75, "lastQuarterCount": 3,
         "lastQuarterAvgPriceTarget": 204.2, "lastYearCount": 48, "lastYearAvgPriceTarget": 180,
         "allTimeCount": 167, "allTimeAvgPriceTarget": 152.11,
         "publishers": "[\"TheFly\",\"StreetInsider\"]"},
        {"symbol": "AAPL ", "last_month_count": 1, "last_month_avg_price_target": 200.75, "last_quarter_count": 3,
         "last_quarter_avg_price_target": 204.2, "last_year_count": 48, "last_year_avg_price_target": 180.0,
         "all_time_count": 167, "all_time_avg_price_target": 152.11,
         "publishers": "[\"TheFly\",\"StreetInsider\"]"},
    ),
    "PriceTargetConsensus": (
        "price_target_consensus",
        {"symbol": "AAPL", "targetHigh": 300, "targetLow": 200, "targetConsensus": 251.25, "targetMedian": 250},
        {"symbol": "AAPL", "target_high": 300.0, "target_low": 200.0, "target_consensus": 251.25,
         "target_median": 250.0},
    ),
}
MODEL_NAMES = sorted(SAMPLES)


def call(server, client, name, body):
    method = SAMPLES[name][0]
    server.reply(P + PATHS[method], body if isinstance(body, str) else json.dumps(body))
    args = ("AAPL", "annual") if method == "financial_estimates" else ("AAPL",)
    return getattr(client.analyst, method)(*args)


def args_of(method):
    return ("AAPL", "annual") if method == "financial_estimates" else ("AAPL",)


def decoding(name):
    method, element, expected = SAMPLES[name]
    values = [element[k] for k in element if k in KEYS[name]]
    return domains.Reply(domains.Call(NS, method, *args_of(method)), PATHS[method],
                         [element, dict(reversed(list(element.items()))), values], getattr(analyst_mod, name), expected,
                         broken=[values[:-1], values + [values[-1]]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


# JSON keys of every record, in declaration order.
KEYS = {name: [k for k in element if k not in ("priceTarget",)] for name, (_, element, _) in SAMPLES.items()}


def test_samples_list_their_keys_in_declaration_order():
    for name, (_, element, expected) in SAMPLES.items():
        assert len(KEYS[name]) == len(expected), name


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_each_missing_key_fails_the_reply(server, client, name):
    _, element, _ = SAMPLES[name]
    for key in KEYS[name]:
        broken = {k: v for k, v in element.items() if k != key}
        with pytest.raises(QuarnDecodeError):
            call(server, client, name, [element, broken])


# (model, member text in the sample's JSON, its replacement) that the reader must refuse.
BAD_MEMBERS = [
    ("StockGradesSummary", '"hold": 8', '"hold": -1'),
    ("StockGradesSummary", '"hold": 8', '"hold": -0'),
    ("StockGradesSummary", '"hold": 8', '"hold": 3.0'),
    ("StockGradesSummary", '"hold": 8', '"hold": 1e2'),
    ("StockGradesSummary", '"hold": 8', '"hold": 18446744073709551616'),
    ("StockGradesSummary", '"hold": 8', '"hold": "3"'),
    ("StockGradesSummary", '"consensus": "Buy"', '"consensus": null'),
    ("StockGradesSummary", '"symbol": "ABC"', '"Symbol": "ABC"'),
    ("StockGradesSummary", '"buy": 20', '"buy": 20, "buy": 20'),
    ("StockGrade", '"newGrade": "Overweight"', '"newGrade": null'),
    ("StockGrade", '"symbol": "AAPL"', '"symbol": "AAPL,MSFT"'),
    ("StockGrade", '"symbol": "AAPL"', '"symbol": "  "'),
    ("HistoricalStockGrade", '"date": "2024-05-01"', '"date": "2023-02-29"'),
    ("HistoricalStockGrade", '"date": "2024-05-01"', '"date": "2024-5-01"'),
    ("HistoricalStockGrade", '"date": "2024-05-01"', '"date": "2024-05-01 00:00:00"'),
    ("RatingSnapshot", '"overallScore": 4', '"OverallScore": 4'),
    ("HistoricalRating", '"rating": "B"', '"rating": 2'),
    ("FinancialEstimate", '"revenueAvg": 1000', '"revenueAvg": "1000"'),
    ("FinancialEstimate", '"revenueAvg": 1000', '"revenueAvg": 1e400'),
    ("FinancialEstimate", '"epsLow": 8.75', '"epsLow": null'),
    ("FinancialEstimate", '"epsAvg": 9.5', '"EpsAvg": 9.5'),
    ("FinancialEstimate", '"numAnalystsEps": 9', '"numAnalystsEps": 9.0'),
    ("PriceTargetSummary", '"publishers": "[\\"TheFly\\",\\"StreetInsider\\"]"',
     '"publishers": ["TheFly", "StreetInsider"]'),
    ("PriceTargetSummary", '"lastYearAvgPriceTarget": 180', '"lastYearAvgPriceTarget": "180"'),
    ("PriceTargetConsensus", '"targetLow": 200', '"targetLow": 200, "targetLow": 200'),
]


def refused(name, old, new):
    method, args, good = SAMPLES[name][0], args_of(SAMPLES[name][0]), json.dumps(SAMPLES[name][1])
    assert good.count(old) == 1
    return domains.Refused(domains.Call(NS, method, *args), PATHS[method], "[" + good + "," + good.replace(old, new) + "]")


test_refused_member_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,old,new", BAD_MEMBERS, refused)


def test_reply_that_is_not_an_array_of_records(server, client):
    for body in ["{}", "null", "[] x", "[1]"]:
        with pytest.raises(QuarnDecodeError):
            call(server, client, "StockGrade", body)
    assert call(server, client, "StockGrade", " [ ] \n") == []


def test_models_keep_float_and_date_semantics():
    expected = dict(SAMPLES["FinancialEstimate"][2])
    nan = analyst_mod.FinancialEstimate(**{**expected, "revenue_low": float("nan")})
    assert nan != nan
    when = analyst_mod.FinancialEstimate(**{**expected, "date": dt.datetime(2024, 5, 1, 15, 30)})
    assert type(when.date) is dt.date and when.date == D(2024, 5, 1)
    with pytest.raises(TypeError):
        analyst_mod.FinancialEstimate(**{**expected, "num_analysts_eps": 2.0})
    with pytest.raises(OverflowError):
        analyst_mod.FinancialEstimate(**{**expected, "num_analysts_eps": -1})
    summary = analyst_mod.StockGradesSummary(**SAMPLES["StockGradesSummary"][2])
    assert repr(summary) == ("StockGradesSummary(symbol='ABC', strong_buy=2, buy=20, hold=8, sell=1, "
                             "strong_sell=0, consensus='Buy')")


# ---- arguments ------------------------------------------------------------------------------

QUARTER = "retrieval frequency must be one of annual, quarter"
RANGE = "must be an integer from 0 through 4294967295"

# (method, args, kwargs, message) refused with QuarnValidationError before any request.
REFUSED = [
    ("stock_grades", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("stock_grades", ("  ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("ratings_snapshot", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("price_target_summary", ("A\tB",), {}, "symbol: value must not contain control characters"),
    ("price_target_consensus", ("A,\tB",), {}, "symbol: value must not contain control characters"),
    ("financial_estimates", ("AAPL", "quarterly "), {}, "period: " + QUARTER),
    ("financial_estimates", ("AAPL", "FY"), {}, "period: " + QUARTER),
    ("financial_estimates", ("AAPL", "Q1"), {}, "period: " + QUARTER),
    ("financial_estimates", ("", "FY"), {"page": -1}, "symbol: value must not be empty or whitespace-only"),
    ("financial_estimates", ("AAPL", "FY"), {"page": -1}, "period: " + QUARTER),
    ("financial_estimates", ("AAPL", "annual"), {"page": 4294967296, "limit": -1}, "page: " + RANGE),
    ("financial_estimates", ("AAPL", "annual"), {"limit": -1}, "limit: " + RANGE),
    ("historical_ratings", ("AAPL",), {"limit": 4294967296}, "limit: " + RANGE),
    ("historical_stock_grades", ("AAPL",), {"limit": -1}, "limit: " + RANGE),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    lambda method, args, kwargs, message: domains.Refusal(domains.Call(NS, method, *args, **kwargs), message))


# (method, args, kwargs, exception) raised by the binding layer, before any value is checked.
BINDING = [
    ("financial_estimates", ("AAPL",), {}, TypeError),
    ("financial_estimates", ("", "annual"), {"page": 1.0}, TypeError),
    ("financial_estimates", ("", "nope"), {"limit": "5"}, TypeError),
    ("financial_estimates", ("AAPL", None), {}, TypeError),
    ("historical_ratings", ("AAPL", 5), {}, TypeError),
    ("historical_stock_grades", ("AAPL",), {"limit": 2**63}, OverflowError),
    ("stock_grades", (123,), {}, TypeError),
    ("stock_grades_summary", (), {"ticker": "AAPL"}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    lambda method, args, kwargs, error: domains.Binding(domains.Call(NS, method, *args, **kwargs), error))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "financial_estimates": "($self, symbol, period, *, page=None, limit=None)",
    "ratings_snapshot": "($self, symbol)",
    "historical_ratings": "($self, symbol, *, limit=None)",
    "price_target_summary": "($self, symbol)",
    "price_target_consensus": "($self, symbol)",
    "stock_grades": "($self, symbol)",
    "historical_stock_grades": "($self, symbol, *, limit=None)",
    "stock_grades_summary": "($self, symbol)",
}


MODULE = domains.Module(
    analyst_mod, MODEL_NAMES + ["AnalystNamespace"], "AnalystNamespace", NS,
    "Analyst endpoints for a single client, exposed as `client.analyst`.", SIGNATURES,
    docs={"financial_estimates": "Retrieves worldwide analyst financial estimates for one ticker.",
          "stock_grades_summary": "Retrieves the worldwide stock-grades summary for one ticker."})

test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table, case=lambda: domains.Methods(analyst_mod.AnalystNamespace, list(PATHS)))
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
