"""The conventions every model class follows, shown on the quote models (and, for raw JSON
fields, on CompanyExecutive): construction, attributes, to_dict, repr, equality, hashing,
pickling and copying, pattern matching and the class object itself."""

import copy
import math
import os
import pickle
import subprocess
import sys
import weakref

import pytest

from quarn._native.company import CompanyExecutive
from quarn._native.quote import AftermarketQuote, AftermarketTrade, Quote, QuoteShort, StockPriceChange

QUOTE_ARGS = dict(
    symbol="AAPL", name="Apple", price=1.5, change_percentage=0.1, change=0.2, volume=10.0, day_low=1.0,
    day_high=2.0, year_high=3.0, year_low=0.5, market_cap=None, price_avg_50=1.4, price_avg_200=1.3,
    exchange="NASDAQ", open=1.45, previous_close=1.4, timestamp=1700000000,
)
SAMPLES = [
    Quote(**QUOTE_ARGS),
    Quote(**{**QUOTE_ARGS, "market_cap": 3.5e12}),
    QuoteShort(symbol="AAPL", price=1.5, change=-0.25, volume=1000.0),
    AftermarketQuote(symbol="A", bid_size=1, bid_price=2, ask_size=3, ask_price=4, volume=5, timestamp=-1),
    AftermarketTrade(symbol="", price=1.0, trade_size=2.0, timestamp=2**63 - 1),
    StockPriceChange(symbol=" A ", one_day=1, five_days=2, one_month=3, three_months=4, six_months=5,
                     year_to_date=6, one_year=7, three_years=8, five_years=9, ten_years=10, max=11),
]


def short(**changes):
    return QuoteShort(**{"symbol": "AAPL", "price": 1.5, "change": -0.25, "volume": 1000.0, **changes})


def test_constructor_repr_to_dict_and_match_args():
    q = short()
    assert repr(q) == "QuoteShort(symbol='AAPL', price=1.5, change=-0.25, volume=1000.0)"
    assert str(q) == repr(q)
    assert list(q.to_dict().items()) == [("symbol", "AAPL"), ("price", 1.5), ("change", -0.25), ("volume", 1000.0)]
    assert QuoteShort.__match_args__ == ("symbol", "price", "change", "volume")
    assert StockPriceChange.__match_args__[-1] == "max"
    assert list(SAMPLES[-1].to_dict()) == list(StockPriceChange.__match_args__)
    # Integers become floats; texts are kept exactly, without ticker rules.
    ints = short(symbol=" a,b ", price=1, change=0, volume=10)
    assert ints.to_dict() == {"symbol": " a,b ", "price": 1.0, "change": 0.0, "volume": 10.0}
    assert all(type(v) is float for v in list(ints.to_dict().values())[1:])
    q = Quote(**QUOTE_ARGS)
    assert q.market_cap is None and q.to_dict()["market_cap"] is None and "market_cap=None" in repr(q)
    assert type(q.timestamp) is int


def test_class_objects():
    assert QuoteShort.__doc__ == ""
    assert QuoteShort.__text_signature__ == "(*, symbol, price, change, volume)"
    assert Quote.__text_signature__.startswith("(*, symbol, name, price, change_percentage,")
    assert QuoteShort.__module__ == "quarn._native.quote"
    assert QuoteShort.__qualname__ == "QuoteShort"
    assert QuoteShort.__hash__ is None
    assert QuoteShort.__bases__ == (object,)
    assert QuoteShort.to_dict.__doc__ == (
        "Returns the row as a `dict` keyed by attribute name; nested models become\n"
        "dicts and lists of models become lists of dicts.")
    with pytest.raises(TypeError):
        class Derived(QuoteShort):  # noqa: F841
            pass
    with pytest.raises(TypeError):
        QuoteShort.extra = 1
    assert not hasattr(short(), "__dict__")
    with pytest.raises(TypeError):
        weakref.ref(short())


def test_attributes_are_read_only():
    q = short()
    with pytest.raises(AttributeError):
        q.price = 2.0
    with pytest.raises(AttributeError):
        q.other = 1
    with pytest.raises(AttributeError):
        del q.symbol
    assert q.price == 1.5


