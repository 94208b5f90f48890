"""client.statements.metrics, .ratios and .growth: requests, replies decoded into the key-metrics,
ratio and growth models (irregular keys and their near misses), argument refusals, the growth
module tree."""

import pickle
import sys

import pytest

import domains

import quarn._native as native
from quarn._native.errors import QuarnDecodeError
from quarn._native.statements import growth as growth_mod
from quarn._native.statements import metrics as metrics_mod
from quarn._native.statements import ratios as ratios_mod
from reply_rows import replier
from statement_rows import DROP, Row, camel

PREFIX = "/stable/"
reply = replier(PREFIX)


# (namespace, method, endpoint path, record, takes limit and period)
ENDPOINTS = [
    ("metrics", "key_metrics", "key-metrics", "KeyMetrics", True),
    ("metrics", "key_metrics_ttm", "key-metrics-ttm", "KeyMetricsTtm", False),
    ("ratios", "financial_ratios", "ratios", "FinancialRatios", True),
    ("ratios", "financial_ratios_ttm", "ratios-ttm", "FinancialRatiosTtm", False),
    ("growth", "income", "income-statement-growth", "IncomeStatementGrowth", True),
    ("growth", "balance_sheet", "balance-sheet-statement-growth", "BalanceSheetStatementGrowth", True),
    ("growth", "cash_flow", "cash-flow-statement-growth", "CashFlowStatementGrowth", True),
    ("growth", "financial", "financial-growth", "FinancialStatementGrowth", True),
]
BY_RECORD = {record: (ns, method, path) for ns, method, path, record, _ in ENDPOINTS}


def method_of(client, ns, method):
    return getattr(getattr(client.statements, ns), method)


# ---- requests -------------------------------------------------------------------------------

SYMBOL_CALLS = [
    (("AAPL",), {}, [("symbol", "AAPL")]),
    ((), {"symbol": " brk.b "}, [("symbol", " brk.b ")]),
]
PERIODIC_CALLS = [
    (("AAPL",), {"limit": None, "period": None}, [("symbol", "AAPL")]),
    (("AAPL",), {"limit": 0}, [("symbol", "AAPL"), ("limit", "0")]),
    (("AAPL",), {"limit": 4294967295}, [("symbol", "AAPL"), ("limit", "4294967295")]),
    (("AAPL",), {"limit": True}, [("symbol", "AAPL"), ("limit", "1")]),
    (("AAPL",), {"period": "q1"}, [("symbol", "AAPL"), ("period", "Q1")]),
    (("AAPL",), {"period": "fy"}, [("symbol", "AAPL"), ("period", "FY")]),
    (("AAPL",), {"period": "ANNUAL"}, [("symbol", "AAPL"), ("period", "annual")]),
    (("AAPL",), {"period": "Quarterly"}, [("symbol", "AAPL"), ("period", "quarter")]),
    (("AAPL",), {"period": "QUARTER", "limit": 5}, [("symbol", "AAPL"), ("limit", "5"), ("period", "quarter")]),
]
REQUESTS = [
    (ns, method, path, args, kwargs, pairs)
    for ns, method, path, _, periodic in ENDPOINTS
    for args, kwargs, pairs in SYMBOL_CALLS + (PERIODIC_CALLS if periodic else [])
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,path,args,kwargs,pairs", REQUESTS,
    lambda ns, method, path, args, kwargs, pairs: domains.Request(
        domains.call("statements." + ns, method, *args, **kwargs), path, pairs))


# ---- records --------------------------------------------------------------------------------

HEAD = ["symbol", "date", "fiscal_year", "period", "reported_currency"]

