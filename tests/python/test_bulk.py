"""client.bulk: the eighteen whole-market datasets, their requests, their replies decoded into the
bulk models (numbers kept as the service's text), argument refusals, the module tree."""

import copy
import datetime as dt
import json
import sys

import pytest

import domains

from quarn._native import bulk as bulk_mod
from quarn._native.company import CompanyProfile
from quarn._native.errors import QuarnDecodeError, QuarnValidationError
from reply_rows import DROP, Raw, body_with, replier

D = dt.date
DT = dt.datetime

NS = "bulk"
PREFIX = "/stable/"
STATEMENT_METHODS = ["income_statements", "income_statement_growth", "balance_sheet_statements",
                     "balance_sheet_statement_growth", "cash_flow_statements", "cash_flow_statement_growth"]
NO_ARGUMENT_METHODS = ["stock_ratings", "dcf_valuations", "financial_scores", "price_target_summaries",
                       "upgrades_downgrades_consensus", "key_metrics_ttm", "financial_ratios_ttm", "stock_peers"]


reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# The service's paths, in method order; they are not derived from the method names.
PATHS = {
    "company_profiles": "profile-bulk",
    "stock_ratings": "rating-bulk",
    "dcf_valuations": "dcf-bulk",
    "financial_scores": "scores-bulk",
    "price_target_summaries": "price-target-summary-bulk",
    "etf_holdings": "etf-holder-bulk",
    "upgrades_downgrades_consensus": "upgrades-downgrades-consensus-bulk",
    "key_metrics_ttm": "key-metrics-ttm-bulk",
    "financial_ratios_ttm": "ratios-ttm-bulk",
    "stock_peers": "peers-bulk",
    "earnings_surprises": "earnings-surprises-bulk",
    "income_statements": "income-statement-bulk",
    "income_statement_growth": "income-statement-growth-bulk",
    "balance_sheet_statements": "balance-sheet-statement-bulk",
    "balance_sheet_statement_growth": "balance-sheet-statement-growth-bulk",
    "cash_flow_statements": "cash-flow-statement-bulk",
    "cash_flow_statement_growth": "cash-flow-statement-growth-bulk",
    "eod": "eod-bulk",
}

# (method, args, kwargs, query pairs, raw query text or None)
REQUESTS = [(m, (), {}, [], "") for m in NO_ARGUMENT_METHODS]
REQUESTS += [
    ("eod", (D(2024, 1, 5),), {}, [("date", "2024-01-05")], "date=2024-01-05"),
    ("eod", (), {"date": DT(2024, 1, 5, 23, 59, tzinfo=dt.timezone.utc)}, [("date", "2024-01-05")], None),
    ("eod", ("0000-02-29",), {}, [("date", "0000-02-29")], None),
    ("earnings_surprises", (2023,), {}, [("year", "2023")], "year=2023"),
    ("earnings_surprises", (), {"year": 0}, [("year", "0")], None),
    ("earnings_surprises", (4294967295,), {}, [("year", "4294967295")], None),
]
for _m in ("company_profiles", "etf_holdings"):
    REQUESTS += [
        (_m, ("1",), {}, [("part", "1")], "part=1"),
        (_m, (), {"part": " 2&b=c"}, [("part", " 2&b=c")], "part=+2%26b%3Dc"),
        (_m, ("a,b",), {}, [("part", "a,b")], None),
    ]
for _m in STATEMENT_METHODS:
    REQUESTS += [
        (_m, (2023, "FY"), {}, [("year", "2023"), ("period", "FY")], "year=2023&period=FY"),
        (_m, (), {"period": "q3", "year": 0}, [("year", "0"), ("period", "Q3")], "year=0&period=Q3"),
        (_m, (4294967295,), {"period": "fY"}, [("year", "4294967295"), ("period", "FY")], None),
    ]