@pytest.mark.parametrize("call, message", [
    (lambda: QuoteShort("AAPL", 1.5, -0.25, 1000.0), "QuoteShort.__new__() takes 0 positional arguments but 4 were given"),
    (lambda: QuoteShort("AAPL", symbol="AAPL", price=1.5, change=-0.25, volume=1000.0),
     "QuoteShort.__new__() takes 0 positional arguments but 1 was given"),
    (lambda: QuoteShort(symbol="AAPL", price=1.5, change=-0.25),
     "QuoteShort.__new__() missing 1 required keyword-only argument: 'volume'"),
    (lambda: QuoteShort(symbol="AAPL", price=1.5),
     "QuoteShort.__new__() missing 2 required keyword-only arguments: 'change' and 'volume'"),
    (lambda: QuoteShort(), "QuoteShort.__new__() missing 4 required keyword-only arguments: "
                           "'symbol', 'price', 'change', and 'volume'"),
    (lambda: short(ticker="AAPL"), "QuoteShort.__new__() got an unexpected keyword argument 'ticker'"),
    (lambda: Quote(**{k: v for k, v in QUOTE_ARGS.items() if k != "market_cap"}),
     "Quote.__new__() missing 1 required keyword-only argument: 'market_cap'"),
])
def test_binding_errors(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


@pytest.mark.parametrize("call, error, message, field", [
    (lambda: short(symbol=1), TypeError, "'int' object is not an instance of 'str'", "symbol"),
    (lambda: short(symbol=None), TypeError, "'None' is not an instance of 'str'", "symbol"),
    (lambda: short(price=None), TypeError, None, "price"),
    (lambda: short(price="1.5"), TypeError, None, "price"),
    (lambda: short(volume=10**400), OverflowError, None, "volume"),
    (lambda: AftermarketTrade(symbol="A", price=1, trade_size=1, timestamp=1.5), TypeError, None, "timestamp"),
    (lambda: AftermarketTrade(symbol="A", price=1, trade_size=1, timestamp=2**63), OverflowError, None, "timestamp"),
    (lambda: Quote(**{**QUOTE_ARGS, "market_cap": "big"}), TypeError, None, "market_cap"),
])
def test_conversion_errors_name_the_parameter(call, error, message, field):
    with pytest.raises(error) as info:
        call()
    if message is not None:
        assert str(info.value) == message
    assert info.value.__notes__ == [f"while processing '{field}'"]


def test_numbers_the_interpreter_converts_are_accepted():
    class Floaty:
        def __float__(self):
            return 2.5

    class Indexy:
        def __index__(self):
            return 7

    assert short(price=True, change=Floaty(), volume=Indexy()).to_dict()["change"] == 2.5
    t = AftermarketTrade(symbol="A", price=1, trade_size=1, timestamp=Indexy())
    assert t.timestamp == 7
    assert AftermarketTrade(symbol="A", price=1, trade_size=1, timestamp=-2**63).timestamp == -2**63


def test_equality_field_by_field():
    assert short() == short() and not (short() != short())
    assert short(price=0.0) == short(price=-0.0)
    assert short() != short(symbol="AAPL ")
    nan = short(price=math.nan)
    assert nan != nan and not (nan == nan)
    assert Quote(**QUOTE_ARGS) != Quote(**{**QUOTE_ARGS, "market_cap": 0.0})
    assert Quote(**{**QUOTE_ARGS, "market_cap": 0.0}) == Quote(**{**QUOTE_ARGS, "market_cap": -0.0})
    # Other types, other model classes included, are never equal.
    assert short() != short().to_dict() and not (short() == short().to_dict())
    trade = AftermarketTrade(symbol="AAPL", price=1.5, trade_size=1, timestamp=1)
    assert short() != trade
    assert short().__eq__(trade) is NotImplemented
    for op in ("__lt__", "__le__", "__gt__", "__ge__"):
        assert getattr(short(), op)(short()) is NotImplemented
    with pytest.raises(TypeError):
        short() < short()


def test_instances_are_unhashable():
    with pytest.raises(TypeError):
        hash(short())
    with pytest.raises(TypeError):
        {short()}
    with pytest.raises(TypeError):
        {short(): 1}


@pytest.mark.parametrize("obj", SAMPLES, ids=lambda o: type(o).__name__)
def test_pickle_and_copy_rebuild_equal_objects(obj):
    args, kwargs = obj.__getnewargs_ex__()
    assert args == () and kwargs == obj.to_dict()
    assert type(obj)(**kwargs) == obj
    for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1):
        back = pickle.loads(pickle.dumps(obj, protocol))
        assert back == obj and back is not obj
    assert copy.copy(obj) == obj
    assert copy.deepcopy(obj) == obj


def test_pattern_matching():
    match short():
        case QuoteShort(symbol, price):
            assert (symbol, price) == ("AAPL", 1.5)
        case _:
            pytest.fail("no match")
    match short(volume=5.0):
        case QuoteShort(volume=5.0):
            pass
        case _:
            pytest.fail("no match")


def test_decoded_records_become_equal_models(client, server):
    server.reply("/stable/quote-short", [{"symbol": "AAPL", "volume": 1000, "change": -0.25, "price": 1.5},
                                         ["MSFT", 2, 0, 5]])
    first, second = client.quote.short("AAPL")
    assert first == short()
    assert repr(second) == "QuoteShort(symbol='MSFT', price=2.0, change=0.0, volume=5.0)"
    assert pickle.loads(pickle.dumps(first)) == first


