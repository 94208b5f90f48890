"""client.sec_filings: requests, replies decoded into the SEC models and dicts, refusals."""

import datetime as dt
import json
import pickle

import pytest

from quarn._native import sec_filings as sec_mod
from quarn._native.errors import QuarnDecodeError
import domains
from domains import call
from reply_rows import Raw, body_with, replier, sample_caller

D = dt.date
DT = dt.datetime
NS = "sec_filings"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

RANGE = [("from", "2024-01-01"), ("to", "2024-01-31")]

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("latest_8k", ("2024-03-01", "2024-03-02"), {"page": 2}, "sec-filings-8k",
     [("from", "2024-03-01"), ("to", "2024-03-02"), ("page", "2")]),
    ("latest", ("2024-03-01", "2024-03-02"), {"page": 2}, "sec-filings-financials",
     [("from", "2024-03-01"), ("to", "2024-03-02"), ("page", "2")]),
    ("latest", (), {"to": DT(2024, 1, 31, 15, 30), "from_": D(2024, 1, 1)}, "sec-filings-financials", RANGE),
    ("by_form_type", ("8-K", "2024-01-01", "2024-01-31"), {}, "sec-filings-search/form-type",
     [("formType", "8-K")] + RANGE),
    ("by_form_type", ("10-K,10-Q", "2024-01-01", "2024-01-31"), {"limit": 100, "page": 0},
     "sec-filings-search/form-type", [("formType", "10-K,10-Q")] + RANGE + [("page", "0"), ("limit", "100")]),
    ("by_form_type", ("10-K/A", "2024-01-01", "2024-01-31"), {"limit": 4294967295, "page": None},
     "sec-filings-search/form-type", [("formType", "10-K/A")] + RANGE + [("limit", "4294967295")]),
    ("by_symbol", (" AAPL ", "2024-01-01", "2024-01-31"), {}, "sec-filings-search/symbol",
     [("symbol", " AAPL ")] + RANGE),
    ("by_cik", (), {"cik": "0000320193", "from_": "2024-01-01", "to": "2024-01-31"}, "sec-filings-search/cik",
     [("cik", "0000320193")] + RANGE),
    ("search_companies_by_name", ("  Berkshire  Hathaway ",), {}, "sec-filings-company-search/name",
     [("company", "  Berkshire  Hathaway ")]),
    ("search_companies_by_symbol", ("brk.b",), {}, "sec-filings-company-search/symbol", [("symbol", "brk.b")]),
    ("search_companies_by_cik", ("00012,AB",), {}, "sec-filings-company-search/cik", [("cik", "00012,AB")]),
    ("company_profile", ("AAPL",), {}, "sec-profile", [("symbol", "AAPL")]),
    ("company_profile", (), {"cik_a": "0000320193", "symbol": "AAPL"}, "sec-profile",
     [("symbol", "AAPL"), ("cik-A", "0000320193")]),
    ("industry_classifications", (), {}, "standard-industrial-classification-list", []),
    ("industry_classifications", (), {"sic_code": "0100", "industry_title": "AGRICULTURAL PRODUCTION"},
     "standard-industrial-classification-list", [("industryTitle", "AGRICULTURAL PRODUCTION"), ("sicCode", "0100")]),
    ("all_industry_classifications", (), {}, "all-industry-classification", []),
    ("all_industry_classifications", (), {"limit": 0}, "all-industry-classification", [("limit", "0")]),
    ("all_industry_classifications", (), {"limit": 10, "page": 3}, "all-industry-classification",
     [("page", "3"), ("limit", "10")]),
    ("search_industry_classifications", (), {}, "industry-classification-search", []),
    ("search_industry_classifications", (), {"symbol": None, "cik": "320193"}, "industry-classification-search",
     [("cik", "320193")]),
    ("search_industry_classifications", (), {"sic_code": "3571", "cik": "320193", "symbol": "AAPL"},
     "industry-classification-search", [("symbol", "AAPL"), ("cik", "320193"), ("sicCode", "3571")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(sec_mod.SecFilingsNamespace, [m for m, *_ in REQUESTS], ordered=True))


def test_texts_are_form_encoded_as_given(server, client):
    reply(server, "sec-filings-search/form-type", [])
    for form_type, encoded in [("10-K/A", "formType=10-K%2FA&"), ("DEF 14A", "formType=DEF+14A&")]:
        client.sec_filings.by_form_type(form_type, "2024-01-01", "2024-01-31")
        assert server.last().target.split("?", 1)[1].startswith(encoded)


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("CIK", call(NS, "by_cik", "1", "2024-01-01", "2024-01-31")),
                 ("sicCode", call(NS, "industry_classifications", sic_code="0100")),
                 ("From", call(NS, "latest", "2024-01-01", "2024-01-31"))],
        sent=[("CIK", call(NS, "by_symbol", "AAPL", "2024-01-01", "2024-01-31"), "sec-filings-search/symbol",
               [("symbol", "AAPL"), ("from", "2024-01-01"), ("to", "2024-01-31"), ("CIK", "secret")]),
              ("sicCode", call(NS, "industry_classifications", industry_title="X"),
               "standard-industrial-classification-list", [("industryTitle", "X"), ("sicCode", "secret")])]))


