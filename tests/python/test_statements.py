"""client.statements and its income, balance-sheet and cash-flow namespaces: requests, replies
decoded into the statement models, argument refusals, the namespace classes."""

import datetime as dt
import gc
import math
import pickle
import types

import pytest

import domains

import quarn
from quarn._native import statements as statements_mod
from quarn._native.errors import QuarnDecodeError
from quarn._native.statements.balance import BalanceSheetStatement, BalanceSheetStatementTtm
from quarn._native.statements.cash_flow import CashFlowStatement
from quarn._native.statements.income import IncomeStatement
from reply_rows import replier
from statement_rows import DROP, Row, camel

D = dt.date
DT = dt.datetime

PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (namespace, method, endpoint path)
ENDPOINTS = [
    ("income", "statement", "income-statement"),
    ("income", "statement_ttm", "income-statement-ttm"),
    ("balance", "statement", "balance-sheet-statement"),
    ("balance", "statement_ttm", "balance-sheet-statement-ttm"),
    ("cash_flow", "statement", "cash-flow-statement"),
    ("cash_flow", "statement_ttm", "cash-flow-statement-ttm"),
]

# (args, kwargs, query pairs) valid for every method; the period cases only for `statement`.
EVERY_METHOD_CALLS = [
    (("AAPL",), {}, [("symbol", "AAPL")]),
    ((), {"symbol": " brk.b "}, [("symbol", " brk.b ")]),
    (("A&B=C D",), {}, [("symbol", "A&B=C D")]),
    (("AAPL",), {"limit": None}, [("symbol", "AAPL")]),
    (("AAPL",), {"limit": 0}, [("symbol", "AAPL"), ("limit", "0")]),
    (("AAPL",), {"limit": 4294967295}, [("symbol", "AAPL"), ("limit", "4294967295")]),
]
PERIOD_CALLS = [
    (("AAPL",), {"period": None, "limit": None}, [("symbol", "AAPL")]),
    (("AAPL",), {"period": "fy"}, [("symbol", "AAPL"), ("period", "FY")]),
    (("AAPL",), {"period": "q3"}, [("symbol", "AAPL"), ("period", "Q3")]),
    (("AAPL",), {"period": "Annual", "limit": 5}, [("symbol", "AAPL"), ("limit", "5"), ("period", "annual")]),
    (("AAPL",), {"period": "QUARTERLY"}, [("symbol", "AAPL"), ("period", "quarter")]),
    (("AAPL",), {"period": "quarter", "limit": 4}, [("symbol", "AAPL"), ("limit", "4"), ("period", "quarter")]),
]

REQUESTS = [
    (ns, method, path, args, kwargs, pairs)
    for ns, method, path in ENDPOINTS
    for args, kwargs, pairs in EVERY_METHOD_CALLS + (PERIOD_CALLS if method == "statement" else [])
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,path,args,kwargs,pairs", REQUESTS,
    lambda ns, method, path, args, kwargs, pairs: domains.Request(
        domains.call("statements." + ns, method, *args, **kwargs), path, pairs))


# ---- records --------------------------------------------------------------------------------

HEAD = ["date", "symbol", "reported_currency", "cik", "filing_date", "accepted_date", "fiscal_year", "period"]