def request(method, args, kwargs, pairs, raw):
    path = PATHS[method]
    target = None if raw is None else PREFIX + path + ("?" + raw if raw else "")
    return domains.Request(domains.call(NS, method, *args, **kwargs), path, pairs, target=target)


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,pairs,raw", REQUESTS, request)


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: [domains.Methods(bulk_mod.BulkNamespace, list(PATHS), ordered=True),
                  domains.Methods(bulk_mod.BulkNamespace, [m for m, *_ in REQUESTS])])


# ---- records --------------------------------------------------------------------------------

def camel(name):
    first, *rest = name.split("_")
    return first + "".join(part.capitalize() for part in rest)


def ttm_key(name):
    return camel(name[:-4]) + "TTM" if name.endswith("_ttm") else camel(name)


# The service's irregular keys; every other key is the camel-case field name (with a "TTM"
# suffix for a field ending in _ttm).
IRREGULAR = {
    "BulkIncomeStatementGrowth": {"growth_ebitda": "growthEBITDA", "growth_eps": "growthEPS",
                                  "growth_eps_diluted": "growthEPSDiluted", "growth_ebit": "growthEBIT"},
    "BulkBalanceSheetStatementGrowth": {
        "growth_other_total_stockholders_equity": "growthOthertotalStockholdersEquity"},
    "BulkCashFlowStatementGrowth": {
        "growth_net_cash_provided_by_operating_activities": "growthNetCashProvidedByOperatingActivites",
        "growth_other_investing_activities": "growthOtherInvestingActivites",
        "growth_net_cash_used_for_investing_activities": "growthNetCashUsedForInvestingActivites",
        "growth_other_financing_activities": "growthOtherFinancingActivites"},
    "BulkEtfHolding": {"last_updated_raw": 'lastUpdated"'},
    "BulkDcfValuation": {"stock_price": "Stock Price"},
    "BulkKeyMetricsTtm": {"ev_to_ebitda_ttm": "evToEBITDATTM", "net_debt_to_ebitda_ttm": "netDebtToEBITDATTM",
                          "research_and_development_to_revenue_ttm": "researchAndDevelopementToRevenueTTM"},
    "BulkFinancialRatiosTtm": {"net_income_per_ebt_ttm": "netIncomePerEBTTTM"},
}

# Values of the fields that are not numbers, as sent and as the models return them.
TEXTS = {
    "symbol": (" AAPL", " AAPL"), "date": ("2024-09-28", D(2024, 9, 28)),
    "filing_date": ("2024-11-01", D(2024, 11, 1)),
    "accepted_date": ("2024-11-01 06:01:36", DT(2024, 11, 1, 6, 1, 36)),
    "last_updated": ("2024-02-29", D(2024, 2, 29)),
    "reported_currency": ("USD, reported", "USD, reported"), "cik": ("0000320193", "0000320193"),
    "fiscal_year": ("02024", "02024"), "period": ("Q3", "Q3"), "name": ("", ""), "asset": ("MSFT", "MSFT"),
    "cusip": ("594918104", "594918104"), "isin": ("US5949181045", "US5949181045"),
    "last_updated_raw": ("2024-01-05 later", "2024-01-05 later"), "rating": ("A-", "A-"),
    "publishers": ('["Benzinga","TheFly"]', '["Benzinga","TheFly"]'), "consensus": ("Buy", "Buy"),
    "peers": ("MSFT,GOOGL, AMZN", "MSFT,GOOGL, AMZN"),
}
# Number texts in rotation, kept digit for digit.
NUMBERS = ["391035000000", "-0.070", "2.50", "1e3", "-1.5e-3", "0", "123456789012345678901234567890.125"]

MODELS = {cls.__name__: cls for mod in (bulk_mod.balance, bulk_mod.cash_flow, bulk_mod.eod, bulk_mod.income,
                                        bulk_mod.metrics, bulk_mod.snapshots)
          for cls in (getattr(mod, n) for n in mod.__all__)}
