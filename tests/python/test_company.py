"""client.company: requests, replies decoded into the company models, argument refusals."""

import datetime as dt
import pickle

import pytest

from quarn._native import company as company_mod
from quarn._native.errors import QuarnDecodeError, QuarnValidationError

import domains
from domains import call
from reply_rows import DROP, Raw, assert_same_values, good_then_changed, replier, sample_caller

D = dt.date
DT = dt.datetime

NS = "company"
PREFIX = "/stable/"
reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

# (method, args, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("profile", ("AAPL",), {}, "profile", [("symbol", "AAPL")]),
    ("profile", (), {"symbol": " brk.b "}, "profile", [("symbol", " brk.b ")]),
    ("profile_by_cik", ("0001234",), {}, "profile-cik", [("cik", "0001234")]),
    ("profile_by_cik", (), {"cik": "12,34"}, "profile-cik", [("cik", "12,34")]),
    ("notes", ("AAPL",), {}, "company-notes", [("symbol", "AAPL")]),
    ("stock_peers", ("AAPL",), {}, "stock-peers", [("symbol", "AAPL")]),
    ("delisted_companies", (), {}, "delisted-companies", []),
    ("delisted_companies", (), {"page": None, "limit": None}, "delisted-companies", []),
    ("delisted_companies", (), {"limit": 5, "page": 0}, "delisted-companies", [("page", "0"), ("limit", "5")]),
    ("employee_count", ("AAPL",), {}, "employee-count", [("symbol", "AAPL")]),
    ("employee_count", ("AAPL",), {"limit": 0}, "employee-count", [("symbol", "AAPL"), ("limit", "0")]),
    ("historical_employee_count", ("aapl",), {"limit": 4294967295}, "historical-employee-count",
     [("symbol", "aapl"), ("limit", "4294967295")]),
    ("market_capitalization", ("AAPL",), {}, "market-capitalization", [("symbol", "AAPL")]),
    ("batch_market_capitalization", ("AAPL",), {}, "market-capitalization-batch", [("symbols", "AAPL")]),
    ("batch_market_capitalization", (["AAPL", "MSFT", "AAPL"],), {}, "market-capitalization-batch",
     [("symbols", "AAPL,MSFT,AAPL")]),
    ("batch_market_capitalization", (), {"symbols": ("AAPL", "MSFT")}, "market-capitalization-batch",
     [("symbols", "AAPL,MSFT")]),
    ("historical_market_capitalization", ("AAPL",), {}, "historical-market-capitalization",
     [("symbol", "AAPL")]),
    ("historical_market_capitalization", ("AAPL",), {"to": "2024-02-01"}, "historical-market-capitalization",
     [("symbol", "AAPL"), ("to", "2024-02-01")]),
    ("historical_market_capitalization", ("AAPL",),
     {"to": D(2024, 1, 1), "from_": D(2024, 1, 5), "limit": 10}, "historical-market-capitalization",
     [("symbol", "AAPL"), ("limit", "10"), ("from", "2024-01-05"), ("to", "2024-01-01")]),
    ("historical_market_capitalization", ("AAPL",), {"from_": DT(2024, 1, 5, 13, 30)},
     "historical-market-capitalization", [("symbol", "AAPL"), ("from", "2024-01-05")]),
    ("shares_float", ("AAPL",), {}, "shares-float", [("symbol", "AAPL")]),
    ("all_shares_float", (), {}, "shares-float-all", []),
    ("all_shares_float", (), {"page": True}, "shares-float-all", [("page", "1")]),
    ("latest_mergers_acquisitions", (), {}, "mergers-acquisitions-latest", []),
    ("latest_mergers_acquisitions", (), {"limit": 50, "page": 2}, "mergers-acquisitions-latest",
     [("page", "2"), ("limit", "50")]),
    ("search_mergers_acquisitions", (" Société Générale, S.A. ",), {}, "mergers-acquisitions-search",
     [("name", " Société Générale, S.A. ")]),
    ("key_executives", (), {"symbol": "AAPL"}, "key-executives", [("symbol", "AAPL")]),
    ("executive_compensation", ("AAPL",), {}, "governance-executive-compensation", [("symbol", "AAPL")]),
    ("executive_compensation_benchmark", (), {}, "executive-compensation-benchmark", []),
    ("executive_compensation_benchmark", (), {"year": None}, "executive-compensation-benchmark", []),
    ("executive_compensation_benchmark", (), {"year": " FY2024,2023 "}, "executive-compensation-benchmark",
     [("year", " FY2024,2023 ")]),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,args,kwargs,path,pairs", REQUESTS,
    domains.request_case(NS))


