"""client.congressional: requests, disclosure replies decoded into models, argument refusals."""

import datetime as dt
import json
import pickle

import pytest

from quarn._native import congressional as cg_mod
from quarn._native.errors import QuarnDecodeError

import domains
from domains import call
from reply_rows import DROP, Raw, assert_same_values, good_then_changed, replier, row_views, sample_caller

D = dt.date
NS = "congressional"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest_senate_disclosures", (), {}, "senate-latest", []),
    ("latest_senate_disclosures", (), {"limit": 4294967295, "page": None}, "senate-latest",
     [("limit", "4294967295")]),
    ("latest_house_disclosures", (), {"limit": 1, "page": 0}, "house-latest", [("page", "0"), ("limit", "1")]),
    ("senate_trades", ("AAPL",), {}, "senate-trades", [("symbol", "AAPL")]),
    ("senate_trades", ("AAPL",), {"page": 2}, "senate-trades", [("symbol", "AAPL"), ("page", "2")]),
    ("house_trades", (), {"symbol": "AAPL", "limit": 100, "page": 0}, "house-trades",
     [("symbol", "AAPL"), ("page", "0"), ("limit", "100")]),
    ("senate_trades_by_name", ("Jerry",), {}, "senate-trades-by-name", [("name", "Jerry")]),
    ("house_trades_by_name", (), {"name": " Pelosi, Nancy "}, "house-trades-by-name",
     [("name", " Pelosi, Nancy ")]),
    ("senate_trades_by_member_id", (), {}, "senate-trades-by-id", []),
    ("senate_trades_by_member_id", (), {"member_id": "M001", "limit": 50, "page": 1}, "senate-trades-by-id",
     [("page", "1"), ("limit", "50"), ("senateID", "M001")]),
    ("house_trades_by_member_id", (), {"member_id": " P000197 "}, "house-trades-by-id",
     [("senateID", " P000197 ")]),
    ("profiles", (), {}, "senate-profile", []),
    ("profiles", (), {"active": False}, "senate-profile", [("active", "false")]),
    ("profiles", (),
     {"limit": 5, "page": 0, "latest_position": "Senator", "latest_party": "\tDemocrat", "member_id": "S1",
      "active": True},
     "senate-profile",
     [("active", "true"), ("senateID", "S1"), ("latestParty", "\tDemocrat"), ("latestPosition", "Senator"),
      ("page", "0"), ("limit", "5")]),
    ("positions", (), {}, "senate-positions", []),
    ("positions", (), {"limit": 2, "position": "Representative", "party": " Republican ", "member_id": "X"},
     "senate-positions",
     [("senateID", "X"), ("party", " Republican "), ("position", "Representative"), ("limit", "2")]),
    ("net_worth", ("S000148",), {}, "senate-net-worth", [("senateID", "S000148")]),
    ("net_worth", (), {"member_id": "S000148", "limit": 3, "page": 1}, "senate-net-worth",
     [("senateID", "S000148"), ("page", "1"), ("limit", "3")]),
    ("net_worth_aggregated", ("S000148",), {}, "senate-net-worth-aggregated", [("senateID", "S000148")]),
    ("net_worth_aggregated", ("S000148",), {"totals_col": "stock, options"}, "senate-net-worth-aggregated",
     [("senateID", "S000148"), ("totalsCol", "stock, options")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(cg_mod.CongressionalNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

# Per record: the method that returns it, its arguments and its fields in declaration order, each
# as (JSON key, attribute, value sent, value the model returns).
SAMPLES = {
    "CongressionalTrade": ("senate_trades", ("AAPL",), [
        ("symbol", "symbol", "", ""),
        ("senateID", "member_id", " T000476 ", " T000476 "),
        ("disclosureDate", "disclosure_date", "2024-02-29", D(2024, 2, 29)),
        ("transactionDate", "transaction_date", "2024-01-31", D(2024, 1, 31)),
        ("firstName", "first_name", "Thomas", "Thomas"),
        ("lastName", "last_name", "Tuberville", "Tuberville"),
        ("office", "office", "Tommy Tuberville", "Tommy Tuberville"),
        ("district", "district", "AL", "AL"),
        ("owner", "owner", "Self", "Self"),
        ("assetDescription", "asset_description", "Apple Inc", "Apple Inc"),
        ("assetType", "asset_type", "Stock", "Stock"),
        ("type", "transaction_type", "Sale (Full)", "Sale (Full)"),
        ("amount", "amount", "$1,001 - $15,000", "$1,001 - $15,000"),
        ("capitalGainsOver200USD", "capital_gains_over_200_usd", "True", "True"),
        ("comment", "comment", "--", "--"),
        ("link", "link", "https://efdsearch.senate.gov/1", "https://efdsearch.senate.gov/1"),
    ]),
    "CongressionalMemberProfile": ("profiles", (), [
        ("senateID", "member_id", "S000148", "S000148"),
        ("firstName", "first_name", "Charles", "Charles"),
        ("lastName", "last_name", "Schumer", "Schumer"),
        ("birthDate", "birth_date", "1950-11-23", D(1950, 11, 23)),
        ("latestParty", "latest_party", "Democrat", "Democrat"),
        ("latestState", "latest_state", "NY", "NY"),
        ("latestPosition", "latest_position", "Senator", "Senator"),
        ("image", "image", "", ""),
        ("active", "active", True, True),
        ("yearsActive", "years_active", 44, 44.0),
    ]),
    "CongressionalMemberPosition": ("positions", (), [
        ("senateID", "member_id", "S000148", "S000148"),
        ("congressNumber", "congress_number", 4294967295, 4294967295),
        ("startDate", "start_date", "2023-01-03", D(2023, 1, 3)),
        ("endDate", "end_date", "2025-01-03", D(2025, 1, 3)),
        ("party", "party", "Democrat", "Democrat"),
        ("position", "position", "Senator", "Senator"),
        ("state", "state", "NY", "NY"),
        ("yearsInTerm", "years_in_term", 2.5, 2.5),
    ]),
    "CongressionalMemberNetWorth": ("net_worth", ("S000148",), [
        ("senateID", "member_id", " S000148 ", " S000148 "),
        ("formType", "form_type", "Annual, 2023", "Annual, 2023"),
        ("year", "year", 2023, 2023),
        ("filingDate", "filing_date", "2024-05-15", D(2024, 5, 15)),
        ("section", "section", "Assets", "Assets"),
        ("category", "category", "Stock", "Stock"),
        ("name", "name", "Apple Inc", "Apple Inc"),
        ("assetType", "asset_type", "ST", "ST"),
        ("incomeType", "income_type", "Dividends", "Dividends"),
        ("owner", "owner", "Spouse", "Spouse"),
        ("comment", "comment", "", ""),
        ("debtDetails", "debt_details", {"dateIncurred": "sometime in 2019"}, {"date_incurred": "sometime in 2019"}),
        ("valueRange", "value_range", {"min": 15001, "max": 50000}, {"min": 15001, "max": 50000}),
        ("value", "value", -9223372036854775808, -9223372036854775808),
        ("incomeRange", "income_range", [9, 1], {"min": 9, "max": 1}),
        ("income", "income", 15000, 15000),
        ("link", "link", "https://efdsearch.senate.gov/2", "https://efdsearch.senate.gov/2"),
    ]),
    "CongressionalMemberNetWorthAggregate": ("net_worth_aggregated", ("S000148",), [
        ("senateID", "member_id", "S000148", "S000148"),
        ("year", "year", 2023, 2023),
        ("total", "total", 1, 1),
        ("realEstateLiabilities", "real_estate_liabilities", -250000, -250000),
        ("cashAndCashEquivalents", "cash_and_cash_equivalents", 100000, 100000),
        ("businessAndSelfEmployment", "business_and_self_employment", 0, 0),
        ("realEstate", "real_estate", 500000, 500000),
        ("ownershipInterest", "ownership_interest", 3, 3),
        ("stock", "stock", 9223372036854775807, 9223372036854775807),
        ("options", "options", 4, 4),
        ("revolvingAndCreditLines", "revolving_and_credit_lines", -5, -5),
        ("assetBackedSecurities", "asset_backed_securities", 6, 6),
        ("businessLiabilities", "business_liabilities", -7, -7),
        ("mutualFundsAndETFs", "mutual_funds_and_etfs", 8, 8),
    ]),
}

MODEL_NAMES = sorted(SAMPLES)
PATHS = {method: path for method, _, _, path, _ in REQUESTS}
NESTED = {"debt_details", "value_range", "income_range"}


element_of, expected_of = row_views(SAMPLES)
call_sample = sample_caller(reply, PATHS, SAMPLES, "congressional")


def decoding(name):
    method, args, _ = SAMPLES[name]
    element, expected = element_of(name), expected_of(name)
    shuffled = dict(reversed(list(element.items())), extra=[{"nested": [1, None]}], Link="other")
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, shuffled], getattr(cg_mod, name), expected,
                         attributes={a: v for a, v in expected.items() if a not in NESTED})


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


# Keys whose absence still reads (as None).
MAY_BE_MISSING = {"capitalGainsOver200USD"}


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_array_form_and_missing_keys(server, client, name):
    element = element_of(name)
    values = list(element.values())
    assert_same_values(call_sample(server, client, name, [values])[0].to_dict(), expected_of(name))
    for broken in (values[:-1], values + [values[-1]]):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])
    for key in element:
        broken = {k: v for k, v in element.items() if k != key}
        if key in MAY_BE_MISSING:
            assert len(call_sample(server, client, name, [broken])) == 1
        else:
            with pytest.raises(QuarnDecodeError):
                call_sample(server, client, name, [element, broken])


