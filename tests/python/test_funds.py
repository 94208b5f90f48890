"""client.funds: requests, ETF and fund-disclosure replies decoded into models, argument refusals."""

import datetime as dt
import pickle

import pytest

from quarn._native import funds as funds_mod
from quarn._native import institutional_ownership as io_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, assert_same_values, good_then_changed, replier, row_views, sample_caller

D = dt.date
DT = dt.datetime
NS = "funds"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("etf_holdings", ("SPY",), {}, "etf/holdings", [("symbol", "SPY")]),
    ("etf_info", (), {"symbol": " QQQ "}, "etf/info", [("symbol", " QQQ ")]),
    ("etf_country_weightings", ("VT",), {}, "etf/country-weightings", [("symbol", "VT")]),
    ("etf_asset_exposure", ("AAPL",), {}, "etf/asset-exposure", [("symbol", "AAPL")]),
    ("etf_sector_weightings", ("BRK.B",), {}, "etf/sector-weightings", [("symbol", "BRK.B")]),
    ("latest_disclosure_holders", ("AAPL",), {}, "funds/disclosure-holders-latest", [("symbol", "AAPL")]),
    ("disclosures", ("VWO", 2023, 4), {}, "funds/disclosure",
     [("symbol", "VWO"), ("year", "2023"), ("quarter", "4")]),
    ("disclosures", ("VWO", 0, 1), {"cik": None}, "funds/disclosure",
     [("symbol", "VWO"), ("year", "0"), ("quarter", "1")]),
    ("disclosures", (), {"cik": "0000036405", "quarter": 2, "year": 4294967295, "symbol": "VWO"},
     "funds/disclosure",
     [("symbol", "VWO"), ("year", "4294967295"), ("quarter", "2"), ("cik", "0000036405")]),
    ("search_disclosure_holders", ("Vanguard, Inc",), {}, "funds/disclosure-holders-search",
     [("name", "Vanguard, Inc")]),
    ("disclosure_dates", ("VWO",), {}, "funds/disclosure-dates", [("symbol", "VWO")]),
    ("disclosure_dates", ("VWO",), {"cik": "12,34"}, "funds/disclosure-dates",
     [("symbol", "VWO"), ("cik", "12,34")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


def test_blanks_in_a_symbol_are_sent_form_encoded(server, client):
    reply(server, "etf/info", [])
    client.funds.etf_info(" QQQ ")
    assert server.requests[0].target.endswith("?symbol=+QQQ+")


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(funds_mod.FundsNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

SECTORS = [
    ("industry", "industry", "Technology", "Technology"),
    ("exposure", "exposure", 31, 31.0),
]

# Per record: the method that returns it, its arguments and its fields in declaration order, each
# as (JSON key, attribute, value sent, value the model returns).
SAMPLES = {
    "EtfFundInfo": ("etf_info", ("SPY",), [
        ("symbol", "symbol", " SPY ", " SPY "),
        ("name", "name", "SPDR S&P 500 ETF Trust", "SPDR S&P 500 ETF Trust"),
        ("description", "description", "", ""),
        ("isin", "isin", "US78462F1030", "US78462F1030"),
        ("assetClass", "asset_class", "Equity", "Equity"),
        ("securityCusip", "security_cusip", "78462F103", "78462F103"),
        ("domicile", "domicile", "US", "US"),
        ("website", "website", "https://example.com/spy", "https://example.com/spy"),
        ("etfCompany", "etf_company", "SPDR", "SPDR"),
        ("expenseRatio", "expense_ratio", 0.0945, 0.0945),
        ("assetsUnderManagement", "assets_under_management", 633120180000, 633120180000.0),
        ("avgVolume", "avg_volume", 46396400, 46396400.0),
        ("inceptionDate", "inception_date", "1993-01-22", D(1993, 1, 22)),
        ("nav", "nav", 603.52, 603.52),
        ("navCurrency", "nav_currency", "USD", "USD"),
        ("holdingsCount", "holdings_count", 18446744073709551615, 18446744073709551615),
        ("isActivelyTrading", "is_actively_trading", True, True),
        ("updatedAt", "updated_at", "2025-06-10T03:15:08.123+02:00", "2025-06-10T03:15:08.123+02:00"),
        ("sectorsList", "sectors_list", [], []),
    ]),
    "EtfFundHolding": ("etf_holdings", ("SPY",), [
        ("symbol", "symbol", "SPY", "SPY"),
        ("asset", "asset", "AAPL", "AAPL"),
        ("name", "name", "APPLE INC", "APPLE INC"),
        ("isin", "isin", "US0378331005", "US0378331005"),
        ("securityCusip", "security_cusip", "037833,100", "037833,100"),
        ("sharesNumber", "shares_number", 188106081, 188106081.0),
        ("weightPercentage", "weight_percentage", 7.137, 7.137),
        ("marketValue", "market_value", 3.7e10, 3.7e10),
        ("updatedAt", "updated_at", "2025-01-16 05:01:09", DT(2025, 1, 16, 5, 1, 9)),
    ]),
    "EtfAssetExposure": ("etf_asset_exposure", ("AAPL",), [
        ("symbol", "symbol", "ZECP", "ZECP"),
        ("asset", "asset", "AAPL", "AAPL"),
        ("sharesNumber", "shares_number", 5482, 5482.0),
        ("weightPercentage", "weight_percentage", 5.86, 5.86),
        ("marketValue", "market_value", -0.0, -0.0),
    ]),
    "EtfSectorWeighting": ("etf_sector_weightings", ("SPY",), [
        ("symbol", "symbol", "SPY", "SPY"),
        ("sector", "sector", "Basic Materials, Chemicals", "Basic Materials, Chemicals"),
        ("weightPercentage", "weight_percentage", 1.97, 1.97),
    ]),
    "EtfCountryWeighting": ("etf_country_weightings", ("VT",), [
        ("country", "country", "", ""),
        ("weightPercentage", "weight_percentage", "21.7%", "21.7%"),
    ]),
    "FundDisclosure": ("disclosures", ("VWO", 2023, 4), [
        ("cik", "cik", " 0000036405 ", " 0000036405 "),
        ("date", "date", "2023-10-31", D(2023, 10, 31)),
        ("acceptedDate", "accepted_date", "2023-12-28 09:26:13", DT(2023, 12, 28, 9, 26, 13)),
        ("symbol", "symbol", "000001.SZ", "000001.SZ"),
        ("name", "name", "Ping An Bank Co Ltd", "Ping An Bank Co Ltd"),
        ("lei", "lei", "5493009IIDO5FWRAL672", "5493009IIDO5FWRAL672"),
        ("title", "title", "", ""),
        ("cusip", "cusip", "N/A", "N/A"),
        ("isin", "isin", "CNE000000040", "CNE000000040"),
        ("balance", "balance", 1500, 1500.0),
        ("units", "units", "NS", "NS"),
        ("cur_cd", "currency_code", "CNY", "CNY"),
        ("valUsd", "val_usd", 2.5e6, 2.5e6),
        ("pctVal", "pct_val", 0.0052, 0.0052),
        ("payoffProfile", "payoff_profile", "Long", "Long"),
        ("assetCat", "asset_cat", "EC", "EC"),
        ("issuerCat", "issuer_cat", "CORP", "CORP"),
        ("invCountry", "inv_country", "CN", "CN"),
        ("isRestrictedSec", "is_restricted_sec", "N", "N"),
        ("fairValLevel", "fair_val_level", "2.0", "2.0"),
        ("isCashCollateral", "is_cash_collateral", "Y", "Y"),
        ("isNonCashCollateral", "is_non_cash_collateral", "N", "N"),
        ("isLoanByFund", "is_loan_by_fund", "Y", "Y"),
    ]),
    "FundDisclosureHolder": ("latest_disclosure_holders", ("AAPL",), [
        ("cik", "cik", "0000106444", "0000106444"),
        ("holder", "holder", "VANGUARD FENWAY FUNDS", "VANGUARD FENWAY FUNDS"),
        ("securityCusip", "security_cusip", "037833100", "037833100"),
        ("shares", "shares", 1500, 1500.0),
        ("dateReported", "date_reported", "2024-03-31", D(2024, 3, 31)),
        ("change", "change", -250.5, -250.5),
        ("weightPercent", "weight_percent", 0.25, 0.25),
    ]),
    "FundDisclosureSearchResult": ("search_disclosure_holders", ("Vanguard",), [
        ("symbol", "symbol", "VWO", "VWO"),
        ("cik", "cik", "0000036405", "0000036405"),
        ("classId", "class_id", "C000007800", "C000007800"),
        ("seriesId", "series_id", "S000002848", "S000002848"),
        ("entityName", "entity_name", "Vanguard Index Funds", "Vanguard Index Funds"),
        ("entityOrgType", "entity_org_type", "30", "30"),
        ("seriesName", "series_name", "Vanguard Emerging Markets", "Vanguard Emerging Markets"),
        ("className", "class_name", "ETF Shares", "ETF Shares"),
        ("reportingFileNumber", "reporting_file_number", "811-02652", "811-02652"),
        ("address", "address", "PO BOX 2600", "PO BOX 2600"),
        ("city", "city", "VALLEY FORGE", "VALLEY FORGE"),
        ("zipCode", "zip_code", "01482", "01482"),
        ("state", "state", "PA", "PA"),
    ]),
}

MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


element_of, expected_of = row_views(SAMPLES)
call_sample = sample_caller(reply, PATHS, SAMPLES, "funds")


def decoding(name):
    method, args, _ = SAMPLES[name]
    element = element_of(name)
    shuffled = dict(reversed(list(element.items())), extra=[{"nested": [1, None]}], more={"a": {}})
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, shuffled], getattr(funds_mod, name),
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
    for key in element:
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [element, {k: v for k, v in element.items() if k != key}])


def test_fund_info_sector_list_keyed_and_positional(server, client):
    element = dict(element_of("EtfFundInfo"),
                   sectorsList=[{"exposure": 31, "industry": "Technology", "other": [1]}, ["Energy", 2.5]])
    info, = call_sample(server, client, "EtfFundInfo", [element])
    Exposure = funds_mod.EtfSectorExposure
    sectors = info.sectors_list
    assert sectors == [Exposure(industry="Technology", exposure=31.0), Exposure(industry="Energy", exposure=2.5)]
    assert all(type(s) is Exposure for s in sectors)
    sectors.append(sectors[0])
    assert len(info.sectors_list) == 2 and info.sectors_list is not info.sectors_list
    assert info.to_dict()["sectors_list"] == [{"industry": "Technology", "exposure": 31.0},
                                              {"industry": "Energy", "exposure": 2.5}]
    assert "sectors_list=[EtfSectorExposure(industry='Technology', exposure=31.0), " in repr(info)
    unpickled = pickle.loads(pickle.dumps(info))
    assert unpickled == info and type(unpickled.sectors_list[1]) is Exposure
    with pytest.raises(TypeError):
        funds_mod.EtfFundInfo(**info.to_dict())
    reordered = funds_mod.EtfFundInfo(**dict(info.__getnewargs_ex__()[1], sectors_list=sectors[1::-1]))
    assert reordered != info
    empty = funds_mod.EtfFundInfo(**expected_of("EtfFundInfo"))
    assert empty.sectors_list == [] and empty.to_dict()["sectors_list"] == []
    assert repr(empty).endswith(", sectors_list=[])")


def test_timestamps_of_info_and_holding_differ_in_kind(server, client):
    element = dict(element_of("EtfFundInfo"), updatedAt="2025-06-10T01:15:08Z")
    info, = call_sample(server, client, "EtfFundInfo", [element])
    assert info.updated_at == "2025-06-10T01:15:08Z"
    zero_offset = funds_mod.EtfFundInfo(**dict(info.__getnewargs_ex__()[1], updated_at="2025-06-10T01:15:08+00:00"))
    assert zero_offset != info
    holding = funds_mod.EtfFundHolding(**expected_of("EtfFundHolding"))
    assert holding.updated_at == DT(2025, 1, 16, 5, 1, 9) and holding.updated_at.tzinfo is None
    later = funds_mod.EtfFundHolding(**dict(expected_of("EtfFundHolding"), updated_at=DT(2025, 1, 16, 5, 1, 10)))
    assert later != holding
    with pytest.raises(TypeError, match="expected a datetime without tzinfo"):
        funds_mod.EtfFundHolding(**dict(expected_of("EtfFundHolding"),
                                        updated_at=DT(2025, 1, 16, tzinfo=dt.timezone.utc)))


def test_fund_disclosure_texts_stay_texts(server, client):
    model, = call_sample(server, client, "FundDisclosure", [element_of("FundDisclosure")])
    flags = ("is_restricted_sec", "is_cash_collateral", "is_non_cash_collateral", "is_loan_by_fund")
    assert [getattr(model, f) for f in flags] == ["N", "Y", "N", "Y"]
    assert model.fair_val_level == "2.0" and model.currency_code == "CNY"
    text = repr(model)
    assert text.startswith("FundDisclosure(cik=' 0000036405 ', date=datetime.date(2023, 10, 31), "
                           "accepted_date=datetime.datetime(2023, 12, 28, 9, 26, 13), ")
    assert text.endswith(", is_loan_by_fund='Y')")
    weights = [funds_mod.EtfCountryWeighting(country="US", weight_percentage=w) for w in ("5.0%", "5.00%", "n/a")]
    assert weights[0] != weights[1] and weights[2].weight_percentage == "n/a"


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("EtfFundInfo", {"holdingsCount": -1}),
    ("EtfFundInfo", {"holdingsCount": Raw("12.0")}),
    ("EtfFundInfo", {"isActivelyTrading": "true"}),
    ("EtfFundInfo", {"updatedAt": "2025-06-10 03:15:08"}),
    ("EtfFundInfo", {"inceptionDate": "1993-1-22"}),
    ("EtfFundInfo", {"sectorsList": None}),
    ("EtfFundInfo", {"sectorsList": [{"industry": "Technology"}]}),
    ("EtfFundInfo", {"sectorsList": [{"industry": " ", "exposure": 1}]}),
    ("EtfFundInfo", {"sectorsList": [["Energy"]]}),
    ("EtfFundInfo", {"navCurrency": "USD\n"}),
    ("EtfFundHolding", {"updatedAt": "2025-01-16T05:01:09"}),
    ("EtfFundHolding", {"asset": "A,B"}),
    ("EtfFundHolding", {"sharesNumber": "188106081"}),
    ("EtfAssetExposure", {"marketValue": None}),
    ("EtfSectorWeighting", {"sector": ""}),
    ("EtfCountryWeighting", {"weightPercentage": 21.7}),
    ("EtfCountryWeighting", {"weightPercentage": "21.7"}),
    ("EtfCountryWeighting", {"country": None}),
    ("FundDisclosure", {"cur_cd": DROP, "currencyCode": "CNY"}),
    ("FundDisclosure", {"cur_cd": DROP, "currency_code": "CNY"}),
    ("FundDisclosure", {"valUsd": DROP, "valUSD": 1}),
    ("FundDisclosure", {"cik": Raw('"1", "cik": "1"')}),
    ("FundDisclosure", {"symbol": "A,B"}),
    ("FundDisclosure", {"cik": "  "}),
    ("FundDisclosure", {"lei": "549300\n"}),
    ("FundDisclosure", {"isRestrictedSec": "y"}),
    ("FundDisclosure", {"isRestrictedSec": " Y"}),
    ("FundDisclosure", {"isRestrictedSec": "YES"}),
    ("FundDisclosure", {"isRestrictedSec": ""}),
    ("FundDisclosure", {"isLoanByFund": True}),
    ("FundDisclosure", {"isCashCollateral": None}),
    ("FundDisclosure", {"fairValLevel": 2}),
    ("FundDisclosure", {"fairValLevel": " 2"}),
    ("FundDisclosure", {"fairValLevel": "N/A"}),
    ("FundDisclosure", {"fairValLevel": ""}),
    ("FundDisclosure", {"date": "2024-02-30"}),
    ("FundDisclosure", {"acceptedDate": "2023-12-28T09:26:13"}),
    ("FundDisclosure", {"acceptedDate": "2023-12-28"}),
    ("FundDisclosure", {"balance": "1500"}),
    ("FundDisclosureHolder", {"weightPercent": DROP, "weight_percent": 0.25}),
    ("FundDisclosureHolder", {"dateReported": ""}),
    ("FundDisclosureHolder", {"securityCusip": "037833100\n"}),
    ("FundDisclosureHolder", {"shares": None}),
    ("FundDisclosureSearchResult", {"entityOrgType": 30}),
    ("FundDisclosureSearchResult", {"zipCode": DROP, "zip_code": "01482"}),
    ("FundDisclosureSearchResult", {"symbol": "VWO,VEA"}),
]


