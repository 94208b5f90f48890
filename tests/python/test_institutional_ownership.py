"""client.institutional_ownership: requests, 13F replies decoded into models, argument refusals."""

import datetime as dt
import json

import pytest

from quarn._native import institutional_ownership as io_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, assert_same_values, good_then_changed, replier, row_views, sample_caller

D = dt.date
DT = dt.datetime
NS = "institutional_ownership"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

PERIOD = [("cik", "0001067983"), ("year", "2024"), ("quarter", "4")]

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest_filings", (), {}, "institutional-ownership/latest", []),
    ("latest_filings", (), {"page": None, "limit": 50}, "institutional-ownership/latest", [("limit", "50")]),
    ("latest_filings", (), {"limit": 4294967295, "page": 0}, "institutional-ownership/latest",
     [("page", "0"), ("limit", "4294967295")]),
    ("extract", ("0001067983", 2024, 4), {}, "institutional-ownership/extract", PERIOD),
    ("extract", (), {"quarter": 1, "year": 0, "cik": " 1067983 "}, "institutional-ownership/extract",
     [("cik", " 1067983 "), ("year", "0"), ("quarter", "1")]),
    ("form_13f_filing_dates", ("12,34",), {}, "institutional-ownership/dates", [("cik", "12,34")]),
    ("holder_analytics", ("AAPL", 2024, 2), {"limit": 10}, "institutional-ownership/extract-analytics/holder",
     [("symbol", "AAPL"), ("year", "2024"), ("quarter", "2"), ("limit", "10")]),
    ("holder_analytics", ("BRK.B", 2024, 3), {"limit": 1, "page": 0},
     "institutional-ownership/extract-analytics/holder",
     [("symbol", "BRK.B"), ("year", "2024"), ("quarter", "3"), ("page", "0"), ("limit", "1")]),
    ("holder_performance_summary", ("0001067983",), {}, "institutional-ownership/holder-performance-summary",
     [("cik", "0001067983")]),
    ("holder_performance_summary", ("0001067983",), {"page": 2}, "institutional-ownership/holder-performance-summary",
     [("cik", "0001067983"), ("page", "2")]),
    ("holder_industry_breakdown", ("0001067983", 2024, 4), {}, "institutional-ownership/holder-industry-breakdown",
     PERIOD),
    ("positions_summary", ("AAPL", 2024, 1), {}, "institutional-ownership/symbol-positions-summary",
     [("symbol", "AAPL"), ("year", "2024"), ("quarter", "1")]),
    ("industry_summary", (2024, 4), {}, "institutional-ownership/industry-summary",
     [("year", "2024"), ("quarter", "4")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_extract_and_industry_breakdown_send_one_query_to_two_paths(server, client):
    ns = client.institutional_ownership
    reply(server, "institutional-ownership/extract", [])
    reply(server, "institutional-ownership/holder-industry-breakdown", [])
    ns.extract("0001067983", 2024, 4)
    ns.holder_industry_breakdown("0001067983", 2024, 4)
    first, second = server.requests
    assert first.path != second.path
    assert first.target.split("?")[1] == second.target.split("?")[1] == "cik=0001067983&year=2024&quarter=4"


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(io_mod.InstitutionalOwnershipNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

# Per record: the method that returns it, its arguments and its fields in declaration order, each
# as (JSON key, attribute, value sent, value the model returns).
SAMPLES = {
    "InstitutionalOwnershipFiling": ("latest_filings", (), [
        ("cik", "cik", " 0001067983 ", " 0001067983 "),
        ("name", "name", "BERKSHIRE HATHAWAY INC", "BERKSHIRE HATHAWAY INC"),
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("filingDate", "filing_date", "2024-05-15 16:05:12", DT(2024, 5, 15, 16, 5, 12)),
        ("acceptedDate", "accepted_date", "2024-05-15 00:00:00", DT(2024, 5, 15)),
        ("formType", "form_type", "", ""),
        ("link", "link", "https://www.sec.gov/a", "https://www.sec.gov/a"),
        ("finalLink", "final_link", "https://www.sec.gov/b", "https://www.sec.gov/b"),
    ]),
    "InstitutionalHolding": ("extract", ("0001067983", 2024, 1), [
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("filingDate", "filing_date", "2024-05-15", D(2024, 5, 15)),
        ("acceptedDate", "accepted_date", "2024-05-15", D(2024, 5, 15)),
        ("cik", "cik", "0001067983", "0001067983"),
        ("securityCusip", "security_cusip", "037833,100", "037833,100"),
        ("symbol", "symbol", "BRK.B", "BRK.B"),
        ("nameOfIssuer", "name_of_issuer", "APPLE INC", "APPLE INC"),
        ("shares", "shares", 1500, 1500.0),
        ("titleOfClass", "title_of_class", "COM", "COM"),
        ("sharesType", "shares_type", "SH", "SH"),
        ("putCallShare", "put_call_share", "", ""),
        ("value", "value", 135364000000.5, 135364000000.5),
        ("link", "link", "", ""),
        ("finalLink", "final_link", "x", "x"),
    ]),
    "Form13fFilingDate": ("form_13f_filing_dates", ("0001067983",), [
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("year", "year", 2023, 2023),
        ("quarter", "quarter", 4, 4),
    ]),
    "HolderIndustryBreakdown": ("holder_industry_breakdown", ("0001067983", 2024, 1), [
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("cik", "cik", "0001067983", "0001067983"),
        ("investorName", "investor_name", "", ""),
        ("industryTitle", "industry_title", "ELECTRONIC COMPUTERS", "ELECTRONIC COMPUTERS"),
        ("weight", "weight", 40, 40.0),
        ("lastWeight", "last_weight", 41.5, 41.5),
        ("changeInWeight", "change_in_weight", -1.5, -1.5),
        ("changeInWeightPercentage", "change_in_weight_percentage", -3.6, -3.6),
        ("performance", "performance", 1e9, 1e9),
        ("performancePercentage", "performance_percentage", 2.5, 2.5),
        ("lastPerformance", "last_performance", 0, 0.0),
        ("changeInPerformance", "change_in_performance", -0.0, -0.0),
    ]),
    "InstitutionalIndustrySummary": ("industry_summary", (2024, 1), [
        ("industryTitle", "industry_title", "AGRICULTURAL CHEMICALS", "AGRICULTURAL CHEMICALS"),
        ("industryValue", "industry_value", 10979226300, 10979226300.0),
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
    ]),
    "InstitutionalHolderAnalytics": ("holder_analytics", ("AAPL", 2024, 1), [
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("cik", "cik", "0000102909", "0000102909"),
        ("filingDate", "filing_date", "2024-05-10", D(2024, 5, 10)),
        ("investorName", "investor_name", "VANGUARD GROUP INC", "VANGUARD GROUP INC"),
        ("symbol", "symbol", "AAPL", "AAPL"),
        ("securityName", "security_name", "APPLE INC", "APPLE INC"),
        ("typeOfSecurity", "type_of_security", "", ""),
        ("securityCusip", "security_cusip", "037833100", "037833100"),
        ("sharesType", "shares_type", "SH", "SH"),
        ("putCallShare", "put_call_share", "Share", "Share"),
        ("investmentDiscretion", "investment_discretion", "SOLE", "SOLE"),
        ("industryTitle", "industry_title", "ELECTRONIC COMPUTERS", "ELECTRONIC COMPUTERS"),
        ("weight", "weight", 5.1, 5.1),
        ("lastWeight", "last_weight", 5, 5.0),
        ("changeInWeight", "change_in_weight", 0.1, 0.1),
        ("changeInWeightPercentage", "change_in_weight_percentage", 2, 2.0),
        ("marketValue", "market_value", 2.2e11, 2.2e11),
        ("lastMarketValue", "last_market_value", 2.1e11, 2.1e11),
        ("changeInMarketValue", "change_in_market_value", 1e10, 1e10),
        ("changeInMarketValuePercentage", "change_in_market_value_percentage", 4.76, 4.76),
        ("sharesNumber", "shares_number", 1500, 1500.0),
        ("lastSharesNumber", "last_shares_number", 1750.5, 1750.5),
        ("changeInSharesNumber", "change_in_shares_number", -250.5, -250.5),
        ("changeInSharesNumberPercentage", "change_in_shares_number_percentage", -14.3, -14.3),
        ("quarterEndPrice", "quarter_end_price", 171.48, 171.48),
        ("avgPricePaid", "avg_price_paid", 95.25, 95.25),
        ("isNew", "is_new", False, False),
        ("isSoldOut", "is_sold_out", True, True),
        ("ownership", "ownership", 8.6, 8.6),
        ("lastOwnership", "last_ownership", 8.5, 8.5),
        ("changeInOwnership", "change_in_ownership", 0.1, 0.1),
        ("changeInOwnershipPercentage", "change_in_ownership_percentage", 1.2, 1.2),
        ("holdingPeriod", "holding_period", 18446744073709551615, 18446744073709551615),
        ("firstAdded", "first_added", "2013-06-30", D(2013, 6, 30)),
        ("performance", "performance", 1.5e9, 1.5e9),
        ("performancePercentage", "performance_percentage", 0.7, 0.7),
        ("lastPerformance", "last_performance", -2e9, -2e9),
        ("changeInPerformance", "change_in_performance", 3.5e9, 3.5e9),
        ("isCountedForPerformance", "is_counted_for_performance", True, True),
    ]),
    "HolderPerformanceSummary": ("holder_performance_summary", ("0001067983",), [
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("cik", "cik", "0001067983", "0001067983"),
        ("investorName", "investor_name", "", ""),
        ("portfolioSize", "portfolio_size", 12, 12),
        ("securitiesAdded", "securities_added", 0, 0),
        ("securitiesRemoved", "securities_removed", 3, 3),
        ("marketValue", "market_value", 1000, 1000.0),
        ("previousMarketValue", "previous_market_value", 900.5, 900.5),
        ("changeInMarketValue", "change_in_market_value", 99.5, 99.5),
        ("changeInMarketValuePercentage", "change_in_market_value_percentage", 11.05, 11.05),
        ("averageHoldingPeriod", "average_holding_period", 17, 17.0),
        ("averageHoldingPeriodTop10", "average_holding_period_top10", 31.1, 31.1),
        ("averageHoldingPeriodTop20", "average_holding_period_top20", 27.2, 27.2),
        ("turnover", "turnover", 0.03, 0.03),
        ("turnoverAlternateSell", "turnover_alternate_sell", 0.04, 0.04),
        ("turnoverAlternateBuy", "turnover_alternate_buy", 0.01, 0.01),
        ("performance", "performance", 1.1, 1.1),
        ("performancePercentage", "performance_percentage", 1.2, 1.2),
        ("lastPerformance", "last_performance", 1.3, 1.3),
        ("changeInPerformance", "change_in_performance", 1.4, 1.4),
        ("performance1year", "performance_1_year", 2.1, 2.1),
        ("performancePercentage1year", "performance_percentage_1_year", 2.2, 2.2),
        ("performance3year", "performance_3_year", 3.1, 3.1),
        ("performancePercentage3year", "performance_percentage_3_year", 3.2, 3.2),
        ("performance5year", "performance_5_year", 5.1, 5.1),
        ("performancePercentage5year", "performance_percentage_5_year", 5.2, 5.2),
        ("performanceSinceInception", "performance_since_inception", 9.1, 9.1),
        ("performanceSinceInceptionPercentage", "performance_since_inception_percentage", 9.2, 9.2),
        ("performanceRelativeToSP500Percentage", "performance_relative_to_sp500_percentage", -1.0, -1.0),
        ("performance1yearRelativeToSP500Percentage", "performance_1_year_relative_to_sp500_percentage", -2, -2.0),
        ("performance3yearRelativeToSP500Percentage", "performance_3_year_relative_to_sp500_percentage", -3, -3.0),
        ("performance5yearRelativeToSP500Percentage", "performance_5_year_relative_to_sp500_percentage", -5, -5.0),
        ("performanceSinceInceptionRelativeToSP500Percentage",
         "performance_since_inception_relative_to_sp500_percentage", -9, -9.0),
    ]),
    "InstitutionalPositionSummary": ("positions_summary", ("AAPL", 2024, 1), [
        ("symbol", "symbol", "AAPL", "AAPL"),
        ("cik", "cik", "0000320193", "0000320193"),
        ("date", "date", "2024-03-31", D(2024, 3, 31)),
        ("investorsHolding", "investors_holding", 120, 120),
        ("lastInvestorsHolding", "last_investors_holding", 125, 125),
        ("investorsHoldingChange", "investors_holding_change", -5, -5),
        ("numberOf13Fshares", "number_of_13f_shares", 9000, 9000.0),
        ("lastNumberOf13Fshares", "last_number_of_13f_shares", 9500.5, 9500.5),
        ("numberOf13FsharesChange", "number_of_13f_shares_change", -500.5, -500.5),
        ("totalInvested", "total_invested", 1e12, 1e12),
        ("lastTotalInvested", "last_total_invested", 9e11, 9e11),
        ("totalInvestedChange", "total_invested_change", 1e11, 1e11),
        ("ownershipPercent", "ownership_percent", 61.5, 61.5),
        ("lastOwnershipPercent", "last_ownership_percent", 62, 62.0),
        ("ownershipPercentChange", "ownership_percent_change", -0.5, -0.5),
        ("newPositions", "new_positions", 18446744073709551615, 18446744073709551615),
        ("lastNewPositions", "last_new_positions", 0, 0),
        ("newPositionsChange", "new_positions_change", -9223372036854775808, -9223372036854775808),
        ("increasedPositions", "increased_positions", 7, 7),
        ("lastIncreasedPositions", "last_increased_positions", 6, 6),
        ("increasedPositionsChange", "increased_positions_change", 9223372036854775807, 9223372036854775807),
        ("closedPositions", "closed_positions", 1, 1),
        ("lastClosedPositions", "last_closed_positions", 2, 2),
        ("closedPositionsChange", "closed_positions_change", -1, -1),
        ("reducedPositions", "reduced_positions", 3, 3),
        ("lastReducedPositions", "last_reduced_positions", 4, 4),
        ("reducedPositionsChange", "reduced_positions_change", -1, -1),
        ("totalCalls", "total_calls", 100, 100.0),
        ("lastTotalCalls", "last_total_calls", 90, 90.0),
        ("totalCallsChange", "total_calls_change", 10, 10.0),
        ("totalPuts", "total_puts", 50, 50.0),
        ("lastTotalPuts", "last_total_puts", 60, 60.0),
        ("totalPutsChange", "total_puts_change", -10, -10.0),
        ("putCallRatio", "put_call_ratio", 0, 0.0),
        ("lastPutCallRatio", "last_put_call_ratio", 0, 0.0),
        ("putCallRatioChange", "put_call_ratio_change", 0.5, 0.5),
    ]),
}

MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


element_of, expected_of = row_views(SAMPLES)
call_sample = sample_caller(reply, PATHS, SAMPLES, "institutional_ownership")


def decoding(name):
    method, args, _ = SAMPLES[name]
    element = element_of(name)
    shuffled = dict(reversed(list(element.items())), extra=[{"nested": [1, None]}], more={"a": {}})
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, shuffled], getattr(io_mod, name),
                         expected_of(name))


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_array_form_and_missing_keys(server, client, name):
    element = element_of(name)
    values = list(element.values())
    assert_same_values(call_sample(server, client, name, [values])[0].to_dict(), expected_of(name))
    for broken in (values[:-1], values + [values[-1]]):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, name, "[" + json.dumps(values)[:-1] + ",]]")
    for key in element:
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [element, {k: v for k, v in element.items() if k != key}])


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("InstitutionalOwnershipFiling", {"filingDate": "2024-05-15"}),
    ("InstitutionalOwnershipFiling", {"acceptedDate": "2024-05-15T16:05:12"}),
    ("InstitutionalOwnershipFiling", {"acceptedDate": "2024-05-15 16:05"}),
    ("InstitutionalOwnershipFiling", {"formType": None}),
    ("InstitutionalOwnershipFiling", {"cik": Raw('"1", "cik": "1"')}),  # the key given twice
    ("InstitutionalOwnershipFiling", {"cik": "1\n"}),
    ("InstitutionalOwnershipFiling", {"cik": "\t1"}),
    ("InstitutionalOwnershipFiling", {"filingDate": DROP, "FilingDate": "2024-05-15 16:05:12"}),
    ("InstitutionalHolding", {"filingDate": "2024-05-15 16:05:12"}),
    ("InstitutionalHolding", {"securityCusip": " "}),
    ("InstitutionalHolding", {"symbol": "ABC,D"}),
    ("InstitutionalHolding", {"shares": "1500"}),
    ("InstitutionalHolding", {"value": None}),
    ("Form13fFilingDate", {"quarter": 0}),
    ("Form13fFilingDate", {"quarter": 5}),
    ("Form13fFilingDate", {"quarter": 256}),
    ("Form13fFilingDate", {"quarter": -1}),
    ("Form13fFilingDate", {"quarter": Raw("4.0")}),
    ("Form13fFilingDate", {"quarter": "4"}),
    ("Form13fFilingDate", {"year": -1}),
    ("Form13fFilingDate", {"year": 2024.5}),
    ("Form13fFilingDate", {"year": 4294967296}),
    ("HolderIndustryBreakdown", {"date": Raw('"2024-03-31", "date": "2024-03-31"')}),
    ("HolderIndustryBreakdown", {"weight": True}),
    ("InstitutionalIndustrySummary", {"industryValue": DROP}),
    ("InstitutionalHolderAnalytics", {"isNew": 1}),
    ("InstitutionalHolderAnalytics", {"isNew": "true"}),
    ("InstitutionalHolderAnalytics", {"isSoldOut": None}),
    ("InstitutionalHolderAnalytics", {"holdingPeriod": Raw("8.0")}),
    ("InstitutionalHolderAnalytics", {"holdingPeriod": Raw("8e0")}),
    ("InstitutionalHolderAnalytics", {"holdingPeriod": -1}),
    ("InstitutionalHolderAnalytics", {"holdingPeriod": "8"}),
    ("InstitutionalHolderAnalytics", {"firstAdded": "2024-05-15 16:05:12"}),
    ("InstitutionalHolderAnalytics", {"investmentDiscretion": None}),
    ("InstitutionalHolderAnalytics", {"avgPricePaid": DROP, "avgPricepaid": 1}),
    ("HolderPerformanceSummary", {"performance1year": DROP, "performance1Year": 2.1}),
    ("HolderPerformanceSummary", {"portfolioSize": Raw("12.0")}),
    ("HolderPerformanceSummary", {"portfolioSize": "12"}),
    ("HolderPerformanceSummary", {"cik": "   "}),
    ("InstitutionalPositionSummary", {"investorsHolding": -1}),
    ("InstitutionalPositionSummary", {"investorsHolding": Raw("120.0")}),
    ("InstitutionalPositionSummary", {"investorsHolding": Raw("1.2e2")}),
    ("InstitutionalPositionSummary", {"investorsHoldingChange": 2**63}),
    ("InstitutionalPositionSummary", {"numberOf13Fshares": DROP, "numberOf13FShares": 1}),
    ("InstitutionalPositionSummary", {"symbol": "A,B"}),
    ("InstitutionalPositionSummary", {"totalPuts": Raw('1, "totalPuts": 1')}),
]