KEY_METRICS = [
    "market_cap", "enterprise_value", "ev_to_sales", "ev_to_operating_cash_flow", "ev_to_free_cash_flow",
    "ev_to_ebitda", "net_debt_to_ebitda", "current_ratio", "income_quality", "graham_number", "graham_net_net",
    "tax_burden", "interest_burden", "working_capital", "invested_capital", "return_on_assets",
    "operating_return_on_assets", "return_on_tangible_assets", "return_on_equity", "return_on_invested_capital",
    "return_on_capital_employed", "earnings_yield", "free_cash_flow_yield", "capex_to_operating_cash_flow",
    "capex_to_depreciation", "capex_to_revenue", "sales_general_and_administrative_to_revenue",
    "research_and_developement_to_revenue", "stock_based_compensation_to_revenue", "intangibles_to_total_assets",
    "average_receivables", "average_payables", "average_inventory", "days_of_sales_outstanding",
    "days_of_payables_outstanding", "days_of_inventory_outstanding", "operating_cycle", "cash_conversion_cycle",
    "free_cash_flow_to_equity", "free_cash_flow_to_firm", "tangible_asset_value", "net_current_asset_value",
]
RATIOS = [
    "gross_profit_margin", "ebit_margin", "ebitda_margin", "operating_profit_margin", "pretax_profit_margin",
    "continuous_operations_profit_margin", "net_profit_margin", "bottom_line_profit_margin", "receivables_turnover",
    "payables_turnover", "inventory_turnover", "fixed_asset_turnover", "asset_turnover", "current_ratio",
    "quick_ratio", "solvency_ratio", "cash_ratio", "price_to_earnings_ratio", "price_to_earnings_growth_ratio",
    "forward_price_to_earnings_growth_ratio", "price_to_earnings_diluted_ratio",
    "price_to_earnings_diluted_growth_ratio", "price_to_book_ratio", "price_to_sales_ratio",
    "price_to_free_cash_flow_ratio", "price_to_operating_cash_flow_ratio", "debt_to_assets_ratio",
    "debt_to_equity_ratio", "debt_to_capital_ratio", "long_term_debt_to_capital_ratio", "financial_leverage_ratio",
    "working_capital_turnover_ratio", "operating_cash_flow_ratio", "operating_cash_flow_sales_ratio",
    "free_cash_flow_operating_cash_flow_ratio", "debt_service_coverage_ratio", "interest_coverage_ratio",
    "short_term_operating_cash_flow_coverage_ratio", "operating_cash_flow_coverage_ratio",
    "capital_expenditure_coverage_ratio", "dividend_paid_and_capex_coverage_ratio", "dividend_payout_ratio",
    "dividend_yield", "dividend_yield_percentage", "revenue_per_share", "net_income_per_share",
    "interest_debt_per_share", "cash_per_share", "book_value_per_share", "tangible_book_value_per_share",
    "shareholders_equity_per_share", "operating_cash_flow_per_share", "capex_per_share", "free_cash_flow_per_share",
    "net_income_per_ebt", "ebt_per_ebit", "price_to_fair_value", "debt_to_market_cap", "effective_tax_rate",
    "enterprise_value_multiple", "dividend_per_share",
]
INCOME_GROWTH = [
    "growth_revenue", "growth_cost_of_revenue", "growth_gross_profit", "growth_gross_profit_ratio",
    "growth_research_and_development_expenses", "growth_general_and_administrative_expenses",
    "growth_selling_and_marketing_expenses", "growth_other_expenses", "growth_operating_expenses",
    "growth_cost_and_expenses", "growth_interest_income", "growth_interest_expense",
    "growth_depreciation_and_amortization", "growth_ebitda", "growth_operating_income", "growth_income_before_tax",
    "growth_income_tax_expense", "growth_net_income", "growth_eps", "growth_eps_diluted",
    "growth_weighted_average_shs_out", "growth_weighted_average_shs_out_dil", "growth_ebit",
    "growth_non_operating_income_excluding_interest", "growth_net_interest_income",
    "growth_total_other_income_expenses_net", "growth_net_income_from_continuing_operations",
    "growth_other_adjustments_to_net_income", "growth_net_income_deductions",
]
BALANCE_GROWTH = [
    "growth_cash_and_cash_equivalents", "growth_short_term_investments", "growth_cash_and_short_term_investments",
    "growth_net_receivables", "growth_inventory", "growth_other_current_assets", "growth_total_current_assets",
    "growth_property_plant_equipment_net", "growth_goodwill", "growth_intangible_assets",
    "growth_goodwill_and_intangible_assets", "growth_long_term_investments", "growth_tax_assets",
    "growth_other_non_current_assets", "growth_total_non_current_assets", "growth_other_assets",
    "growth_total_assets", "growth_account_payables", "growth_short_term_debt", "growth_tax_payables",
    "growth_deferred_revenue", "growth_other_current_liabilities", "growth_total_current_liabilities",
    "growth_long_term_debt", "growth_deferred_revenue_non_current", "growth_deferred_tax_liabilities_non_current",
    "growth_other_non_current_liabilities", "growth_total_non_current_liabilities", "growth_other_liabilities",
    "growth_total_liabilities", "growth_preferred_stock", "growth_common_stock", "growth_retained_earnings",
    "growth_accumulated_other_comprehensive_income_loss", "growth_other_total_stockholders_equity",
    "growth_total_stockholders_equity", "growth_minority_interest", "growth_total_equity",
    "growth_total_liabilities_and_stockholders_equity", "growth_total_investments", "growth_total_debt",
    "growth_net_debt", "growth_accounts_receivables", "growth_other_receivables", "growth_prepaids",
    "growth_total_payables", "growth_other_payables", "growth_accrued_expenses",
    "growth_capital_lease_obligations_current", "growth_additional_paid_in_capital", "growth_treasury_stock",
]
CASH_FLOW_GROWTH = [
    "growth_net_income", "growth_depreciation_and_amortization", "growth_deferred_income_tax",
    "growth_stock_based_compensation", "growth_change_in_working_capital", "growth_accounts_receivables",
    "growth_inventory", "growth_accounts_payables", "growth_other_working_capital", "growth_other_non_cash_items",
    "growth_net_cash_provided_by_operating_activities", "growth_investments_in_property_plant_and_equipment",
    "growth_acquisitions_net", "growth_purchases_of_investments", "growth_sales_maturities_of_investments",
    "growth_other_investing_activities", "growth_net_cash_used_for_investing_activities", "growth_debt_repayment",
    "growth_common_stock_issued", "growth_common_stock_repurchased", "growth_dividends_paid",
    "growth_other_financing_activities", "growth_net_cash_used_provided_by_financing_activities",
    "growth_effect_of_forex_changes_on_cash", "growth_net_change_in_cash", "growth_cash_at_end_of_period",
    "growth_cash_at_beginning_of_period", "growth_operating_cash_flow", "growth_capital_expenditure",
    "growth_free_cash_flow", "growth_net_debt_issuance", "growth_long_term_net_debt_issuance",
    "growth_short_term_net_debt_issuance", "growth_net_stock_issuance", "growth_preferred_dividends_paid",
    "growth_income_taxes_paid", "growth_interest_paid",
]
FINANCIAL_GROWTH = [
    "revenue_growth", "gross_profit_growth", "ebit_growth", "operating_income_growth", "net_income_growth",
    "eps_growth", "eps_diluted_growth", "weighted_average_shares_growth", "weighted_average_shares_diluted_growth",
    "dividends_per_share_growth", "operating_cash_flow_growth", "receivables_growth", "inventory_growth",
    "asset_growth", "book_value_per_share_growth", "debt_growth", "rd_expense_growth", "sga_expenses_growth",
    "free_cash_flow_growth", "ten_y_revenue_growth_per_share", "five_y_revenue_growth_per_share",
    "three_y_revenue_growth_per_share", "ten_y_operating_cf_growth_per_share",
    "five_y_operating_cf_growth_per_share", "three_y_operating_cf_growth_per_share",
    "ten_y_net_income_growth_per_share", "five_y_net_income_growth_per_share", "three_y_net_income_growth_per_share",
    "ten_y_shareholders_equity_growth_per_share", "five_y_shareholders_equity_growth_per_share",
    "three_y_shareholders_equity_growth_per_share", "ten_y_dividend_per_share_growth_per_share",
    "five_y_dividend_per_share_growth_per_share", "three_y_dividend_per_share_growth_per_share", "ebitda_growth",
    "growth_capital_expenditure", "ten_y_bottom_line_net_income_growth_per_share",
    "five_y_bottom_line_net_income_growth_per_share", "three_y_bottom_line_net_income_growth_per_share",
]