# ---- records --------------------------------------------------------------------------------

FILING = {"symbol": "ABC", "cik": "0000000001", "filingDate": "2024-05-01 00:00:00",
          "acceptedDate": "2024-05-01 16:30:05", "formType": "8-K", "hasFinancials": False,
          "link": "https://www.sec.gov/Archives/edgar/data/1/index.htm", "finalLink": ""}
COMPANY = {"symbol": "AAPL", "name": "Apple Inc.", "cik": "0000320193", "sicCode": "3571",
           "industryTitle": "ELECTRONIC COMPUTERS", "businessAddress": "ONE APPLE PARK WAY, CUPERTINO CA 95014",
           "phoneNumber": "(408) 996-1010"}
SIC = {"office": "Office of Manufacturing", "sicCode": "0100", "industryTitle": "AGRICULTURAL PRODUCTION-CROPS"}
PROFILE = {
    "symbol": "AAPL", "cik": "0000320193", "registrantName": "Apple Inc.", "sicCode": "3571",
    "sicDescription": "Electronic Computers", "sicGroup": "Consumer Electronics", "isin": "US0378331005",
    "businessAddress": "One Apple Park Way, Cupertino CA 95014", "mailingAddress": "",
    "phoneNumber": "(408) 996-1010", "postalCode": "95014", "city": "Cupertino", "state": "CA", "country": "US",
    "description": "Designs smartphones, computers, tablets, wearables and accessories.", "ceo": "",
    "website": "https://www.apple.com", "exchange": "NASDAQ", "stateLocation": "CA",
    "stateOfIncorporation": "CA", "fiscalYearEnd": "09-28", "ipoDate": "1980-12-12", "employees": "164000",
    "secFilingsUrl": "https://www.sec.gov/cgi-bin/browse-edgar?CIK=0000320193",
    "taxIdentificationNumber": "94-2404110", "fiftyTwoWeekRange": "164.08 - 237.49", "isActive": True,
    "assetType": "stock", "openFigiComposite": "BBG000B9XRY4", "priceCurrency": "USD",
    "marketSector": "Technology", "securityType": "Common Stock", "isEtf": False, "isAdr": False,
    "isFund": False,
}