def refused(name, changes):
    method, args, _ = SAMPLES[name]
    element = element_of(name)
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_filing_date_read_as_sent_whatever_its_period(server, client):
    rows = call_sample(server, client, "Form13fFilingDate", [["2024-03-31", 2024, 1], ["2024-03-31", 1999, 3]])
    assert [(r.year, r.quarter) for r in rows] == [(2024, 1), (1999, 3)]
    assert repr(rows[0]) == "Form13fFilingDate(date=datetime.date(2024, 3, 31), year=2024, quarter=1)"


def test_industry_summary_array_starts_with_the_title(server, client):
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "InstitutionalIndustrySummary", [["2024-03-31", "X", 1.0]])


def test_object_reply_names_the_endpoint(server, client):
    reply(server, "institutional-ownership/holder-industry-breakdown", {})
    with pytest.raises(QuarnDecodeError) as info:
        client.institutional_ownership.holder_industry_breakdown("1", 2024, 1)
    assert info.value.endpoint == "institutional-ownership/holder-industry-breakdown"


# ---- arguments ------------------------------------------------------------------------------

QUARTER = "quarter: quarter must be an integer from 1 through 4"
U32 = "must be an integer from 0 through 4294967295"

# (method, args, kwargs, message) refused with QuarnValidationError, the first bad argument in
# signature order reported.
REFUSED = [
    ("extract", ("0001067983", 2024, 0), {}, QUARTER),
    ("extract", ("0001067983", 2024, 5), {}, QUARTER),
    ("extract", ("", 2024, 4), {}, "cik: value must not be empty or whitespace-only"),
    ("extract", ("   ", 2024, 9), {}, "cik: value must not be empty or whitespace-only"),
    ("extract", ("1\t2", 2024, 4), {}, "cik: value must not contain control characters"),
    ("extract", ("1", -1, 0), {}, "year: " + U32),
    ("extract", ("1", 4294967296, 1), {}, "year: " + U32),
    ("form_13f_filing_dates", ("\n",), {}, "cik: value must not be empty or whitespace-only"),
    ("holder_analytics", ("A,B", 2024, 1), {}, "symbol: ticker must not contain a comma"),
    ("holder_analytics", ("AAPL", 2024, 9), {"page": -1}, QUARTER),
    ("holder_analytics", ("AAPL", 2024, 1), {"page": -1, "limit": -1}, "page: " + U32),
    ("holder_analytics", ("AAPL", 2024, 1), {"limit": 4294967296}, "limit: " + U32),
    ("holder_performance_summary", ("1",), {"page": -1}, "page: " + U32),
    ("holder_industry_breakdown", ("1", 2024, -4), {}, QUARTER),
    ("positions_summary", ("AAPL,MSFT", 2024, 1), {}, "symbol: ticker must not contain a comma"),
    ("industry_summary", (-1, 9), {}, "year: " + U32),
    ("industry_summary", (2024, 0), {}, QUARTER),
    ("latest_filings", (), {"limit": 4294967296}, "limit: " + U32),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception) raised by the binding layer before any check of our own.
