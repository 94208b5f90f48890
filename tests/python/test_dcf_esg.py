"""client.dcf and client.esg: requests, replies decoded into models, argument refusals."""

import datetime as dt
import json
import math

import pytest

from quarn._native import dcf as dcf_mod
from quarn._native import esg as esg_mod
from quarn._native.errors import QuarnDecodeError, QuarnStatusError

import domains
from domains import call
from reply_rows import DROP, Raw, good_then_changed

D = dt.date

PREFIX = "/stable/"

# The 18 inputs of the custom valuations in signature (= wire) order, with their wire names.
INPUTS = [
    ("revenue_growth_pct", "revenueGrowthPct"), ("ebitda_pct", "ebitdaPct"),
    ("depreciation_and_amortization_pct", "depreciationAndAmortizationPct"),
    ("cash_and_short_term_investments_pct", "cashAndShortTermInvestmentsPct"),
    ("receivables_pct", "receivablesPct"), ("inventories_pct", "inventoriesPct"), ("payable_pct", "payablePct"),
    ("ebit_pct", "ebitPct"), ("capital_expenditure_pct", "capitalExpenditurePct"),
    ("operating_cash_flow_pct", "operatingCashFlowPct"),
    ("selling_general_and_administrative_expenses_pct", "sellingGeneralAndAdministrativeExpensesPct"),
    ("tax_rate", "taxRate"), ("long_term_growth_rate", "longTermGrowthRate"), ("cost_of_debt", "costOfDebt"),
    ("cost_of_equity", "costOfEquity"), ("market_risk_premium", "marketRiskPremium"), ("beta", "beta"),
    ("risk_free_rate", "riskFreeRate"),
]
# One value per input and the text it is sent as.
VALUES = [(0.05, "0.05"), (2.0, "2"), (2, "2"), (True, "1"), (0.1 + 0.2, "0.30000000000000004"),
          (1e21, "1" + "0" * 21), (1e-7, "0.0000001"), (-0.0, "-0"), (-1.5, "-1.5"), (5.0, "5"), (0.25, "0.25"),
          (-0.05, "-0.05"), (21, "21"), (0.06, "0.06"), (1e-300, "0." + "0" * 299 + "1"), (100.5, "100.5"),
          (1.2, "1.2"), (5e-324, "0." + "0" * 323 + "5")]
ALL_INPUTS = {py: value for (py, _), (value, _) in reversed(list(zip(INPUTS, VALUES)))}
ALL_PAIRS = [("symbol", "ABC")] + [(wire, text) for (_, wire), (_, text) in zip(INPUTS, VALUES)]