# The keys that are not the lower camel case of their field, as the service spells them.
IRREGULAR = {
    "ev_to_ebitda": "evToEBITDA", "net_debt_to_ebitda": "netDebtToEBITDA", "net_income_per_ebt": "netIncomePerEBT",
    "growth_ebitda": "growthEBITDA", "growth_eps": "growthEPS", "growth_eps_diluted": "growthEPSDiluted",
    "growth_ebit": "growthEBIT", "growth_other_total_stockholders_equity": "growthOthertotalStockholdersEquity",
    "growth_net_cash_provided_by_operating_activities": "growthNetCashProvidedByOperatingActivites",
    "growth_other_investing_activities": "growthOtherInvestingActivites",
    "growth_net_cash_used_for_investing_activities": "growthNetCashUsedForInvestingActivites",
    "growth_other_financing_activities": "growthOtherFinancingActivites",
    "ebit_growth": "ebitgrowth", "eps_growth": "epsgrowth", "eps_diluted_growth": "epsdilutedGrowth",
    "book_value_per_share_growth": "bookValueperShareGrowth", "rd_expense_growth": "rdexpenseGrowth",
    "sga_expenses_growth": "sgaexpensesGrowth",
    **{f"{n}_y_operating_cf_growth_per_share": f"{n}YOperatingCFGrowthPerShare" for n in ("ten", "five", "three")},
    **{f"{n}_y_dividend_per_share_growth_per_share": f"{n}YDividendperShareGrowthPerShare"
       for n in ("ten", "five", "three")},
}