test_every_method_is_in_the_request_table = domains.behaviour(
    domains.every_method_is_in_the_request_table,
    case=lambda: domains.Methods(company_mod.CompanyNamespace, [m for m, *_ in REQUESTS]))


# ---- records --------------------------------------------------------------------------------

# Per record: the method that returns it, its arguments, one realistic reply element (keys in the
# service's own order, some unknown keys among them) and the expected to_dict() of its model.
SAMPLES = {
    "CompanyProfile": (
        "profile", ("AAPL",),
        {"symbol": "AAPL", "price": 232, "beta": 1.24, "volume": 45000000, "averageVolume": 50000000.5,
         "marketCap": 3.5e12, "lastDividend": 0.99, "range": "164.08-260.1", "change": -0.0,
         "changePercentage": -0.5, "companyName": "Apple Inc.", "currency": "USD", "cik": "0000320193",
         "isin": "US0378331005", "cusip": "037833100", "exchangeFullName": "NASDAQ Global Select",
         "exchange": "NASDAQ", "industry": "Consumer Electronics, Hardware", "website": "https://www.apple.com",
         "description": "", "ceo": "Mr. Timothy D. Cook", "sector": "Technology", "country": "US",
         "fullTimeEmployees": "164000", "phone": "(408) 996-1010", "address": "One Apple Park Way",
         "city": "Cupertino", "state": "CA", "zip": "95014", "image": "https://img.example/AAPL.png",
         "ipoDate": "1980-12-12", "defaultImage": False, "isEtf": False, "isActivelyTrading": True,
         "isAdr": False, "isFund": False, "logoColors": {"primary": [1, 2]}},
        {"symbol": "AAPL", "price": 232.0, "market_cap": 3.5e12, "beta": 1.24, "last_dividend": 0.99,
         "range": "164.08-260.1", "change": -0.0, "change_percentage": -0.5, "volume": 45000000.0,
         "average_volume": 50000000.5, "company_name": "Apple Inc.", "currency": "USD", "cik": "0000320193",
         "isin": "US0378331005", "cusip": "037833100", "exchange_full_name": "NASDAQ Global Select",
         "exchange": "NASDAQ", "industry": "Consumer Electronics, Hardware", "website": "https://www.apple.com",
         "description": "", "ceo": "Mr. Timothy D. Cook", "sector": "Technology", "country": "US",
         "full_time_employees": "164000", "phone": "(408) 996-1010", "address": "One Apple Park Way",
         "city": "Cupertino", "state": "CA", "zip": "95014", "image": "https://img.example/AAPL.png",
         "ipo_date": D(1980, 12, 12), "default_image": False, "is_etf": False, "is_actively_trading": True,
         "is_adr": False, "is_fund": False},
    ),
    "CompanyExecutive": (
        "key_executives", ("AAPL",),
        {"title": "Chief Executive Officer", "name": "A. Person", "pay": 1500000, "currencyPay": "USD",
         "gender": "female", "yearBorn": 1970, "titleSince": None, "active": True},
        {"title": "Chief Executive Officer", "name": "A. Person", "pay": 1500000, "currency_pay": "USD",
         "gender": "female", "year_born": 1970, "title_since": None, "active": True},
    ),
    "ExecutiveCompensation": (
        "executive_compensation", ("AAPL",),
        {"cik": "0000320193", "symbol": "AAPL", "companyName": "Apple Inc.", "filingDate": "2024-01-05",
         "acceptedDate": "2024-01-05 16:30:01", "nameAndPosition": "Tim Cook, Chief Executive Officer",
         "year": 2023, "salary": 0, "bonus": 0.0, "stockAward": 46970283, "optionAward": 0,
         "incentivePlanCompensation": 10713450, "allOtherCompensation": 2526112.5, "total": 1.5,
         "url": "https://elsewhere.example", "link": "https://filings.example/0000320193"},
        {"cik": "0000320193", "symbol": "AAPL", "company_name": "Apple Inc.", "filing_date": D(2024, 1, 5),
         "accepted_date": DT(2024, 1, 5, 16, 30, 1), "name_and_position": "Tim Cook, Chief Executive Officer",
         "year": 2023, "salary": 0.0, "bonus": 0.0, "stock_award": 46970283.0, "option_award": 0.0,
         "incentive_plan_compensation": 10713450.0, "all_other_compensation": 2526112.5, "total": 1.5,
         "link": "https://filings.example/0000320193"},
    ),
    "ExecutiveCompensationBenchmark": (
        "executive_compensation_benchmark", (),
        {"industryTitle": "ABRASIVE, ASBESTOS & MISC NONMETALLIC MINERAL PRODS", "year": 2023,
         "averageCompensation": 694227},
        {"industry_title": "ABRASIVE, ASBESTOS & MISC NONMETALLIC MINERAL PRODS", "year": 2023,
         "average_compensation": 694227.0},
    ),
    "EmployeeCount": (
        "employee_count", ("AAPL",),
        {"symbol": " AAPL ", "cik": "0000320193", "acceptanceTime": "2023-11-02 18:08:27",
         "periodOfReport": "2023-09-30", "companyName": "", "formType": "10-K", "filingDate": "2023-11-03",
         "employeeCount": 18446744073709551615, "source": ""},
        {"symbol": " AAPL ", "cik": "0000320193", "acceptance_time": DT(2023, 11, 2, 18, 8, 27),
         "period_of_report": D(2023, 9, 30), "company_name": "", "form_type": "10-K",
         "filing_date": D(2023, 11, 3), "employee_count": 18446744073709551615, "source": ""},
    ),
    "MergerAcquisition": (
        "latest_mergers_acquisitions", (),
        {"symbol": "NVDA", "companyName": "NVIDIA Corp", "cik": "0001045810",
         "targetedCompanyName": "", "targetedCik": "0001,234", "targetedSymbol": "RUN",
         "transactionDate": "2024-03-01", "acceptedDate": "2024-03-01 17:26:56", "link": ""},
        {"symbol": "NVDA", "company_name": "NVIDIA Corp", "cik": "0001045810", "targeted_company_name": "",
         "targeted_cik": "0001,234", "targeted_symbol": "RUN", "transaction_date": D(2024, 3, 1),
         "accepted_date": DT(2024, 3, 1, 17, 26, 56), "link": ""},
    ),
    "DelistedCompany": (
        "delisted_companies", (),
        {"symbol": "ZZZ", "companyName": "", "exchange": "NYSE, Arca", "ipoDate": "1999-11-18",
         "delistedDate": "2024-02-29"},
        {"symbol": "ZZZ", "company_name": "", "exchange": "NYSE, Arca", "ipo_date": D(1999, 11, 18),
         "delisted_date": D(2024, 2, 29)},
    ),
    "ShareFloat": (
        "all_shares_float", (),
        {"symbol": "AAPL", "date": "2024-01-05 00:00:00", "freeFloat": 85, "floatShares": 1.5e10,
         "outstandingShares": -3, "source": "ignored here", "companyName": "Apple"},
        {"symbol": "AAPL", "date": DT(2024, 1, 5), "free_float": 85.0, "float_shares": 1.5e10,
         "outstanding_shares": -3.0},
    ),
    "CompanyShareFloat": (
        "shares_float", ("AAPL",),
        {"symbol": "AAPL", "date": "2024-01-05 12:00:59", "freeFloat": 99.9, "floatShares": 0,
         "outstandingShares": 15204137000, "source": ""},
        {"symbol": "AAPL", "date": DT(2024, 1, 5, 12, 0, 59), "free_float": 99.9, "float_shares": 0.0,
         "outstanding_shares": 15204137000.0, "source": ""},
    ),
    "CompanyNote": (
        "notes", ("AAPL",),
        {"cik": "0000320193", "symbol": "AAPL", "title": "", "exchange": "NASDAQ, GS"},
        {"cik": "0000320193", "symbol": "AAPL", "title": "", "exchange": "NASDAQ, GS"},
    ),
    "StockPeer": (
        "stock_peers", ("AAPL",),
        {"symbol": "MSFT", "companyName": "Microsoft", "price": 410, "mktCap": 3.1e12, "marketCap": 1.0,
         "image": "https://img.example/MSFT.png"},
        {"symbol": "MSFT", "company_name": "Microsoft", "price": 410.0, "market_cap": 3.1e12},
    ),
    "CompanyMarketCapitalization": (
        "market_capitalization", ("AAPL",),
        {"symbol": "AAPL", "date": "2024-01-05", "marketCap": 3000000000000, "mktCap": 1.0},
        {"symbol": "AAPL", "date": D(2024, 1, 5), "market_cap": 3e12},
    ),
}