METHOD_OF = {
    "BulkIncomeStatement": "income_statements", "BulkIncomeStatementGrowth": "income_statement_growth",
    "BulkBalanceSheetStatement": "balance_sheet_statements",
    "BulkBalanceSheetStatementGrowth": "balance_sheet_statement_growth",
    "BulkCashFlowStatement": "cash_flow_statements", "BulkCashFlowStatementGrowth": "cash_flow_statement_growth",
    "BulkEodBar": "eod", "BulkEtfHolding": "etf_holdings", "BulkStockRating": "stock_ratings",
    "BulkDcfValuation": "dcf_valuations", "BulkFinancialScore": "financial_scores",
    "BulkPriceTargetSummary": "price_target_summaries",
    "BulkUpgradesDowngradesConsensus": "upgrades_downgrades_consensus", "BulkKeyMetricsTtm": "key_metrics_ttm",
    "BulkFinancialRatiosTtm": "financial_ratios_ttm", "BulkStockPeer": "stock_peers",
    "BulkEarningsSurprise": "earnings_surprises",
}
ARGS = {"eod": (D(2024, 1, 5),), "etf_holdings": ("1",), "earnings_surprises": (2024,),
        **{m: (2024, "Q3") for m in STATEMENT_METHODS}}
FIELD_COUNTS = {
    "BulkIncomeStatement": 39, "BulkIncomeStatementGrowth": 34, "BulkBalanceSheetStatement": 61,
    "BulkBalanceSheetStatementGrowth": 56, "BulkCashFlowStatement": 47, "BulkCashFlowStatementGrowth": 42,
    "BulkEodBar": 8, "BulkEtfHolding": 9, "BulkStockRating": 9, "BulkDcfValuation": 4, "BulkFinancialScore": 11,
    "BulkPriceTargetSummary": 10, "BulkUpgradesDowngradesConsensus": 7, "BulkKeyMetricsTtm": 43,
    "BulkFinancialRatiosTtm": 60, "BulkStockPeer": 2, "BulkEarningsSurprise": 5,
}


class Sample:
    """One reply element of a record: its keys and JSON values in field order, and the to_dict()
    its model must give."""

    def __init__(self, name):
        fields = MODELS[name].__match_args__
        key_of = ttm_key if name.endswith("Ttm") else camel
        irregular = IRREGULAR.get(name, {})
        self.keys, self.values, self.expected, self.numeric = [], [], {}, []
        for i, field in enumerate(fields):
            if field in TEXTS:
                sent, value = TEXTS[field]
            else:
                sent = value = NUMBERS[i % len(NUMBERS)]
                self.numeric.append(field)
            self.keys.append(irregular.get(field, key_of(field)))
            self.values.append(sent)
            self.expected[field] = value

    def element(self):
        return dict(zip(self.keys, self.values))

    def key(self, field):
        return self.keys[list(self.expected).index(field)]


SAMPLES = {name: Sample(name) for name in MODELS}
BULK_NAMES = sorted(MODELS)


def call(server, client, name, body):
    method = METHOD_OF[name]
    reply(server, PATHS[method], body)
    return getattr(client.bulk, method)(*ARGS.get(method, ()))


def test_bulk_models_and_their_field_counts():
    assert {name: len(cls.__match_args__) for name, cls in MODELS.items()} == FIELD_COUNTS
    assert bulk_mod.income.BulkIncomeStatement.__match_args__[:3] == ("date", "symbol", "reported_currency")
    assert bulk_mod.income.BulkIncomeStatementGrowth.__match_args__[:2] == ("symbol", "date")
    assert bulk_mod.balance.BulkBalanceSheetStatementGrowth.__match_args__[-1] == "growth_treasury_stock"
    assert bulk_mod.cash_flow.BulkCashFlowStatementGrowth.__match_args__[-1] == "growth_interest_paid"
    # Low before high.
    assert bulk_mod.eod.BulkEodBar.__text_signature__ == (
        "(*, symbol, date, open, low, high, close, adj_close, volume)")


