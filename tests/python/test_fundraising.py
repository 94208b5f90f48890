"""client.fundraising: requests, replies decoded into the offering models, refusals."""

import copy
import datetime as dt
import math
import pickle

import pytest

from quarn._native import fundraising as fr_mod
from quarn._native.errors import QuarnDecodeError
import domains
from domains import call
from reply_rows import DROP, Raw, body_with, replier, sample_caller, good_then_changed

D = dt.date
DT = dt.datetime
NS = "fundraising"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest_crowdfunding_offerings", (), {}, "crowdfunding-offerings-latest", []),
    ("latest_crowdfunding_offerings", (), {"limit": 10, "page": None}, "crowdfunding-offerings-latest",
     [("limit", "10")]),
    ("latest_crowdfunding_offerings", (), {"limit": 0, "page": 0}, "crowdfunding-offerings-latest",
     [("page", "0"), ("limit", "0")]),
    ("crowdfunding_offerings_by_cik", (" 0001916078 ",), {}, "crowdfunding-offerings", [("cik", " 0001916078 ")]),
    ("search_crowdfunding_offerings", ("Acme Solar",), {}, "crowdfunding-offerings-search", [("name", "Acme Solar")]),
    ("search_regulation_d_offerings", (), {"name": "Acme, Inc."}, "fundraising-search", [("name", "Acme, Inc.")]),
    ("latest_regulation_d_offerings", (), {}, "fundraising-latest", []),
    ("latest_regulation_d_offerings", (), {"cik": "0000012345"}, "fundraising-latest", [("cik", "0000012345")]),
    ("latest_regulation_d_offerings", (), {"cik": "0000012345", "limit": 50, "page": 2}, "fundraising-latest",
     [("page", "2"), ("limit", "50"), ("cik", "0000012345")]),
    ("latest_regulation_d_offerings", (), {"limit": 4294967295}, "fundraising-latest",
     [("limit", "4294967295")]),
    ("regulation_d_offerings_by_cik", (), {"cik": "12,34"}, "fundraising", [("cik", "12,34")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(fr_mod.FundraisingNamespace, [m for m, *_ in REQUESTS], ordered=True))


def test_blanks_are_sent_form_encoded(server, client):
    reply(server, "crowdfunding-offerings-search", [])
    client.fundraising.search_crowdfunding_offerings(" Acme Solar ")
    assert server.last().target.endswith("?name=+Acme+Solar+")


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("Name", call(NS, "search_crowdfunding_offerings", "Acme")),
                 ("Name", call(NS, "search_regulation_d_offerings", "Acme"))],
        sent=[("Name", call(NS, "regulation_d_offerings_by_cik", "1"), "fundraising", [("cik", "1"), ("Name", "secret")])]))


# ---- records --------------------------------------------------------------------------------

