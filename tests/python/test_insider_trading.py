"""client.insider_trading: requests, replies decoded into the insider models, argument refusals."""

import datetime as dt

import pytest

from quarn._native import insider_trading as insider_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, assert_same_values, good_then_changed, replier, sample_caller

D = dt.date
NS = "insider_trading"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest_trades", (), {}, "insider-trading/latest", []),
    ("latest_trades", (), {"limit": 0, "page": 4294967295, "date": D(2024, 1, 5)}, "insider-trading/latest",
     [("date", "2024-01-05"), ("page", "4294967295"), ("limit", "0")]),
    ("latest_trades", (), {"date": "2024-02-29", "page": None}, "insider-trading/latest", [("date", "2024-02-29")]),
    ("search_trades", (), {}, "insider-trading/search", []),
    ("search_trades", (), {"transaction_type": "P-Purchase"}, "insider-trading/search",
     [("transactionType", "P-Purchase")]),
    ("search_trades", (),
     {"transaction_type": "S-Sale", "company_cik": "0000320193", "reporting_cik": "12,34", "limit": 5, "page": 1,
      "symbol": " brk.b "},
     "insider-trading/search",
     [("symbol", " brk.b "), ("page", "1"), ("limit", "5"), ("reportingCik", "12,34"),
      ("companyCik", "0000320193"), ("transactionType", "S-Sale")]),
    ("search_reporting_names", ("Smith & Co",), {}, "insider-trading/reporting-name", [("name", "Smith & Co")]),
    ("search_reporting_names", (), {"name": "Doe, Jane"}, "insider-trading/reporting-name",
     [("name", "Doe, Jane")]),
    ("transaction_types", (), {}, "insider-trading-transaction-type", []),
    ("trade_statistics", ("AAPL",), {}, "insider-trading/statistics", [("symbol", "AAPL")]),
    ("beneficial_ownership_acquisitions", ("AAPL",), {}, "acquisition-of-beneficial-ownership",
     [("symbol", "AAPL")]),
    ("beneficial_ownership_acquisitions", (), {"symbol": "AAPL", "limit": 0}, "acquisition-of-beneficial-ownership",
     [("symbol", "AAPL"), ("limit", "0")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_text_is_form_urlencoded(server, client):
    reply(server, "insider-trading/reporting-name", [])
    client.insider_trading.search_reporting_names("Smith & Co")
    assert server.requests[0].target.endswith("?name=Smith+%26+Co")


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(insider_mod.InsiderTradingNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

# Per record: the method that returns it, its arguments, one reply element (keys in declaration
# order) and the expected to_dict() of its model.
SAMPLES = {
    "InsiderTrade": (
        "latest_trades", (),
        {"symbol": " AAPL ", "filingDate": "2024-02-29", "transactionDate": "2024-02-27",
         "reportingCik": "0001,214156", "companyCik": "0000320193", "transactionType": "S-Sale",
         "securitiesOwned": 100, "reportingName": "", "typeOfOwner": "officer: CEO",
         "acquisitionOrDisposition": "D", "directOrIndirect": "D", "formType": "4",
         "securitiesTransacted": 59162.5, "price": 182.52, "securityName": "Common Stock",
         "url": "https://www.sec.gov/Archives/1"},
        {"symbol": " AAPL ", "filing_date": D(2024, 2, 29), "transaction_date": D(2024, 2, 27),
         "reporting_cik": "0001,214156", "company_cik": "0000320193", "transaction_type": "S-Sale",
         "securities_owned": 100.0, "reporting_name": "", "type_of_owner": "officer: CEO",
         "acquisition_or_disposition": "D", "direct_or_indirect": "D", "form_type": "4",
         "securities_transacted": 59162.5, "price": 182.52, "security_name": "Common Stock",
         "url": "https://www.sec.gov/Archives/1"},
    ),
    "InsiderReportingName": (
        "search_reporting_names", ("Zuckerberg",),
        {"reportingCik": "0001548760", "reportingName": "Zuckerberg Mark"},
        {"reporting_cik": "0001548760", "reporting_name": "Zuckerberg Mark"},
    ),
    "InsiderTransactionType": (
        "transaction_types", (),
        {"transactionType": "A-Award"},
        {"transaction_type": "A-Award"},
    ),
    "InsiderTradeStatistics": (
        "trade_statistics", ("AAPL",),
        {"symbol": "AAPL", "cik": "0000320193", "year": 2024, "quarter": 4, "acquiredTransactions": 0,
         "disposedTransactions": 18446744073709551615, "acquiredDisposedRatio": 0, "totalAcquired": 1500,
         "totalDisposed": 12.5, "averageAcquired": -0.0, "averageDisposed": 3e2, "totalPurchases": 3,
         "totalSales": 7},
        {"symbol": "AAPL", "cik": "0000320193", "year": 2024, "quarter": 4, "acquired_transactions": 0,
         "disposed_transactions": 18446744073709551615, "acquired_disposed_ratio": 0.0, "total_acquired": 1500.0,
         "total_disposed": 12.5, "average_acquired": -0.0, "average_disposed": 300.0, "total_purchases": 3,
         "total_sales": 7},
    ),
    "BeneficialOwnershipAcquisition": (
        "beneficial_ownership_acquisitions", ("AAPL",),
        {"cik": "0000320193", "symbol": "AAPL", "filingDate": "2024-02-14", "acceptedDate": "2024-02-13",
         "cusip": "ABC", "nameOfReportingPerson": "Vanguard Group Inc",
         "citizenshipOrPlaceOfOrganization": "Pennsylvania", "soleVotingPower": "1200",
         "sharedVotingPower": "1e3", "soleDispositivePower": "-0.5", "sharedDispositivePower": "0",
         "amountBeneficiallyOwned": "1333893597", "percentOfClass": "8.58", "typeOfReportingPerson": "IA",
         "url": ""},
        {"cik": "0000320193", "symbol": "AAPL", "filing_date": D(2024, 2, 14), "accepted_date": D(2024, 2, 13),
         "cusip": "ABC", "name_of_reporting_person": "Vanguard Group Inc",
         "citizenship_or_place_of_organization": "Pennsylvania", "sole_voting_power": "1200",
         "shared_voting_power": "1e3", "sole_dispositive_power": "-0.5", "shared_dispositive_power": "0",
         "amount_beneficially_owned": "1333893597", "percent_of_class": "8.58", "type_of_reporting_person": "IA",
         "url": ""},
    ),
}

MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


call_sample = sample_caller(reply, PATHS, SAMPLES, "insider_trading")


def decoding(name):
    method, args, element, expected = SAMPLES[name]
    shuffled = dict(reversed(list(element.items())), extra={"nested": [1, {"x": None}]})
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, shuffled], getattr(insider_mod, name),
                         expected)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_array_form_and_missing_keys(server, client, name):
    _, _, element, expected = SAMPLES[name]
    values = list(element.values())
    assert_same_values(call_sample(server, client, name, [values])[0].to_dict(), expected)
    for broken in (values[:-1], values + [values[-1]]):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])
    for key in element:
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [element, {k: v for k, v in element.items() if k != key}])


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("InsiderTrade", {"price": None}),
    ("InsiderTrade", {"securitiesOwned": "100"}),
    ("InsiderTrade", {"symbol": "   "}),
    ("InsiderTrade", {"symbol": "AAPL,MSFT"}),
    ("InsiderTrade", {"filingDate": "2023-02-29"}),
    ("InsiderTrade", {"filingDate": "2024-2-29"}),
    ("InsiderTrade", {"filingDate": "2024-02-29 00:00:00"}),
    ("InsiderTrade", {"transactionType": ""}),
    ("InsiderTrade", {"formType": "4\n"}),
    ("InsiderTrade", {"symbol": Raw('"AAPL", "symbol": "AAPL"')}),  # the key given twice
    ("InsiderTrade", {"symbol": DROP, "Symbol": "AAPL"}),
    ("InsiderTransactionType", {"transactionType": 1}),
    ("InsiderReportingName", {"reportingCik": ""}),
    ("InsiderTradeStatistics", {"quarter": 0}),
    ("InsiderTradeStatistics", {"quarter": 5}),
    ("InsiderTradeStatistics", {"quarter": 256}),
    ("InsiderTradeStatistics", {"quarter": Raw("1.0")}),
    ("InsiderTradeStatistics", {"quarter": "1"}),
    ("InsiderTradeStatistics", {"year": -1}),
    ("InsiderTradeStatistics", {"year": 4294967296}),
    ("InsiderTradeStatistics", {"year": Raw("2024.0")}),
    ("InsiderTradeStatistics", {"acquiredTransactions": Raw("3.0")}),
    ("InsiderTradeStatistics", {"totalSales": Raw("3e2")}),
    ("InsiderTradeStatistics", {"totalSales": 18446744073709551616}),
    ("BeneficialOwnershipAcquisition", {"soleVotingPower": "1,200"}),
    ("BeneficialOwnershipAcquisition", {"soleVotingPower": " 12"}),
    ("BeneficialOwnershipAcquisition", {"percentOfClass": "12%"}),
    ("BeneficialOwnershipAcquisition", {"sharedVotingPower": ""}),
    ("BeneficialOwnershipAcquisition", {"amountBeneficiallyOwned": 1200}),
    ("BeneficialOwnershipAcquisition", {"acceptedDate": "2024-02-13 09:30:00"}),
    ("BeneficialOwnershipAcquisition", {"cusip": " "}),
]


