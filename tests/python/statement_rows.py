"""Reply rows for the statement tests: one realistic row per record, written from its field
names and JSON keys, as an object (keys in declared or reversed order, unknown keys among
them) or as an array of its values, with the to_dict() its model must give."""

import datetime as dt
import json
import math

import reply_rows
from reply_rows import DROP

# Head values as the service sends them (by JSON key) and as the models return them.
HEAD_JSON = {"date": "2024-09-28", "symbol": "AAPL", "reportedCurrency": "USD", "cik": "0000320193",
             "filingDate": "2024-11-01", "acceptedDate": "2024-11-01 06:01:36", "fiscalYear": "2024",
             "period": "FY"}
HEAD_PY = {"date": dt.date(2024, 9, 28), "symbol": "AAPL", "reported_currency": "USD", "cik": "0000320193",
           "filing_date": dt.date(2024, 11, 1), "accepted_date": dt.datetime(2024, 11, 1, 6, 1, 36),
           "fiscal_year": "2024", "period": "FY"}

# JSON number texts in rotation (integers, negatives, fractions, exponents) and their floats.
AMOUNT_TEXTS = [("391035000000", 391035000000.0), ("-5", -5.0), ("0", 0.0), ("2.5", 2.5), ("1.5e9", 1.5e9),
                ("-0.0", -0.0), ("6.08", 6.08), ("3000000000", 3000000000.0)]

# Keys outside every table; a row carries them and they must be ignored whatever their values.
UNKNOWN = '"calendarYear": "2024", "link": {"a": [1, null]}, "finalLink": null, "Date": 5, "link": []'


def camel(name):
    first, *rest = name.split("_")
    return first + "".join(part.capitalize() for part in rest)


class Row:
    """One record's fields (in declared order) with their JSON keys."""

    def __init__(self, fields, keys=None):
        self.fields = list(fields)
        keys = keys or {}
        self.keys = [keys.get(f, camel(f)) for f in self.fields]

    def _values(self):
        for i, (field, key) in enumerate(zip(self.fields, self.keys)):
            if field in HEAD_PY:
                yield field, key, json.dumps(HEAD_JSON[key]), HEAD_PY[field]
            else:
                yield field, key, *AMOUNT_TEXTS[i % len(AMOUNT_TEXTS)]

    def expected(self):
        return {field: value for field, _, _, value in self._values()}

    def obj(self, reverse=False, extra=""):
        """The row in object form (JSON text); `extra` is added as further members."""
        pairs = [f"{json.dumps(key)}: {text}" for _, key, text, _ in self._values()]
        if reverse:
            pairs.reverse()
        pairs.insert(len(pairs) // 2, UNKNOWN)
        if extra:
            pairs.append(extra)
        return "{" + ", ".join(pairs) + "}"

    def array(self, drop=0, add=""):
        """The row in array form; `drop` values left off the end, `add` appended as JSON text."""
        texts = [text for _, _, text, _ in self._values()]
        texts = texts[:len(texts) - drop]
        return "[" + ", ".join(texts) + add + "]"

    def changed(self, **changes):
        """The object form with members replaced (DROP removes one)."""
        value = json.loads(self.obj())
        for key, change in changes.items():
            if change is DROP:
                value.pop(key)
            else:
                value[key] = change
        return json.dumps(value)


def assert_same_values(got, expected):
    """Same keys in the same order, values of the same type and equal (signed zeros too)."""
    reply_rows.assert_same_values(got, expected)
    for key, value in expected.items():
        if isinstance(value, float):
            assert math.copysign(1, got[key]) == math.copysign(1, value), key