CROWDFUNDING = {
    "cik": "0001916078", "companyName": "OYO Fitness, Inc.", "date": "01-15-2024",
    "filingDate": "2024-01-15 10:20:30", "acceptedDate": "2024-01-15 10:20:31", "formType": "C/A",
    "formSignification": "Offering Statement Amendment", "nameOfIssuer": "OYO Fitness, Inc.",
    "legalStatusForm": "Corporation", "jurisdictionOrganization": "DE", "issuerStreet": "1 Main St",
    "issuerCity": "Austin", "issuerStateOrCountry": "TX", "issuerZipCode": "78701", "issuerWebsite": "",
    "intermediaryCompanyName": "StartEngine Capital, LLC", "intermediaryCommissionCik": "0001665160",
    "intermediaryCommissionFileNumber": "007-00007", "compensationAmount": "7-13% commission",
    "financialInterest": "", "securityOfferedType": "Other", "securityOfferedOtherDescription": None,
    "numberOfSecurityOffered": 4285, "offeringPrice": 1.5, "offeringAmount": 50000,
    "overSubscriptionAccepted": "Y", "overSubscriptionAllocationType": "First-come, first-served basis",
    "maximumOfferingAmount": 1.07e6, "offeringDeadlineDate": "04-30-2024", "currentNumberOfEmployees": 12,
    "totalAssetMostRecentFiscalYear": 1539219, "totalAssetPriorFiscalYear": 896312.5,
    "cashAndCashEquiValentMostRecentFiscalYear": 313000, "cashAndCashEquiValentPriorFiscalYear": 0,
    "accountsReceivableMostRecentFiscalYear": 1, "accountsReceivablePriorFiscalYear": 2,
    "shortTermDebtMostRecentFiscalYear": 3, "shortTermDebtPriorFiscalYear": 4,
    "longTermDebtMostRecentFiscalYear": 5, "longTermDebtPriorFiscalYear": 6,
    "revenueMostRecentFiscalYear": 7, "revenuePriorFiscalYear": 8, "costGoodsSoldMostRecentFiscalYear": 9,
    "costGoodsSoldPriorFiscalYear": 10, "taxesPaidMostRecentFiscalYear": 11, "taxesPaidPriorFiscalYear": 12,
    "netIncomeMostRecentFiscalYear": -1e5, "netIncomePriorFiscalYear": -2.5e5,
}
REGULATION_D = {
    "cik": "0001807389", "companyName": "Acme Ventures Fund I, LP", "date": "2024-03-01",
    "filingDate": "2024-03-01 16:05:12", "acceptedDate": "2024-03-01 16:05:12", "formType": "D/A",
    "formSignification": "Notice of Exempt Offering of Securities", "entityName": "Acme Ventures Fund I, LP",
    "issuerStreet": "100 Pine St", "issuerCity": "San Francisco", "issuerStateOrCountry": "CA",
    "issuerStateOrCountryDescription": "CALIFORNIA", "issuerZipCode": "94111", "issuerPhoneNumber": "415-555-0100",
    "jurisdictionOfIncorporation": "DELAWARE", "entityType": "Limited Partnership",
    "incorporatedWithinFiveYears": True, "yearOfIncorporation": "2020", "relatedPersonFirstName": "Ada",
    "relatedPersonLastName": "Lovelace", "relatedPersonStreet": "100 Pine St", "relatedPersonCity": "San Francisco",
    "relatedPersonStateOrCountry": "CA", "relatedPersonStateOrCountryDescription": "CALIFORNIA",
    "relatedPersonZipCode": "94111", "relatedPersonRelationship": "Executive Officer",
    "industryGroupType": "Pooled Investment Fund", "revenueRange": "Decline to Disclose",
    "federalExemptionsExclusions": "06b, 3C, 3C.1", "isAmendment": True, "dateOfFirstSale": "2023-11-20",
    "durationOfOfferingIsMoreThanYear": False, "securitiesOfferedAreOfEquityType": True,
    "isBusinessCombinationTransaction": False, "minimumInvestmentAccepted": 250000,
    "totalOfferingAmount": 5e7, "totalAmountSold": 12500000.5, "totalAmountRemaining": 37499999.5,
    "hasNonAccreditedInvestors": False, "totalNumberAlreadyInvested": 18446744073709551615,
    "salesCommissions": 0, "findersFees": 0, "grossProceedsUsed": 0,
}
CROWD_HIT = {"cik": "0001916078", "name": "OYO Fitness", "date": "2024-01-15"}
REG_D_HIT = {"cik": " 0001807389 ", "name": "", "date": "2024-01-15 10:30:00"}

SAMPLES = {
    "CrowdfundingOffering": ("latest_crowdfunding_offerings", (), CROWDFUNDING),
    "RegulationDOffering": ("regulation_d_offerings_by_cik", ("0001807389",), REGULATION_D),
    "CrowdfundingOfferingSearchResult": ("search_crowdfunding_offerings", ("OYO",), CROWD_HIT),
    "RegulationDOfferingSearchResult": ("search_regulation_d_offerings", ("Acme",), REG_D_HIT),
}
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


call_sample = sample_caller(reply, PATHS, SAMPLES, "fundraising")


def priced(text, **changes):
    return body_with(CROWDFUNDING, offeringPrice=Raw(text), **changes)


