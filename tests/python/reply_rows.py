"""Helpers for tests that edit one element of a canned reply."""

import json


class Raw:
    """A JSON value written exactly as its text (e.g. Raw("2023.0"), Raw("1e400"))."""

    def __init__(self, text):
        self.text = text


DROP = object()  # as a change: remove the key


def body_with(element, **changes):
    """The JSON text of a one-element array: `element` with the keys of `changes` replaced,
    dropped (DROP) or written raw (Raw)."""
    element = dict(element)
    raws = {}
    for key, value in changes.items():
        if value is DROP:
            element.pop(key, None)
        elif isinstance(value, Raw):
            marker = f"@@raw{len(raws)}@@"
            raws[json.dumps(marker)] = value.text
            element[key] = marker
        else:
            element[key] = value
    text = json.dumps([element])
    for marker, raw in raws.items():
        text = text.replace(marker, raw)
    return text
