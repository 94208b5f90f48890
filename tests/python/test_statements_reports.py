"""client.statements.reports, .as_reported, .segmentation and .summaries: requests, replies
decoded into their models (report links, raw JSON bodies, the spreadsheet download),
refusals, and the statements namespace's properties."""

import copy
import datetime as dt
import pickle
import sys

import pytest

import domains

import quarn
from quarn._native import reveal_secret_urls, set_reveal_secret_urls
from quarn._native.errors import QuarnDecodeError
from quarn._native.statements import StatementsNamespace
from quarn._native.statements.as_reported import AsReportedFinancialStatement, StatementsAsReportedNamespace
from quarn._native.statements.reports import FinancialReportDate, FinancialReportJson, StatementsReportsNamespace
from quarn._native.statements.segmentation import RevenueSegmentation, StatementsSegmentationNamespace
from quarn._native.statements.summaries import (
    EnterpriseValue,
    FinancialScore,
    LatestFinancialStatement,
    OwnerEarnings,
    StatementsSummariesNamespace,
)

PREFIX = "/stable/"
XLSX = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"


def call(client, ns, method, *args, **kwargs):
    return getattr(getattr(client.statements, ns), method)(*args, **kwargs)


# ---- requests -------------------------------------------------------------------------------

S = [("symbol", "AAPL")]
AS_REPORTED = [("income", "income-statement-as-reported"), ("balance_sheet", "balance-sheet-statement-as-reported"),
               ("cash_flow", "cash-flow-statement-as-reported"), ("full", "financial-statement-full-as-reported")]
SEGMENTATION = [("revenue_product", "revenue-product-segmentation"),
                ("revenue_geographic", "revenue-geographic-segmentation")]

