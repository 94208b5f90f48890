"""The bodies of the behaviours every domain shares, written once.

A domain's test module keeps its tables and binds each table to one body here:

    test_argument_refusal = domains.behaviour(
        domains.argument_refusal, "method,args,kwargs,message", REFUSED,
        lambda method, args, kwargs, message: domains.Refusal(call("funds", method, *args, **kwargs), message))

`behaviour` returns a test function parametrised over the domain's own rows, so the case ids
are those the rows give and running the domain's module alone runs its cases; the last
argument turns one row into the case the body takes. A body takes what differs between the
domains as data (the call, the expected path and pairs, the reply, the models, the exception
and its text) and holds the checks of its behaviour for every domain alike.
"""

from __future__ import annotations

import inspect
import json
from dataclasses import dataclass, field
from typing import Any, Callable

import pytest

import quarn
from quarn._native.errors import QuarnConfigError, QuarnDecodeError, QuarnValidationError

from statement_rows import assert_same_values

PREFIX = "/stable/"
COLLISION = "endpoint query collides with transport authentication"
DECODE_FAILURE = "successful response could not be decoded (endpoint: {path}): "


# ---- binding a domain's table to a body ------------------------------------------------------

def behaviour(body, argnames=None, rows=None, case=None, ids=None):
    """A test function running `body` once per row of the domain's table.

    `body(<fixtures>, case)` names the fixtures it needs before its last parameter; `case(**row)`
    turns a row (named by `argnames`) into the body's case. Without rows the test runs once with
    `case()` (or `case` itself when it is not callable)."""
    fixtures = list(inspect.signature(body).parameters)[:-1]
    names = [] if argnames is None else (
        [n.strip() for n in argnames.split(",")] if isinstance(argnames, str) else list(argnames))

    def test(**given):
        values = {f: given.pop(f) for f in fixtures}
        made = case(**given) if callable(case) else case
        return body(**values, case=made)

    test.__signature__ = inspect.Signature(
        [inspect.Parameter(n, inspect.Parameter.POSITIONAL_OR_KEYWORD) for n in fixtures + names])
    test.__name__ = "test_" + body.__name__
    test.__qualname__ = test.__name__
    test.__doc__ = body.__doc__
    if names:
        test = pytest.mark.parametrize(names if len(names) > 1 else names[0], rows, ids=ids)(test)
    return test


class Call:
    """client.<namespace>.<method>(*args, **kwargs); the namespace may be dotted
    ("statements.income")."""

    def __init__(self, namespace, method, *args, **kwargs):
        self.namespace, self.method, self.args, self.kwargs = namespace, method, args, kwargs

    def namespace_of(self, client):
        obj = client
        for part in self.namespace.split("."):
            obj = getattr(obj, part)
        return obj

    def __call__(self, client):
        return getattr(self.namespace_of(client), self.method)(*self.args, **self.kwargs)

    def __repr__(self):
        given = [repr(a) for a in self.args] + [f"{k}={v!r}" for k, v in self.kwargs.items()]
        return f"client.{self.namespace}.{self.method}({', '.join(given)})"


call = Call


def on(namespace, fn):
    """A call made by `fn(namespace object)`, for tables written as lambdas over a namespace."""
    def made(client):
        obj = client
        for part in namespace.split("."):
            obj = getattr(obj, part)
        return fn(obj)
    return made


def text_of(body):
    """A reply body as JSON text (str and bytes are sent as they are)."""
    return body if isinstance(body, (str, bytes)) else json.dumps(body)


def array_of(elements, encode=json.dumps):
    """The JSON text of an array of elements, each a value to encode or JSON text already."""
    return "[" + ", ".join(e if isinstance(e, str) else encode(e) for e in elements) + "]"


# ---- requests ---------------------------------------------------------------------------------

@dataclass
class Request:
    call: Callable
    path: str                  # endpoint path below PREFIX
    pairs: list                # query pairs in the order sent
    elements: list = field(default_factory=list)   # reply elements (JSON values or texts)
    model: Any = None          # the class every element decodes into
    target: str | None = None  # the raw request target, where the table writes it out