INCOME_AMOUNTS = [
    "revenue", "cost_of_revenue", "gross_profit", "research_and_development_expenses",
    "general_and_administrative_expenses", "selling_and_marketing_expenses",
    "selling_general_and_administrative_expenses", "other_expenses", "operating_expenses", "cost_and_expenses",
    "net_interest_income", "interest_income", "interest_expense", "depreciation_and_amortization", "ebitda", "ebit",
    "non_operating_income_excluding_interest", "operating_income", "total_other_income_expenses_net",
    "income_before_tax", "income_tax_expense", "net_income_from_continuing_operations",
    "net_income_from_discontinued_operations", "other_adjustments_to_net_income", "net_income",
    "net_income_deductions", "bottom_line_net_income", "eps", "eps_diluted", "weighted_average_shs_out",
    "weighted_average_shs_out_dil",
]
BALANCE_AMOUNTS = [
    "cash_and_cash_equivalents", "short_term_investments", "cash_and_short_term_investments", "net_receivables",
    "accounts_receivables", "other_receivables", "inventory", "prepaids", "other_current_assets",
    "total_current_assets", "property_plant_equipment_net", "goodwill", "intangible_assets",
    "goodwill_and_intangible_assets", "long_term_investments", "tax_assets", "other_non_current_assets",
    "total_non_current_assets", "other_assets", "total_assets", "total_payables", "account_payables",
    "other_payables", "accrued_expenses", "short_term_debt", "capital_lease_obligations_current", "tax_payables",
    "deferred_revenue", "other_current_liabilities", "total_current_liabilities", "long_term_debt",
    "capital_lease_obligations_non_current", "deferred_revenue_non_current", "deferred_tax_liabilities_non_current",
    "other_non_current_liabilities", "total_non_current_liabilities", "other_liabilities",
    "capital_lease_obligations", "total_liabilities", "treasury_stock", "preferred_stock", "common_stock",
    "retained_earnings", "additional_paid_in_capital", "accumulated_other_comprehensive_income_loss",
    "other_total_stockholders_equity", "total_stockholders_equity", "total_equity", "minority_interest",
    "total_liabilities_and_total_equity", "total_investments", "total_debt", "net_debt",
]
CASH_FLOW_AMOUNTS = [
    "net_income", "depreciation_and_amortization", "deferred_income_tax", "stock_based_compensation",
    "change_in_working_capital", "accounts_receivables", "inventory", "accounts_payables", "other_working_capital",
    "other_non_cash_items", "net_cash_provided_by_operating_activities",
    "investments_in_property_plant_and_equipment", "acquisitions_net", "purchases_of_investments",
    "sales_maturities_of_investments", "other_investing_activities", "net_cash_provided_by_investing_activities",
    "net_debt_issuance", "long_term_net_debt_issuance", "short_term_net_debt_issuance", "net_stock_issuance",
    "net_common_stock_issuance", "common_stock_issuance", "common_stock_repurchased",
    "net_preferred_stock_issuance", "net_dividends_paid", "common_dividends_paid", "preferred_dividends_paid",
    "other_financing_activities", "net_cash_provided_by_financing_activities", "effect_of_forex_changes_on_cash",
    "net_change_in_cash", "cash_at_end_of_period", "cash_at_beginning_of_period", "operating_cash_flow",
    "capital_expenditure", "free_cash_flow", "income_taxes_paid", "interest_paid",
]

FIELDS = {
    "IncomeStatement": HEAD + INCOME_AMOUNTS,
    "BalanceSheetStatement": HEAD + BALANCE_AMOUNTS,
    "BalanceSheetStatementTtm": HEAD + [a for a in BALANCE_AMOUNTS if a != "capital_lease_obligations_non_current"],
    "CashFlowStatement": HEAD + CASH_FLOW_AMOUNTS,
}
ROWS = {name: Row(fields) for name, fields in FIELDS.items()}
CLASSES = {cls.__name__: cls for cls in (IncomeStatement, BalanceSheetStatement, BalanceSheetStatementTtm,
                                         CashFlowStatement)}
# record -> (namespace, method, path) of every endpoint that returns it
RETURNED_BY = {}
for _ns, _method, _path in ENDPOINTS:
    _record = {"income": "IncomeStatement", "cash_flow": "CashFlowStatement"}.get(_ns) or (
        "BalanceSheetStatement" if _method == "statement" else "BalanceSheetStatementTtm")
    RETURNED_BY.setdefault(_record, []).append((_ns, _method, _path))