def refused(name, changes):
    method, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


@pytest.mark.parametrize("body", ["[ ]\n", " [\t]"])
def test_empty_array_is_an_empty_list(server, client, body):
    reply(server, "insider-trading-transaction-type", body)
    assert client.insider_trading.transaction_types() == []


ROW = '{"transactionType": "A-Award"}'


@pytest.mark.parametrize("body", ["", "{}", "[] x", "\ufeff[]", "\ufeff[" + ROW + "]", "[" + ROW + "]\ufeff", "null"])
def test_reply_that_is_not_an_array_fails(server, client, body):
    reply(server, "insider-trading-transaction-type", body)
    with pytest.raises(QuarnDecodeError) as info:
        client.insider_trading.transaction_types()
    assert str(info.value).startswith("successful response could not be decoded (endpoint: insider-trading-transaction-type)")


# ---- arguments ------------------------------------------------------------------------------

# (method, args, kwargs, message) refused with QuarnValidationError; the first bad argument in
# check order is the one reported.
REFUSED = [
    ("latest_trades", (), {"date": "2024-1-5", "limit": -1}, "date: value must be a valid YYYY-MM-DD date"),
    ("latest_trades", (), {"date": "2024-02-30"}, "date: value must be a valid YYYY-MM-DD date"),
    ("latest_trades", (), {"page": 4294967296}, "page: must be an integer from 0 through 4294967295"),
    ("latest_trades", (), {"limit": -1}, "limit: must be an integer from 0 through 4294967295"),
    ("search_trades", (), {"symbol": " ", "page": -1}, "symbol: value must not be empty or whitespace-only"),
    ("search_trades", (), {"page": -1, "reporting_cik": ""}, "page: must be an integer from 0 through 4294967295"),
    ("search_trades", (), {"symbol": "A,B"}, "symbol: ticker must not contain a comma"),
    ("search_trades", (), {"symbol": "A\tB"}, "symbol: value must not contain control characters"),
    ("search_trades", (), {"symbol": "AAPL\x85"}, "symbol: value must not contain control characters"),
    ("search_trades", (), {"company_cik": " \t "}, "company_cik: value must not be empty or whitespace-only"),
    ("search_trades", (), {"transaction_type": "S\n"}, "transaction_type: value must not contain control characters"),
    ("search_reporting_names", ("",), {}, "name: value must not be empty or whitespace-only"),
    ("trade_statistics", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("beneficial_ownership_acquisitions", ("",), {"limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ("beneficial_ownership_acquisitions", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("beneficial_ownership_acquisitions", ("AAPL",), {"limit": 4294967296},
     "limit: must be an integer from 0 through 4294967295"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception) raised by the binding layer before any check of our own.
BINDING = [
    ("transaction_types", (None,), {}, TypeError),
    ("transaction_types", (), {"page": None}, TypeError),
    ("latest_trades", (D(2024, 1, 5),), {}, TypeError),
    ("latest_trades", (), {"date": 20240105}, TypeError),
    ("latest_trades", (), {"page": "1"}, TypeError),
    ("latest_trades", (), {"limit": 1.0}, TypeError),
    ("latest_trades", (), {"page": 2**63}, OverflowError),
    ("search_trades", (), {"symbol": 1, "page": -1}, TypeError),
    ("search_trades", (), {"page": -1, "reporting_cik": 1}, TypeError),
    ("trade_statistics", (), {}, TypeError),
    ("trade_statistics", (None,), {}, TypeError),
    ("beneficial_ownership_acquisitions", ("AAPL", 5), {}, TypeError),
    ("beneficial_ownership_acquisitions", ("",), {"limit": -(2**63) - 1}, OverflowError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    domains.binding_case(NS))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("SYMBOL", call(NS, "trade_statistics", "AAPL"))],
        sent=[("SYMBOL", call(NS, "search_trades", page=1), "insider-trading/search", [("page", "1"), ("SYMBOL", "secret")]),
              ("SYMBOL", call(NS, "transaction_types"), "insider-trading-transaction-type", [("SYMBOL", "secret")])]))


# ---- module and classes ---------------------------------------------------------------------

SIGNATURES = {
    "latest_trades": "($self, *, date=None, page=None, limit=None)",
    "search_trades": "($self, *, symbol=None, page=None, limit=None, reporting_cik=None, company_cik=None, "
                     "transaction_type=None)",
    "search_reporting_names": "($self, name)",
    "transaction_types": "($self)",
    "trade_statistics": "($self, symbol)",
    "beneficial_ownership_acquisitions": "($self, symbol, *, limit=None)",
}


MODULE = domains.Module(
    insider_mod, MODEL_NAMES + ["InsiderTradingNamespace"], "InsiderTradingNamespace", NS,
    "Insider trading endpoints for a single client, exposed as `client.insider_trading`.", SIGNATURES,
    docs={"transaction_types": "Retrieves the US insider transaction-type taxonomy."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_model_constructors_check_types_only():
    trade = dict(SAMPLES["InsiderTrade"][3])
    trade.update(symbol="A,B", reporting_cik="", price=10, filing_date=dt.datetime(2024, 1, 5, 13, 30))
    model = insider_mod.InsiderTrade(**trade)
    assert model.symbol == "A,B" and model.reporting_cik == ""
    assert type(model.price) is float and model.price == 10.0
    assert type(model.filing_date) is D and model.to_dict()["filing_date"] == D(2024, 1, 5)
    with pytest.raises(TypeError) as info:
        insider_mod.InsiderTrade(**dict(trade, filing_date="2024-01-05"))
    assert "while processing 'filing_date'" in info.value.__notes__
    stats = dict(SAMPLES["InsiderTradeStatistics"][3])
    with pytest.raises(TypeError):
        insider_mod.InsiderTradeStatistics(**dict(stats, year=2024.0))
    assert [insider_mod.InsiderTradeStatistics(**dict(stats, quarter=q)).quarter for q in (0, 255)] == [0, 255]
    with pytest.raises(OverflowError) as info:
        insider_mod.InsiderTradeStatistics(**dict(stats, quarter=256))
    assert str(info.value) == "out of range integral type conversion attempted"
    assert insider_mod.InsiderTradeStatistics(**dict(stats, total_sales=2**64 - 1)).total_sales == 2**64 - 1
    with pytest.raises(OverflowError):
        insider_mod.InsiderTradeStatistics(**dict(stats, total_sales=2**64))
    assert repr(insider_mod.InsiderReportingName(reporting_cik="42", reporting_name="DOE JANE")) == (
        "InsiderReportingName(reporting_cik='42', reporting_name='DOE JANE')")
    with pytest.raises(TypeError):
        insider_mod.InsiderTransactionType("A-Award")