MODEL_NAMES = sorted(SAMPLES)


PATHS = {method: path for method, _, _, path, _ in REQUESTS}


call_sample = sample_caller(reply, PATHS, SAMPLES, "company")


def decoding(name):
    method, args, element, expected = SAMPLES[name]
    return domains.Reply(call(NS, method, *args), PATHS[method], [element, dict(reversed(list(element.items())))],
                         getattr(company_mod, name), expected)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, "name", MODEL_NAMES, decoding)


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_array_form_reads_in_declaration_order(server, client, name):
    _, _, element, expected = SAMPLES[name]
    values = [element[key] for key in KEYS[name]]
    result = call_sample(server, client, name, [values])
    assert_same_values(result[0].to_dict(), expected)
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, name, [values[:-1]])
    with pytest.raises(QuarnDecodeError):
        call_sample(server, client, name, [values + [None]])


# JSON keys of every record in declaration order.
KEYS = {
    "CompanyProfile": ["symbol", "price", "marketCap", "beta", "lastDividend", "range", "change",
                       "changePercentage", "volume", "averageVolume", "companyName", "currency", "cik", "isin",
                       "cusip", "exchangeFullName", "exchange", "industry", "website", "description", "ceo",
                       "sector", "country", "fullTimeEmployees", "phone", "address", "city", "state", "zip",
                       "image", "ipoDate", "defaultImage", "isEtf", "isActivelyTrading", "isAdr", "isFund"],
    "CompanyExecutive": ["title", "name", "pay", "currencyPay", "gender", "yearBorn", "titleSince", "active"],
    "ExecutiveCompensation": ["cik", "symbol", "companyName", "filingDate", "acceptedDate", "nameAndPosition",
                              "year", "salary", "bonus", "stockAward", "optionAward",
                              "incentivePlanCompensation", "allOtherCompensation", "total", "link"],
    "ExecutiveCompensationBenchmark": ["industryTitle", "year", "averageCompensation"],
    "EmployeeCount": ["symbol", "cik", "acceptanceTime", "periodOfReport", "companyName", "formType",
                      "filingDate", "employeeCount", "source"],
    "MergerAcquisition": ["symbol", "companyName", "cik", "targetedCompanyName", "targetedCik", "targetedSymbol",
                          "transactionDate", "acceptedDate", "link"],
    "DelistedCompany": ["symbol", "companyName", "exchange", "ipoDate", "delistedDate"],
    "ShareFloat": ["symbol", "date", "freeFloat", "floatShares", "outstandingShares"],
    "CompanyShareFloat": ["symbol", "date", "freeFloat", "floatShares", "outstandingShares", "source"],
    "CompanyNote": ["cik", "symbol", "title", "exchange"],
    "StockPeer": ["symbol", "companyName", "price", "mktCap"],
    "CompanyMarketCapitalization": ["symbol", "date", "marketCap"],
}