def test_field_lists_and_irregular_keys():
    assert {name: len(fields) for name, fields in FIELDS.items()} == {
        "IncomeStatement": 39, "BalanceSheetStatement": 61, "BalanceSheetStatementTtm": 60, "CashFlowStatement": 47}
    assert camel("weighted_average_shs_out_dil") == "weightedAverageShsOutDil"
    assert camel("account_payables") == "accountPayables"
    for name, cls in CLASSES.items():
        assert cls.__match_args__ == tuple(FIELDS[name])
        assert cls.__text_signature__ == "(*, " + ", ".join(FIELDS[name]) + ")"


RECORD_CASES = [(name, *target) for name, targets in RETURNED_BY.items() for target in targets]


def decoding(name, ns, method, path):
    # The TTM balance sheet ignores the periodic record's non-current lease obligations.
    extra = '"capitalLeaseObligationsNonCurrent": 12' if name == "BalanceSheetStatementTtm" else ""
    row = ROWS[name]
    expected = row.expected()
    last = FIELDS[name][-1]
    return domains.Reply(domains.call("statements." + ns, method, "AAPL"), path,
                         [row.obj(extra=extra), row.obj(reverse=True), row.array()], CLASSES[name], expected,
                         repr_start=f"{name}(date=datetime.date(2024, 9, 28), symbol='AAPL', ",
                         repr_end=f", {last}={expected[last]!r})")


test_reply_decodes_into_models = domains.behaviour(
    domains.reply_decodes_into_models, "name,ns,method,path", RECORD_CASES, decoding)


@pytest.mark.parametrize("name", sorted(FIELDS))
def test_array_form_takes_exactly_the_declared_count(server, client, name):
    ns, method, path = RETURNED_BY[name][0]
    call = getattr(getattr(client.statements, ns), method)
    for bad in (ROWS[name].array(drop=1), ROWS[name].array(add=", 1")):
        reply(server, path, f"[{bad}]")
        with pytest.raises(QuarnDecodeError):
            call("AAPL")


# (record, changes to its sample row) that the reader refuses, failing the whole reply.
BAD_ELEMENTS = [
    ("IncomeStatement", {"revenue": "1000"}),
    ("IncomeStatement", {"revenue": None}),
    ("IncomeStatement", {"revenue": DROP}),
    ("IncomeStatement", {"eps": True}),
    ("IncomeStatement", {"weightedAverageShsOutDil": DROP, "weightedAverageShsOutDiluted": 1}),
    ("IncomeStatement", {"period": "fy"}),
    ("IncomeStatement", {"period": "annual"}),
    ("IncomeStatement", {"period": "Q5"}),
    ("IncomeStatement", {"fiscalYear": 2024}),
    ("IncomeStatement", {"fiscalYear": "FY2024"}),
    ("IncomeStatement", {"fiscalYear": ""}),
    ("IncomeStatement", {"date": "2024-9-28"}),
    ("IncomeStatement", {"date": "2024-02-30"}),
    ("IncomeStatement", {"date": "2024-09-28T00:00:00"}),
    ("IncomeStatement", {"date": "0000-12-31"}),
    ("IncomeStatement", {"acceptedDate": "2024-11-01T06:01:36"}),
    ("IncomeStatement", {"acceptedDate": "2024-11-01"}),
    ("IncomeStatement", {"symbol": "A,B"}),
    ("IncomeStatement", {"symbol": "AAPL\n"}),
    ("IncomeStatement", {"symbol": "   "}),
    ("IncomeStatement", {"cik": ""}),
    ("BalanceSheetStatement", {"capitalLeaseObligationsNonCurrent": DROP}),
    ("BalanceSheetStatement", {"accountPayables": DROP, "accountsPayables": 1}),
    ("BalanceSheetStatement", {"totalAssets": "364980000000"}),
    ("BalanceSheetStatement", {"period": "quarter"}),
    ("BalanceSheetStatement", {"reportedCurrency": ""}),
    ("BalanceSheetStatementTtm", {"netDebt": DROP}),
    ("BalanceSheetStatementTtm", {"symbol": "AAPL\t"}),
    ("CashFlowStatement", {"interestPaid": None}),
    ("CashFlowStatement", {"interestPaid": DROP, "InterestPaid": 1}),
    ("CashFlowStatement", {"freeCashFlow": "1"}),
    ("CashFlowStatement", {"period": "q1"}),
]