def decoding(name):
    sample = SAMPLES[name]
    element = sample.element()
    shuffled = dict(reversed(list(element.items())))
    shuffled.update({"calendarYear": "2024", "link": {"a": [1, None]}, "Symbol": 5})
    method = METHOD_OF[name]
    return domains.Reply(domains.call(NS, method, *ARGS.get(method, ())), PATHS[method],
                         [element, shuffled, sample.values], MODELS[name], sample.expected)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", BULK_NAMES, decoding)


@pytest.mark.parametrize("name", [n for n in BULK_NAMES if SAMPLES[n].numeric])
def test_numbers_must_be_numeric_strings(server, client, name):
    sample = SAMPLES[name]
    key = sample.key(sample.numeric[0])
    for bad in (Raw("1.5"), " 1.5", "", "1.", "+1", "01", "NaN", None):
        with pytest.raises(QuarnDecodeError) as info:
            call(server, client, name, body_with(sample.element(), **{key: bad}))
        assert str(info.value).startswith("successful response could not be decoded")
        assert info.value.endpoint == PATHS[METHOD_OF[name]] and info.value.status == 200


# (record, the service's key, a near spelling that is not the key)
NEAR_KEYS = [
    ("BulkIncomeStatement", "ebitda", "EBITDA"),
    ("BulkIncomeStatementGrowth", "growthEBITDA", "growthEbitda"),
    ("BulkBalanceSheetStatement", "accountPayables", "accountsPayables"),
    ("BulkBalanceSheetStatementGrowth", "growthOthertotalStockholdersEquity", "growthOtherTotalStockholdersEquity"),
    ("BulkCashFlowStatementGrowth", "growthNetCashProvidedByOperatingActivites",
     "growthNetCashProvidedByOperatingActivities"),
    ("BulkCashFlowStatementGrowth", "growthOtherFinancingActivites", "growthOtherFinancingActivities"),
    ("BulkKeyMetricsTtm", "researchAndDevelopementToRevenueTTM", "researchAndDevelopmentToRevenueTTM"),
    ("BulkKeyMetricsTtm", "marketCap", "marketCapTTM"),
    ("BulkFinancialRatiosTtm", "netIncomePerEBTTTM", "netIncomePerEbtTTM"),
    ("BulkEtfHolding", 'lastUpdated"', "lastUpdated"),
    ("BulkDcfValuation", "Stock Price", "stockPrice"),
    ("BulkEodBar", "adjClose", "adj_close"),
]


@pytest.mark.parametrize("name,key,near", NEAR_KEYS)
def test_irregular_keys_are_matched_exactly(server, client, name, key, near):
    element = SAMPLES[name].element()
    assert key in element
    element[near] = element.pop(key)
    with pytest.raises(QuarnDecodeError):
        call(server, client, name, json.dumps([element]))
    element[key] = element[near]  # the near spelling beside the real key is just unknown
    assert len(call(server, client, name, json.dumps([element]))) == 1


def test_quoted_key_matches_after_unescaping(server, client):
    sample = SAMPLES["BulkEtfHolding"]
    text = json.dumps([sample.element()])
    assert '"lastUpdated\\"":' in text
    for escaped in ('"lastUpdated\\"":', '"lastUpdated\\u0022":', '"\\u006castUpdated\\u0022":'):
        result = call(server, client, "BulkEtfHolding", text.replace('"lastUpdated\\"":', escaped))
        assert result[0].last_updated_raw == "2024-01-05 later"
    # Given twice, once per escape, the key is a repeated field.
    twice = text.replace('"lastUpdated\\"":', '"lastUpdated\\u0022": "x", "lastUpdated\\"":')
    with pytest.raises(QuarnDecodeError):
        call(server, client, "BulkEtfHolding", twice)