# ---- under the interpreter's debug allocator ------------------------------------------------
# An instance over the small-object size is a block of the extension's own (the reader lays
# rows out in such blocks), which only the class's own free function may release. The
# interpreter's debug allocator checks the guard bytes around every block it frees, so a block
# released by the wrong function ends the child with a fatal error or a signal, where the normal
# allocator and the sanitizer's free() let it pass. The child makes, reads, pickles and drops one
# instance of every model class, then the rows of replies of both sizes.
DEBUG_ALLOCATOR_PROGRAM = r"""
import copy, gc, pickle, sys

sys.path.insert(0, sys.argv[1])
import quarn
import kinds


def exercise(obj, again):
    for name in kinds.visible_fields(type(obj)):
        getattr(obj, name)
    obj.to_dict()
    repr(obj)
    assert obj == again, type(obj).__name__
    for clone in (pickle.loads(pickle.dumps(obj)), copy.copy(obj)):
        assert clone == obj, type(obj).__name__


models = kinds.model_classes()
for cls in models:
    exercise(kinds.build(cls), kinds.build(cls))
client = quarn.QuarnClient(base_url=sys.argv[2], token="t")
replies = [lambda: client._testing.samples(flag=True, quarter=2), lambda: client.sec_filings.company_profile("AAPL"),
           lambda: client.quote.short("AAPL")]
rows = 0
for call in replies:
    first, second = call(), call()
    for obj, again in zip(first, second):
        exercise(obj, again)
    rows += len(first)
    del first, second
gc.collect()
print(len(models), "classes,", rows, "rows")
"""


def test_every_model_made_and_dropped_under_the_debug_allocator(server):
    import kinds
    from test_alloc_failure import ROW
    from test_sec_filings import PROFILE

    models = kinds.model_classes()
    assert {cls.__basicsize__ > 512 for cls in models} == {True, False}  # both kinds of instance
    rows = 3
    server.reply("/stable/testing-samples", [ROW] * rows)
    server.reply("/stable/sec-profile", [PROFILE] * rows)
    server.reply("/stable/quote-short", [{"symbol": "AAPL", "price": 1.5, "change": -0.25, "volume": 1000.0}] * rows)
    here = os.path.dirname(os.path.abspath(__file__))
    run = subprocess.run([sys.executable, "-c", DEBUG_ALLOCATOR_PROGRAM, here, server.base_url],
                         env={**os.environ, "PYTHONMALLOC": "debug"}, capture_output=True, text=True)
    assert (run.returncode, run.stdout) == (0, f"{len(models)} classes, {3 * rows} rows\n"), run.stderr[-3000:]


# ---- raw JSON fields -------------------------------------------------------------------------

def executive(**changes):
    args = dict(title="CEO", name="A. Person", pay=None, currency_pay="USD", gender="female", year_born=None,
                title_since=None, active=True)
    return CompanyExecutive(**{**args, **changes})


def test_raw_json_reads_converted_and_pickles_as_text():
    e = executive(pay='{"b": 1, "a": [true, null]}', year_born=" 1970 ", title_since="1.5e6")
    assert list(e.pay.items()) == [("a", [True, None]), ("b", 1)]
    assert e.year_born == 1970 and e.title_since == 1500000.0
    assert e.pay is not e.pay  # a new object on every read
    _, kwargs = e.__getnewargs_ex__()
    assert kwargs["pay"] == '{"a":[true,null],"b":1}'
    assert kwargs["year_born"] == "1970" and kwargs["title_since"] == "1.5e6"
    assert pickle.loads(pickle.dumps(e)) == e
    # Numbers compare by their text: the same value written differently is another value.
    assert executive(pay="1500000") != executive(pay="1.5e6")
    assert executive(pay="1500000") == executive(pay=" 1500000 ")
    # A present JSON null is not an absent value, and pickling keeps the difference.
    with_null, absent = executive(pay="null"), executive(pay=None)
    assert with_null.pay is None and with_null != absent
    assert pickle.loads(pickle.dumps(with_null)) == with_null


def test_raw_json_numbers_beyond_float_fail_on_access_only():
    e = executive(year_born="1e400", title_since="123456789012345678901234567890")
    assert e.title_since == 123456789012345678901234567890
    for read in (lambda: e.year_born, e.to_dict, lambda: repr(e)):
        with pytest.raises(ValueError, match=r"^JSON number is not representable as a Python int or float: 1e400$"):
            read()
    assert pickle.loads(pickle.dumps(e)) == e


@pytest.mark.parametrize("text", ["", "{", "42 x", "nope", "[1,]", "[" * 128 + "]" * 128])
def test_raw_json_text_that_does_not_parse(text):
    with pytest.raises(ValueError, match=r"^invalid JSON for field `pay`: .+ at line 1 column \d+$"):
        executive(pay=text, title_since="{")


def test_raw_json_limits_and_argument_order():
    assert executive(pay="[" * 127 + "]" * 127).pay is not None
    # Types are checked for every argument before any JSON text is parsed.
    with pytest.raises(TypeError) as info:
        executive(pay="{", active=1)
    assert info.value.__notes__ == ["while processing 'active'"]
    with pytest.raises(TypeError) as info:
        executive(pay=1500000)
    assert str(info.value) == "'int' object is not an instance of 'str'"
    assert info.value.__notes__ == ["while processing 'pay'"]