def refused(name, changes):
    ns, method, path = RETURNED_BY[name][0]
    return domains.Refused(domains.call("statements." + ns, method, "AAPL"), path,
                           f"[{ROWS[name].obj()}, {ROWS[name].changed(**changes)}]")


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_kept_texts_and_repeated_keys(server, client):
    row = ROWS["IncomeStatement"]
    odd = row.changed(symbol=" ABC.B ", cik="00A,1", reportedCurrency="US,D$", fiscalYear="0024", period="Q3")
    reply(server, "income-statement", f"[{odd}]")
    (model,) = client.statements.income.statement("AAPL")
    assert (model.symbol, model.cik, model.reported_currency, model.fiscal_year, model.period) == (
        " ABC.B ", "00A,1", "US,D$", "0024", "Q3")
    reply(server, "income-statement", "[" + row.obj()[:-1] + ', "revenue": 391035000000}]')
    with pytest.raises(QuarnDecodeError):
        client.statements.income.statement("AAPL")


@pytest.mark.parametrize("body", ["{}", '{"Error Message": "Invalid API KEY."}', "", "[null]", '["AAPL"]',
                                  "[] x"])
def test_reply_that_is_not_an_array_of_records(server, client, body):
    reply(server, "cash-flow-statement-ttm", body)
    with pytest.raises(QuarnDecodeError) as info:
        client.statements.cash_flow.statement_ttm("AAPL")
    assert info.value.status == 200 and info.value.body == body


# ---- models ---------------------------------------------------------------------------------

def model(name, **changes):
    return CLASSES[name](**{**ROWS[name].expected(), **changes})


def test_nan_amounts_and_signed_zero():
    nan = model("IncomeStatement", revenue=math.nan)
    assert nan != nan and not (nan == nan)
    assert pickle.loads(pickle.dumps(nan)) != nan
    assert math.isnan(nan.revenue) and "revenue=nan" in repr(nan)
    assert model("CashFlowStatement", net_income=-0.0) == model("CashFlowStatement", net_income=0.0)


LEAP = "ignored leap-second, `datetime` does not support leap-seconds"


@pytest.mark.parametrize("name", sorted(FIELDS))
def test_period_and_fiscal_year_texts_are_kept_by_constructors(name):
    odd = model(name, period="H1", fiscal_year="FY24")
    assert (odd.period, odd.fiscal_year) == ("H1", "FY24")
    assert odd.to_dict()["period"] == "H1" and "period='H1'" in repr(odd)
    assert pickle.loads(pickle.dumps(odd)) == odd != model(name)
    with pytest.raises(TypeError):
        model(name, period=1)


def test_leap_second_accepted_date_reads_as_59_with_a_warning(server, client):
    reply(server, "income-statement", f"[{ROWS['IncomeStatement'].changed(acceptedDate='2024-11-01 06:01:60')}]")
    (income,) = client.statements.income.statement("AAPL")
    for convert in (lambda: income.accepted_date, income.to_dict, lambda: repr(income), lambda: pickle.dumps(income)):
        with pytest.warns(UserWarning) as caught:
            convert()
        assert [str(w.message) for w in caught] == [LEAP]
    with pytest.warns(UserWarning):
        assert income.accepted_date == DT(2024, 11, 1, 6, 1, 59)