def key_of(field):
    return IRREGULAR.get(field, camel(field))


def ttm(fields, unsuffixed=()):
    """The TTM form of a periodic list: no head but the symbol; the rest suffixed "_ttm"/"TTM"."""
    names = ["symbol"] + [f if f in unsuffixed else f + "_ttm" for f in fields]
    keys = {f + "_ttm": key_of(f) + "TTM" for f in fields}
    return names, keys


KEY_METRICS_TTM, KEY_METRICS_TTM_KEYS = ttm(KEY_METRICS, unsuffixed={"market_cap"})
# The TTM ratios have the enterprise value where the periodic ones have the dividend yield percentage.
RATIOS_TTM, RATIOS_TTM_KEYS = ttm(["enterprise_value" if f == "dividend_yield_percentage" else f for f in RATIOS])

ROWS = {
    "KeyMetrics": Row(HEAD + KEY_METRICS, IRREGULAR),
    "KeyMetricsTtm": Row(KEY_METRICS_TTM, KEY_METRICS_TTM_KEYS),
    "FinancialRatios": Row(HEAD + RATIOS, IRREGULAR),
    "FinancialRatiosTtm": Row(RATIOS_TTM, RATIOS_TTM_KEYS),
    "IncomeStatementGrowth": Row(HEAD + INCOME_GROWTH, IRREGULAR),
    "BalanceSheetStatementGrowth": Row(HEAD + BALANCE_GROWTH, IRREGULAR),
    "CashFlowStatementGrowth": Row(HEAD + CASH_FLOW_GROWTH, IRREGULAR),
    "FinancialStatementGrowth": Row(HEAD + FINANCIAL_GROWTH, IRREGULAR),
}
MODULES = {
    "KeyMetrics": metrics_mod, "KeyMetricsTtm": metrics_mod,
    "FinancialRatios": ratios_mod, "FinancialRatiosTtm": ratios_mod,
    "IncomeStatementGrowth": growth_mod.income, "BalanceSheetStatementGrowth": growth_mod.balance,
    "CashFlowStatementGrowth": growth_mod.cash_flow, "FinancialStatementGrowth": growth_mod.combined,
}
COUNTS = {"KeyMetrics": 47, "KeyMetricsTtm": 43, "FinancialRatios": 66, "FinancialRatiosTtm": 62,
          "IncomeStatementGrowth": 34, "BalanceSheetStatementGrowth": 56, "CashFlowStatementGrowth": 42,
          "FinancialStatementGrowth": 44}

