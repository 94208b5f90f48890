"""Helpers shared by the domain tests: serving canned replies, editing one element of them,
reading sample tables and comparing decoded values."""

import json


class Raw:
    """A JSON value written exactly as its text (e.g. Raw("2023.0"), Raw("1e400"))."""

    def __init__(self, text):
        self.text = text


DROP = object()  # as a change: remove the key


def drop(element, key):
    """`element` without `key`."""
    return {k: v for k, v in element.items() if k != key}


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


def good_then_changed(element, **changes):
    """The JSON text of a two-element array: `element` as it stands, then `element` with
    `changes` applied as body_with applies them."""
    return "[" + json.dumps(element) + "," + body_with(element, **changes)[1:]


def replier(prefix):
    """reply(server, endpoint, body): serve `body` (JSON text, bytes or a value to encode) at
    prefix + endpoint."""

    def reply(server, endpoint, body):
        if not isinstance(body, (str, bytes)):
            body = json.dumps(body)
        server.reply(prefix + endpoint, body)

    return reply


def sample_caller(reply, paths, samples, namespace):
    """call_sample(server, client, name, body): serve `body` at the path of the sample's method
    and call that method of client.<namespace> with the sample's arguments. Each sample starts
    (method, args, ...)."""

    def call_sample(server, client, name, body):
        method, args = samples[name][:2]
        reply(server, paths[method], body)
        return getattr(getattr(client, namespace), method)(*args)

    return call_sample


def row_views(samples, column=2):
    """element_of(name) and expected_of(name) for a sample table whose `column` holds rows of
    (JSON key, attribute, value sent, value expected): the element sent and its to_dict()."""

    def element_of(name):
        return {key: sent for key, _, sent, _ in samples[name][column]}

    def expected_of(name):
        return {attr: value for _, attr, _, value in samples[name][column]}

    return element_of, expected_of


def assert_same_values(got, expected):
    """Same keys in the same order, values of the same type and equal."""
    assert list(got) == list(expected)
    for key, value in expected.items():
        assert type(got[key]) is type(value), key
        assert got[key] == value, key