@pytest.mark.parametrize("name", MODEL_NAMES)
def test_each_missing_key_fails_the_reply(server, client, name):
    _, _, element, _ = SAMPLES[name]
    optional = {"pay", "yearBorn", "titleSince"}
    for key in KEYS[name]:
        broken = {k: v for k, v in element.items() if k != key}
        if key in optional:
            assert len(call_sample(server, client, name, [broken])) == 1
        else:
            with pytest.raises(QuarnDecodeError):
                call_sample(server, client, name, [element, broken])


# (record, changes to its sample element) that the reader must refuse.
BAD_ELEMENTS = [
    ("CompanyProfile", {"fullTimeEmployees": 164000}),
    ("CompanyProfile", {"fullTimeEmployees": " 164000"}),
    ("CompanyProfile", {"fullTimeEmployees": ""}),
    ("CompanyProfile", {"fullTimeEmployees": "many"}),
    ("CompanyProfile", {"ipoDate": ""}),
    ("CompanyProfile", {"ipoDate": "1980-02-30"}),
    ("CompanyProfile", {"ipoDate": "1980-12-12 00:00:00"}),
    ("CompanyProfile", {"symbol": "AAPL,MSFT"}),
    ("CompanyProfile", {"currency": ""}),
    ("CompanyProfile", {"country": "   "}),
    ("CompanyProfile", {"isEtf": 0}),
    ("CompanyProfile", {"price": "232"}),
    ("CompanyProfile", {"range": None}),
    ("CompanyExecutive", {"currencyPay": "  "}),
    ("CompanyExecutive", {"gender": None}),
    ("CompanyExecutive", {"active": None}),
    ("CompanyExecutive", {"title": 1}),
    ("ExecutiveCompensation", {"year": Raw("2023.0")}),
    ("ExecutiveCompensation", {"salary": "100"}),
    ("ExecutiveCompensation", {"salary": None}),
    ("ExecutiveCompensation", {"acceptedDate": "2024-01-05T16:30:01"}),
    ("ExecutiveCompensation", {"acceptedDate": "2024-01-05 16:30:01.5"}),
    ("ExecutiveCompensation", {"filingDate": "2024-02-30"}),
    ("ExecutiveCompensation", {"symbol": "A,B"}),
    ("ExecutiveCompensation", {"cik": " "}),
    ("ExecutiveCompensationBenchmark", {"year": "2023"}),
    ("ExecutiveCompensationBenchmark", {"industryTitle": "\t"}),
    ("EmployeeCount", {"employeeCount": -1}),
    ("EmployeeCount", {"employeeCount": Raw("12.0")}),
    ("EmployeeCount", {"employeeCount": Raw("1e3")}),
    ("EmployeeCount", {"employeeCount": Raw("18446744073709551616")}),
    ("EmployeeCount", {"employeeCount": "12"}),
    ("EmployeeCount", {"acceptanceTime": "2023-11-02 18:08:27Z"}),
    ("EmployeeCount", {"periodOfReport": "2023-02-30"}),
    ("MergerAcquisition", {"targetedSymbol": None}),
    ("MergerAcquisition", {"targetedSymbol": "A,B"}),
    ("MergerAcquisition", {"targetedSymbol": ""}),
    ("MergerAcquisition", {"targetedCik": ""}),
    ("MergerAcquisition", {"acceptedDate": "2024-03-01"}),
    ("MergerAcquisition", {"transactionDate": "2024-03-01 00:00:00"}),
    ("DelistedCompany", {"ipoDate": None}),
    ("DelistedCompany", {"ipoDate": ""}),
    ("DelistedCompany", {"exchange": ""}),
    ("ShareFloat", {"date": "2024-01-05"}),
    ("ShareFloat", {"freeFloat": "85"}),
    ("ShareFloat", {"outstandingShares": None}),
    ("CompanyShareFloat", {"source": None}),
    ("CompanyNote", {"cik": 320193}),
    ("CompanyNote", {"symbol": ""}),
    ("StockPeer", {"mktCap": DROP}),
    ("StockPeer", {"price": None}),
    ("CompanyMarketCapitalization", {"marketCap": DROP}),
    ("CompanyMarketCapitalization", {"date": "2024-01-05 00:00:00"}),
]