# Per record: the method that returns it, its arguments, a realistic reply element and the
# to_dict() it gives.
SAMPLES = {
    "SecFiling": (
        "by_cik", ("1", "2024-05-01", "2024-05-02"), FILING,
        {"symbol": "ABC", "cik": "0000000001", "filing_date": DT(2024, 5, 1), "accepted_date": DT(2024, 5, 1, 16, 30, 5),
         "form_type": "8-K", "has_financials": False, "link": FILING["link"], "final_link": ""}),
    "SecCompanySearchResult": (
        "search_companies_by_name", ("Apple",), COMPANY,
        {"symbol": "AAPL", "name": "Apple Inc.", "cik": "0000320193", "sic_code": "3571",
         "industry_title": "ELECTRONIC COMPUTERS", "business_address": COMPANY["businessAddress"],
         "phone_number": "(408) 996-1010"}),
    "SicClassification": (
        "industry_classifications", (), SIC,
        {"office": "Office of Manufacturing", "sic_code": "0100", "industry_title": SIC["industryTitle"]}),
    "SecCompanyProfile": ("company_profile", ("AAPL",), PROFILE, None),
}
PATHS = {method: path for method, _, _, path, _ in REQUESTS}


call_sample = sample_caller(reply, PATHS, SAMPLES, "sec_filings")


def decoding(name):
    method, args, element, expected = SAMPLES[name]
    values = list(element.values())
    return domains.Reply(call(NS, method, *args), PATHS[method], [{"extra": [{"nested": None}], **element}, element, values],
                         getattr(sec_mod, name), expected, broken=[values[:-1], values + [values[0]]])


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", sorted(SAMPLES), decoding)


@pytest.mark.parametrize("name", sorted(SAMPLES))
def test_each_missing_key_fails_the_reply(server, client, name):
    element = SAMPLES[name][2]
    for key in element:
        broken = {k: v for k, v in element.items() if k != key}
        if key == "hasFinancials":
            assert call_sample(server, client, name, [broken])[0].has_financials is None
        else:
            with pytest.raises(QuarnDecodeError):
                call_sample(server, client, name, [element, broken])


# (record, changes to its sample element) that fail the whole reply.
BAD_ELEMENTS = [
    ("SecFiling", {"hasFinancials": "true"}),
    ("SecFiling", {"hasFinancials": 1}),
    ("SecFiling", {"link": None}),
    ("SecFiling", {"symbol": "A,B"}),
    ("SecFiling", {"symbol": "  "}),
    ("SecFiling", {"cik": 1}),
    ("SecFiling", {"formType": ""}),
    ("SecFiling", {"filingDate": "2024-05-01"}),
    ("SecFiling", {"filingDate": "2024-05-01T00:00:00"}),
    ("SecFiling", {"acceptedDate": "2024-05-01 16:30:05.5"}),
    ("SecFiling", {"acceptedDate": "2024-02-30 16:30:05"}),
    ("SecCompanySearchResult", {"sicCode": 3571}),
    ("SecCompanySearchResult", {"phoneNumber": None}),
    ("SicClassification", {"office": None}),
    ("SecCompanyProfile", {"employees": 164000}),
    ("SecCompanyProfile", {"employees": ""}),
    ("SecCompanyProfile", {"employees": " 164000"}),
    ("SecCompanyProfile", {"employees": "164,000"}),
    ("SecCompanyProfile", {"ipoDate": ""}),
    ("SecCompanyProfile", {"ipoDate": None}),
    ("SecCompanyProfile", {"ipoDate": "1980-12-12 00:00:00"}),
    ("SecCompanyProfile", {"isEtf": "false"}),
    ("SecCompanyProfile", {"isFund": None}),
    ("SecCompanyProfile", {"ceo": None}),
    ("SecCompanyProfile", {"country": ""}),
    ("SecCompanyProfile", {"marketSector": "   "}),
    ("SecCompanyProfile", {"symbol": "AAPL,MSFT"}),
]