# Members outside each table that a row may carry without harm (neighbours of real keys).
HARMLESS_EXTRA = {
    "KeyMetricsTtm": '"date": "2024-09-28", "cik": "0000320193", "marketCapTTM": "x"',
    "FinancialRatios": '"enterpriseValue": 1.0, "enterpriseValueTTM": null',
    "FinancialRatiosTtm": '"dividendYieldPercentageTTM": 0.4, "reportedCurrency": "USD"',
    "FinancialStatementGrowth": '"epsGrowth": null, "ebitGrowth": "x"',
}


@pytest.mark.parametrize("name", sorted(ROWS))
def test_field_count_and_order(name):
    row, cls = ROWS[name], getattr(MODULES[name], name)
    assert len(row.fields) == COUNTS[name]
    assert cls.__match_args__ == tuple(row.fields)


def decoding(name):
    ns, method, path = BY_RECORD[name]
    row = ROWS[name]
    return domains.Reply(domains.call("statements." + ns, method, "AAPL"), path,
                         [row.obj(extra=HARMLESS_EXTRA.get(name, "")), row.obj(reverse=True), row.array()],
                         getattr(MODULES[name], name), row.expected(), repr_start=f"{name}(symbol='AAPL', ")


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(ROWS), decoding)


@pytest.mark.parametrize("name", sorted(ROWS))
def test_array_form_takes_exactly_the_declared_count(server, client, name):
    ns, method, path = BY_RECORD[name]
    for bad in (ROWS[name].array(drop=1), ROWS[name].array(add=", 1")):
        reply(server, path, f"[{bad}]")
        with pytest.raises(QuarnDecodeError):
            method_of(client, ns, method)("AAPL")


def near_miss(real, miss):
    return {real: DROP, miss: 1.5}


# (record, changes to its row) that fail the whole reply: near misses of irregular keys stand
# in for the real key, which is then missing; and values the readers refuse.
BAD_ROWS = [
    ("KeyMetricsTtm", near_miss("marketCap", "marketCapTTM")),
    ("KeyMetricsTtm", near_miss("evToEBITDATTM", "evToEbitdaTTM")),
    ("KeyMetricsTtm", near_miss("researchAndDevelopementToRevenueTTM", "researchAndDevelopmentToRevenueTTM")),
    ("KeyMetrics", near_miss("evToEBITDA", "evToEbitda")),
    ("KeyMetrics", near_miss("evToSales", "EvToSales")),
    ("KeyMetrics", near_miss("researchAndDevelopementToRevenue", "researchAndDevelopmentToRevenue")),
    ("FinancialRatios", near_miss("netIncomePerEBT", "netIncomePerEbt")),
    ("FinancialRatios", near_miss("ebtPerEbit", "ebtPerEBIT")),
    ("FinancialRatios", near_miss("ebitdaMargin", "EBITDAMargin")),
    ("FinancialRatiosTtm", near_miss("netIncomePerEBTTTM", "netIncomePerEbtTTM")),
    ("FinancialRatiosTtm", near_miss("enterpriseValueTTM", "enterpriseValue")),
    ("IncomeStatementGrowth", near_miss("growthEBITDA", "growthEbitda")),
    ("IncomeStatementGrowth", near_miss("growthEPSDiluted", "growthEpsDiluted")),
    ("BalanceSheetStatementGrowth", near_miss("growthOthertotalStockholdersEquity",
                                              "growthOtherTotalStockholdersEquity")),
    ("BalanceSheetStatementGrowth", near_miss("growthAccountPayables", "growthAccountsPayables")),
    ("CashFlowStatementGrowth", near_miss("growthOtherInvestingActivites", "growthOtherInvestingActivities")),
    ("FinancialStatementGrowth", near_miss("epsgrowth", "epsGrowth")),
    ("FinancialStatementGrowth", near_miss("ebitgrowth", "ebitGrowth")),
    ("FinancialStatementGrowth", near_miss("bookValueperShareGrowth", "bookValuePerShareGrowth")),
    ("KeyMetrics", {"marketCap": None}),
    ("KeyMetrics", {"marketCap": "3000000000"}),
    ("KeyMetricsTtm", {"symbol": "A,B"}),
    ("FinancialRatios", {"period": "q1"}),
    ("FinancialRatios", {"fiscalYear": 2024}),
    ("FinancialRatiosTtm", {"symbol": "   "}),
    ("IncomeStatementGrowth", {"date": "2023-02-29"}),
    ("BalanceSheetStatementGrowth", {"reportedCurrency": "US\tD"}),
    ("CashFlowStatementGrowth", {"fiscalYear": "2024 "}),
    ("FinancialStatementGrowth", {"period": "annual"}),
]