def refused(name, changes):
    method, args, element, _ = SAMPLES[name]
    return domains.Refused(call(NS, method, *args), PATHS[method], good_then_changed(element, **changes))


test_refused_element_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "name,changes", BAD_ELEMENTS, refused)


def test_repeated_key_fails_even_for_a_null_raw_field(server, client):
    reply(server, "key-executives",
          '[{"title":"t","name":"n","pay":null,"pay":null,"currencyPay":"USD","gender":"","active":true}]')
    with pytest.raises(QuarnDecodeError):
        client.company.key_executives("AAPL")


def test_executive_raw_json_fields(server, client):
    reply(server, "key-executives", """[
      {"title":"CEO","name":"A","currencyPay":" USD ","gender":"","active":true},
      {"title":"CEO","name":"A","pay":null,"currencyPay":" USD ","gender":"","yearBorn":null,
       "titleSince":null,"active":true},
      {"title":"CFO","name":"B","pay":1.5e6,"currencyPay":"EUR","gender":"male",
       "yearBorn":123456789012345678901234567890,"titleSince":{"b":1,"a":[true,null]},"active":false},
      {"title":"CTO","name":"C","pay":"1,000","currencyPay":"EUR","gender":"male","yearBorn":"1970",
       "titleSince":[2015,1500000.0],"active":false}
    ]""")
    absent, nulls, cfo, cto = client.company.key_executives("AAPL")
    assert absent == nulls
    assert (absent.pay, absent.year_born, absent.title_since, absent.currency_pay) == (None, None, None, " USD ")
    assert absent.__getnewargs_ex__()[1]["pay"] is None

    assert type(cfo.pay) is float and cfo.pay == 1500000.0
    assert cfo.year_born == 123456789012345678901234567890
    assert cfo.title_since == {"a": [True, None], "b": 1}
    assert list(cfo.title_since) == ["a", "b"]
    kwargs = cfo.__getnewargs_ex__()[1]
    assert kwargs["title_since"] == '{"a":[true,null],"b":1}'
    assert kwargs["pay"] == "1.5e6"
    assert cfo.to_dict()["title_since"] == {"a": [True, None], "b": 1}
    assert company_mod.CompanyExecutive(**kwargs) == cfo
    assert pickle.loads(pickle.dumps(cfo)) == cfo

    assert cto.pay == "1,000" and cto.year_born == "1970"
    assert cto.title_since == [2015, 1500000.0] and type(cto.title_since[1]) is float
    assert repr(cto) == ("CompanyExecutive(title='CTO', name='C', pay='1,000', currency_pay='EUR', gender='male', "
                         "year_born='1970', title_since=[2015, 1500000.0], active=False)")