def refused(name, changes):
    method, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), PATHS[method], [element, {**element, **changes}])


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_filing_flag_null_missing_and_read_as_sent(server, client):
    rows = [{**FILING, "hasFinancials": None}, {k: v for k, v in FILING.items() if k != "hasFinancials"},
            {**FILING, "hasFinancials": True, "symbol": " ABC ", "cik": "1,2", "formType": "10-K,10-Q"}]
    null, missing, flagged = call_sample(server, client, "SecFiling", rows)
    assert null == missing and null.has_financials is None and "has_financials=None" in repr(null)
    assert (flagged.has_financials, flagged.symbol, flagged.cik, flagged.form_type) == (True, " ABC ", "1,2", "10-K,10-Q")
    assert repr(call_sample(server, client, "SecFiling", [FILING])[0]) == (
        "SecFiling(symbol='ABC', cik='0000000001', filing_date=datetime.datetime(2024, 5, 1, 0, 0), "
        "accepted_date=datetime.datetime(2024, 5, 1, 16, 30, 5), form_type='8-K', has_financials=False, "
        "link='https://www.sec.gov/Archives/edgar/data/1/index.htm', final_link='')")
    for body in ('[{"symbol":"ABC","symbol":"ABC"}]', "null", "{}", "", "[] x"):
        with pytest.raises(QuarnDecodeError):
            call_sample(server, client, "SecFiling", body)


def test_profile_security_type_is_raw_json(server, client):
    cases = [('"Common Stock"', "Common Stock", '"Common Stock"'),
             ('{"b": 1, "a": [true, null]}', {"a": [True, None], "b": 1}, '{"a":[true,null],"b":1}'),
             ("1.0", 1.0, "1.0"),
             ("1234567890123456789012345678901234567890", 1234567890123456789012345678901234567890,
              "1234567890123456789012345678901234567890"),
             ("null", None, None)]
    for text, value, pickled in cases:
        reply(server, "sec-profile", body_with(PROFILE, securityType=Raw(text)))
        [profile] = client.sec_filings.company_profile("AAPL")
        assert profile.security_type == value and type(profile.security_type) is type(value)
        assert profile.to_dict()["security_type"] == value
        assert profile.__getnewargs_ex__()[1]["security_type"] == pickled
        assert pickle.loads(pickle.dumps(profile)) == profile
    assert list(client.sec_filings.company_profile("AAPL")[0].to_dict()) == list(sec_mod.SecCompanyProfile.__match_args__)

    reply(server, "sec-profile", body_with(PROFILE, securityType=Raw("1e400")))
    [huge] = client.sec_filings.company_profile("AAPL")
    assert pickle.loads(pickle.dumps(huge)) == huge
    for read in (lambda: huge.security_type, huge.to_dict, lambda: repr(huge)):
        with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
            read()

    reply(server, "sec-profile", json.dumps([{**PROFILE, "securityType": None, "securityType2": 1}]))
    assert client.sec_filings.company_profile("AAPL")[0].security_type is None
    reply(server, "sec-profile", json.dumps([{**PROFILE, "securityType": None}])[:-2] + ', "securityType": null}]')
    with pytest.raises(QuarnDecodeError):
        client.sec_filings.company_profile("AAPL")


# ---- industry-classification rows as dicts ------------------------------------------------------


def test_classification_search_rows_become_dicts(server, client):
    reply(server, "industry-classification-search",
          '[{"b": 1, "a": null}, {"symbol": "AAPL", "n": [18446744073709551616, -9223372036854775809, 1.5, 2.50],'
          ' "o": {"z": {"y": []}, "x": "1"}, "k": 1, "k": "last"}, {}]')
    first, second, empty = client.sec_filings.search_industry_classifications(symbol="AAPL")
    assert list(first.items()) == [("a", None), ("b", 1)]
    assert list(second) == ["k", "n", "o", "symbol"] and second["k"] == "last"
    assert second["n"] == [18446744073709551616, -9223372036854775809, 1.5, 2.5]
    assert [type(v) for v in second["n"]] == [int, int, float, float]
    assert second["o"] == {"x": "1", "z": {"y": []}} and list(second["o"]) == ["x", "z"]
    assert empty == {} and type(empty) is dict

    reply(server, "industry-classification-search", '[{"a": 1}, {"n": [1e400]}]')
    with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
        client.sec_filings.search_industry_classifications()
    for body in ('[{"a": 1}, null]', '[{"a": 1}, 5]', "[[]]", '{"a": 1}', "null", '[{"a": 1}] x', '\ufeff[{"a": 1}]'):
        reply(server, "industry-classification-search", body)
        with pytest.raises(QuarnDecodeError) as info:
            client.sec_filings.search_industry_classifications()
        assert info.value.endpoint == "industry-classification-search"


