"""The module quarn._native: version, names, the submodule tree and sys.modules."""

import os
import subprocess
import sys
import types

import quarn._native as native

ROOT_NAMES = ["QuarnClient", "BinaryPayload", "errors", "set_reveal_secret_urls", "reveal_secret_urls"]


def submodules(module):
    return [getattr(module, n) for n in module.__all__ if isinstance(getattr(module, n), types.ModuleType)]


def walk(module, dotted):
    yield dotted, module
    for child in submodules(module):
        yield from walk(child, dotted + "." + child.__name__)


def test_root():
    assert native.__version__ == "1.0.0"
    assert native.__name__ == "quarn._native"
    assert native.__all__[:5] == ROOT_NAMES
    assert "__version__" not in native.__all__
    domains = native.__all__[5:]
    assert domains == sorted(domains) and "quote" in domains
    assert native.__doc__ == ""


def test_tree_is_in_sys_modules_under_dotted_names():
    for dotted, module in walk(native, "quarn._native"):
        assert sys.modules[dotted] is module
        if module is not native:
            assert module.__name__ == dotted.rsplit(".", 1)[1]
        for name in module.__all__:
            obj = getattr(module, name)
            if isinstance(obj, type) and module is not native.errors:
                assert obj.__module__ == dotted
                assert obj.__name__ == name


def test_class_order_within_modules():
    for dotted, module in walk(native, "quarn._native"):
        if module in (native, native.errors):
            continue
        classes = [n for n in module.__all__ if isinstance(getattr(module, n), type)]
        models = [n for n in classes if not n.endswith("Namespace")]
        spaces = [n for n in classes if n.endswith("Namespace")]
        assert len(spaces) <= 1
        children = [n for n in module.__all__ if isinstance(getattr(module, n), types.ModuleType)]
        assert children == sorted(children)
        if children:  # a parent holds its namespace class first, then its children
            assert module.__all__ == spaces + models + children
        else:
            assert module.__all__ == sorted(models) + spaces


def test_quote_module():
    from quarn._native import quote

    assert quote.__all__ == ["AftermarketQuote", "AftermarketTrade", "Quote", "QuoteShort", "StockPriceChange",
                             "QuoteNamespace"]
    assert sys.modules["quarn._native.quote"] is quote is native.quote


def _fresh(code):
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return out.stdout.strip()


def test_import_starts_no_thread():
    code = (
        "import os, threading\n"
        "before = len(os.listdir('/proc/self/task'))\n"
        "import quarn._native, quarn\n"
        "c = quarn.QuarnClient(base_url='http://127.0.0.1:1', token='t')\n"
        "ns = c.quote\n"
        "print(before, len(os.listdir('/proc/self/task')), threading.active_count())\n"
    )
    before, after, py_threads = _fresh(code).split()
    assert before == after and py_threads == "1"


def test_second_import_builds_new_modules_with_the_same_classes():
    code = (
        "import sys, importlib\n"
        "import quarn._native as a\n"
        "old_quote, old_cls, old_err = a.quote, a.quote.QuoteShort, a.errors.QuarnError\n"
        "for k in [k for k in sys.modules if k.startswith('quarn._native')]: del sys.modules[k]\n"
        "b = importlib.import_module('quarn._native')\n"
        "print(b is not a, b.quote is not old_quote, b.quote.QuoteShort is old_cls,\n"
        "      b.errors.QuarnError is old_err, sys.modules['quarn._native.quote'] is b.quote)\n"
    )
    assert _fresh(code) == "True True True True True"