# (namespace, method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("dcf", "standard", ("AAPL",), {}, "discounted-cash-flow", [("symbol", "AAPL")]),
    ("dcf", "standard", (" brk.b ",), {}, "discounted-cash-flow", [("symbol", " brk.b ")]),
    ("dcf", "levered", (), {"symbol": "^GSPC"}, "levered-discounted-cash-flow", [("symbol", "^GSPC")]),
    ("dcf", "custom", ("ABC",), {}, "custom-discounted-cash-flow", [("symbol", "ABC")]),
    ("dcf", "custom", ("ABC",), {py: None for py, _ in INPUTS}, "custom-discounted-cash-flow", [("symbol", "ABC")]),
    ("dcf", "custom", ("ABC",), {"beta": 1.2, "revenue_growth_pct": 0.05}, "custom-discounted-cash-flow",
     [("symbol", "ABC"), ("revenueGrowthPct", "0.05"), ("beta", "1.2")]),
    ("dcf", "custom", ("ABC",), ALL_INPUTS, "custom-discounted-cash-flow", ALL_PAIRS),
    ("dcf", "custom_levered", (), dict(ALL_INPUTS, symbol="ABC"), "custom-levered-discounted-cash-flow", ALL_PAIRS),
    ("dcf", "custom_levered", ("ABC",), {"cost_of_debt": 0.06}, "custom-levered-discounted-cash-flow",
     [("symbol", "ABC"), ("costOfDebt", "0.06")]),
    ("esg", "disclosures", ("AAPL",), {}, "esg-disclosures", [("symbol", "AAPL")]),
    ("esg", "ratings", (), {"symbol": " AAPL "}, "esg-ratings", [("symbol", " AAPL ")]),
    ("esg", "benchmark", (), {}, "esg-benchmark", []),
    ("esg", "benchmark", (), {"year": None}, "esg-benchmark", []),
    ("esg", "benchmark", (), {"year": "2023"}, "esg-benchmark", [("year", "2023")]),
    ("esg", "benchmark", (), {"year": " latest, FY "}, "esg-benchmark", [("year", " latest, FY ")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,args,kwargs,path,pairs", REQUESTS,
    lambda ns, method, args, kwargs, path, pairs: domains.Request(call(ns, method, *args, **kwargs), path, pairs))


def test_caret_is_percent_encoded(server, client):
    server.reply(PREFIX + "discounted-cash-flow", [])
    client.dcf.standard("^GSPC")
    assert server.last().target.endswith("?symbol=%5EGSPC")


# ---- records --------------------------------------------------------------------------------

CUSTOM_HEAD = {"year": "2030", "symbol": "AAPL", "revenue": 561000000000, "revenuePercentage": 10.94}
CUSTOM_CAPITAL = {
    "capitalExpenditure": -15000000000, "capitalExpenditurePercentage": -2.67, "price": 232.8, "beta": 1.244,
    "dilutedSharesOutstanding": 15408095000, "costofDebt": 3.64, "taxRate": 24.09, "afterTaxCostOfDebt": 2.76,
    "riskFreeRate": 3.64, "marketRiskPremium": 4.72, "costOfEquity": 9.51, "totalDebt": 106629000000,
    "totalEquity": 3586969086816, "totalCapital": 3693598086816, "debtWeighting": 2.89, "equityWeighting": 97.11,
    "wacc": 9.32,
}
CUSTOM_TAIL = {"terminalValue": 3990000000000, "presentTerminalValue": 2560000000000,
               "enterpriseValue": 3100000000000, "netDebt": 77000000000, "equityValue": 3020000000000,
               "equityValuePerShare": 196.19, "freeCashFlowT1": 150000000000}
CUSTOM = {**CUSTOM_HEAD,
          "ebitda": 170000000000, "ebitdaPercentage": 31.3, "ebit": 150000000000, "ebitPercentage": 27.6,
          "depreciation": 11000000000, "depreciationPercentage": 2.9, "totalCash": 67000000000,
          "totalCashPercentage": 16.5, "receivables": 66000000000, "receivablesPercentage": 15.3,
          "inventories": 7000000000, "inventoriesPercentage": 1.9, "payable": 69000000000, "payablePercentage": 17.5,
          **CUSTOM_CAPITAL,
          "taxRateCash": 14.7, "ebiat": 128000000000, "ufcf": 110000000000, "sumPvUfcf": 540000000000,
          "longTermGrowthRate": 4, **CUSTOM_TAIL}
LEVERED = {**CUSTOM_HEAD, **CUSTOM_CAPITAL,
           "operatingCashFlow": 118000000000, "pvLfcf": 97000000000, "sumPvLfcf": 480000000000,
           "longTermGrowthRate": 4, "freeCashFlow": 103000000000, **CUSTOM_TAIL,
           "operatingCashFlowPercentage": 29.1}


def snake(key):
    return {"ESGScore": "esg_score", "ESGRiskRating": "esg_risk_rating", "Stock Price": "stock_price",
            "costofDebt": "cost_of_debt"}.get(key) or "".join("_" + c.lower() if c.isupper() else c for c in key)


def expected_of(element, texts=(), dates=()):
    """to_dict() of a decoded element: keys in reply order, numbers as floats unless named."""
    out = {}
    for key, value in element.items():
        name = snake(key)
        if key in dates:
            out[name] = D.fromisoformat(value)
        elif key in texts or isinstance(value, str):
            out[name] = value
        else:
            out[name] = float(value) if name != "fiscal_year" else value
    return out


# Per record: (namespace, method, args, path, one realistic element with its keys in field order,
# the expected to_dict() of its model).
DCF = {"symbol": "AAPL", "date": "2024-01-05", "dcf": 150, "Stock Price": 181.18}
DISCLOSURE = {"date": "2024-03-31", "acceptedDate": "2024-05-03", "symbol": "AAPL", "cik": " 0000320193 ",
              "companyName": "Apple Inc.", "formType": "10-Q", "environmentalScore": 68.47, "socialScore": 43.3,
              "governanceScore": 66, "ESGScore": 59.26, "url": ""}
RATING = {"symbol": "AAPL", "cik": "0000320193", "companyName": "", "industry": "Computer Hardware, Storage",
          "fiscalYear": 2023, "ESGRiskRating": "B", "industryRank": "4 out of 5"}
BENCHMARK = {"fiscalYear": 4294967295, "sector": "APPAREL RETAIL", "environmentalScore": 61.36,
             "socialScore": 67.44, "governanceScore": 68.11, "ESGScore": 65.64}
SAMPLES = {
    "DcfValuation": ("dcf", "standard", ("AAPL",), "discounted-cash-flow", DCF,
                     expected_of(DCF, dates=("date",))),
    "CustomDcfValuation": ("dcf", "custom", ("AAPL",), "custom-discounted-cash-flow", CUSTOM,
                           expected_of(CUSTOM)),
    "CustomLeveredDcfValuation": ("dcf", "custom_levered", ("AAPL",), "custom-levered-discounted-cash-flow",
                                  LEVERED, expected_of(LEVERED)),
    "EsgDisclosure": ("esg", "disclosures", ("AAPL",), "esg-disclosures", DISCLOSURE,
                      expected_of(DISCLOSURE, dates=("date", "acceptedDate"))),
    "EsgRating": ("esg", "ratings", ("AAPL",), "esg-ratings", RATING, expected_of(RATING)),
    "EsgBenchmark": ("esg", "benchmark", (), "esg-benchmark", BENCHMARK, expected_of(BENCHMARK)),
}
MODULES = {"DcfValuation": dcf_mod, "CustomDcfValuation": dcf_mod, "CustomLeveredDcfValuation": dcf_mod,
           "EsgDisclosure": esg_mod, "EsgRating": esg_mod, "EsgBenchmark": esg_mod}


def call_sample(server, client, name, body):
    ns, method, args, path, _, _ = SAMPLES[name]
    server.reply(PREFIX + path, body if isinstance(body, (str, bytes)) else json.dumps(body))
    return getattr(getattr(client, ns), method)(*args)


def decoding(name):
    ns, method, args, path, element, expected = SAMPLES[name]
    shuffled = dict(reversed(list(element.items())), extra={"nested": [1, None]}, dcfDiff="skipped")
    values = list(element.values())
    return domains.Reply(call(ns, method, *args), path, [element, shuffled, values], getattr(MODULES[name], name),
                         expected, broken=[values[:-1]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


def test_field_counts_and_irregular_keys():
    assert len(dcf_mod.CustomDcfValuation.__match_args__) == 47
    assert len(dcf_mod.CustomLeveredDcfValuation.__match_args__) == 34
    assert dcf_mod.CustomLeveredDcfValuation.__match_args__[-2:] == ("free_cash_flow_t1",
                                                                      "operating_cash_flow_percentage")
    assert [snake(k) for k in CUSTOM] == list(dcf_mod.CustomDcfValuation.__match_args__)
    assert [snake(k) for k in LEVERED] == list(dcf_mod.CustomLeveredDcfValuation.__match_args__)


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("DcfValuation", {"Stock Price": DROP, "stockPrice": 181.18}),
    ("DcfValuation", {"Stock Price": DROP, "stock Price": 181.18}),
    ("DcfValuation", {"dcf": "150"}),
    ("DcfValuation", {"dcf": None}),
    ("DcfValuation", {"dcf": Raw("1e400")}),
    ("DcfValuation", {"date": "2024-01-05 00:00:00"}),
    ("DcfValuation", {"date": "2024-1-5"}),
    ("DcfValuation", {"date": "2024-02-30"}),
    ("DcfValuation", {"symbol": "AAPL,MSFT"}),
    ("DcfValuation", {"symbol": "  "}),
    ("CustomDcfValuation", {"costofDebt": DROP, "costOfDebt": 3.64}),
    ("CustomDcfValuation", {"year": 2030}),
    ("CustomDcfValuation", {"year": ""}),
    ("CustomDcfValuation", {"year": "2030a"}),
    ("CustomDcfValuation", {"year": " 2030"}),
    ("CustomDcfValuation", {"year": "-2030"}),
    ("CustomDcfValuation", {"ufcf": DROP}),
    ("CustomDcfValuation", {"wacc": "9.32"}),
    ("CustomLeveredDcfValuation", {"costofDebt": DROP, "costOfDebt": 3.64}),
    ("CustomLeveredDcfValuation", {"operatingCashFlowPercentage": None}),
    ("EsgDisclosure", {"acceptedDate": "2024-05-03 16:30:00"}),
    ("EsgDisclosure", {"ESGScore": DROP, "esgScore": 59.26}),
    ("EsgDisclosure", {"cik": ""}),
    ("EsgDisclosure", {"formType": "   "}),
    ("EsgDisclosure", {"symbol": "A,B"}),
    ("EsgDisclosure", {"url": None}),
    ("EsgRating", {"fiscalYear": "2023"}),
    ("EsgRating", {"fiscalYear": Raw("2023.0")}),
    ("EsgRating", {"fiscalYear": Raw("2.023e3")}),
    ("EsgRating", {"fiscalYear": -1}),
    ("EsgRating", {"fiscalYear": 4294967296}),
    ("EsgRating", {"industryRank": 4}),
    ("EsgRating", {"ESGRiskRating": 1}),
    ("EsgRating", {"industry": "\t"}),
    ("EsgBenchmark", {"sector": ""}),
    ("EsgBenchmark", {"fiscalYear": None}),
]


def refused(name, changes):
    ns, method, args, path, element, _ = SAMPLES[name]
    return domains.Refused(call(ns, method, *args), path, good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_a_reply_that_is_not_an_array_fails(server, client):
    server.reply(PREFIX + "esg-ratings", json.dumps(RATING))
    with pytest.raises(QuarnDecodeError):
        client.esg.ratings("AAPL")


def test_status_error_names_the_endpoint(server, client):
    server.reply(PREFIX + "levered-discounted-cash-flow", "<html>no</html>", status=404, content_type="text/html")
    with pytest.raises(QuarnStatusError) as info:
        client.dcf.levered("AAPL")
    assert (info.value.endpoint, info.value.status) == ("levered-discounted-cash-flow", 404)


# ---- arguments ------------------------------------------------------------------------------

NAN, INF = float("nan"), float("inf")

# (namespace, method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("dcf", "standard", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("dcf", "levered", ("   ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("dcf", "standard", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("dcf", "standard", ("AA\x7fPL",), {}, "symbol: value must not contain control characters"),
    ("dcf", "custom", ("ABC",), {"beta": NAN}, "beta: decimal value must be finite"),
    ("dcf", "custom", ("ABC",), {"beta": INF}, "beta: decimal value must be finite"),
    ("dcf", "custom", ("ABC",), {"beta": -INF}, "beta: decimal value must be finite"),
    ("dcf", "custom", ("ABC",), {"beta": 1e309}, "beta: decimal value must be finite"),
    ("dcf", "custom_levered", ("ABC",), {"beta": NAN, "ebitda_pct": NAN}, "ebitda_pct: decimal value must be finite"),
    ("dcf", "custom", ("",), {"beta": NAN}, "symbol: value must not be empty or whitespace-only"),
    ("esg", "disclosures", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("esg", "ratings", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("esg", "benchmark", (), {"year": ""}, "year: value must not be empty or whitespace-only"),
    ("esg", "benchmark", (), {"year": "\u2003"}, "year: value must not be empty or whitespace-only"),
    ("esg", "benchmark", (), {"year": "2023\n"}, "year: value must not contain control characters"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,args,kwargs,message", REFUSED,
    lambda ns, method, args, kwargs, message: domains.Refusal(call(ns, method, *args, **kwargs), message))


# (namespace, method, args, kwargs, exception) raised by the binding layer, ahead of any value check.
BINDING = [
    ("dcf", "standard", (123,), {}, TypeError),
    ("dcf", "standard", (), {}, TypeError),
    ("dcf", "custom", ("ABC", 0.05), {}, TypeError),
    ("dcf", "custom", ("ABC",), {"revenue_growth": 0.05}, TypeError),
    ("dcf", "custom", ("ABC",), {"tax_rate": "0.21"}, TypeError),
    ("dcf", "custom", ("ABC",), {"tax_rate": 10**400}, OverflowError),
    ("dcf", "custom", ("",), {"beta": "1.2"}, TypeError),
    ("dcf", "custom_levered", ("ABC",), {"ebitda_pct": NAN, "beta": []}, TypeError),
    ("esg", "benchmark", ("2023",), {}, TypeError),
    ("esg", "benchmark", (), {"year": 2023}, TypeError),
    ("esg", "ratings", (None,), {}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,error", BINDING,
    lambda ns, method, args, kwargs, error: domains.Binding(call(ns, method, *args, **kwargs), error))


def test_conversion_error_names_the_input(client):
    with pytest.raises(TypeError) as info:
        client.dcf.custom("ABC", tax_rate="0.21")
    assert "while processing 'tax_rate'" in getattr(info.value, "__notes__", [])


def test_float_inputs_take_what_float_takes(server, client):
    class Ratio:
        def __float__(self):
            return 0.5

    class Count:
        def __index__(self):
            return 3

    server.reply(PREFIX + "custom-discounted-cash-flow", [])
    client.dcf.custom("ABC", beta=Ratio(), tax_rate=Count())
    assert list(server.last().query) == [("symbol", "ABC"), ("taxRate", "3"), ("beta", "0.5")]


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Symbol", call("esg", "ratings", "AAPL")), ("SYMBOL", call("dcf", "custom", "A", beta=1.0)),
                 ("YEAR", call("esg", "benchmark", year="2023"))],
        sent=[("Symbol", call("esg", "benchmark"), "esg-benchmark", [("Symbol", "secret")])]))


# ---- models and classes ---------------------------------------------------------------------

def test_model_constructors_convert_without_validating():
    v = dcf_mod.DcfValuation(symbol="", date=dt.datetime(2024, 1, 5, 23, 59), dcf=1, stock_price=True)
    assert (v.symbol, v.date, v.dcf, v.stock_price) == ("", D(2024, 1, 5), 1.0, 1.0)
    assert type(v.dcf) is float and type(v.date) is D
    with pytest.raises(TypeError):
        dcf_mod.DcfValuation(symbol="A", date="2024-01-05", dcf=1, stock_price=1)
    with pytest.raises(OverflowError):
        dcf_mod.DcfValuation(symbol="A", date=D(2024, 1, 5), dcf=10**400, stock_price=1)

    fields = dcf_mod.CustomLeveredDcfValuation.__match_args__
    lev = dcf_mod.CustomLeveredDcfValuation(**{f: 0 for f in fields[2:]}, year="abc", symbol="")
    assert lev.to_dict() == {"year": "abc", "symbol": "", **{f: 0.0 for f in fields[2:]}}
    assert list(lev.to_dict()) == list(fields)
    assert repr(lev).startswith("CustomLeveredDcfValuation(year='abc', symbol='', revenue=0.0, ")
    assert repr(lev).endswith(", operating_cash_flow_percentage=0.0)")

    nan = dcf_mod.DcfValuation(symbol="A", date=D(2024, 1, 5), dcf=math.nan, stock_price=1)
    assert nan != nan

    rating = dict(expected_of(RATING), company_name="", cik="\t")
    assert esg_mod.EsgRating(**rating).to_dict() == rating
    assert repr(esg_mod.EsgRating(**rating)) == (
        "EsgRating(symbol='AAPL', cik='\\t', company_name='', industry='Computer Hardware, Storage', "
        "fiscal_year=2023, esg_risk_rating='B', industry_rank='4 out of 5')")
    for year in (-1, 4294967296):
        with pytest.raises(OverflowError):
            esg_mod.EsgRating(**dict(rating, fiscal_year=year))
    with pytest.raises(TypeError):
        esg_mod.EsgRating(**dict(rating, fiscal_year=2023.0))


DCF_SIGNATURES = {
    "standard": "($self, symbol)",
    "levered": "($self, symbol)",
    "custom": "($self, symbol, *, " + ", ".join(f"{py}=None" for py, _ in INPUTS) + ")",
    "custom_levered": "($self, symbol, *, " + ", ".join(f"{py}=None" for py, _ in INPUTS) + ")",
}
ESG_SIGNATURES = {
    "disclosures": "($self, symbol)",
    "ratings": "($self, symbol)",
    "benchmark": "($self, *, year=None)",
}


MODULES_ROWS = [
    (dcf_mod, ["CustomDcfValuation", "CustomLeveredDcfValuation", "DcfValuation"], "DcfNamespace",
     "Dcf endpoints for a single client, exposed as `client.dcf`.", DCF_SIGNATURES),
    (esg_mod, ["EsgBenchmark", "EsgDisclosure", "EsgRating"], "EsgNamespace",
     "Esg endpoints for a single client, exposed as `client.esg`.", ESG_SIGNATURES),
]


# method docstrings as the service documents them, per namespace
DOCS = {
    "DcfNamespace": {"custom": "Retrieves a custom unlevered discounted-cash-flow valuation.",
                     "levered": "Retrieves the levered discounted-cash-flow valuation for one company."},
    "EsgNamespace": {"benchmark": "Retrieves sector ESG benchmarks, optionally for one provider year string."},
}


def module_case(module, models, ns_name, doc, signatures):
    return domains.Module(module, models + [ns_name], ns_name, ns_name[:-len("Namespace")].lower(), doc, signatures,
                          docs=DOCS[ns_name])


test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "module,models,ns_name,doc,signatures", MODULES_ROWS, module_case)
test_namespace_class = domains.behaviour(domains.namespace_class, "module,models,ns_name,doc,signatures", MODULES_ROWS, module_case)
