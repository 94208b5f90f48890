"""What the running quarn package offers, found by walking it (never from a list).

Shared by the page generator (docs/gen_pages.py) and the coverage check (docs/check_site.py):
the namespaces reachable from a QuarnClient's attributes, their methods, and the model classes
of the public submodules. Everything is named by its public path (``quarn.quote.Quote``), which
is also the anchor the reference gives it.
"""

from __future__ import annotations

import importlib
import inspect
import pkgutil
from dataclasses import dataclass, field

import quarn


@dataclass
class Namespace:
    attr: str  # as reached from a client: "quote", "statements.balance"
    cls: type
    module: str  # the public module that exports the class: "quarn.quote"
    methods: list[str] = field(default_factory=list)
    children: list[str] = field(default_factory=list)  # attrs of the sub-namespaces

    @property
    def path(self) -> str:
        return f"{self.module}.{self.cls.__name__}"


@dataclass
class Api:
    namespaces: dict[str, Namespace]  # by attr, in the order they are reached
    top: list[str]  # attrs of the client's own namespaces
    models: dict[str, list[type]]  # public module -> model classes, in the module's order
    modules: list[str]  # every public submodule

    def method_count(self) -> int:
        return sum(len(ns.methods) for ns in self.namespaces.values())

    def model_count(self) -> int:
        return sum(len(v) for v in self.models.values())

    def anchors(self) -> list[str]:
        """Every anchor the reference must have: namespaces, methods and model classes."""
        out = []
        for ns in self.namespaces.values():
            out.append(ns.path)
            out += [f"{ns.path}.{m}" for m in ns.methods]
        for module, classes in self.models.items():
            out += [f"{module}.{c.__name__}" for c in classes]
        return out


def _public_modules() -> list[str]:
    names = [m.name for m in pkgutil.walk_packages(quarn.__path__, "quarn.")]
    return sorted(n for n in names if not any(part.startswith("_") for part in n.split(".")))


def _is_namespace(value: object) -> bool:
    return type(value).__name__.endswith("Namespace") and type(value).__module__.startswith("quarn.")


def discover() -> Api:
    modules = _public_modules()
    # Which public module exports each class (its own submodule, never a parent's re-export).
    exporter: dict[type, str] = {}
    models: dict[str, list[type]] = {}
    for name in modules:
        mod = importlib.import_module(name)
        for export in getattr(mod, "__all__", []):
            obj = getattr(mod, export)
            if not inspect.isclass(obj):
                continue
            if obj.__module__ == "quarn._native." + name.removeprefix("quarn."):
                exporter[obj] = name
                if callable(getattr(obj, "to_dict", None)):
                    models.setdefault(name, []).append(obj)

    # A client that makes no request: the walk reads attributes only.
    client = quarn.QuarnClient(base_url="http://127.0.0.1:9", auth_mode="none")
    namespaces: dict[str, Namespace] = {}

    def walk(obj: object, attr: str) -> None:
        cls = type(obj)
        ns = Namespace(attr, cls, exporter[cls])
        namespaces[attr] = ns
        for name in cls.__dict__:
            if name.startswith("_"):
                continue
            value = getattr(obj, name)
            if _is_namespace(value):
                ns.children.append(f"{attr}.{name}")
                walk(value, f"{attr}.{name}")
            elif callable(value):
                ns.methods.append(name)

    top = [n for n in quarn.QuarnClient.__dict__ if not n.startswith("_") and _is_namespace(getattr(client, n))]
    for name in top:
        walk(getattr(client, name), name)
    return Api(namespaces, top, models, modules)