@pytest.mark.parametrize("name", sorted(SAMPLES))
def test_reply_forms_and_missing_keys(server, client, name):
    element = SAMPLES[name][2]
    cls = getattr(fr_mod, name)
    obj, extra, positional = call_sample(server, client, name,
                                         [element, {"x": {"y": [1]}, **element}, list(element.values())])
    assert type(obj) is cls and obj == extra == positional
    assert list(obj.to_dict()) == list(cls.__match_args__) == [*map(camel_to_snake, element)]
    assert pickle.loads(pickle.dumps(obj)) == obj and copy.copy(obj) == obj
    short = list(element.values())[:-1]
    for broken in [short, short + [1, 1], {}]:
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, [broken])
    for key in element:
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, name, body_with(element, **{key: DROP}))


def camel_to_snake(key):
    key = key.replace("EquiValent", "Equivalent")
    return "".join("_" + c.lower() if c.isupper() else c for c in key)


def test_crowdfunding_offering_fields(server, client):
    [o] = call_sample(server, client, "CrowdfundingOffering", priced("1.50"))
    assert (o.date, o.offering_deadline_date) == (D(2024, 1, 15), D(2024, 4, 30))
    assert o.filing_date == DT(2024, 1, 15, 10, 20, 30) and o.accepted_date.tzinfo is None
    assert o.cash_and_cash_equivalent_most_recent_fiscal_year == 313000.0
    assert type(o.number_of_security_offered) is float and o.offering_amount == 50000.0
    assert o.current_number_of_employees == 12 and type(o.current_number_of_employees) is int
    assert o.security_offered_other_description is None and o.issuer_website == ""
    assert o.over_subscription_accepted == "Y"
    assert type(o.offering_price) is float and o.offering_price == 1.5
    assert o == crowdfunding(offering_price=1.5) and o != crowdfunding(offering_price=1.25)
    assert "offering_price=1.5," in repr(o)

    prices = {}
    for text in ("100", "100.0", "15e-1", "-0", "123456789012345678901234567890"):
        [prices[text]] = call_sample(server, client, "CrowdfundingOffering", priced(text))
    assert prices["100"].offering_price == 100 and type(prices["100"].offering_price) is int
    assert type(prices["100.0"].offering_price) is float and prices["100"] != prices["100.0"]
    assert prices["15e-1"] == o and prices["-0"].offering_price == 0
    assert prices["123456789012345678901234567890"].offering_price == 123456789012345678901234567890

    [huge] = call_sample(server, client, "CrowdfundingOffering", priced("1E400"))
    assert huge == call_sample(server, client, "CrowdfundingOffering", priced("1E400"))[0]
    for read in (lambda: huge.offering_price, huge.to_dict, lambda: repr(huge), huge.__getnewargs_ex__):
        with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1E400$"):
            read()

    [described] = call_sample(server, client, "CrowdfundingOffering", priced("1.50", securityOfferedOtherDescription=""))
    assert described.security_offered_other_description == "" and described != o


def test_regulation_d_offering_fields(server, client):
    rows = [REGULATION_D, {**REGULATION_D, "dateOfFirstSale": "", "incorporatedWithinFiveYears": None,
                           "totalNumberAlreadyInvested": 0, "minimumInvestmentAccepted": 2.5e5}]
    full, empty = call_sample(server, client, "RegulationDOffering", rows)
    assert full.date_of_first_sale == D(2023, 11, 20) and full.incorporated_within_five_years is True
    assert full.total_number_already_invested == 18446744073709551615
    assert empty.date_of_first_sale is None and empty.incorporated_within_five_years is None
    assert empty.to_dict()["date_of_first_sale"] is None and empty.minimum_investment_accepted == 250000.0
    assert full.filing_date == DT(2024, 3, 1, 16, 5, 12) and full.federal_exemptions_exclusions == "06b, 3C, 3C.1"
    twice = body_with(REGULATION_D, incorporatedWithinFiveYears=None)[:-2] + ', "incorporatedWithinFiveYears": true}]'
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, "RegulationDOffering", twice)