def refused(name, changes):
    method, args, _ = SAMPLES[name]
    element = element_of(name)
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_plain_texts_take_empty_and_control_characters(server, client):
    element = dict(element_of("FundDisclosure"), name="", title="a\nb", units="\t")
    model, = call_sample(server, client, "FundDisclosure", [element])
    assert (model.name, model.title, model.units) == ("", "a\nb", "\t")


def test_disclosure_dates_are_the_institutional_filing_dates(server, client):
    reply(server, "funds/disclosure-dates",
          [{"date": "2024-03-31", "year": 2024, "quarter": 1}, ["2023-12-31", 2023, 4]])
    rows = client.funds.disclosure_dates("VWO", cik="0000036405")
    assert [type(r) for r in rows] == [io_mod.Form13fFilingDate] * 2
    assert rows[1] == io_mod.Form13fFilingDate(date=D(2023, 12, 31), year=2023, quarter=4)
    assert not hasattr(funds_mod, "Form13fFilingDate")


def test_object_reply_names_the_endpoint(server, client):
    reply(server, "funds/disclosure-holders-search", {})
    with pytest.raises(QuarnDecodeError) as info:
        client.funds.search_disclosure_holders("Vanguard")
    assert info.value.endpoint == "funds/disclosure-holders-search"


# ---- arguments ------------------------------------------------------------------------------