def refused(name, changes):
    ns, method, path = BY_RECORD[name]
    return domains.Refused(domains.call("statements." + ns, method, "AAPL"), path,
                           f"[{ROWS[name].obj()}, {ROWS[name].changed(**changes)}]")


test_refused_row_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ROWS, refused)


def test_escaped_key_and_repeated_key(server, client):
    row = ROWS["KeyMetrics"]
    text = row.obj()
    assert text.startswith('{"symbol": ')
    reply(server, "key-metrics", "[" + text.replace('"date"', '"\\u0064ate"', 1) + "]")
    (model,) = client.statements.metrics.key_metrics("AAPL")
    assert model.date == row.expected()["date"]
    reply(server, "key-metrics", "[" + text[:-1] + ', "marketCap": 391035000000}]')
    with pytest.raises(QuarnDecodeError):
        client.statements.metrics.key_metrics("AAPL")


@pytest.mark.parametrize("name", sorted(n for n, row in ROWS.items() if "period" in row.fields))
def test_constructors_keep_any_period_and_fiscal_year_text(name):
    cls = getattr(MODULES[name], name)
    odd = cls(**dict(ROWS[name].expected(), period="H1", fiscal_year=""))
    assert (odd.period, odd.fiscal_year) == ("H1", "") and odd.to_dict()["period"] == "H1"
    assert "period='H1'" in repr(odd)
    assert pickle.loads(pickle.dumps(odd)) == odd != cls(**ROWS[name].expected())


# ---- arguments ------------------------------------------------------------------------------