def test_eod_bar_array_form_reads_open_low_high_close(server, client):
    bars = call(server, client, "BulkEodBar", '[["AAPL", "2024-01-02", "150.5", "148.25", "151", "149.75", '
                                              '"149.6", "900"]]')
    assert repr(bars[0]) == ("BulkEodBar(symbol='AAPL', date=datetime.date(2024, 1, 2), open='150.5', low='148.25', "
                             "high='151', close='149.75', adj_close='149.6', volume='900')")


# (record, changes) accepted or refused by the readers' text rules
TEXT_RULES = [
    ("BulkUpgradesDowngradesConsensus", {"symbol": ""}, True),
    ("BulkUpgradesDowngradesConsensus", {"symbol": "A,B\n"}, True),
    ("BulkStockRating", {"symbol": "A,B"}, False),
    ("BulkStockPeer", {"peers": ""}, True),
    ("BulkStockPeer", {"peers": ["MSFT"]}, False),
    ("BulkEtfHolding", {"isin": "US,1"}, True),
    ("BulkEtfHolding", {"asset": "A,B"}, False),
    ("BulkEtfHolding", {'lastUpdated"': ""}, True),
    ("BulkFinancialScore", {"reportedCurrency": "\t"}, False),
    ("BulkEarningsSurprise", {"lastUpdated": "2024-02-29 00:00:00"}, False),
    ("BulkIncomeStatement", {"period": "fy"}, False),
    ("BulkIncomeStatement", {"fiscalYear": "FY2024"}, False),
    ("BulkIncomeStatement", {"fiscalYear": Raw("2024")}, False),
    ("BulkIncomeStatement", {"acceptedDate": "2024-11-01T06:01:36"}, False),
    ("BulkCashFlowStatement", {"cik": Raw("320193")}, False),
    ("BulkDcfValuation", {"date": "2024-02-30"}, False),
    ("BulkEodBar", {"volume": DROP}, False),
]


@pytest.mark.parametrize("name,changes,accepted", TEXT_RULES)
def test_reader_text_rules(server, client, name, changes, accepted):
    body = body_with(SAMPLES[name].element(), **changes)
    if accepted:
        assert len(call(server, client, name, body)) == 1
    else:
        with pytest.raises(QuarnDecodeError):
            call(server, client, name, body)


def test_one_bad_row_fails_the_whole_reply(server, client):
    good = json.dumps(SAMPLES["BulkKeyMetricsTtm"].element())
    bad = body_with(SAMPLES["BulkKeyMetricsTtm"].element(), marketCap=Raw("1"))[1:-1]
    for body in (f"[{good}, {bad}]", f"[{good}", f"[{good}] x", '{"Error Message": "limit"}'):
        with pytest.raises(QuarnDecodeError) as info:
            call(server, client, "BulkKeyMetricsTtm", body)
        assert info.value.endpoint == "key-metrics-ttm-bulk"
    assert call(server, client, "BulkKeyMetricsTtm", f" \n[{good}, {good}]\r\n\t") != []


COMPANY_PROFILE = {
    "symbol": "AAPL", "price": 232, "beta": 1.24, "volume": 45000000, "averageVolume": 50000000.5,
    "marketCap": 3.5e12, "lastDividend": 0.99, "range": "164.08-260.1", "change": -0.5, "changePercentage": -0.2,
    "companyName": "Apple Inc.", "currency": "USD", "cik": "0000320193", "isin": "US0378331005",
    "cusip": "037833100", "exchangeFullName": "NASDAQ Global Select", "exchange": "NASDAQ",
    "industry": "Consumer Electronics", "website": "https://www.apple.com", "description": "", "ceo": "T. Cook",
    "sector": "Technology", "country": "US", "fullTimeEmployees": "164000", "phone": "(408) 996-1010",
    "address": "One Apple Park Way", "city": "Cupertino", "state": "CA", "zip": "95014",
    "image": "https://img.example/AAPL.png", "ipoDate": "1980-12-12", "defaultImage": False, "isEtf": False,
    "isActivelyTrading": True, "isAdr": False, "isFund": False,
}