# ---- model constructors -----------------------------------------------------------------------

def filing(**changes):
    kwargs = dict(symbol="", cik="", filing_date=DT(2024, 5, 1), accepted_date=DT(2024, 5, 1, 16, 30, 5, 7),
                  form_type="   ", has_financials=None, link="L1", final_link="L2")
    return sec_mod.SecFiling(**{**kwargs, **changes})


def profile(**changes):
    kwargs = {f: "" for f in sec_mod.SecCompanyProfile.__match_args__}
    kwargs.update(ipo_date=D(1980, 12, 12), is_active=True, is_etf=False, is_adr=False, is_fund=False,
                  security_type=None, employees="many")
    return sec_mod.SecCompanyProfile(**{**kwargs, **changes})


def test_filing_constructor():
    f = filing(symbol="A,B")
    assert f.symbol == "A,B" and f.accepted_date.microsecond == 7 and f != filing(accepted_date=DT(2024, 5, 1, 16, 30, 5))
    assert filing(has_financials=True).has_financials is True
    with pytest.raises(TypeError):
        filing(has_financials=1)
    with pytest.raises(TypeError) as info:
        filing(filing_date=DT(2024, 5, 1, tzinfo=dt.timezone.utc))
    assert str(info.value) == "expected a datetime without tzinfo"
    assert info.value.__notes__ == ["while processing 'filing_date'"]
    with pytest.raises(TypeError):
        filing(accepted_date=D(2024, 5, 1))
    with pytest.raises(TypeError):
        sec_mod.SecFiling(symbol="", cik="", filing_date=DT(2024, 5, 1), accepted_date=DT(2024, 5, 1),
                          form_type="", link="", final_link="")
    assert repr(sec_mod.SicClassification(office="A", sic_code="0100", industry_title="B")) == (
        "SicClassification(office='A', sic_code='0100', industry_title='B')")


def test_profile_constructor_takes_json_text():
    assert profile().employees == "many"
    stamped = profile(ipo_date=DT(1980, 12, 12, 9, 30))
    assert type(stamped.ipo_date) is D and stamped == profile()
    assert profile(security_type='"Common Stock"').security_type == "Common Stock"
    assert profile(security_type='{"b": 2, "a": 1}') == profile(security_type='{"a":1,"b":2}')
    assert list(profile(security_type='{"b": 2, "a": 1}').security_type) == ["a", "b"]
    assert profile(security_type="1") != profile(security_type="1.0")
    null = profile(security_type="null")
    assert null.security_type is None and null != profile() and pickle.loads(pickle.dumps(null)) == null
    with pytest.raises(ValueError, match="^invalid JSON for field `security_type`: "):
        profile(security_type="Common Stock")
    for changes in [dict(ipo_date="1980-12-12"), dict(is_fund=None), dict(security_type="Common Stock", is_fund=None)]:
        with pytest.raises(TypeError):
            profile(**changes)


# ---- arguments ------------------------------------------------------------------------------

U32 = "must be an integer from 0 through 4294967295"
EMPTY = "value must not be empty or whitespace-only"
DATE = "value must be a valid YYYY-MM-DD date"
A, B = "2024-01-01", "2024-01-31"