def request_path_and_pairs(server, client, case):
    """One GET to the endpoint's path with the pairs in order and the credential; the reply's
    elements become equal but distinct models, an empty array an empty list."""
    server.reply(PREFIX + case.path, array_of(case.elements))
    rows = case.call(client)
    assert len(server.requests) == 1
    req = server.last()
    assert (req.method, req.path, list(req.query)) == ("GET", PREFIX + case.path, case.pairs)
    assert req.headers["apikey"] == "test-token"
    assert case.target is None or req.target == case.target
    assert type(rows) is list and [type(r) for r in rows] == [case.model] * len(case.elements)
    assert all(r == rows[0] and (i == 0 or r is not rows[0]) for i, r in enumerate(rows))
    server.reply(PREFIX + case.path, " [ ]\n")
    again = case.call(client)
    assert again == [] and type(again) is list
    assert [(r.path, list(r.query)) for r in server.requests[1:]] == [(PREFIX + case.path, case.pairs)]


@dataclass
class Methods:
    namespace: Any             # the namespace class
    methods: list              # the methods of the domain's request table (repeats allowed)
    ordered: bool = False      # whether the table lists them in the class's order


def every_method_is_in_the_request_table(case):
    """The request table covers exactly the namespace's public methods."""
    cases = case if isinstance(case, list) else [case]
    for one in cases:
        public = [n for n in vars(one.namespace) if not n.startswith("_")]
        assert set(one.methods) == set(public), one.namespace.__name__
        assert not one.ordered or list(dict.fromkeys(one.methods)) == public, one.namespace.__name__


# ---- replies ------------------------------------------------------------------------------------

@dataclass
class Reply:
    call: Callable
    path: str                  # endpoint path below PREFIX
    forms: list                # element forms (JSON values or texts) that all decode alike
    model: Any                 # the class they decode into
    expected: dict | None      # the model's to_dict() (None: not written out)
    attributes: dict | None = None   # attribute values to read back (default: `expected`)
    broken: list = field(default_factory=list)   # element forms each refused on its own
    repr_start: str = ""
    repr_end: str = ""
    encode: Callable = json.dumps   # writes one element's JSON text


def reply_decodes_into_models(server, client, case):
    """Every form of the element decodes into an equal model with the expected values, which
    its constructor rebuilds; each broken form fails the reply naming the endpoint."""
    server.reply(PREFIX + case.path, array_of(case.forms, case.encode))
    result = case.call(client)
    assert [type(r) for r in result] == [case.model] * len(case.forms)
    model = result[0]
    assert all(r == model for r in result)
    assert case.expected is None or assert_same_values(model.to_dict(), case.expected) is None
    attributes = (case.expected or {}) if case.attributes is None else case.attributes
    for attr, value in attributes.items():
        got = getattr(model, attr)
        assert type(got) is type(value) and got == value, attr
    assert case.model(**model.__getnewargs_ex__()[1]) == model
    text = repr(model)
    assert text.startswith(case.repr_start) and text.endswith(case.repr_end), text
    for broken in case.broken:
        server.reply(PREFIX + case.path, array_of([broken], case.encode))
        with pytest.raises(QuarnDecodeError) as info:
            case.call(client)
        assert info.value.endpoint == case.path, broken


@dataclass
class Refused:
    call: Callable
    path: str                  # endpoint path below PREFIX
    body: Any                  # the reply: good elements around one refused


def refused_element_fails_the_whole_reply(server, client, case):
    """One refused element fails the whole reply with a decode error naming the endpoint."""
    server.reply(PREFIX + case.path, text_of(case.body))
    with pytest.raises(QuarnDecodeError) as info:
        case.call(client)
    assert info.value.endpoint == case.path and info.value.status == 200
    assert str(info.value).startswith(DECODE_FAILURE.format(path=case.path)), str(info.value)


# ---- arguments ----------------------------------------------------------------------------------

@dataclass
class Refusal:
    call: Callable
    message: str


def argument_refusal(server, client, case):
    """A refused value raises QuarnValidationError with its text, before any request."""
    with pytest.raises(QuarnValidationError) as info:
        case.call(client)
    assert str(info.value) == case.message
    assert (info.value.category, info.value.endpoint, info.value.status, info.value.body) == (
        "validation", None, None, None)
    assert server.requests == []


@dataclass
class Binding:
    call: Callable
    error: type = TypeError
    note: str | None = None    # the parameter named in the exception's note
    message: str | None = None # the exception's text, where the table writes it out



# The case builders of the common table shapes, for a namespace (dotted, as Call takes it).

def request_case(namespace):
    """Rows (method, args, kwargs, path, pairs) -> Request."""
    return lambda method, args, kwargs, path, pairs: Request(call(namespace, method, *args, **kwargs), path, pairs)