BINDING = [
    ("latest_filings", (1,), {}, TypeError),
    ("extract", ("", "2024", 1), {}, TypeError),
    ("extract", (1067983, 2024, 1), {}, TypeError),
    ("extract", ("1", 2024, 1.0), {}, TypeError),
    ("extract", ("1", 2024), {}, TypeError),
    ("extract", ("1", 2024, None), {}, TypeError),
    ("extract", ("", 2**63, 9), {}, OverflowError),
    ("holder_analytics", ("AAPL", 2024, 1, 1), {}, TypeError),
    ("holder_performance_summary", ("1",), {"limit": 1}, TypeError),
    ("industry_summary", (2024, 2**64), {}, OverflowError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    domains.binding_case(NS))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Page", call(NS, "holder_performance_summary", "1", page=0))],
        sent=[("Page", call(NS, "holder_performance_summary", "1"), "institutional-ownership/holder-performance-summary",
               [("cik", "1"), ("Page", "secret")])]))


# ---- module and classes ---------------------------------------------------------------------

SIGNATURES = {
    "latest_filings": "($self, *, page=None, limit=None)",
    "extract": "($self, cik, year, quarter)",
    "form_13f_filing_dates": "($self, cik)",
    "holder_analytics": "($self, symbol, year, quarter, *, page=None, limit=None)",
    "holder_performance_summary": "($self, cik, *, page=None)",
    "holder_industry_breakdown": "($self, cik, year, quarter)",
    "positions_summary": "($self, symbol, year, quarter)",
    "industry_summary": "($self, year, quarter)",
}


