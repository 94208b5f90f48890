"""Synthetic constructor values for any model class, chosen by each field's kind (read from
the private fixture helper quarn._native._testing._field_kinds), so that tests can build an
instance of every registered model without knowing it."""

import datetime as dt
import sys
import types

import quarn._native as native

FIELD_KINDS = native._testing._field_kinds

# One valid constructor value per plain kind; RawJson and JsonObject take their JSON text.
VALUES = {
    "Text": "text \u00e9",
    "ValidatedText": "Technology, Hardware",
    "Ticker": "BRK.B",
    "F64": -1.25,
    "I64": -(2**63),
    "U64": 2**64 - 1,
    "U32": 4294967295,
    "U8": 255,
    "Bool": True,
    "Date": dt.date(2024, 2, 29),
    "DateTime": dt.datetime(2024, 2, 29, 23, 59, 58, 123456),
    "UsDate": dt.date(1999, 12, 31),
    "NumericString": "1.5e3",
    "PercentString": "-3.5%",
    "FiscalYear": "2024",
    "IsoTimestamp": "2024-03-01T14:30:00Z",
    "TitleCaseBool": "False",
    "YnFlag": "N",
    "FiscalPeriod": "Q3",
    "CalendarQuarter": 2,
    "ExactNumber": 123456789012345678901234567890,
    "RawJson": '{"b": [1, null, "x"], "a": 1.5}',
    "JsonObject": '{"b": [1, null, "x"], "a": 1E2}',
    "SecretUrl": "https://files.example.invalid/a.pdf?apikey=secret",
    "EmptyDate": dt.date(2001, 1, 2),
    "EmptyOrNullDate": None,
}


# A second value per kind, different from the first (for the equality sweep).
OTHER = {
    "Text": "other", "ValidatedText": "other", "Ticker": "MSFT", "F64": 2.5, "I64": 7, "U64": 0, "U32": 0,
    "U8": 0, "Bool": False, "Date": dt.date(2000, 1, 1), "DateTime": dt.datetime(2000, 1, 1, 0, 0, 1),
    "UsDate": dt.date(2000, 1, 1), "NumericString": "2", "PercentString": "2%", "FiscalYear": "1999",
    "IsoTimestamp": "2000-01-01T00:00:00+01:00", "TitleCaseBool": "True", "YnFlag": "Y", "FiscalPeriod": "FY",
    "CalendarQuarter": 4, "ExactNumber": 1.5, "RawJson": "[]", "JsonObject": "{}", "SecretUrl": "https://other.invalid/",
    "EmptyDate": None, "EmptyOrNullDate": dt.date(2000, 1, 1),
}


def plain_value(kind, nested):
    if kind == "Nested":
        return build(nested)
    return VALUES[kind]


def kwargs_for(cls):
    """Constructor keywords for `cls`: every field set (lists hold two items)."""
    out = {}
    for name, kind, shape, nested, _hidden in FIELD_KINDS(cls):
        value = plain_value(kind, nested)
        out[name] = [value, plain_value(kind, nested)] if shape == "list" else value
    return out


def build(cls, **changes):
    return cls(**{**kwargs_for(cls), **changes})


def visible_fields(cls):
    return [name for name, _kind, _shape, _nested, hidden in FIELD_KINDS(cls) if not hidden]


def modules():
    """Every submodule of quarn._native (they are entered in sys.modules under dotted names)."""
    prefix = "quarn._native."
    return {name: m for name, m in sorted(sys.modules.items()) if name.startswith(prefix)
            and isinstance(m, types.ModuleType) and name != prefix + "errors"}


def model_classes():
    """Every model class in the module tree of quarn._native, the private fixture included."""
    found = []
    for dotted, module in modules().items():
        for name in sorted(vars(module)):
            obj = getattr(module, name)
            if isinstance(obj, type) and obj.__module__ == dotted and hasattr(obj, "to_dict"):
                found.append(obj)
    return found


def namespace_classes():
    found = []
    for dotted, module in modules().items():
        for name in sorted(vars(module)):
            obj = getattr(module, name)
            if isinstance(obj, type) and obj.__module__ == dotted and name.endswith("Namespace"):
                found.append(obj)
    return found