def executive(**overrides):
    kwargs = dict(title="CEO", name="A", pay=None, currency_pay="USD", gender="", year_born=None,
                  title_since=None, active=True)
    kwargs.update(overrides)
    return company_mod.CompanyExecutive(**kwargs)


def test_executive_constructor_takes_json_text():
    assert executive(pay="1500000").pay == 1500000
    assert executive(pay=" 42 ").pay == 42
    assert executive(pay="1500000") != executive(pay="1.5e6")
    assert executive(pay="1") != executive(pay="1.0")
    null = executive(pay="null")
    assert null.pay is None and null != executive(pay=None)
    assert pickle.loads(pickle.dumps(null)) == null
    assert null.__getnewargs_ex__()[1]["pay"] == "null"
    for text in ["", "42 x", "word", "{"]:
        with pytest.raises(ValueError, match="^invalid JSON for field `pay`: "):
            executive(pay=text)
    with pytest.raises(ValueError, match="^invalid JSON for field `pay`: "):
        executive(pay="{", title_since="[")
    with pytest.raises(ValueError, match="^invalid JSON for field `title_since`: "):
        executive(title_since="[")
    with pytest.raises(TypeError):
        executive(pay=1500000)
    with pytest.raises(TypeError):
        company_mod.CompanyExecutive(title="CEO", name="A", currency_pay="USD", gender="", active=True)

    huge = executive(year_born="1e400")
    assert huge == huge
    for read in (lambda: huge.year_born, huge.to_dict, lambda: repr(huge)):
        with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
            read()


# ---- arguments ------------------------------------------------------------------------------