REFUSED =                                                        [
    ("by_symbol", ("AAPL,MSFT", "2024-13-01", B), {"page": -1}, "symbol: ticker must not contain a comma"),
    ("by_cik", ("   ", A, B), {}, "cik: " + EMPTY),
    ("by_form_type", ("10-K\t/A", A, B), {}, "form_type: value must not contain control characters"),
    ("by_form_type", (" \t ", A, B), {}, "form_type: " + EMPTY),
    ("latest", ("2024-1-01", B), {"page": -1}, "from_: " + DATE),
    ("latest", (" 2024-01-01", B), {}, "from_: " + DATE),
    ("latest_8k", (A, "2024-02-30"), {"page": -1}, "to: " + DATE),
    ("latest_8k", (A, B), {"page": -1, "limit": -1}, "page: " + U32),
    ("latest_8k", (A, B), {"page": 4294967296}, "page: " + U32),
    ("latest_8k", (A, B), {"limit": -1}, "limit: " + U32),
    ("search_companies_by_name", ("   ",), {}, "company: " + EMPTY),
    ("search_companies_by_symbol", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("company_profile", ("AAPL",), {"cik_a": ""}, "cik_a: " + EMPTY),
    ("industry_classifications", (), {"sic_code": "\n"}, "sic_code: " + EMPTY),
    ("all_industry_classifications", (), {"page": -1}, "page: " + U32),
    ("search_industry_classifications", (), {"sic_code": "", "symbol": "A,B"},
     "symbol: ticker must not contain a comma"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


BINDING =                                                           [
    ("latest", (A, B), {"page": "1"}, TypeError, "page"),
    ("latest", ("2024-99-99", B), {"limit": "x"}, TypeError, "limit"),
    ("latest", (None, B), {}, TypeError, "from_"),
    ("latest", (A, B), {"page": 2**63}, OverflowError, "page"),
    ("by_symbol", (5, A, B), {}, TypeError, "symbol"),
    ("by_symbol", ("A,B", A, 20240131), {}, TypeError, "to"),
    ("company_profile", ("AAPL", "1"), {}, TypeError, None),
    ("all_industry_classifications", (1,), {}, TypeError, None),
    ("search_companies_by_cik", (), {}, TypeError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,note", BINDING,
    lambda method, args, kwargs, error, note: domains.Binding(call(NS, method, *args, **kwargs), error, note))


def test_errors_name_the_endpoint(server, client):
    reply(server, "sec-filings-8k", "null")
    with pytest.raises(QuarnDecodeError) as info:
        client.sec_filings.latest_8k(A, B)
    assert str(info.value) == "successful response could not be decoded (endpoint: sec-filings-8k): null"
    assert info.value.status == 200


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "latest_8k": "($self, from_, to, *, page=None, limit=None)",
    "latest": "($self, from_, to, *, page=None, limit=None)",
    "by_form_type": "($self, form_type, from_, to, *, page=None, limit=None)",
    "by_symbol": "($self, symbol, from_, to, *, page=None, limit=None)",
    "by_cik": "($self, cik, from_, to, *, page=None, limit=None)",
    "search_companies_by_name": "($self, company)",
    "search_companies_by_symbol": "($self, symbol)",
    "search_companies_by_cik": "($self, cik)",
    "company_profile": "($self, symbol, *, cik_a=None)",
    "industry_classifications": "($self, *, industry_title=None, sic_code=None)",
    "all_industry_classifications": "($self, *, page=None, limit=None)",
    "search_industry_classifications": "($self, *, symbol=None, cik=None, sic_code=None)",
}


MODULE = domains.Module(
    sec_mod, ["SecCompanyProfile", "SecCompanySearchResult", "SecFiling", "SicClassification", "SecFilingsNamespace"],
    "SecFilingsNamespace", NS, "Sec filings endpoints for a single client, exposed as `client.sec_filings`.", SIGNATURES,
    docs={"search_industry_classifications": "Searches US industry classifications while preserving raw documented rows."},
    model_signatures={"SecFiling": "(*, symbol, cik, filing_date, accepted_date, form_type, has_financials, link, final_link)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_profile_field_count():
    assert len(sec_mod.SecCompanyProfile.__match_args__) == 35