def test_constructor_types():
    built = model("BalanceSheetStatement", date=DT(2024, 9, 28, 15, 0), net_debt=True, goodwill=7)
    assert built.date == D(2024, 9, 28) and type(built.date) is D
    assert (built.net_debt, built.goodwill) == (1.0, 7.0) and type(built.goodwill) is float
    with pytest.raises(TypeError):
        model("BalanceSheetStatement", total_assets="1.0")
    with pytest.raises(TypeError):
        model("BalanceSheetStatement", accepted_date=D(2024, 11, 1))
    with pytest.raises(TypeError, match="expected a datetime without tzinfo"):
        model("IncomeStatement", accepted_date=DT(2024, 11, 1, tzinfo=dt.timezone.utc))


def test_ttm_balance_sheet_has_no_non_current_lease_obligations():
    periodic = model("BalanceSheetStatement")
    values = periodic.to_dict()
    lease = values.pop("capital_lease_obligations_non_current")
    ttm = BalanceSheetStatementTtm(**values)
    assert not hasattr(ttm, "capital_lease_obligations_non_current")
    assert ttm.to_dict() == values and len(values) == 60
    assert periodic != ttm and not (periodic == ttm)
    with pytest.raises(TypeError, match="capital_lease_obligations_non_current"):
        BalanceSheetStatementTtm(**values, capital_lease_obligations_non_current=lease)


def test_models_of_different_classes_are_unequal():
    income, cash_flow = model("IncomeStatement"), model("CashFlowStatement")
    assert income != cash_flow and not (income == cash_flow)
    with pytest.raises(TypeError):
        income < income  # noqa: B015
    with pytest.raises(TypeError):
        hash(income)


def test_missing_keywords_are_listed_in_field_order():
    with pytest.raises(TypeError) as info:
        IncomeStatement()
    text = str(info.value)
    assert text.startswith("IncomeStatement.__new__() missing 39 required keyword")
    names = ", ".join(f"'{n}'" for n in FIELDS["IncomeStatement"][:-1])
    assert text.endswith(f": {names}, and 'weighted_average_shs_out_dil'")


# ---- arguments ------------------------------------------------------------------------------