def test_capital_gains_flag(server, client):
    trade = element_of("CongressionalTrade")
    del trade["capitalGainsOver200USD"]
    rows = call_sample(server, client, "CongressionalTrade", [
        trade, dict(trade, capitalGainsOver200USD=None), dict(trade, capitalGainsOver200USD="False")])
    assert [r.capital_gains_over_200_usd for r in rows] == [None, None, "False"]
    assert rows[0] == rows[1] != rows[2]
    assert rows[0].to_dict()["capital_gains_over_200_usd"] is None
    assert "capital_gains_over_200_usd=None" in repr(rows[0])


def test_position_end_date_null_but_present(server, client):
    element = dict(element_of("CongressionalMemberPosition"), endDate=None)
    (row,) = call_sample(server, client, "CongressionalMemberPosition", [element])
    assert row.end_date is None and row.to_dict()["end_date"] is None
    assert pickle.loads(pickle.dumps(row)) == row


def test_net_worth_nullable_fields(server, client):
    nulls = ["incomeType", "comment", "debtDetails", "valueRange", "incomeRange", "income"]
    element = dict(element_of("CongressionalMemberNetWorth"), **{key: None for key in nulls})
    (row,) = call_sample(server, client, "CongressionalMemberNetWorth", [element])
    for attr in ["income_type", "comment", "debt_details", "value_range", "income_range", "income"]:
        assert getattr(row, attr) is None and row.to_dict()[attr] is None
    assert pickle.loads(pickle.dumps(row)) == row