def test_search_result_dates(server, client):
    crowd_rows = ('[{"cik":"1","name":"a","date":"2024-01-15"},{"cik":"1","name":"a","date":20240115},'
                  '{"cik":"1","name":"a","date":{"b":1.00,"a":[1E400]}},{"cik":"1","name":"a","date":null}]')
    text, number, obj, null = call_sample(server, client, "CrowdfundingOfferingSearchResult", crowd_rows)
    assert text.date == "2024-01-15" and number.date == 20240115 and null.date is None
    assert repr(text) == "CrowdfundingOfferingSearchResult(cik='1', name='a', date='2024-01-15')"
    assert null == fr_mod.CrowdfundingOfferingSearchResult(cik="1", name="a", date=None)
    assert obj.__getnewargs_ex__()[1]["date"] == '{"a":[1E400],"b":1.00}'
    assert pickle.loads(pickle.dumps(obj)) == obj
    with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1E400$"):
        obj.date

    [hit] = call_sample(server, client, "RegulationDOfferingSearchResult", [REG_D_HIT])
    assert hit.date == DT(2024, 1, 15, 10, 30) and hit.cik == " 0001807389 "
    assert hit != text and not (hit == text)


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("CrowdfundingOffering", {"cashAndCashEquiValentPriorFiscalYear": DROP,
                              "cashAndCashEquivalentPriorFiscalYear": 0}),
    ("CrowdfundingOffering", {"CIK": "1", "cik": DROP}),
    ("CrowdfundingOffering", {"cik": "   "}),
    ("CrowdfundingOffering", {"cik": "1\n"}),
    ("CrowdfundingOffering", {"intermediaryCommissionCik": ""}),
    ("CrowdfundingOffering", {"issuerWebsite": None}),
    ("CrowdfundingOffering", {"date": "2024-01-15"}),
    ("CrowdfundingOffering", {"date": "1-15-2024"}),
    ("CrowdfundingOffering", {"offeringDeadlineDate": "02-30-2024"}),
    ("CrowdfundingOffering", {"filingDate": "2024-01-15T10:20:30"}),
    ("CrowdfundingOffering", {"filingDate": "2024-01-15 10:20"}),
    ("CrowdfundingOffering", {"overSubscriptionAccepted": "y"}),
    ("CrowdfundingOffering", {"overSubscriptionAccepted": "Yes"}),
    ("CrowdfundingOffering", {"overSubscriptionAccepted": True}),
    ("CrowdfundingOffering", {"currentNumberOfEmployees": 12.0}),
    ("CrowdfundingOffering", {"currentNumberOfEmployees": -1}),
    ("CrowdfundingOffering", {"currentNumberOfEmployees": "12"}),
    ("CrowdfundingOffering", {"offeringPrice": "1.50"}),
    ("CrowdfundingOffering", {"offeringAmount": "50000"}),
    ("CrowdfundingOffering", {"revenuePriorFiscalYear": None}),
    ("RegulationDOffering", {"dateOfFirstSale": None}),
    ("RegulationDOffering", {"dateOfFirstSale": " "}),
    ("RegulationDOffering", {"incorporatedWithinFiveYears": "true"}),
    ("RegulationDOffering", {"isAmendment": None}),
    ("RegulationDOffering", {"isAmendment": 1}),
    ("RegulationDOffering", {"totalNumberAlreadyInvested": 3.0}),
    ("RegulationDOffering", {"totalNumberAlreadyInvested": -1}),
    ("RegulationDOffering", {"totalAmountSold": "12500000"}),
    ("RegulationDOffering", {"grossProceedsUsed": DROP, "gross_proceeds_used": 0}),
    ("RegulationDOffering", {"formType": ""}),
    ("RegulationDOffering", {"date": "2024-3-01"}),
    ("CrowdfundingOfferingSearchResult", {"date": DROP}),
    ("CrowdfundingOfferingSearchResult", {"cik": "1\t2"}),
    ("CrowdfundingOfferingSearchResult", {"name": None}),
    ("RegulationDOfferingSearchResult", {"date": None}),
    ("RegulationDOfferingSearchResult", {"date": "2024-01-15"}),
    ("RegulationDOfferingSearchResult", {"date": "2024-01-15T10:30:00"}),
    ("RegulationDOfferingSearchResult", {"date": "2024-01-15 10:30:00Z"}),
    ("RegulationDOfferingSearchResult", {"cik": ""}),
]


