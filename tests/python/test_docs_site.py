"""The site's coverage check (docs/check_site.py coverage, which scripts/docs.sh runs on the built
site): it passes a site with an anchor for every namespace, method and model class of the running
package, and fails, naming it, on a site without one of them, with a method whose return type
does not link to its model, or with a model page that names a type as the stubs spell it. And the
docs build's extension that gives the model pages a user's type names (docs/user_type_names.py),
applied to the stubs as the build loads them.

The site here is a small one written by the test, laid out as the generator lays out the
reference (a heading per object with its anchor, a method's signature after its heading): the
check reads only those. Building the real site takes a minute or more; the check itself needs
nothing of the generator."""

from __future__ import annotations

import importlib.util
import re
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


def attribute(anchor, name, annotation):
    """A model attribute's heading as the generator writes it: the annotation's text."""
    return (f'<h3 id="{anchor}.{name}" class="doc doc-heading"><code class="highlight language-python">'
            f'<span class="n">{name}</span><span class="p">:</span> {annotation}</code>'
            f'<a href="#{anchor}.{name}" class="headerlink" title="Permanent link">&para;</a></h3>\n')


def write_site(root: Path, omit=(), unlinked=(), stub_named=()):
    """The reference of the running package: a page per namespace (its methods, each with a
    signature whose return type links to a model, the parameters' stub names as hover titles)
    and a page per module of models (each with an attribute); the anchors in `omit` left out,
    the methods in `unlinked` returning a model named without its link, the models in
    `stub_named` with their attribute's type as the stubs spell it."""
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
        out = []
        for c in classes:
            anchor = f"{module}.{c.__name__}"
            out.append(heading(2, anchor, c.__name__, omit))
            out.append(attribute(anchor, "symbol", '<span class="n">builtins</span><span class="o">.</span>'
                                 '<span class="n">str</span>' if anchor in stub_named else
                                 '<span class="n" title="builtins.str">str</span>'))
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
    (dict(stub_named={MODEL}),
     "types named as the stubs spell them on a model page: reference/models/quote.html: 1, such as builtins.str"),
], ids=["method", "model", "namespace", "unlinked return", "stub type name"])
def test_a_site_without_an_anchor_fails_naming_it(tmp_path, site, named):
    code, out = check(write_site(tmp_path, **site))
    assert code == 1, out
    assert [line.strip() for line in out.splitlines() if line.startswith("  ")] == [named]


def test_model_pages_are_given_a_users_type_names():
    # The stubs as the docs build loads them (mkdocs.yml: the package's path, no inspection, the
    # extension): every model's attributes and methods are typed as a user writes them.
    griffe = pytest.importorskip("griffe", reason="the docs build's loader (docs/requirements.txt)")
    import quarn

    extension = "docs/user_type_names.py"
    assert f"extensions: [{extension}]" in (DOCS.parent / "mkdocs.yml").read_text()
    package = griffe.load("quarn", search_paths=[str(Path(quarn.__file__).parents[1])], allow_inspection=False,
                          extensions=griffe.load_extensions(str(DOCS.parent / extension)), resolve_aliases=False)
    listing = package["_native.commodities.CommodityListing"]
    assert (str(listing["symbol"].annotation), str(listing["exchange"].annotation), str(listing["to_dict"].returns)) == \
        ("str", "Optional[str]", "dict[str, Any]")
    seen, stub_spelled = 0, []
    for module, classes in API.models.items():
        for cls in classes:
            model = package[f"_native.{module.removeprefix('quarn.')}.{cls.__name__}"]
            for member in model.members.values():
                types = [member.annotation] if member.is_attribute else \
                    [member.returns] + [p.annotation for p in member.parameters]
                for text in map(str, filter(None, types)):
                    seen += 1
                    if re.search(r"\b(builtins|typing)\.", text):
                        stub_spelled.append(f"{model.path}.{member.name}: {text}")
    assert seen > 2000 and not stub_spelled, stub_spelled[:5]