def test_net_worth_nested_values_are_copies(server, client):
    (row,) = call_sample(server, client, "CongressionalMemberNetWorth", [element_of("CongressionalMemberNetWorth")])
    first, second = row.value_range, row.value_range
    assert type(first) is cg_mod.CongressionalNetWorthRange
    assert first == second and first is not second
    assert repr(first) == "CongressionalNetWorthRange(min=15001, max=50000)"
    assert row.income_range.min == 9 and row.income_range.max == 1
    assert row.debt_details == cg_mod.CongressionalDebtDetails(date_incurred="sometime in 2019")
    assert first != (15001, 50000)
    with pytest.raises(TypeError):
        first < second  # noqa: B015


def net_worth(**overrides):
    kwargs = dict(expected_of("CongressionalMemberNetWorth"), income=None, value_range=None, income_range=None,
                  debt_details=None)
    kwargs.update(overrides)
    return cg_mod.CongressionalMemberNetWorth(**kwargs)


def test_net_worth_income_is_kept_raw(server, client):
    element = element_of("CongressionalMemberNetWorth")
    bodies = ["15000", '"15000"', "1", "1.0", '{"b": 2, "a": [true, null]}']
    rows = call_sample(server, client, "CongressionalMemberNetWorth",
                       "[" + ",".join(json.dumps(element).replace('"income": 15000', '"income": ' + b)
                                      for b in bodies) + "]")
    number, text, one, one_float, obj = rows
    assert number.income == 15000 and type(number.income) is int
    assert text.income == "15000"
    assert number != text and one != one_float
    assert obj.income == {"a": [True, None], "b": 2} and list(obj.income) == ["a", "b"]
    assert obj.__getnewargs_ex__()[1]["income"] == '{"a":[true,null],"b":2}'
    assert pickle.loads(pickle.dumps(obj)) == obj

    null = net_worth(income="null")
    assert null.income is None and null != net_worth(income=None)
    assert null.__getnewargs_ex__()[1]["income"] == "null"
    for bad in ["", "15000 x", "{"]:
        with pytest.raises(ValueError, match="^invalid JSON for field `income`: "):
            net_worth(income=bad)
    with pytest.raises(TypeError):
        net_worth(income=15000)