def refusal_case(namespace):
    """Rows (method, args, kwargs, message) -> Refusal."""
    return lambda method, args, kwargs, message: Refusal(call(namespace, method, *args, **kwargs), message)


def binding_case(namespace):
    """Rows (method, args, kwargs, error) -> Binding."""
    return lambda method, args, kwargs, error: Binding(call(namespace, method, *args, **kwargs), error)

def binding_refusal(server, client, case):
    """A wrong type, a missing or an unknown argument is refused by the binding layer (never as
    a validation error), naming the parameter where the table says, before any request."""
    with pytest.raises(case.error) as info:
        case.call(client)
    assert not isinstance(info.value, QuarnValidationError)
    assert case.note is None or getattr(info.value, "__notes__", None) == [f"while processing '{case.note}'"]
    assert case.message is None or str(info.value) == case.message
    assert server.requests == []


# ---- query authentication -----------------------------------------------------------------------

@dataclass
class Authentication:
    refused: list              # (auth_name, call) whose written pairs hold the name
    sent: list                 # (auth_name, call, path, pairs with the credential last)


def query_authentication_collides_only_with_pairs_written(server, case):
    """A query credential named like a pair the call writes is refused before sending (any case
    of the name); a pair left out does not collide and the credential goes last."""
    def client_named(name):
        return quarn.QuarnClient(base_url=server.base_url, token="secret", auth_mode="custom_query",
                                 auth_name=name)

    for name, made in case.refused:
        with pytest.raises(QuarnConfigError) as info:
            made(client_named(name))
        assert str(info.value) == COLLISION
        assert info.value.endpoint is None
        assert server.requests == [], (name, made)
    for name, made, path, pairs in case.sent:
        server.reply(PREFIX + path, [])
        assert made(client_named(name)) == []
        assert (server.last().path, list(server.last().query)) == (PREFIX + path, pairs)


# ---- module and namespace class -----------------------------------------------------------------

@dataclass
class Module:
    module: Any                # quarn._native.<domain>
    all: list                  # its __all__
    namespace: str             # the namespace class's name
    attribute: str             # the client attribute (dotted for sub-namespaces)
    doc: str                   # the namespace class's docstring
    signatures: dict           # method: text signature, in the class's order
    docs: dict = field(default_factory=dict)             # method: docstring
    model_signatures: dict = field(default_factory=dict)  # model: text signature
    facade: str | None = None  # the facade module, default "quarn." + attribute
    dotted: str | None = None  # the module's name, default "quarn._native." + attribute
    client_doc: bool = True    # whether the client attribute documents itself ("The `x` endpoints, ...")


def module_holds_the_models_then_the_namespace(case):
    """The module lists its models then the namespace class, all its own, and the facade
    re-exports them."""
    import importlib
    import sys

    module, dotted = case.module, case.dotted or "quarn._native." + case.attribute
    assert sys.modules[dotted] is module
    assert list(module.__all__) == case.all
    facade = importlib.import_module(case.facade or "quarn." + case.attribute)
    assert list(facade.__all__) == list(module.__all__)
    for name in module.__all__:
        assert getattr(module, name).__module__ == dotted, name
        assert getattr(facade, name) is getattr(module, name), name
    for name, signature in case.model_signatures.items():
        assert getattr(module, name).__text_signature__ == signature, name


def namespace_class(client, case):
    """The namespace class has the documented docstring, methods, signatures and method
    docstrings, hands out a new closed instance at each access and cannot be made or
    subclassed."""
    ns_cls = getattr(case.module, case.namespace)
    assert ns_cls.__doc__ == case.doc
    assert ns_cls.__text_signature__ is None
    assert [n for n in vars(ns_cls) if not n.startswith("__")] == list(case.signatures)
    for name, signature in case.signatures.items():
        assert getattr(ns_cls, name).__text_signature__ == signature, name
    for name, doc in case.docs.items():
        assert getattr(ns_cls, name).__doc__ == doc, name

    owner, _, last = case.attribute.rpartition(".")
    holder = on(owner, lambda o: o)(client) if owner else client
    first, second = getattr(holder, last), getattr(holder, last)
    assert not case.client_doc or getattr(type(holder), last).__doc__ == (
        f"The `{last}` endpoints, reached as `client.{last}`.")
    assert type(first) is ns_cls and first is not second and first != second
    with pytest.raises(TypeError):
        ns_cls()
    with pytest.raises(TypeError):
        type("Sub", (ns_cls,), {})
    with pytest.raises(AttributeError):
        first.extra = 1