QUARTER = "quarter: quarter must be an integer from 1 through 4"
U32 = "year: must be an integer from 0 through 4294967295"

# (method, args, kwargs, message) refused with QuarnValidationError, the first bad argument in
# the order symbol, year, quarter, cik reported.
REFUSED = [
    ("disclosures", ("VWO", 2023, 0), {}, QUARTER),
    ("disclosures", ("VWO", 2023, 5), {}, QUARTER),
    ("disclosures", ("VWO", -1, 5), {}, U32),
    ("disclosures", ("VWO", 4294967296, 1), {}, U32),
    ("disclosures", ("A,B", -1, 0), {"cik": ""}, "symbol: ticker must not contain a comma"),
    ("disclosures", ("VWO", 2023, 9), {"cik": ""}, QUARTER),
    ("disclosures", ("VWO", 2023, 1), {"cik": " "}, "cik: value must not be empty or whitespace-only"),
    ("disclosures", ("VWO", 2023, 1), {"cik": "1\x7f"}, "cik: value must not contain control characters"),
    ("disclosure_dates", ("VWO",), {"cik": ""}, "cik: value must not be empty or whitespace-only"),
    ("disclosure_dates", ("",), {"cik": ""}, "symbol: value must not be empty or whitespace-only"),
    ("etf_info", (" \t ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("etf_holdings", ("S\tPY",), {}, "symbol: value must not contain control characters"),
    ("etf_asset_exposure", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("search_disclosure_holders", ("   ",), {}, "name: value must not be empty or whitespace-only"),
    ("search_disclosure_holders", ("Van\nguard",), {}, "name: value must not contain control characters"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception) raised by the binding layer before any check of our own.
BINDING = [
    ("etf_info", (), {}, TypeError),
    ("etf_info", (1,), {}, TypeError),
    ("etf_info", (), {"ticker": "SPY"}, TypeError),
    ("disclosures", ("VWO", 2023, 1, "0000036405"), {}, TypeError),
    ("disclosure_dates", ("VWO", "0000036405"), {}, TypeError),
    ("disclosures", ("", 2023, 1), {"cik": 36405}, TypeError),
    ("disclosures", ("", "2023", 1), {}, TypeError),
    ("disclosures", ("", 2**63, 9), {}, OverflowError),
    ("search_disclosure_holders", (b"Vanguard",), {}, TypeError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    domains.binding_case(NS))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("CIK", call(NS, "disclosure_dates", "VWO", cik="1"))],
        sent=[("CIK", call(NS, "disclosure_dates", "VWO"), "funds/disclosure-dates",
               [("symbol", "VWO"), ("CIK", "secret")])]))


# ---- module and classes ---------------------------------------------------------------------

SIGNATURES = {
    "etf_holdings": "($self, symbol)",
    "etf_info": "($self, symbol)",
    "etf_country_weightings": "($self, symbol)",
    "etf_asset_exposure": "($self, symbol)",
    "etf_sector_weightings": "($self, symbol)",
    "latest_disclosure_holders": "($self, symbol)",
    "disclosures": "($self, symbol, year, quarter, *, cik=None)",
    "search_disclosure_holders": "($self, name)",
    "disclosure_dates": "($self, symbol, *, cik=None)",
}


MODULE = domains.Module(
    funds_mod, sorted(MODEL_NAMES + ["EtfSectorExposure"]) + ["FundsNamespace"], "FundsNamespace", NS,
    "Funds endpoints for a single client, exposed as `client.funds`.", SIGNATURES,
    docs={"disclosure_dates": "Retrieves available US fund-disclosure reporting dates."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_model_constructors_check_types_only():
    info = expected_of("EtfFundInfo")
    with pytest.raises(OverflowError):
        funds_mod.EtfFundInfo(**dict(info, holdings_count=-1))
    for bad in ("Technology", [{"industry": "Technology", "exposure": 1.0}]):
        with pytest.raises(TypeError):
            funds_mod.EtfFundInfo(**dict(info, sectors_list=bad))
    nan = funds_mod.EtfFundInfo(**dict(info, nav=float("nan")))
    assert nan != nan
    assert funds_mod.EtfFundInfo(**dict(info, expense_ratio=0.0)) == funds_mod.EtfFundInfo(
        **dict(info, expense_ratio=-0.0))

    disclosure = expected_of("FundDisclosure")
    odd = funds_mod.FundDisclosure(**dict(disclosure, fair_val_level="", cik="", balance=-1))
    assert (odd.fair_val_level, odd.cik, odd.balance) == ("", "", -1.0)
    with pytest.raises(TypeError, match="expected a datetime without tzinfo"):
        funds_mod.FundDisclosure(**dict(disclosure, accepted_date=DT(2024, 5, 29, tzinfo=dt.timezone.utc)))
    with pytest.raises(TypeError):
        funds_mod.FundDisclosure(**dict(disclosure, is_loan_by_fund=True))
    yes = funds_mod.FundDisclosure(**dict(disclosure, is_restricted_sec="yes"))
    assert yes.is_restricted_sec == "yes" and yes.to_dict()["is_restricted_sec"] == "yes"
    assert yes != funds_mod.FundDisclosure(**dict(disclosure, is_restricted_sec="Y"))
    assert pickle.loads(pickle.dumps(yes)) == yes

    holder = funds_mod.FundDisclosureHolder(**expected_of("FundDisclosureHolder"))
    assert holder != funds_mod.FundDisclosureSearchResult(**expected_of("FundDisclosureSearchResult"))
    assert holder != holder.to_dict()
    with pytest.raises(TypeError):
        holder < holder
    with pytest.raises(TypeError):
        hash(holder)
    with pytest.raises(TypeError):
        funds_mod.FundDisclosureHolder(**dict(expected_of("FundDisclosureHolder"), shares="1500"))
    with pytest.raises(TypeError):
        funds_mod.FundDisclosureSearchResult(**dict(expected_of("FundDisclosureSearchResult"), zip_code=1482))
    match funds_mod.EtfCountryWeighting(country="US", weight_percentage="60%"):
        case funds_mod.EtfCountryWeighting(c, w):
            assert (c, w) == ("US", "60%")