def refused(name, changes):
    method, args, element = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


# ---- model constructors -----------------------------------------------------------------------

def crowdfunding_kwargs():
    kwargs = {camel_to_snake(k): v for k, v in CROWDFUNDING.items() if k != "offeringPrice"}
    kwargs.update(date=D(2024, 1, 15), filing_date=DT(2024, 1, 15, 10, 20, 30),
                  accepted_date=DT(2024, 1, 15, 10, 20, 31), offering_deadline_date=D(2024, 4, 30))
    return kwargs


def crowdfunding(**changes):
    return fr_mod.CrowdfundingOffering(**{**crowdfunding_kwargs(), "offering_price": 1.5, **changes})


def test_offering_price_conversion():
    assert crowdfunding(offering_price=100).offering_price == 100
    assert type(crowdfunding(offering_price=100.0).offering_price) is float
    assert crowdfunding(offering_price=100) != crowdfunding(offering_price=100.0)
    assert crowdfunding(offering_price=10**30).offering_price == 10**30
    assert pickle.loads(pickle.dumps(crowdfunding(offering_price=100))).offering_price.__class__ is int
    for value, error, message in [(True, TypeError, "expected int or float, got bool"),
                                  ("100", TypeError, "expected int or float, got str"),
                                  (None, TypeError, "expected int or float, got NoneType"),
                                  (math.nan, ValueError, "expected a finite float"),
                                  (-math.inf, ValueError, "expected a finite float")]:
        with pytest.raises(error) as info:
            crowdfunding(offering_price=value)
        assert str(info.value) == message


def test_offering_constructors():
    o = crowdfunding(cik="", form_type="   ", security_offered_other_description="")
    assert (o.cik, o.form_type, o.security_offered_other_description) == ("", "   ", "")
    assert crowdfunding(over_subscription_accepted="maybe").over_subscription_accepted == "maybe"
    assert o.to_dict() == {**crowdfunding_kwargs(), "cik": "", "form_type": "   ",
                           "security_offered_other_description": "", "offering_price": 1.5}
    assert fr_mod.CrowdfundingOffering(**o.to_dict()) == o
    nan = crowdfunding(revenue_prior_fiscal_year=math.nan)
    assert nan != nan
    for changes, error in [(dict(current_number_of_employees=-1), OverflowError),
                           (dict(current_number_of_employees=2**64), OverflowError),
                           (dict(date="2024-01-15"), TypeError),
                           (dict(security_offered_other_description=1), TypeError)]:
        with pytest.raises(error):
            crowdfunding(**changes)
    assert crowdfunding(current_number_of_employees=2**64 - 1).current_number_of_employees == 2**64 - 1
    with pytest.raises(TypeError) as info:
        crowdfunding(filing_date=DT(2024, 1, 15, tzinfo=dt.timezone.utc))
    assert str(info.value) == "expected a datetime without tzinfo"
    kwargs = crowdfunding_kwargs()
    del kwargs["security_offered_other_description"]
    with pytest.raises(TypeError):
        fr_mod.CrowdfundingOffering(**kwargs, offering_price=1)
    with pytest.raises(TypeError):
        fr_mod.RegulationDOfferingSearchResult("1", "a", DT(2024, 1, 1))