def test_net_worth_constructor_takes_models_for_nested_fields():
    rng = cg_mod.CongressionalNetWorthRange(min=5, max=1)
    row = net_worth(value_range=rng, member_id="", form_type="\t")
    assert row.value_range == rng and row.value_range is not rng
    assert row.to_dict()["value_range"] == {"min": 5, "max": 1}
    for bad in [(5, 1), {"min": 5, "max": 1}, cg_mod.CongressionalDebtDetails(date_incurred="x")]:
        with pytest.raises(TypeError) as info:
            net_worth(value_range=bad)
        assert "while processing 'value_range'" in info.value.__notes__
    with pytest.raises(TypeError):
        cg_mod.CongressionalMemberNetWorth(**{k: v for k, v in expected_of("CongressionalMemberNetWorth").items()
                                              if k != "income"})


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("CongressionalTrade", {"capitalGainsOver200USD": "true"}),
    ("CongressionalTrade", {"capitalGainsOver200USD": "TRUE"}),
    ("CongressionalTrade", {"capitalGainsOver200USD": ""}),
    ("CongressionalTrade", {"capitalGainsOver200USD": True}),
    ("CongressionalTrade", {"district": None}),
    ("CongressionalTrade", {"amount": 15000}),
    ("CongressionalTrade", {"senateID": ""}),
    ("CongressionalTrade", {"senateID": "   "}),
    ("CongressionalTrade", {"senateID": "\tT1"}),
    ("CongressionalTrade", {"senateID": DROP, "SenateID": "T1"}),
    ("CongressionalTrade", {"disclosureDate": "2024-2-29"}),
    ("CongressionalTrade", {"disclosureDate": "2024-02-30"}),
    ("CongressionalTrade", {"transactionDate": "2024-01-31 10:00:00"}),
    ("CongressionalTrade", {"symbol": Raw('"A", "symbol": "A"')}),
    ("CongressionalMemberProfile", {"active": "true"}),
    ("CongressionalMemberProfile", {"active": 1}),
    ("CongressionalMemberProfile", {"yearsActive": "44"}),
    ("CongressionalMemberProfile", {"latestState": None}),
    ("CongressionalMemberPosition", {"endDate": ""}),
    ("CongressionalMemberPosition", {"congressNumber": -1}),
    ("CongressionalMemberPosition", {"congressNumber": 4294967296}),
    ("CongressionalMemberPosition", {"congressNumber": 118.5}),
    ("CongressionalMemberNetWorth", {"valueRange": {"min": 1}}),
    ("CongressionalMemberNetWorth", {"incomeRange": [1, 2, 3]}),
    ("CongressionalMemberNetWorth", {"debtDetails": {"dateIncurred": None}}),
    ("CongressionalMemberNetWorth", {"formType": "\t"}),
    ("CongressionalMemberNetWorth", {"formType": ""}),
    ("CongressionalMemberNetWorth", {"filingDate": "2024-5-15"}),
    ("CongressionalMemberNetWorth", {"year": -1}),
    ("CongressionalMemberNetWorth", {"year": "2023"}),
    ("CongressionalMemberNetWorth", {"value": 1.5}),
    ("CongressionalMemberNetWorth", {"name": None}),
    ("CongressionalMemberNetWorthAggregate", {"mutualFundsAndETFs": DROP, "mutualFundsAndEtfs": 8}),
    ("CongressionalMemberNetWorthAggregate", {"stock": "1"}),
    ("CongressionalMemberNetWorthAggregate", {"stock": None}),
    ("CongressionalMemberNetWorthAggregate", {"stock": Raw("1.0")}),
    ("CongressionalMemberNetWorthAggregate", {"stock": 2**63}),
    ("CongressionalMemberNetWorthAggregate", {"year": -1}),
    ("CongressionalMemberNetWorthAggregate", {"senateID": " "}),
]