# (method, args, kwargs, message) refused with QuarnValidationError.
REFUSED = [
    ("profile", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("profile", ("\t ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("profile", ("A\tB",), {}, "symbol: value must not contain control characters"),
    ("profile", ("AAPL\x85",), {}, "symbol: value must not contain control characters"),
    ("profile", ("AAPL,MSFT",), {}, "symbol: ticker must not contain a comma"),
    ("profile_by_cik", ("",), {}, "cik: value must not be empty or whitespace-only"),
    ("profile_by_cik", ("12\n34",), {}, "cik: value must not contain control characters"),
    ("notes", (" ",), {}, "symbol: value must not be empty or whitespace-only"),
    ("stock_peers", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("employee_count", ("",), {"limit": -1}, "symbol: value must not be empty or whitespace-only"),
    ("employee_count", ("AAPL",), {"limit": -1}, "limit: must be an integer from 0 through 4294967295"),
    ("historical_employee_count", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("market_capitalization", ("",), {}, "symbol: value must not be empty or whitespace-only"),
    ("batch_market_capitalization", ([],), {}, "symbols: ticker list must contain at least one ticker"),
    ("batch_market_capitalization", ((),), {}, "symbols: ticker list must contain at least one ticker"),
    ("batch_market_capitalization", ("AAPL,MSFT",), {}, "symbols: ticker must not contain a comma"),
    ("batch_market_capitalization", (["AAPL", "  ", "A,B"],), {},
     "symbols[1]: value must not be empty or whitespace-only"),
    ("historical_market_capitalization", ("",), {"limit": -1, "from_": "x"},
     "symbol: value must not be empty or whitespace-only"),
    ("historical_market_capitalization", ("AAPL",), {"limit": 4294967296, "from_": "x"},
     "limit: must be an integer from 0 through 4294967295"),
    ("historical_market_capitalization", ("AAPL",), {"from_": "2024-1-5", "to": "x"},
     "from_: value must be a valid YYYY-MM-DD date"),
    ("historical_market_capitalization", ("AAPL",), {"from_": " 2024-01-05"},
     "from_: value must be a valid YYYY-MM-DD date"),
    ("historical_market_capitalization", ("AAPL",), {"from_": "2024-01-05T00:00:00"},
     "from_: value must be a valid YYYY-MM-DD date"),
    ("historical_market_capitalization", ("AAPL",), {"to": "2024-02-30"},
     "to: value must be a valid YYYY-MM-DD date"),
    ("shares_float", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("search_mergers_acquisitions", ("",), {}, "name: value must not be empty or whitespace-only"),
    ("search_mergers_acquisitions", ("\u00a0",), {}, "name: value must not be empty or whitespace-only"),
    ("search_mergers_acquisitions", ("\t",), {}, "name: value must not be empty or whitespace-only"),
    ("search_mergers_acquisitions", ("Acme\n",), {}, "name: value must not contain control characters"),
    ("key_executives", ("A\nB",), {}, "symbol: value must not contain control characters"),
    ("executive_compensation", ("A,B",), {}, "symbol: ticker must not contain a comma"),
    ("executive_compensation_benchmark", (), {"year": ""}, "year: value must not be empty or whitespace-only"),
    ("executive_compensation_benchmark", (), {"year": "\t"}, "year: value must not be empty or whitespace-only"),
    ("executive_compensation_benchmark", (), {"year": "20\n24"}, "year: value must not contain control characters"),
    ("delisted_companies", (), {"limit": -1, "page": -1}, "page: must be an integer from 0 through 4294967295"),
    ("all_shares_float", (), {"limit": 4294967296}, "limit: must be an integer from 0 through 4294967295"),
    ("latest_mergers_acquisitions", (), {"page": -1}, "page: must be an integer from 0 through 4294967295"),
]


test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,args,kwargs,message", REFUSED,
    domains.refusal_case(NS))


# (method, args, kwargs, exception, message or None) raised by the binding layer.
BINDING = [
    ("profile", (), {}, TypeError, "CompanyNamespace.profile() missing 1 required positional argument: 'symbol'"),
    ("profile", ("A", "B"), {}, TypeError, "CompanyNamespace.profile() takes 1 positional arguments but 2 were given"),
    ("profile", (), {"ticker": "A"}, TypeError,
     "CompanyNamespace.profile() got an unexpected keyword argument 'ticker'"),
    ("profile", ("A",), {"symbol": "A"}, TypeError,
     "CompanyNamespace.profile() got multiple values for argument 'symbol'"),
    ("delisted_companies", (1,), {}, TypeError,
     "CompanyNamespace.delisted_companies() takes 0 positional arguments but 1 was given"),
    ("profile", (123,), {}, TypeError, "'int' object is not an instance of 'str'"),
    ("profile", (None,), {}, TypeError, "'None' is not an instance of 'str'"),
    ("profile_by_cik", (1234,), {}, TypeError, "'int' object is not an instance of 'str'"),
    ("historical_market_capitalization", ("AAPL", 10), {}, TypeError, None),
    ("historical_market_capitalization", ("",), {"limit": -1, "to": 5}, TypeError, None),
    ("batch_market_capitalization", (None,), {}, TypeError, None),
    ("batch_market_capitalization", (["AAPL", 1],), {}, TypeError, None),
    ("batch_market_capitalization", ({"AAPL"},), {}, TypeError, None),
    ("employee_count", ("",), {"limit": "5"}, TypeError, None),
    ("executive_compensation_benchmark", (), {"year": 2024}, TypeError, None),
    ("executive_compensation_benchmark", ("2024",), {}, TypeError, None),
    ("search_mergers_acquisitions", (None,), {}, TypeError, None),
    ("delisted_companies", (), {"page": -1, "limit": "5"}, TypeError, None),
    ("delisted_companies", (), {"page": 2**63}, OverflowError, None),
    ("latest_mergers_acquisitions", (), {"limit": -(2**63) - 1}, OverflowError, None),
    ("historical_employee_count", ("AAPL",), {"limit": 2**64}, OverflowError, None),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs,error,message", BINDING,
    lambda method, args, kwargs, error, message: domains.Binding(call(NS, method, *args, **kwargs), error,
                                                                 message=message))


def test_wrong_type_names_the_parameter(client):
    with pytest.raises(TypeError) as info:
        client.company.profile_by_cik(1234)
    assert "while processing 'cik'" in getattr(info.value, "__notes__", [])


@pytest.mark.parametrize("method", ["delisted_companies", "all_shares_float", "latest_mergers_acquisitions"])
def test_paging_is_32_bit_unsigned(server, client, method):
    path = PATHS[method]
    call = getattr(client.company, method)
    for name in ("page", "limit"):
        for value, sent in [(0, "0"), (4294967295, "4294967295"), (True, "1"), (False, "0")]:
            reply(server, path, [])
            assert call(**{name: value}) == []
            assert list(server.requests[-1].query) == [(name, sent)]
        sent_count = len(server.requests)
        for value in (-1, 4294967296, -(2**63)):
            with pytest.raises(QuarnValidationError) as info:
                call(**{name: value})
            assert str(info.value) == f"{name}: must be an integer from 0 through 4294967295"
        for value in (2**63, -(2**63) - 1):
            with pytest.raises(OverflowError):
                call(**{name: value})
        assert len(server.requests) == sent_count


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("SYMBOL", call(NS, "profile", "AAPL")), ("Limit", call(NS, "employee_count", "AAPL", limit=1))],
        sent=[("SYMBOL", call(NS, "profile_by_cik", "1234"), "profile-cik", [("cik", "1234"), ("SYMBOL", "secret")]),
              ("Limit", call(NS, "employee_count", "AAPL"), "employee-count", [("symbol", "AAPL"), ("Limit", "secret")])]))


# ---- module and class -----------------------------------------------------------------------

SIGNATURES = {
    "profile": "($self, symbol)",
    "profile_by_cik": "($self, cik)",
    "notes": "($self, symbol)",
    "stock_peers": "($self, symbol)",
    "delisted_companies": "($self, *, page=None, limit=None)",
    "employee_count": "($self, symbol, *, limit=None)",
    "historical_employee_count": "($self, symbol, *, limit=None)",
    "market_capitalization": "($self, symbol)",
    "batch_market_capitalization": "($self, symbols)",
    "historical_market_capitalization": "($self, symbol, *, limit=None, from_=None, to=None)",
    "shares_float": "($self, symbol)",
    "all_shares_float": "($self, *, page=None, limit=None)",
    "latest_mergers_acquisitions": "($self, *, page=None, limit=None)",
    "search_mergers_acquisitions": "($self, name)",
    "key_executives": "($self, symbol)",
    "executive_compensation": "($self, symbol)",
    "executive_compensation_benchmark": "($self, *, year=None)",
}


MODULE = domains.Module(
    company_mod, MODEL_NAMES + ["CompanyNamespace"], "CompanyNamespace", NS,
    "Company endpoints for a single client, exposed as `client.company`.", SIGNATURES,
    docs={"profile": "Retrieves worldwide company profiles by provider ticker.",
          "search_mergers_acquisitions": "Searches US mergers and acquisitions by representation-preserving company name."},
    model_signatures={"CompanyMarketCapitalization": "(*, symbol, date, market_cap)"})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)






def test_constructed_date_time_keeps_its_microseconds():
    fields = dict(SAMPLES["ExecutiveCompensation"][3])
    whole = company_mod.ExecutiveCompensation(**fields)
    fields["accepted_date"] = dt.datetime(2024, 1, 5, 16, 30, 1, 250)
    fine = company_mod.ExecutiveCompensation(**fields)
    assert fine.accepted_date == dt.datetime(2024, 1, 5, 16, 30, 1, 250)
    assert fine.to_dict()["accepted_date"].microsecond == 250
    assert "microsecond" not in repr(whole) and "250" in repr(fine)
    assert pickle.loads(pickle.dumps(fine)) == fine
    assert fine != whole