# (kwargs beyond the symbol, message) refused by every method; period cases by `statement` only.
REFUSED_EVERY = [
    ({"symbol": ""}, "symbol: value must not be empty or whitespace-only"),
    ({"symbol": "   "}, "symbol: value must not be empty or whitespace-only"),
    ({"symbol": "AAPL\x7f"}, "symbol: value must not contain control characters"),
    ({"symbol": "AAPL,MSFT"}, "symbol: ticker must not contain a comma"),
    ({"symbol": "", "limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ({"limit": -1}, "limit: must be an integer from 0 through 4294967295"),
    ({"limit": 4294967296}, "limit: must be an integer from 0 through 4294967295"),
]
PERIOD_REASON = "period: statement period must be one of Q1, Q2, Q3, Q4, FY, annual, quarter"
REFUSED_PERIOD = [
    ({"period": " annual"}, PERIOD_REASON),
    ({"period": "quarterly "}, PERIOD_REASON),
    ({"period": "H1"}, PERIOD_REASON),
    ({"period": ""}, PERIOD_REASON),
    ({"limit": -1, "period": "H1"}, "limit: must be an integer from 0 through 4294967295"),
]
REFUSED = [
    (ns, method, kwargs, message)
    for ns, method, _ in ENDPOINTS
    for kwargs, message in REFUSED_EVERY + (REFUSED_PERIOD if method == "statement" else [])
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,kwargs,message", REFUSED,
    lambda ns, method, kwargs, message: domains.Refusal(
        domains.call("statements." + ns, method, **{"symbol": "AAPL", **kwargs}), message))


# (method, args, kwargs, exception) raised by the binding layer before any value is checked.
BINDING = [
    ("statement", ("AAPL", 5), {}, TypeError),
    ("statement_ttm", ("AAPL",), {"period": "FY"}, TypeError),
    ("statement", (), {}, TypeError),
    ("statement", (5,), {}, TypeError),
    ("statement", ("",), {"period": 5}, TypeError),
    ("statement", ("",), {"limit": "5"}, TypeError),
    ("statement_ttm", ("AAPL",), {"limit": 1.0}, TypeError),
    ("statement", ("AAPL",), {"limit": 2**63}, OverflowError),
    ("statement_ttm", ("AAPL",), {"limit": -(2**63) - 1}, OverflowError),
]


# each row from every statement namespace, named <method>-args<row>-kwargs<row>-<exception>-<namespace>
BINDINGS = [(i, ns, *row) for i, row in enumerate(BINDING) for ns in ("income", "balance", "cash_flow")]

test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,error", [b[1:] for b in BINDINGS],
    lambda ns, method, args, kwargs, error: domains.Binding(domains.call("statements." + ns, method, *args, **kwargs),
                                                            error),
    ids=[f"{method}-args{i}-kwargs{i}-{error.__name__}-{ns}" for i, ns, method, _, _, error in BINDINGS])


# ---- namespaces -----------------------------------------------------------------------------

NAMESPACES = {
    "income": ("StatementsIncomeNamespace", "income statements"),
    "balance": ("StatementsBalanceNamespace", "balance sheets"),
    "cash_flow": ("StatementsCashFlowNamespace", "cash-flow statements"),
}


SUB_MODULES = {
    "income": ["IncomeStatement"],
    "balance": ["BalanceSheetStatement", "BalanceSheetStatementTtm"],
    "cash_flow": ["CashFlowStatement"],
}


def sub_module(attr):
    class_name, what = NAMESPACES[attr]
    return domains.Module(
        getattr(statements_mod, attr), SUB_MODULES[attr] + [class_name], class_name, "statements." + attr,
        f"Statements {attr.replace('_', ' ')} endpoints for a single client, exposed as `client.statements.{attr}`.",
        {"statement": "($self, symbol, *, limit=None, period=None)", "statement_ttm": "($self, symbol, *, limit=None)"},
        docs={"statement": f"Retrieves historical worldwide {what} for one company.",
              "statement_ttm": f"Retrieves trailing-twelve-month worldwide {what} for one company."},
        client_doc=False)


test_statement_namespace_classes = domains.behaviour(
    domains.namespace_class, "attr", sorted(NAMESPACES), sub_module)


def test_statements_namespace_hands_out_the_registered_sub_namespaces(client):
    import quarn.statements as facade

    cls = statements_mod.StatementsNamespace
    assert cls.__module__ == "quarn._native.statements" and facade.StatementsNamespace is cls
    assert cls.__doc__ == "Statements endpoints for a single client, exposed as `client.statements`."
    children = [n for n in statements_mod.__all__ if isinstance(getattr(statements_mod, n), types.ModuleType)]
    assert statements_mod.__all__ == ["StatementsNamespace"] + children
    assert {"income", "balance", "cash_flow"} <= set(children)
    members = [n for n in vars(cls) if not n.startswith("__")]
    assert members == children
    statements = client.statements
    assert type(statements) is cls and statements is not client.statements
    for name in children:
        prop = vars(cls)[name]
        assert isinstance(prop, property) or type(prop).__name__ == "getset_descriptor"
        assert prop.__doc__ == f"The `statements.{name}` endpoints, reached as `client.statements.{name}`."
        (ns_class,) = [getattr(getattr(statements_mod, name), n) for n in getattr(statements_mod, name).__all__
                       if n.endswith("Namespace")]
        assert type(getattr(statements, name)) is ns_class
    with pytest.raises(TypeError):
        cls()
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})
    with pytest.raises(AttributeError):
        statements.income = None


def test_sub_namespace_outlives_its_client(server):
    income = quarn.QuarnClient(base_url=server.base_url, token="t").statements.income
    gc.collect()
    reply(server, "income-statement", [])
    assert income.statement("AAPL") == []


test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "attr", sorted(NAMESPACES), sub_module)