def refused(name, changes):
    method, args, _ = SAMPLES[name]
    element = element_of(name)
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_object_reply_names_the_endpoint_of_each_chamber(server, client):
    for method, path in [("latest_senate_disclosures", "senate-latest"), ("latest_house_disclosures", "house-latest")]:
        reply(server, path, {})
        with pytest.raises(QuarnDecodeError) as info:
            getattr(client.congressional, method)()
        assert info.value.endpoint == path


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"
BLANK = "value must not be empty or whitespace-only"
CONTROL = "value must not contain control characters"

# (method, args, kwargs, message) refused with QuarnValidationError, the first bad argument in
# signature order reported.
REFUSED = [
    ("latest_senate_disclosures", (), {"page": -1}, "page: " + U32),
    ("latest_house_disclosures", (), {"limit": 4294967296}, "limit: " + U32),
    ("senate_trades", (" \t",), {"page": -1}, "symbol: " + BLANK),
    ("house_trades", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("house_trades", ("A\x85",), {}, "symbol: " + CONTROL),
    ("senate_trades_by_name", ("",), {}, "name: " + BLANK),
    ("house_trades_by_name", ("Nancy\n",), {}, "name: " + CONTROL),
    ("senate_trades_by_member_id", (), {"member_id": "", "limit": -1}, "limit: " + U32),
    ("house_trades_by_member_id", (), {"member_id": "\tP1"}, "member_id: " + CONTROL),
    ("profiles", (), {"page": -1, "latest_position": " ", "member_id": ""}, "member_id: " + BLANK),
    ("profiles", (), {"page": -1, "latest_position": " ", "latest_party": "x"}, "latest_position: " + BLANK),
    ("profiles", (), {"limit": -1, "page": 0}, "limit: " + U32),
    ("positions", (), {"party": "  "}, "party: " + BLANK),
    ("positions", (), {"position": "", "page": -1}, "position: " + BLANK),
    ("net_worth", (" ",), {"page": -1}, "member_id: " + BLANK),
    ("net_worth", ("S1",), {"limit": -1}, "limit: " + U32),
    ("net_worth_aggregated", ("S1",), {"totals_col": ""}, "totals_col: " + BLANK),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception) raised by the binding layer before any check of our own.
BINDING = [
    ("senate_trades", (None,), {}, TypeError),
    ("senate_trades", ("AAPL", 1), {}, TypeError),
    ("senate_trades", ("",), {"page": "1"}, TypeError),
    ("house_trades_by_name", (), {}, TypeError),
    ("profiles", (), {"active": 1}, TypeError),
    ("profiles", (), {"active": "true", "member_id": ""}, TypeError),
    ("profiles", (), {"member_id": "", "latest_party": 1}, TypeError),
    ("positions", (), {"senate_id": "X"}, TypeError),
    ("net_worth", (None,), {}, TypeError),
    ("net_worth_aggregated", ("S1",), {"totals_col": 1}, TypeError),
    ("latest_house_disclosures", (), {"page": 2**63}, OverflowError),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error", BINDING,
    domains.binding_case(NS))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("senateid", call(NS, "net_worth", "S1"))],
        sent=[("senateid", call(NS, "profiles", active=True), "senate-profile", [("active", "true"), ("senateid", "secret")])]))


# ---- module and classes ---------------------------------------------------------------------

