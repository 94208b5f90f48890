"""One body over every registered model class and every namespace method, so that a record or
endpoint added by any domain is held to the shared conventions without a test of its own:
models take keyword-only constructor arguments, read back through attributes, to_dict, repr
and __match_args__ alike, compare field by field, pickle and copy to equal objects and refuse
hashing; methods carry the text signature and docstring of their stubs."""

import ast
import copy
import pathlib
import pickle

import pytest

import kinds
from kinds import FIELD_KINDS, OTHER, build, kwargs_for, visible_fields

MODELS = kinds.model_classes()
STUBS = pathlib.Path(__file__).resolve().parents[2] / "python" / "quarn"


def model_id(cls):
    return f"{cls.__module__}.{cls.__qualname__}"


def expected_attr(value):
    """What an attribute given `value` in the constructor reads back as, in to_dict form."""
    if hasattr(value, "to_dict"):
        return value.to_dict()
    if isinstance(value, list):
        return [expected_attr(v) for v in value]
    return value


def test_the_sweep_sees_every_domain():
    modules = {cls.__module__ for cls in MODELS}
    assert {"quarn._native.quote", "quarn._native.company", "quarn._native._testing"} <= modules
    # The fixture covers every field kind, so the sweep meets each at least once.
    seen = {kind for cls in MODELS for _, kind, *_ in FIELD_KINDS(cls)}
    assert seen >= set(kinds.VALUES) | {"Nested"}


@pytest.mark.parametrize("cls", MODELS, ids=model_id)
def test_model_conventions(cls):
    fields = FIELD_KINDS(cls)
    names = [f[0] for f in fields]
    visible = visible_fields(cls)
    kw = kwargs_for(cls)
    obj = cls(**kw)

    # Constructor: every field a required keyword-only argument.
    assert cls.__text_signature__ == "(*, " + ", ".join(names) + ")"
    with pytest.raises(TypeError, match=r"takes 0 positional arguments"):
        cls(*kw.values())
    with pytest.raises(TypeError, match=rf"missing 1 required keyword-only argument: '{names[-1]}'"):
        cls(**{k: v for k, v in kw.items() if k != names[-1]})

    # Attributes, to_dict and __match_args__ agree, in declaration order.
    assert cls.__match_args__ == tuple(visible)
    d = obj.to_dict()
    assert list(d) == visible
    for name, kind, shape, nested, hidden in fields:
        if hidden:
            assert not hasattr(obj, name)
            continue
        attr = getattr(obj, name)
        assert expected_attr(attr) == d[name], name
        if kind not in ("RawJson", "JsonObject"):
            assert expected_attr(attr) == expected_attr(kw[name]), name
    # repr: "Name(field=value, ...)" over every field, hidden ones redacted.
    parts = [f"{n}={getattr(obj, n)!r}" if n in visible else f"{n}=[REDACTED URL]" for n in names]
    assert repr(obj) == f"{cls.__name__}(" + ", ".join(parts) + ")"

    # Equality field by field: each field on its own makes a difference.
    assert obj == cls(**kw) and not obj != cls(**kw)
    assert obj != object() and (obj == 1) is False
    for name, kind, shape, nested, hidden in fields:
        other = build(nested, **{names_of(nested)[0]: different(nested)}) if kind == "Nested" else OTHER[kind]
        changed = cls(**{**kw, name: [other] if shape == "list" else other})
        assert changed != obj, name

    # Pickling and copying rebuild equal objects; hashing is refused.
    for clone in (pickle.loads(pickle.dumps(obj)), copy.copy(obj), copy.deepcopy(obj)):
        assert type(clone) is cls and clone == obj and repr(clone) == repr(obj)
    assert cls.__hash__ is None
    with pytest.raises(TypeError):
        hash(obj)


def names_of(cls):
    return [f[0] for f in FIELD_KINDS(cls)]


def different(cls):
    """A value for the first field of `cls` that differs from kinds.VALUES."""
    name, kind, shape, nested, _ = FIELD_KINDS(cls)[0]
    value = build(nested, **{names_of(nested)[0]: different(nested)}) if kind == "Nested" else OTHER[kind]
    return [value] if shape == "list" else value


# ---- namespace methods against their stubs ------------------------------------------------------

def stub_classes():
    """Every class of the committed stubs under _native: {(module, class): ast.ClassDef}."""
    out = {}
    for path in sorted((STUBS / "_native").rglob("*.pyi")):
        rel = path.relative_to(STUBS).with_suffix("")
        parts = ["quarn", *rel.parts]
        if parts[-1] == "__init__":
            parts.pop()
        module = ".".join(parts)
        for node in ast.parse(path.read_text()).body:
            if isinstance(node, ast.ClassDef):
                out[(module, node.name)] = node
    return out


def stub_signature(fn):
    """The text signature a stub function declares, in the runtime's notation."""
    a = fn.args
    parts = ["$self"] + [p.arg for p in a.args[1:]]
    if a.kwonlyargs:
        parts.append("*")
        for p, default in zip(a.kwonlyargs, a.kw_defaults):
            parts.append(p.arg + ("=" + ast.unparse(default) if default is not None else ""))
    return "(" + ", ".join(parts) + ")"


STUB_CLASSES = stub_classes()
METHODS = [
    (cls, name)
    for cls in kinds.namespace_classes()
    if not cls.__module__.split(".")[2].startswith("_")  # the private fixture has no stubs
    for name in sorted(vars(cls))
    if not name.startswith("_") and callable(getattr(cls, name))
]


def test_every_public_namespace_is_swept():
    swept = {cls.__name__ for cls, _ in METHODS}
    assert {"QuoteNamespace", "CompanyNamespace"} <= swept


@pytest.mark.parametrize("cls, name", METHODS, ids=lambda x: x if isinstance(x, str) else x.__name__)
def test_method_signature_and_docstring_match_the_stub(cls, name):
    method = getattr(cls, name)
    stub_cls = STUB_CLASSES[(cls.__module__, cls.__name__)]
    stub = {n.name: n for n in stub_cls.body if isinstance(n, ast.FunctionDef)}[name]
    assert method.__text_signature__ == stub_signature(stub)
    assert method.__doc__ and method.__doc__.strip() == method.__doc__
    assert ast.get_docstring(stub, clean=False) == method.__doc__