def test_company_profiles_return_the_company_model(server, client):
    reply(server, "profile-bulk", [COMPANY_PROFILE])
    (profile,) = client.bulk.company_profiles("0")
    assert type(profile) is CompanyProfile and CompanyProfile.__module__ == "quarn._native.company"
    assert (profile.symbol, profile.price, profile.ipo_date) == ("AAPL", 232.0, D(1980, 12, 12))
    assert not hasattr(bulk_mod, "CompanyProfile")


def test_constructor_checks_python_types_only():
    metrics = SAMPLES["BulkKeyMetricsTtm"].expected
    cls = bulk_mod.metrics.BulkKeyMetricsTtm
    model = cls(**{**metrics, "market_cap": "abc", "symbol": ""})
    assert (model.market_cap, model.symbol) == ("abc", "")
    assert model != cls(**metrics) and copy.copy(model) == model
    for bad in (1.5, None):
        with pytest.raises(TypeError):
            cls(**{**metrics, "market_cap": bad})
    eps = {**SAMPLES["BulkEarningsSurprise"].expected, "last_updated": DT(2024, 2, 29, 12)}
    assert bulk_mod.metrics.BulkEarningsSurprise(**eps).last_updated == D(2024, 2, 29)
    # Numbers compare as texts.
    bar = SAMPLES["BulkEodBar"].expected
    assert bulk_mod.eod.BulkEodBar(**{**bar, "close": "1.5"}) != bulk_mod.eod.BulkEodBar(**{**bar, "close": "1.50"})


# ---- arguments ------------------------------------------------------------------------------

YEAR_RANGE = "year: must be an integer from 0 through 4294967295"
PERIOD_VALUE = "period: fiscal period must be one of Q1, Q2, Q3, Q4, FY"
REFUSED = [("eod", ("2024-1-05",), "date: value must be a valid YYYY-MM-DD date"),
           ("eod", (" 2024-01-05",), "date: value must be a valid YYYY-MM-DD date"),
           ("eod", ("2023-02-29",), "date: value must be a valid YYYY-MM-DD date"),
           ("earnings_surprises", (-1,), YEAR_RANGE),
           ("earnings_surprises", (4294967296,), YEAR_RANGE)]
for _m in ("company_profiles", "etf_holdings"):
    REFUSED += [(_m, ("",), "part: value must not be empty or whitespace-only"),
                (_m, (" \u3000",), "part: value must not be empty or whitespace-only"),
                (_m, ("1\x85",), "part: value must not contain control characters")]
for _m in STATEMENT_METHODS:
    REFUSED += [(_m, (2023, period), PERIOD_VALUE) for period in ("annual", "quarter", " Q1", "Q5", "", "FY ")]
    REFUSED += [(_m, (-1, "FY"), YEAR_RANGE), (_m, (4294967296, "H1"), YEAR_RANGE)]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,message", REFUSED,
    lambda method, args, message: domains.Refusal(domains.call(NS, method, *args), message))


# (args, exception, parameter named): the year's type, then the period's type, then the year's
# range, then the period's value.
STATEMENT_ORDER = [
    (("2023", 5), TypeError, "year"),
    ((2.0, "annual"), TypeError, "year"),
    ((2**64, "FY"), OverflowError, "year"),
    ((-1, 5), TypeError, "period"),
    ((-1, "annual"), QuarnValidationError, None),
]