SIGNATURES = {
    "latest_senate_disclosures": "($self, *, page=None, limit=None)",
    "latest_house_disclosures": "($self, *, page=None, limit=None)",
    "senate_trades": "($self, symbol, *, page=None, limit=None)",
    "senate_trades_by_name": "($self, name)",
    "senate_trades_by_member_id": "($self, *, page=None, limit=None, member_id=None)",
    "house_trades": "($self, symbol, *, page=None, limit=None)",
    "house_trades_by_name": "($self, name)",
    "house_trades_by_member_id": "($self, *, page=None, limit=None, member_id=None)",
    "profiles": "($self, *, active=None, member_id=None, latest_party=None, latest_position=None, page=None, "
                "limit=None)",
    "positions": "($self, *, member_id=None, party=None, position=None, page=None, limit=None)",
    "net_worth": "($self, member_id, *, page=None, limit=None)",
    "net_worth_aggregated": "($self, member_id, *, totals_col=None)",
}


MODULE = domains.Module(
    cg_mod, sorted(MODEL_NAMES + ["CongressionalDebtDetails", "CongressionalNetWorthRange"]) + ["CongressionalNamespace"],
    "CongressionalNamespace", NS,
    "Congressional endpoints for a single client, exposed as `client.congressional`.", SIGNATURES,
    docs={"net_worth_aggregated": "Retrieves aggregated congressional net-worth totals by year."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_model_constructors_check_types_and_widths_only():
    position = expected_of("CongressionalMemberPosition")
    early = cg_mod.CongressionalMemberPosition(**dict(position, end_date=None, member_id=""))
    assert early.end_date is None and early.member_id == ""
    with pytest.raises(TypeError):
        cg_mod.CongressionalMemberPosition(**{k: v for k, v in position.items() if k != "end_date"})
    with pytest.raises(OverflowError):
        cg_mod.CongressionalMemberPosition(**dict(position, congress_number=-1))

    profile = expected_of("CongressionalMemberProfile")
    nan = cg_mod.CongressionalMemberProfile(**dict(profile, years_active=float("nan")))
    assert nan != nan
    assert cg_mod.CongressionalMemberProfile(**dict(profile, years_active=0.0)) == cg_mod.CongressionalMemberProfile(
        **dict(profile, years_active=-0.0))

    aggregate = expected_of("CongressionalMemberNetWorthAggregate")
    for field, value, error in [("year", -1, OverflowError), ("year", 4294967296, OverflowError),
                                ("stock", 1.0, TypeError), ("stock", 2**63, OverflowError)]:
        with pytest.raises(error):
            cg_mod.CongressionalMemberNetWorthAggregate(**dict(aggregate, **{field: value}))
    with pytest.raises(TypeError):
        hash(cg_mod.CongressionalMemberNetWorthAggregate(**aggregate))

    trade = dict(expected_of("CongressionalTrade"), capital_gains_over_200_usd=None)
    assert cg_mod.CongressionalTrade(**trade).capital_gains_over_200_usd is None
    # The flag's text is checked when read from a reply, not when a model is built.
    for text in ("yes", "TRUE", ""):
        kept = cg_mod.CongressionalTrade(**dict(trade, capital_gains_over_200_usd=text))
        assert kept.capital_gains_over_200_usd == kept.to_dict()["capital_gains_over_200_usd"] == text
        assert pickle.loads(pickle.dumps(kept)) == kept != cg_mod.CongressionalTrade(**trade)
    with pytest.raises(TypeError):
        cg_mod.CongressionalTrade(**dict(trade, capital_gains_over_200_usd=True))
    with pytest.raises(TypeError):
        cg_mod.CongressionalTrade(**{k: v for k, v in trade.items() if k != "capital_gains_over_200_usd"})


def test_numpy_bool_for_active(server, client, numpy):
    np = numpy
    reply(server, "senate-profile", [])
    client.congressional.profiles(active=np.False_)
    client.congressional.profiles(active=np.bool_(True))
    assert [list(r.query) for r in server.requests] == [[("active", "false")], [("active", "true")]]
    profile = expected_of("CongressionalMemberProfile")
    assert cg_mod.CongressionalMemberProfile(**dict(profile, active=np.True_)).active is True
    with pytest.raises(TypeError):
        cg_mod.CongressionalMemberProfile(**dict(profile, active=np.int64(1)))