MODULE = domains.Module(
    io_mod, MODEL_NAMES + ["InstitutionalOwnershipNamespace"], "InstitutionalOwnershipNamespace", NS,
    "Institutional ownership endpoints for a single client, exposed as `client.institutional_ownership`.", SIGNATURES,
    docs={"holder_performance_summary": "Retrieves a US institutional holder's portfolio performance summary."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_model_constructors_check_types_and_widths_only():
    filing = expected_of("InstitutionalOwnershipFiling")
    fine = io_mod.InstitutionalOwnershipFiling(**dict(filing, cik="", filing_date=DT(2024, 5, 15, 16, 5, 12, 7)))
    assert fine.cik == "" and fine.filing_date.microsecond == 7
    assert fine != io_mod.InstitutionalOwnershipFiling(**dict(filing, cik=""))
    with pytest.raises(TypeError, match="expected a datetime without tzinfo"):
        io_mod.InstitutionalOwnershipFiling(**dict(filing, accepted_date=DT(2024, 5, 15, tzinfo=dt.timezone.utc)))
    with pytest.raises(TypeError):
        io_mod.InstitutionalOwnershipFiling(**dict(filing, date="2024-03-31"))

    dates = expected_of("Form13fFilingDate")
    assert io_mod.Form13fFilingDate(**dict(dates, date=DT(2024, 3, 31, 23, 59))).date == D(2024, 3, 31)
    # Any quarter of the field's width is kept; only replies are held to 1 through 4.
    for quarter in (0, 7, 255):
        assert io_mod.Form13fFilingDate(**dict(dates, quarter=quarter)).quarter == quarter
    for field, value in (("quarter", 256), ("quarter", -1), ("year", -1), ("year", 4294967296)):
        with pytest.raises(OverflowError) as info:
            io_mod.Form13fFilingDate(**dict(dates, **{field: value}))
        assert str(info.value) == "out of range integral type conversion attempted"
    with pytest.raises(TypeError):
        io_mod.Form13fFilingDate(**dict(dates, quarter=1.0))

    summary = expected_of("InstitutionalPositionSummary")
    assert io_mod.InstitutionalPositionSummary(**dict(summary, investors_holding_change=-1, symbol="A,B")).symbol == "A,B"
    with pytest.raises(OverflowError):
        io_mod.InstitutionalPositionSummary(**dict(summary, investors_holding=-1))
    with pytest.raises(TypeError):
        io_mod.InstitutionalPositionSummary(**dict(summary, investors_holding=1.0))
    nan = io_mod.InstitutionalPositionSummary(**dict(summary, put_call_ratio=float("nan")))
    assert nan != nan
    text = repr(io_mod.InstitutionalPositionSummary(**summary))
    assert text.startswith("InstitutionalPositionSummary(symbol='AAPL', cik='0000320193', date=datetime.date(")
    assert text.endswith(", put_call_ratio_change=0.5)") and text.count("=") == 36

    analytics = expected_of("InstitutionalHolderAnalytics")
    with pytest.raises(TypeError):
        io_mod.InstitutionalHolderAnalytics(**{k: v for k, v in analytics.items() if k != "is_new"})
    match io_mod.InstitutionalHolderAnalytics(**analytics):
        case io_mod.InstitutionalHolderAnalytics(d, c, f):
            assert (d, c, f) == (D(2024, 3, 31), "0000102909", D(2024, 5, 10))
