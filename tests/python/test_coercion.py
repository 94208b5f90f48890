"""Argument reading and coercion shared by every endpoint method: optional arguments, the
32-bit integer rule, dates, symbol lists. Exercised through endpoints that take each form."""

import datetime as dt

import pytest

from quarn._native.errors import QuarnValidationError

U32 = "must be an integer from 0 through 4294967295"
BAD_DATE = "value must be a valid YYYY-MM-DD date"


@pytest.fixture
def company(client, server):
    for path in ("historical-market-capitalization", "delisted-companies", "market-capitalization-batch",
                 "executive-compensation-benchmark"):
        server.reply("/stable/" + path, [])
    return client.company


def sent(server):
    assert len(server.requests) == 1
    return server.requests[-1].query


@pytest.mark.parametrize("kwargs, pairs", [
    ({}, []),
    ({"page": None, "limit": None}, []),
    ({"page": 0, "limit": 4294967295}, [("page", "0"), ("limit", "4294967295")]),
    ({"limit": True}, [("limit", "1")]),  # an int subclass
    ({"limit": 7, "page": 1}, [("page", "1"), ("limit", "7")]),  # written in the declared order
])
def test_optional_integers(company, server, kwargs, pairs):
    company.delisted_companies(**kwargs)
    assert sent(server) == pairs


@pytest.mark.parametrize("kwargs, message", [
    ({"page": -1}, "page: " + U32),
    ({"limit": 4294967296}, "limit: " + U32),
    ({"page": 2 ** 62, "limit": -5}, "page: " + U32),  # the first refusal in parameter order
])
def test_u32_refusals(company, server, kwargs, message):
    with pytest.raises(QuarnValidationError) as info:
        company.delisted_companies(**kwargs)
    assert str(info.value) == message
    assert server.requests == []


@pytest.mark.parametrize("kwargs, exc", [
    ({"page": 2 ** 63}, OverflowError),
    ({"page": -(2 ** 63) - 1}, OverflowError),
    ({"page": 1.0}, TypeError),
    ({"page": "1"}, TypeError),
    ({"page": 1, "offset": 2}, TypeError),
])
def test_integer_binding_refusals(company, server, kwargs, exc):
    with pytest.raises(exc):
        company.delisted_companies(**kwargs)
    assert server.requests == []


def test_types_are_read_before_values_are_checked(company, server):
    # `limit` has a wrong value, `to` a wrong type: the type error comes first.
    with pytest.raises(TypeError):
        company.historical_market_capitalization("AAPL", limit=-1, to=5)
    # Both only wrong in value: the earlier parameter is reported.
    with pytest.raises(QuarnValidationError) as info:
        company.historical_market_capitalization("", limit=-1)
    assert str(info.value).startswith("symbol: ")


@pytest.mark.parametrize("value", [dt.date(2024, 2, 29), dt.datetime(2024, 2, 29, 23, 59, 59), "2024-02-29"])
def test_date_forms(company, server, value):
    company.historical_market_capitalization("AAPL", from_=value, to=value)
    assert sent(server) == [("symbol", "AAPL"), ("from", "2024-02-29"), ("to", "2024-02-29")]


def test_date_zero_padded(company, server):
    company.historical_market_capitalization("AAPL", from_=dt.date(1, 1, 5))
    assert sent(server) == [("symbol", "AAPL"), ("from", "0001-01-05")]


@pytest.mark.parametrize("text", ["2024-2-01", "2023-02-30", "2024-02-29 ", "", "20240229"])
def test_date_refusals(company, server, text):
    with pytest.raises(QuarnValidationError) as info:
        company.historical_market_capitalization("AAPL", to=text)
    assert str(info.value) == "to: " + BAD_DATE
    assert server.requests == []


@pytest.mark.parametrize("value", [20240229, 1.5, b"2024-02-29", dt.time(1, 2)])
def test_date_binding_refusals(company, server, value):
    with pytest.raises(TypeError):
        company.historical_market_capitalization("AAPL", from_=value)


@pytest.mark.parametrize("symbols, joined", [
    ("AAPL", "AAPL"),
    (("AAPL", "MSFT"), "AAPL,MSFT"),
    (["B", "A", "B"], "B,A,B"),
    ([" a ", "b"], " a ,b"),
])
def test_symbol_lists(company, server, symbols, joined):
    company.batch_market_capitalization(symbols)
    assert sent(server) == [("symbols", joined)]


def test_optional_text_none_and_value(company, server):
    company.executive_compensation_benchmark(year=None)
    assert sent(server) == []
    server.requests.clear()
    company.executive_compensation_benchmark(year=" 2024 ")
    assert sent(server) == [("year", " 2024 ")]
    with pytest.raises(QuarnValidationError) as info:
        company.executive_compensation_benchmark(year="   ")
    assert str(info.value) == "year: value must not be empty or whitespace-only"
