"""The site's coverage check (docs/check_site.py coverage, which scripts/docs.sh runs on the built
site): it passes a site with an anchor for every namespace, method and model class of the running
package, and fails, naming it, on a site without one of them or with a method whose return type
does not link to its model.

The site here is a small one written by the test, laid out as the generator lays out the
reference (a heading per object with its anchor, a method's signature after its heading): the
check reads only those. Building the real site takes a minute or more; the check itself needs
nothing of the generator."""

from __future__ import annotations

import importlib.util
import subprocess
import sys
from pathlib import Path

import pytest

import kinds

DOCS = Path(__file__).resolve().parents[2] / "docs"
CHECKER = DOCS / "check_site.py"


def _api():
    spec = importlib.util.spec_from_file_location("_docs_quarn_api", DOCS / "quarn_api.py")
    module = sys.modules[spec.name] = importlib.util.module_from_spec(spec)  # its dataclasses look it up
    spec.loader.exec_module(module)
    return module.discover()


API = _api()
METHOD = "quarn.quote.QuoteNamespace.short"  # a method whose namespace keeps its anchor
MODEL = "quarn.quote.QuoteShort"


def heading(level, anchor, name, omit):
    ident = "" if anchor in omit else f' id="{anchor}"'
    return (f'<h{level}{ident} class="doc doc-heading"><span class="doc doc-object-name">{name}</span>'
            f'<a href="#{anchor}" class="headerlink">&para;</a></h{level}>\n')


def write_site(root: Path, omit=(), unlinked=()):
    """The reference of the running package: a page per namespace (its methods, each with a
    signature whose return type links to a model) and a page per module of models; the anchors
    in `omit` left out, the methods in `unlinked` returning a model named without its link."""
    model = '<a class="autorefs autorefs-internal" title="QuoteShort" href="../models/quote.html#{0}">QuoteShort</a>'
    for ns in API.namespaces.values():
        out = [heading(2, ns.path, ns.cls.__name__, omit)]
        for name in ns.methods:
            anchor = f"{ns.path}.{name}"
            returned = "QuoteShort" if anchor in unlinked else model.format(MODEL)
            out.append(heading(3, anchor, name, omit))
            out.append(f'<div class="doc-signature highlight"><pre><span></span><code>{name}(symbol: '
                       f'<span title="builtins.str">str</span>) -&gt; list[{returned}]\n</code></pre></div>\n')
        page = root / "reference" / "namespaces" / f"{ns.attr.replace('.', '-')}.html"
        page.parent.mkdir(parents=True, exist_ok=True)
        page.write_text("<html><body><article>\n" + "".join(out) + "</article></body></html>\n")
    for module, classes in API.models.items():
        out = [heading(2, f"{module}.{c.__name__}", c.__name__, omit) for c in classes]
        page = root / "reference" / "models" / f"{module.removeprefix('quarn.')}.html"
        page.parent.mkdir(parents=True, exist_ok=True)
        page.write_text("<html><body><article>\n" + "".join(out) + "</article></body></html>\n")
    return root


def check(site):
    run = subprocess.run([sys.executable, str(CHECKER), "coverage", str(site)], capture_output=True, text=True)
    assert run.stderr == ""
    return run.returncode, run.stdout


def test_the_fixture_site_holds_every_public_method():
    # The site is written from what the check itself discovers: that must be the whole package.
    public = {(cls.__name__, name) for cls in kinds.namespace_classes() if not cls.__module__.split(".")[2].startswith("_")
              for name in vars(cls) if not name.startswith("_") and callable(getattr(cls, name))}
    assert {(ns.cls.__name__, m) for ns in API.namespaces.values() for m in ns.methods} == public
    assert METHOD in API.anchors() and MODEL in API.anchors()


def test_a_complete_site_passes(tmp_path):
    code, out = check(write_site(tmp_path))
    total = len(API.anchors())
    assert code == 0, out
    assert f"{total} of {total} anchors found" in out and "missing" not in out


@pytest.mark.parametrize("site, named", [
    (dict(omit={METHOD}), f"missing anchor: {METHOD}"),
    (dict(omit={MODEL}), f"missing anchor: {MODEL}"),
    (dict(omit={METHOD.rsplit(".", 1)[0]}), f"missing anchor: {METHOD.rsplit('.', 1)[0]}"),
    (dict(unlinked={METHOD}), f"return type not linked to its model: {METHOD}"),
], ids=["method", "model", "namespace", "unlinked return"])
def test_a_site_without_an_anchor_fails_naming_it(tmp_path, site, named):
    code, out = check(write_site(tmp_path, **site))
    assert code == 1, out
    assert [line.strip() for line in out.splitlines() if line.startswith("  ")] == [named]