def test_crowdfunding_search_result_constructor_takes_json_text():
    def hit(date):
        return fr_mod.CrowdfundingOfferingSearchResult(cik=" ", name="", date=date)

    assert hit('"2024-01-15"').date == "2024-01-15" and hit("2024").date == 2024 and hit("true").date is True
    assert list(hit('{"b": 1, "a": 2}').date) == ["a", "b"]
    assert hit("1.0").date == hit("1.00").date and hit("1.0") != hit("1.00")
    null = hit("null")
    assert null.date is None and null != hit(None)
    assert null.__getnewargs_ex__()[1]["date"] == "null" and hit(None).__getnewargs_ex__()[1]["date"] is None
    huge = hit("1E400")
    assert pickle.loads(pickle.dumps(huge)) == huge
    with pytest.raises(ValueError, match="^invalid JSON for field `date`: "):
        hit("2024-01-15")
    with pytest.raises(TypeError):
        hit(20240115)
    assert fr_mod.RegulationDOfferingSearchResult(cik="", name="", date=DT(2024, 1, 15, 10, 30)).date.hour == 10


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"
EMPTY = "value must not be empty or whitespace-only"


REFUSED =                                                        [
    ("crowdfunding_offerings_by_cik", ("",), {}, "cik: " + EMPTY),
    ("regulation_d_offerings_by_cik", ("   ",), {}, "cik: " + EMPTY),
    ("search_crowdfunding_offerings", ("Acme\tSolar",), {}, "name: value must not contain control characters"),
    ("search_regulation_d_offerings", ("Acme\n",), {}, "name: value must not contain control characters"),
    ("latest_crowdfunding_offerings", (), {"page": -1}, "page: " + U32),
    ("latest_crowdfunding_offerings", (), {"page": 4294967296}, "page: " + U32),
    ("latest_regulation_d_offerings", (), {"cik": "", "page": -1}, "page: " + U32),
    ("latest_regulation_d_offerings", (), {"cik": "", "limit": -1}, "limit: " + U32),
    ("latest_regulation_d_offerings", (), {"cik": " ", "limit": 1}, "cik: " + EMPTY),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


BINDING =                                                           [
    ("search_regulation_d_offerings", (123,), {}, TypeError, "name"),
    ("crowdfunding_offerings_by_cik", (None,), {}, TypeError, "cik"),
    ("latest_regulation_d_offerings", (), {"page": -1, "limit": "x"}, TypeError, "limit"),
    ("latest_regulation_d_offerings", (), {"page": -1, "cik": 5}, TypeError, "cik"),
    ("latest_crowdfunding_offerings", (), {"page": 2**63}, OverflowError, "page"),
    ("latest_crowdfunding_offerings", (), {"page": 1.5}, TypeError, "page"),
    ("latest_crowdfunding_offerings", (1,), {}, TypeError, None),
    ("crowdfunding_offerings_by_cik", ("1",), {"name": "x"}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,note", BINDING,
    lambda method, args, kwargs, error, note: domains.Binding(call(NS, method, *args, **kwargs), error, note))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "latest_crowdfunding_offerings": "($self, *, page=None, limit=None)",
    "crowdfunding_offerings_by_cik": "($self, cik)",
    "search_crowdfunding_offerings": "($self, name)",
    "search_regulation_d_offerings": "($self, name)",
    "latest_regulation_d_offerings": "($self, *, page=None, limit=None, cik=None)",
    "regulation_d_offerings_by_cik": "($self, cik)",
}


MODULE = domains.Module(
    fr_mod, ["CrowdfundingOffering", "CrowdfundingOfferingSearchResult", "RegulationDOffering",
             "RegulationDOfferingSearchResult", "FundraisingNamespace"], "FundraisingNamespace", NS,
    "Fundraising endpoints for a single client, exposed as `client.fundraising`.", SIGNATURES,
    docs={"search_crowdfunding_offerings": "Searches US crowdfunding offerings by company, campaign, or platform text."},
    model_signatures={"CrowdfundingOfferingSearchResult": "(*, cik, name, date)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_offering_field_counts():
    assert fr_mod.RegulationDOffering.__match_args__[-1] == "gross_proceeds_used"
    assert len(fr_mod.RegulationDOffering.__match_args__) == 43
    assert len(fr_mod.CrowdfundingOffering.__match_args__) == 48