PERIOD_REASON = "period: statement period must be one of Q1, Q2, Q3, Q4, FY, annual, quarter"
LIMIT_REASON = "limit: must be an integer from 0 through 4294967295"
REFUSED_SYMBOL = [
    ({"symbol": ""}, "symbol: value must not be empty or whitespace-only"),
    ({"symbol": "  "}, "symbol: value must not be empty or whitespace-only"),
    ({"symbol": "A\tB"}, "symbol: value must not contain control characters"),
    ({"symbol": "AAPL,MSFT"}, "symbol: ticker must not contain a comma"),
]
REFUSED_PERIODIC = [
    ({"limit": -1}, LIMIT_REASON),
    ({"limit": 4294967296}, LIMIT_REASON),
    ({"symbol": "", "limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ({"limit": -1, "period": "H1"}, LIMIT_REASON),
    ({"period": " annual"}, PERIOD_REASON),
    ({"period": "annual "}, PERIOD_REASON),
    ({"period": ""}, PERIOD_REASON),
    ({"period": "quarters"}, PERIOD_REASON),
    ({"period": "Q5"}, PERIOD_REASON),
    ({"period": "H1"}, PERIOD_REASON),
]
REFUSED = [
    (ns, method, kwargs, message)
    for ns, method, _, _, periodic in ENDPOINTS
    for kwargs, message in REFUSED_SYMBOL + (REFUSED_PERIODIC if periodic else [])
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,kwargs,message", REFUSED,
    lambda ns, method, kwargs, message: domains.Refusal(
        domains.call("statements." + ns, method, **{"symbol": "AAPL", **kwargs}), message))


# (args, kwargs, exception) refused by the binding layer, types before values.
BINDING_PERIODIC = [
    (("",), {"period": 5}, TypeError),
    (("",), {"limit": 5.0}, TypeError),
    (("AAPL", 5), {}, TypeError),
    (("AAPL",), {"limit": 2**63}, OverflowError),
]
BINDING_TTM = [
    (("AAPL",), {"limit": 1}, TypeError),
    (("AAPL",), {"period": "FY"}, TypeError),
    (("AAPL", 1), {}, TypeError),
]
BINDING = [
    (ns, method, args, kwargs, error)
    for ns, method, _, _, periodic in ENDPOINTS
    for args, kwargs, error in ([((5,), {}, TypeError)] + (BINDING_PERIODIC if periodic else BINDING_TTM))
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,error", BINDING,
    lambda ns, method, args, kwargs, error: domains.Binding(
        domains.call("statements." + ns, method, *args, **kwargs), error))


# ---- namespaces and modules -----------------------------------------------------------------

DOCS = {
    "key_metrics": "Retrieves historical worldwide key metrics for one company.",
    "key_metrics_ttm": "Retrieves worldwide trailing-twelve-month key metrics for one company.",
    "financial_ratios": "Retrieves historical worldwide financial ratios for one company.",
    "financial_ratios_ttm": "Retrieves trailing-twelve-month worldwide financial ratios for one company.",
    "income": "Retrieves worldwide income-statement growth for one company.",
    "balance_sheet": "Retrieves worldwide balance-sheet-statement growth for one company.",
    "cash_flow": "Retrieves worldwide cash-flow-statement growth for one company.",
    "financial": "Retrieves combined worldwide financial-statement growth for one company.",
}
NAMESPACE_CLASSES = {"metrics": (metrics_mod, "StatementsMetricsNamespace"),
                     "ratios": (ratios_mod, "StatementsRatiosNamespace"),
                     "growth": (growth_mod, "StatementsGrowthNamespace")}


def sub_namespace(attr):
    module, class_name = NAMESPACE_CLASSES[attr]
    rows = [(method, periodic) for ns, method, _, _, periodic in ENDPOINTS if ns == attr]
    return domains.Module(
        module, list(module.__all__), class_name, "statements." + attr,
        f"Statements {attr} endpoints for a single client, exposed as `client.statements.{attr}`.",
        {method: "($self, symbol, *, limit=None, period=None)" if periodic else "($self, symbol)"
         for method, periodic in rows},
        docs={method: DOCS[method] for method, _ in rows}, client_doc=False)


test_namespace_classes = domains.behaviour(domains.namespace_class, "attr", sorted(NAMESPACE_CLASSES), sub_namespace)


def test_growth_module_tree():
    income = sys.modules["quarn._native.statements.growth.income"]
    assert income is native.statements.growth.income is growth_mod.income
    assert growth_mod.__name__ == "growth"
    assert growth_mod.__all__ == ["StatementsGrowthNamespace", "balance", "cash_flow", "combined", "income"]
    assert growth_mod.income.IncomeStatementGrowth.__module__ == "quarn._native.statements.growth.income"
    assert growth_mod.combined.__all__ == ["FinancialStatementGrowth"]
    for child in (growth_mod.balance, growth_mod.cash_flow, growth_mod.combined, growth_mod.income):
        assert len(child.__all__) == 1 and not child.__all__[0].endswith("Namespace")
    assert metrics_mod.__all__ == ["KeyMetrics", "KeyMetricsTtm", "StatementsMetricsNamespace"]
    assert ratios_mod.__all__ == ["FinancialRatios", "FinancialRatiosTtm", "StatementsRatiosNamespace"]


def test_facade_modules():
    import quarn.statements.growth as growth_facade
    from quarn.statements import metrics, ratios
    from quarn.statements.growth import combined, income

    assert growth_facade.__all__ == ["StatementsGrowthNamespace"]
    assert growth_facade.StatementsGrowthNamespace is growth_mod.StatementsGrowthNamespace
    assert combined.__all__ == ["FinancialStatementGrowth"]
    assert income.IncomeStatementGrowth is growth_mod.income.IncomeStatementGrowth
    assert metrics.__all__ == metrics_mod.__all__ and ratios.__all__ == ratios_mod.__all__