# (namespace, method, path, args, kwargs, query pairs)
REQUESTS = [
    ("reports", "dates", "financial-reports-dates", (" brk.b ",), {}, [("symbol", " brk.b ")]),
    ("reports", "json", "financial-reports-json", ("AAPL", 2024, "fy"), {}, S + [("year", "2024"), ("period", "FY")]),
    ("reports", "json", "financial-reports-json", (), {"period": "q3", "year": 0, "symbol": "AAPL"},
     S + [("year", "0"), ("period", "Q3")]),
    ("reports", "json", "financial-reports-json", ("AAPL", 4294967295, "fY"), {},
     S + [("year", "4294967295"), ("period", "FY")]),
    ("reports", "xlsx", "financial-reports-xlsx", ("AAPL", 2023, "Q1"), {}, S + [("year", "2023"), ("period", "Q1")]),
    *[("as_reported", m, p, ("AAPL",), {}, S) for m, p in AS_REPORTED],
    ("as_reported", "cash_flow", "cash-flow-statement-as-reported", ("AAPL",), {"period": "Quarterly", "limit": 4},
     S + [("limit", "4"), ("period", "quarter")]),
    ("as_reported", "full", "financial-statement-full-as-reported", ("AAPL",), {"period": "ANNUAL", "limit": 0},
     S + [("limit", "0"), ("period", "annual")]),
    ("as_reported", "income", "income-statement-as-reported", ("AAPL",), {"limit": None, "period": None}, S),
    *[("segmentation", m, p, ("AAPL",), {}, S) for m, p in SEGMENTATION],
    ("segmentation", "revenue_product", "revenue-product-segmentation", ("AAPL",),
     {"structure": "FLAT", "period": "quarter"}, S + [("period", "quarter"), ("structure", "flat")]),
    ("segmentation", "revenue_geographic", "revenue-geographic-segmentation", ("AAPL",),
     {"period": None, "structure": "flat"}, S + [("structure", "flat")]),
    ("summaries", "latest_financial_statements", "latest-financial-statements", (), {}, []),
    ("summaries", "latest_financial_statements", "latest-financial-statements", (), {"limit": 50, "page": 2},
     [("page", "2"), ("limit", "50")]),
    ("summaries", "latest_financial_statements", "latest-financial-statements", (), {"page": 0, "limit": None},
     [("page", "0")]),
    ("summaries", "financial_scores", "financial-scores", (), {"symbol": "AAPL"}, S),
    ("summaries", "owner_earnings", "owner-earnings", ("AAPL",), {"limit": 5}, S + [("limit", "5")]),
    ("summaries", "enterprise_values", "enterprise-values", ("AAPL",), {"period": "q1"}, S + [("period", "Q1")]),
    ("summaries", "enterprise_values", "enterprise-values", ("AAPL",), {"period": "quarterly", "limit": True},
     S + [("limit", "1"), ("period", "quarter")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "ns,method,path,args,kwargs,pairs", [r for r in REQUESTS if r[1] != "xlsx"],
    lambda ns, method, path, args, kwargs, pairs: domains.Request(
        domains.call("statements." + ns, method, *args, **kwargs), path, pairs))


@pytest.mark.parametrize("ns,method,path,args,kwargs,pairs", [r for r in REQUESTS if r[1] == "xlsx"])
def test_spreadsheet_request_path_and_pairs(server, client, ns, method, path, args, kwargs, pairs):
    server.reply(PREFIX + path, b"PK", content_type=XLSX)
    call(client, ns, method, *args, **kwargs)
    assert [(r.path, list(r.query)) for r in server.requests] == [(PREFIX + path, pairs)]


NAMESPACE_CLASSES = {"reports": StatementsReportsNamespace, "as_reported": StatementsAsReportedNamespace,
                     "segmentation": StatementsSegmentationNamespace, "summaries": StatementsSummariesNamespace}

test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: [domains.Methods(cls, [m for n, m, *_ in REQUESTS if n == ns]) for ns, cls in NAMESPACE_CLASSES.items()])


# ---- refusals -------------------------------------------------------------------------------

FISCAL = "period: fiscal period must be one of Q1, Q2, Q3, Q4, FY"
FREQUENCY = "period: retrieval frequency must be one of annual, quarter"
RANGE = "must be an integer from 0 through 4294967295"


# (namespace, method, args, kwargs, message) refused with QuarnValidationError
REFUSED =                                                           [
    ("reports", "json", ("AAPL", 2024, "annual"), {}, FISCAL),
    ("reports", "xlsx", ("AAPL", 2024, " FY"), {}, FISCAL),
    ("reports", "json", ("AAPL", 2024, "Q5"), {}, FISCAL),
    ("reports", "json", ("AAPL", -1, "FY"), {}, "year: " + RANGE),
    ("reports", "xlsx", ("AAPL", 4294967296, "FY"), {}, "year: " + RANGE),
    ("reports", "json", ("A,B", -1, "x"), {}, "symbol: ticker must not contain a comma"),
    ("reports", "dates", ("  ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("as_reported", "income", ("AAPL",), {"period": "Q1"}, FREQUENCY),
    ("as_reported", "balance_sheet", ("AAPL",), {"period": "annual "}, FREQUENCY),
    ("as_reported", "full", ("AAPL",), {"limit": -1, "period": "FY"}, "limit: " + RANGE),
    ("segmentation", "revenue_product", ("AAPL",), {"structure": "nested"},
     "structure: segmentation structure must be one of flat"),
    ("segmentation", "revenue_geographic", ("AAPL",), {"period": "FY", "structure": "x"}, FREQUENCY),
    ("segmentation", "revenue_product", ("",), {"period": "FY"}, "symbol: value must not be empty or whitespace-only"),
    ("summaries", "latest_financial_statements", (), {"page": 4294967296, "limit": -1}, "page: " + RANGE),
    ("summaries", "latest_financial_statements", (), {"limit": 4294967296}, "limit: " + RANGE),
    ("summaries", "enterprise_values", ("AAPL",), {"limit": -1, "period": "annually"}, "limit: " + RANGE),
    ("summaries", "enterprise_values", ("AAPL",), {"period": "Q1 "},
     "period: statement period must be one of Q1, Q2, Q3, Q4, FY, annual, quarter"),
    ("summaries", "owner_earnings", ("A\tB",), {}, "symbol: value must not contain control characters"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "ns,method,args,kwargs,message", REFUSED,
    lambda ns, method, args, kwargs, message: domains.Refusal(
        domains.call("statements." + ns, method, *args, **kwargs), message))


# (namespace, method, args, kwargs, exception) refused by the binding layer before any value is checked
BINDING =                                                         [
    ("reports", "json", ("", "2024", "FY"), {}, TypeError),      # type before value
    ("reports", "json", ("AAPL", 2**63, "FY"), {}, OverflowError),
    ("reports", "json", ("AAPL", 2024), {}, TypeError),
    ("reports", "dates", (), {"symbol": "AAPL", "limit": 1}, TypeError),
    ("as_reported", "income", ("",), {"limit": "5"}, TypeError),
    ("as_reported", "income", ("AAPL", 5), {}, TypeError),
    ("segmentation", "revenue_product", ("AAPL",), {"period": 1}, TypeError),
    ("summaries", "latest_financial_statements", (1,), {}, TypeError),
    ("summaries", "financial_scores", ("AAPL",), {"limit": 1}, TypeError),
    ("summaries", "owner_earnings", ("AAPL",), {"limit": 1.5}, TypeError),
    ("summaries", "enterprise_values", ("AAPL",), {"limit": 2**63}, OverflowError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "ns,method,args,kwargs,error", BINDING,
    lambda ns, method, args, kwargs, error: domains.Binding(
        domains.call("statements." + ns, method, *args, **kwargs), error))


# ---- report dates ---------------------------------------------------------------------------

LINK_JSON = "https://files.example/report.json?symbol=AAPL&apikey=test-token"
LINK_XLSX = "https://files.example/report.xlsx?symbol=AAPL&apikey=test-token"
DATES = [
    {"symbol": "AAPL", "fiscalYear": 2024, "period": "FY", "linkJson": LINK_JSON, "linkXlsx": LINK_XLSX,
     "extra": {"x": [1]}},
    [" AAPL", 0, "Q1", "", ""],
]


@pytest.fixture
def restore_switch():
    before = reveal_secret_urls()
    yield
    set_reveal_secret_urls(before)


def test_report_dates_hide_their_links(server, client, restore_switch):
    server.reply(PREFIX + "financial-reports-dates", DATES)
    first, second = client.statements.reports.dates("AAPL")
    assert type(first) is FinancialReportDate
    assert (first.symbol, first.fiscal_year, first.period) == ("AAPL", 2024, "FY")
    assert (second.symbol, second.fiscal_year, second.period) == (" AAPL", 0, "Q1")
    assert first.to_dict() == {"symbol": "AAPL", "fiscal_year": 2024, "period": "FY"}
    assert not any("link" in name for name in dir(first)) and "link_json" not in FinancialReportDate.__match_args__
    set_reveal_secret_urls(False)
    assert repr(first) == ("FinancialReportDate(symbol='AAPL', fiscal_year=2024, period='FY', "
                           "link_json=[REDACTED URL], link_xlsx=[REDACTED URL])")
    assert LINK_JSON not in str(client.statements.reports.dates("AAPL"))
    set_reveal_secret_urls(True)
    assert repr(first) == (f"FinancialReportDate(symbol='AAPL', fiscal_year=2024, period='FY', "
                           f"link_json='{LINK_JSON}', link_xlsx='{LINK_XLSX}')")
    assert list(first.to_dict()) == ["symbol", "fiscal_year", "period"]
    assert (first.expose_secret_url_json(), first.expose_secret_url_xlsx()) == (LINK_JSON, LINK_XLSX)
    assert second.expose_secret_url_json() == ""
    for clone in (pickle.loads(pickle.dumps(first)), copy.deepcopy(first)):
        assert clone == first
        assert (clone.expose_secret_url_json(), clone.expose_secret_url_xlsx()) == (LINK_JSON, LINK_XLSX)
    # The links take part in equality although they are not shown.
    other = FinancialReportDate(symbol="AAPL", fiscal_year=2024, period="FY", link_json=LINK_JSON, link_xlsx="x")
    assert other != first
    assert FinancialReportDate.__doc__.count("NOTE: field `link_") == 2
    assert FinancialReportDate.__text_signature__ == "(*, symbol, fiscal_year, period, link_json, link_xlsx)"


# ---- raw JSON bodies ------------------------------------------------------------------------

BIG = "123456789012345678901234567"


def test_report_json_keeps_every_other_member(server, client):
    body = ('[{"year":"2024","symbol":"AAPL","period":"FY","Zeta":[{"b":1,"a":2}],"Balance":{"Assets":1E2},'
            '"Alpha":1,"Alpha":' + BIG + ',"Notes":null},'
            '{"symbol":"MSFT","period":"Q2","year":"0042"}]')
    server.reply(PREFIX + "financial-reports-json", body)
    first, second = client.statements.reports.json("AAPL", 2024, "FY")
    assert type(first) is FinancialReportJson
    assert (first.symbol, first.period, first.year) == ("AAPL", "FY", "2024")
    assert list(first.sections) == ["Alpha", "Balance", "Notes", "Zeta"]
    assert first.sections == {"Alpha": int(BIG), "Balance": {"Assets": 100.0}, "Notes": None,
                              "Zeta": [{"a": 2, "b": 1}]}
    assert list(first.sections["Zeta"][0]) == ["a", "b"]
    assert first.sections is not first.sections
    assert first.to_dict() == {"symbol": "AAPL", "period": "FY", "year": "2024", "sections": first.sections}
    assert second.sections == {} and second.year == "0042"
    assert first.__getnewargs_ex__()[1]["sections"] == (
        '{"Alpha":' + BIG + ',"Balance":{"Assets":1e+2},"Notes":null,"Zeta":[{"a":2,"b":1}]}')
    assert pickle.loads(pickle.dumps(first)) == first
    assert FinancialReportJson.__match_args__ == ("symbol", "period", "year", "sections")


@pytest.mark.parametrize("element", [
    '["AAPL","FY","2024"]',                                 # a record here is an object only
    '{"symbol":"AAPL","period":"FY"}',                      # no year
    '{"symbol":"AAPL","period":"FY","year":2024}',          # year as a number
    '{"symbol":"AAPL","period":"fy","year":"2024"}',
    '{"symbol":"AAPL,MSFT","period":"FY","year":"2024"}',
    '{"symbol":"AAPL","period":"FY","year":"2024","x":[1,]}',
])
def test_report_json_refuses_bad_elements(server, client, element):
    server.reply(PREFIX + "financial-reports-json", "[" + element + "]")
    with pytest.raises(QuarnDecodeError) as info:
        client.statements.reports.json("AAPL", 2024, "FY")
    assert str(info.value).startswith("successful response could not be decoded (endpoint: financial-reports-json)")


def statement_row(**changes):
    row = {"symbol": "AAPL", "fiscalYear": 2024, "period": "FY", "reportedCurrency": "USD", "date": "2024-09-28",
           "data": {"b": 1.50, "a": [True, None]}}
    row.update(changes)
    return row


@pytest.mark.parametrize("ns,method,cls", [
    *[("as_reported", m, AsReportedFinancialStatement) for m, _ in AS_REPORTED],
    *[("segmentation", m, RevenueSegmentation) for m, _ in SEGMENTATION],
])
def test_statement_bodies_decode(server, client, ns, method, cls):
    path = dict(AS_REPORTED + SEGMENTATION)[method]
    body = ('[{"symbol":"AAPL","fiscalYear":2024,"period":"FY","reportedCurrency":"US,D","date":"2024-09-28",'
            '"later":1,"data":{"b":1.50,"big":1E2,"neg":-0,"z":{"huge":1e400},"a":"tab\\t\\u00e9"}}]')
    server.reply(PREFIX + path, body)
    (row,) = call(client, ns, method, "AAPL")
    assert type(row) is cls
    assert (row.symbol, row.fiscal_year, row.period, row.reported_currency, row.date) == (
        "AAPL", 2024, "FY", "US,D", dt.date(2024, 9, 28))
    for read in (lambda: row.data, row.to_dict, lambda: repr(row)):
        with pytest.raises(ValueError, match="JSON number is not representable as a Python int or float: 1e\\+400"):
            read()
    text = row.__getnewargs_ex__()[1]["data"]
    assert text == '{"a":"tab\\t\u00e9","b":1.50,"big":1e+2,"neg":0,"z":{"huge":1e+400}}'
    clone = pickle.loads(pickle.dumps(row))
    assert clone == row and copy.deepcopy(row) == row
    args = dict(symbol="AAPL", fiscal_year=2024, period="FY", reported_currency="US,D", date=dt.date(2024, 9, 28))
    same = cls(**args, data=' { "z" : {"huge": 1E+400}, "neg": 0, "big": 1e2, "b": 1.50, "a": "tab\\t\u00e9" } ')
    assert same == row
    assert cls(**args, data=text.replace("1.50", "1.5")) != row
    assert cls(**args, data=text.replace("1e+2", "100")) != row


@pytest.mark.parametrize("changes", [
    {"fiscalYear": "2024"}, {"fiscalYear": 2024.0}, {"fiscalYear": -1}, {"period": "annual"},
    {"reportedCurrency": " "}, {"reportedCurrency": None}, {"symbol": "A,B"}, {"data": None}, {"data": []},
    {"date": "2024-02-30"},
])
def test_statement_bodies_refuse_bad_rows(server, client, changes):
    server.reply(PREFIX + "revenue-product-segmentation", [statement_row(**changes)])
    with pytest.raises(QuarnDecodeError):
        client.statements.segmentation.revenue_product("AAPL")
    server.reply(PREFIX + "income-statement-as-reported", [statement_row(**changes)])
    with pytest.raises(QuarnDecodeError):
        client.statements.as_reported.income("AAPL")


@pytest.mark.parametrize("cls,field", [(AsReportedFinancialStatement, "data"), (RevenueSegmentation, "data"),
                                       (FinancialReportJson, "sections")])
def test_raw_members_take_the_json_text_of_one_object(cls, field):
    args = {"symbol": "", "period": "H1"}
    if cls is FinancialReportJson:
        args["year"] = "x"
    else:
        args.update(fiscal_year=0, reported_currency="", date=dt.date(2024, 1, 1))
    assert getattr(cls(**args, **{field: '{"b":1,"a":2,"b":3}'}), field) == {"a": 2, "b": 3}
    for text in ["[]", "1", "", "null", '{"a":1} x', '{"a":', "[" * 200]:
        with pytest.raises(ValueError) as info:
            cls(**args, **{field: text})
        assert str(info.value).startswith(f"invalid JSON for field `{field}`: ")
        assert " at line " in str(info.value) and " column " in str(info.value)
    with pytest.raises(TypeError):
        cls(**args, **{field: None})
    with pytest.raises(TypeError):
        cls(**args, **{field: {"a": 1}})
    # 127 levels, the object itself counting as the first.
    cls(**args, **{field: '{"a":' + "[" * 126 + "]" * 126 + "}"})
    with pytest.raises(ValueError, match="nested too deeply"):
        cls(**args, **{field: '{"a":' + "[" * 127 + "]" * 127 + "}"})
    if "fiscal_year" in args:
        with pytest.raises(OverflowError):
            cls(**{**args, "fiscal_year": -1}, **{field: "{}"})


# ---- the spreadsheet ------------------------------------------------------------------------

BYTES = bytes(range(256)) * 3


@pytest.mark.parametrize("content_type", [XLSX + "; charset=binary", XLSX.upper(), "application/octet-stream"])
def test_xlsx_returns_the_body_unchanged(server, client, content_type):
    server.reply(PREFIX + "financial-reports-xlsx", BYTES, content_type=content_type,
                 headers={"Content-Disposition": 'attachment; filename="AAPL-2024-FY.xlsx"'})
    payload = client.statements.reports.xlsx("AAPL", 2024, "FY")
    assert type(payload) is quarn.BinaryPayload
    assert payload.data == BYTES and type(payload.data) is bytes
    assert payload.content_type == content_type
    assert payload.content_disposition == 'attachment; filename="AAPL-2024-FY.xlsx"'


@pytest.mark.parametrize("content_type, message", [
    ("application/json", "successful response used an unexpected content type"),
    ("application/vnd.ms-excel", "successful response used an unexpected content type"),
    (None, "successful response omitted its content type"),
])
def test_xlsx_refuses_other_content_types(server, client, content_type, message):
    server.reply(PREFIX + "financial-reports-xlsx", b"[]", content_type=content_type)
    with pytest.raises(QuarnDecodeError) as info:
        client.statements.reports.xlsx("AAPL", 2024, "FY")
    assert str(info.value).startswith(message + " (endpoint: financial-reports-xlsx)")
    assert (info.value.endpoint, info.value.status) == ("financial-reports-xlsx", 200)


# ---- summaries ------------------------------------------------------------------------------

def test_summaries_decode(server, client):
    server.reply(PREFIX + "owner-earnings", [{
        "symbol": "AAPL", "reportedCurrency": "USD", "fiscalYear": "02024", "period": "Q4", "date": "2024-09-28",
        "averagePPE": 0.5, "maintenanceCapex": -1, "ownersEarnings": 2e10, "growthCapex": 0,
        "ownersEarningsPerShare": 1.25, "unknown": None}])
    server.reply(PREFIX + "financial-scores", [[
        "AAPL", "USD", 8.5, 7, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0]])
    server.reply(PREFIX + "enterprise-values", [{
        "symbol": "AAPL", "date": "2024-09-28", "stockPrice": 227.5, "numberOfShares": 15204137000,
        "marketCapitalization": 3.4e12, "minusCashAndCashEquivalents": 29943000000, "addTotalDebt": 1.0e11,
        "enterpriseValue": 3.5e12}])
    server.reply(PREFIX + "latest-financial-statements", [{
        "symbol": " X ", "calendarYear": 2025, "period": "FY", "date": "2025-03-31",
        "dateAdded": "2025-04-02 18:30:05"}])
    s = client.statements.summaries
    (owner,) = s.owner_earnings("AAPL")
    assert type(owner) is OwnerEarnings
    assert (owner.fiscal_year, owner.period, owner.maintenance_capex) == ("02024", "Q4", -1.0)
    assert type(owner.maintenance_capex) is float and owner.date == dt.date(2024, 9, 28)
    (score,) = s.financial_scores("AAPL")
    assert type(score) is FinancialScore
    assert (score.piotroski_score, score.revenue, score.market_cap) == (7, 7.0, 5.0)
    assert type(score.piotroski_score) is int
    (value,) = s.enterprise_values("AAPL")
    assert type(value) is EnterpriseValue
    assert value.number_of_shares == 15204137000.0 and type(value.number_of_shares) is float
    (latest,) = s.latest_financial_statements()
    assert type(latest) is LatestFinancialStatement
    assert latest.to_dict() == {"symbol": " X ", "calendar_year": 2025, "period": "FY",
                                "date": dt.date(2025, 3, 31), "date_added": dt.datetime(2025, 4, 2, 18, 30, 5)}


@pytest.mark.parametrize("path, row", [
    ("financial-scores", ["AAPL", "USD", 8.5, 7.0, 1, 2, 3, 4, 5, 6, 7]),      # piotroskiScore 7.0
    ("financial-scores", ["AAPL", "USD", 8.5, -1, 1, 2, 3, 4, 5, 6, 7]),
    ("latest-financial-statements", {"symbol": "X", "calendarYear": "2025", "period": "FY", "date": "2025-03-31",
                                     "dateAdded": "2025-04-02 18:30:05"}),
    ("latest-financial-statements", {"symbol": "X", "calendarYear": 2025, "period": "FY", "date": "2025-03-31",
                                     "dateAdded": "2025-04-02T18:30:05"}),
    ("owner-earnings", {"symbol": "AAPL", "reportedCurrency": "USD", "fiscalYear": "2024", "period": "annual",
                        "date": "2024-09-28", "averagePPE": 0.5, "maintenanceCapex": -1, "ownersEarnings": 2e10,
                        "growthCapex": 0, "ownersEarningsPerShare": 1.25}),
    ("owner-earnings", {"symbol": "AAPL", "reportedCurrency": "USD", "fiscalYear": "2024", "period": "FY",
                        "date": "2024-09-28", "averagePpe": 0.5, "maintenanceCapex": -1, "ownersEarnings": 2e10,
                        "growthCapex": 0, "ownersEarningsPerShare": 1.25}),
])
def test_summaries_refuse_bad_rows(server, client, path, row):
    server.reply(PREFIX + path, [row])
    method = {"financial-scores": "financial_scores", "latest-financial-statements": "latest_financial_statements",
              "owner-earnings": "owner_earnings"}[path]
    args = () if method == "latest_financial_statements" else ("AAPL",)
    with pytest.raises(QuarnDecodeError) as info:
        getattr(client.statements.summaries, method)(*args)
    assert info.value.endpoint == path


# ---- the namespaces -------------------------------------------------------------------------

def test_statements_namespace_offers_its_ten_properties():
    names = [n for n in vars(StatementsNamespace) if not n.startswith("_")]
    assert names == ["as_reported", "balance", "cash_flow", "growth", "income", "metrics", "ratios", "reports",
                     "segmentation", "summaries"]
    for name in NAMESPACE_CLASSES:
        assert getattr(StatementsNamespace, name).__doc__ == (
            f"The `statements.{name}` endpoints, reached as `client.statements.{name}`.")


# (namespace, the module's models, the methods' text signatures in the class's order)
SUB_NAMESPACES = [
    ("reports", ["FinancialReportDate", "FinancialReportJson"], {
        "dates": "($self, symbol)",
        "json": "($self, symbol, year, period)",
        "xlsx": "($self, symbol, year, period)",
    }),
    ("as_reported", ["AsReportedFinancialStatement"], {
        "income": "($self, symbol, *, limit=None, period=None)",
        "balance_sheet": "($self, symbol, *, limit=None, period=None)",
        "cash_flow": "($self, symbol, *, limit=None, period=None)",
        "full": "($self, symbol, *, limit=None, period=None)",
    }),
    ("segmentation", ["RevenueSegmentation"], {
        "revenue_product": "($self, symbol, *, period=None, structure=None)",
        "revenue_geographic": "($self, symbol, *, period=None, structure=None)",
    }),
    ("summaries", ["EnterpriseValue", "FinancialScore", "LatestFinancialStatement", "OwnerEarnings"], {
        "latest_financial_statements": "($self, *, page=None, limit=None)",
        "financial_scores": "($self, symbol)",
        "owner_earnings": "($self, symbol, *, limit=None)",
        "enterprise_values": "($self, symbol, *, limit=None, period=None)",
    }),
]


def sub_namespace(name, models, signatures):
    cls = NAMESPACE_CLASSES[name]
    return domains.Module(
        sys.modules[cls.__module__], models + [cls.__name__], cls.__name__, "statements." + name,
        f"Statements {name.replace('_', ' ')} endpoints for a single client, exposed as `client.statements.{name}`.",
        signatures, client_doc=False)


SUB_IDS = [s[0] for s in SUB_NAMESPACES]

test_namespace_class = domains.behaviour(
    domains.namespace_class, "name,models,signatures", SUB_NAMESPACES, sub_namespace, ids=SUB_IDS)


test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, "name,models,signatures", SUB_NAMESPACES, sub_namespace,
    ids=SUB_IDS)