@pytest.mark.parametrize("method", STATEMENT_METHODS)
@pytest.mark.parametrize("args,error,param", STATEMENT_ORDER)
def test_statement_arguments_checked_in_order(server, client, method, args, error, param):
    with pytest.raises(error) as info:
        getattr(client.bulk, method)(*args)
    if param is None:
        assert str(info.value) == YEAR_RANGE
    else:
        assert not isinstance(info.value, QuarnValidationError)
        assert f"while processing '{param}'" in getattr(info.value, "__notes__", [])
    assert server.requests == []


BINDING = [
    ("stock_ratings", ("x",), {}),
    ("eod", (20240105,), {}),
    ("eod", (), {}),
    ("etf_holdings", (1,), {}),
    ("etf_holdings", ("1",), {"limit": 1}),
    ("income_statements", (2023,), {}),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs", BINDING,
    lambda method, args, kwargs: domains.Binding(domains.call(NS, method, *args, **kwargs)))


def authentication():
    sending_year = ["earnings_surprises"] + STATEMENT_METHODS
    others = [m for m in PATHS if m not in sending_year]
    assert len(others) == 11
    args = {m: ARGS.get(m, ("1",) if m == "company_profiles" else ()) for m in others}
    pairs = {m: next(p for r, a, k, p, _ in REQUESTS if r == m and a == args[m] and not k) for m in others}
    return domains.Authentication(
        refused=[("Year", domains.call(NS, m, *ARGS[m])) for m in sending_year],
        sent=[("Year", domains.call(NS, m, *args[m]), PATHS[m], pairs[m] + [("Year", "secret")]) for m in others])


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=authentication)


# ---- module and classes ---------------------------------------------------------------------

def test_module_tree_and_facades():
    assert list(bulk_mod.__all__) == ["BulkNamespace", "balance", "cash_flow", "eod", "income", "metrics",
                                      "snapshots"]
    children = {
        "balance": ["BulkBalanceSheetStatement", "BulkBalanceSheetStatementGrowth"],
        "cash_flow": ["BulkCashFlowStatement", "BulkCashFlowStatementGrowth"],
        "eod": ["BulkEodBar"],
        "income": ["BulkIncomeStatement", "BulkIncomeStatementGrowth"],
        "metrics": ["BulkEarningsSurprise", "BulkFinancialRatiosTtm", "BulkKeyMetricsTtm", "BulkStockPeer"],
        "snapshots": ["BulkDcfValuation", "BulkEtfHolding", "BulkFinancialScore", "BulkPriceTargetSummary",
                      "BulkStockRating", "BulkUpgradesDowngradesConsensus"],
    }
    import quarn.bulk as facade

    assert facade.__all__ == ["BulkNamespace"] and facade.BulkNamespace is bulk_mod.BulkNamespace
    for short, names in children.items():
        dotted = "quarn._native.bulk." + short
        child = getattr(bulk_mod, short)
        assert sys.modules[dotted] is child
        assert list(child.__all__) == names
        facade_child = __import__("quarn.bulk." + short, fromlist=["_"])
        assert facade_child.__all__ == names
        for name in names:
            cls = getattr(child, name)
            assert cls.__module__ == dotted and getattr(facade_child, name) is cls


SIGNATURE_OF = {
    "company_profiles": "($self, part)",
    "etf_holdings": "($self, part)",
    "earnings_surprises": "($self, year)",
    "eod": "($self, date)",
    **{method: "($self)" for method in NO_ARGUMENT_METHODS},
    **{method: "($self, year, period)" for method in STATEMENT_METHODS},
}

MODULE = domains.Module(
    bulk_mod, ["BulkNamespace", "balance", "cash_flow", "eod", "income", "metrics", "snapshots"], "BulkNamespace", NS,
    "Bulk endpoints for a single client, exposed as `client.bulk`.", {m: SIGNATURE_OF[m] for m in PATHS},
    docs={"eod": "Retrieves worldwide bulk end-of-day prices for one required date.",
          "upgrades_downgrades_consensus":
              "Retrieves worldwide upgrades/downgrades consensus in one provider bulk response."})

test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)
