"""Generates the reference pages, the constructor's keyword table and the benchmark page.

Run by mkdocs-gen-files during `mkdocs build` (scripts/docs.sh). What exists is found by walking
the running package (docs/quarn_api.py); what each object says (signature, docstring, types) is
rendered by mkdocstrings from the package's stubs. Nothing here lists a namespace, a method or a
model by hand.
"""

from __future__ import annotations

import json
import re
import sys
from pathlib import Path

import mkdocs_gen_files

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(HERE))

import quarn  # noqa: E402
from quarn_api import discover  # noqa: E402

api = discover()
nav = mkdocs_gen_files.Nav()


def first_line(doc: str | None) -> str:
    return (doc or "").strip().splitlines()[0] if doc else ""


def write(path: str, text: str) -> None:
    with mkdocs_gen_files.open(path, "w") as f:
        f.write(text)


def directive(path: str, heading_level: int = 2, **options: object) -> str:
    lines = [f"::: {path}", "    options:", f"      heading_level: {heading_level}"]
    for key, value in options.items():
        lines.append(f"      {key}: {json.dumps(value)}")
    return "\n".join(lines) + "\n\n"


# ---- namespaces: one page per namespace of the client, its sub-namespaces on the same page ----

def namespace_page(attr: str) -> str:
    ns = api.namespaces[attr]
    out = [f"# `client.{attr}`\n\n",
           f"Reached as `client.{attr}`; class `{ns.path}`, {len(ns.methods)} methods"]
    subs = [c for c in api.namespaces if c.startswith(attr + ".")]
    if subs:
        out.append(f", and {len(subs)} sub-namespaces with "
                   f"{sum(len(api.namespaces[s].methods) for s in subs)} more")
    out.append(". Return types link to their models.\n\n")
    out.append(directive(ns.path))
    for sub in subs:
        out.append(f"## `client.{sub}` {{ #client.{sub} }}\n\n")
        out.append(directive(api.namespaces[sub].path, heading_level=3))
    return "".join(out)


rows = []
for attr in api.top:
    ns = api.namespaces[attr]
    write(f"reference/namespaces/{attr}.md", namespace_page(attr))
    nav["Namespaces", f"client.{attr}"] = f"namespaces/{attr}.md"
    total = len(ns.methods) + sum(len(api.namespaces[c].methods) for c in api.namespaces if c.startswith(attr + "."))
    rows.append(f"| [`client.{attr}`](namespaces/{attr}.md) | {total} | {first_line(ns.cls.__doc__)} |")

# ---- models: one page per public submodule that defines models ----

model_rows = []
for module, classes in api.models.items():
    rel = module.removeprefix("quarn.").replace(".", "/")
    text = [f"# `{module}` models\n\n",
            f"The {len(classes)} model classes of `{module}`: each attribute with its type, "
            "in the order `__match_args__` lists them. See "
            f"[Models]({'../' * (rel.count('/') + 2)}guide/models.md) for what every model shares.\n\n"]
    for cls in classes:
        text.append(directive(f"{module}.{cls.__name__}", separate_signature=False, merge_init_into_class=True))
    write(f"reference/models/{rel}.md", "".join(text))
    nav["Models", module] = f"models/{rel}.md"
    model_rows.append(f"| [`{module}`](models/{rel}.md) | {len(classes)} |")

# ---- the client, BinaryPayload, exceptions, module functions ----

write("reference/client.md", "# `QuarnClient`\n\n" + directive("quarn.QuarnClient"))
write("reference/binary.md", "# `BinaryPayload`\n\n" + directive("quarn.BinaryPayload"))
errors = [n for n in quarn.__all__ if isinstance(getattr(quarn, n), type) and issubclass(getattr(quarn, n), BaseException)]
write("reference/exceptions.md",
      "# Exceptions\n\nEvery error quarn raises is one of these classes, all from `quarn` "
      "(and `quarn.errors`). See [Errors](../guide/errors.md) for when each is raised.\n\n"
      + "".join(directive(f"quarn.{n}") for n in errors))
functions = [n for n in quarn.__all__ if callable(getattr(quarn, n)) and not isinstance(getattr(quarn, n), type)]
write("reference/functions.md",
      "# Module functions and constants\n\n"
      + "".join(directive(f"quarn.{n}") for n in functions)
      + directive("quarn.__version__", show_if_no_docstring=True)
      + f"`quarn.__version__` of the package this site was built from: `{quarn.__version__}`.\n")

write("reference/index.md", f"""# Reference

Generated from the package itself: its stubs give each signature, type and docstring, and the
running module gives what exists. This build documents quarn {quarn.__version__}:
{len(api.top)} namespaces of the client ({len(api.namespaces)} with the sub-namespaces),
{api.method_count()} methods and {api.model_count()} model classes.

- [`QuarnClient`](client.md), the class every program starts from
- [`BinaryPayload`](binary.md), the reply of binary endpoints
- [Exceptions](exceptions.md)
- [Module functions and constants](functions.md)

## Namespaces

| namespace | methods | |
|---|---|---|
{chr(10).join(rows)}

## Models

| module | model classes |
|---|---|
{chr(10).join(model_rows)}
""")

summary = ["* [Overview](index.md)", "* [QuarnClient](client.md)", "* [BinaryPayload](binary.md)",
           "* [Exceptions](exceptions.md)", "* [Module functions](functions.md)"]
with mkdocs_gen_files.open("reference/SUMMARY.md", "w") as f:
    f.write("\n".join(summary) + "\n")
    f.writelines(nav.build_literate_nav())


# ---- the constructor's keywords: a table from the signature, the stub, the core's defaults and
# ---- the constructor's own refusals, each probed here against the running package ----

def stub_annotations() -> dict[str, str]:
    """Each constructor keyword's annotation, as the stub writes it (without the module prefixes)."""
    stub = Path(quarn.__file__).parent / "_native" / "__init__.pyi"
    text = stub.read_text()
    body = text[text.index("    def __new__(", text.index("class QuarnClient")):]
    body = body[:body.index(") -> QuarnClient")]
    out = {}
    for m in re.finditer(r"^        (\w+): (.+?)(?: = .+)?,$", body, re.M):
        out[m.group(1)] = re.sub(r"\b(builtins|typing)\.", "", m.group(2))
    return out


def core_defaults() -> dict[str, str]:
    """What the client uses when a keyword is left out: the core builder's own initialisers."""
    header = (ROOT / "core/src/client.h").read_text()
    config = (ROOT / "core/src/config.cpp").read_text()
    out = {}
    base = re.search(r'kDefaultBaseUrl = "([^"]+)"', config)
    if base:
        out["base_url"] = f'`"{base.group(1)}"`'
    for name in ("path_prefix",):
        m = re.search(rf'std::string {name} = "([^"]*)";', header)
        if m:
            out[name] = f'`"{m.group(1)}"`'
    for name in ("timeout", "connect_timeout"):
        m = re.search(rf"nanoseconds {name} = std::chrono::seconds\((\d+)\);", header)
        if m:
            out[name] = f"{m.group(1)} s"
    m = re.search(r"uint64_t max_response_body_bytes = (\d+);", header)
    if m:
        n = int(m.group(1))
        out["max_response_body_bytes"] = f"{n:,} ({n // 2**20} MiB)"
    for name in ("danger_allow_insecure_authentication", "follow_redirects"):
        m = re.search(rf"bool {name} = (true|false);", header)
        if m:
            out[name] = "`True`" if m.group(1) == "true" else "`False`"
    return out


LOOPBACK = "http://127.0.0.1:9"
# Per keyword: what leaving it out means where the core builder has no field of it, and one
# bad value (with the other keywords it needs), whose refusal is read from the constructor.
PROBES = {
    "token": ("`QUARN_API_KEY`, else no credential", dict(token="")),
    "base_url": (None, dict(base_url="ftp://example.com")),
    "path_prefix": (None, dict(path_prefix="v3/../admin")),
    "auth_mode": ("chosen from the credential", dict(auth_mode="Bearer")),
    "auth_name": ("absent", dict(auth_mode="custom_header", auth_name="X Key")),
    "auth_prefix": ("absent", dict(auth_mode="custom_header", auth_name="X-Key", auth_prefix="Token\n")),
    "headers": ("no default headers", dict(headers={"User-Agent": "mine"})),
    "timeout": (None, dict(timeout=0)),
    "connect_timeout": (None, dict(connect_timeout=float("inf"))),
    "max_response_body_bytes": (None, dict(max_response_body_bytes=-1)),
    "danger_allow_insecure_authentication": (None, dict(danger_allow_insecure_authentication=None)),
    "follow_redirects": (None, dict(follow_redirects="yes")),
}


def probe(kwargs: dict) -> str:
    args = {"base_url": LOOPBACK, "token": "demo-key", **kwargs}
    try:
        quarn.QuarnClient(**args)
    except Exception as e:  # noqa: BLE001 - the refusal is what the table shows
        return f"`{type(e).__name__}`: {e}"
    raise SystemExit(f"gen_pages: QuarnClient({args!r}) was expected to fail")


def keyword_table() -> str:
    import inspect

    params = inspect.signature(quarn.QuarnClient).parameters
    annotations = stub_annotations()
    defaults = core_defaults()
    missing = set(params) ^ set(PROBES)
    if missing:
        raise SystemExit(f"gen_pages: constructor keywords without a table row: {sorted(missing)}")
    lines = ["| keyword | type (from the stub) | left out |", "|---|---|---|"]
    refusals = ["| a bad value | what the constructor raises |", "|---|---|"]
    for name, param in params.items():
        omitted, bad = PROBES[name]
        omitted = omitted or defaults.get(name)
        if omitted is None:
            raise SystemExit(f"gen_pages: no default found for {name}")
        lines.append(f"| `{name}` | `{annotations[name].replace('|', chr(92) + '|')}` | {omitted} |")
        value = ", ".join(f"{k}={repr(v)}" for k, v in bad.items()).replace("|", "\\|")
        refusals.append(f"| `{value}` | {probe(bad).replace('|', chr(92) + '|')} |")
    lines += ["", "Each keyword's refusal, as this build's constructor words it (the other keywords "
              f"being `base_url={LOOPBACK!r}, token='demo-key'`):", ""] + refusals
    return "\n".join(lines)


with mkdocs_gen_files.open("guide/configuration.md", "r") as f:
    page = f.read()
docstring = "\n".join("> " + line if line else ">" for line in quarn.QuarnClient.__doc__.splitlines())
for marker, text in (("<!-- keyword-table -->", keyword_table()), ("<!-- client-docstring -->", docstring)):
    if marker not in page:
        raise SystemExit(f"gen_pages: {marker} missing from guide/configuration.md")
    page = page.replace(marker, text)
with mkdocs_gen_files.open("guide/configuration.md", "w") as f:
    f.write(page)


# ---- the benchmark: the last full run's figures (bench/results/latest.json) and picture ----

def bench_page() -> str:
    data = json.loads((ROOT / "bench/results/latest.json").read_text())
    results = data["results"]
    contenders = data.get("contenders", {})
    labels = {k: (v.get("label") or k) if isinstance(v, dict) else k for k, v in contenders.items()} \
        if isinstance(contenders, dict) else {}
    timed = [k for k in results if k.startswith(("large/", "small/"))]
    keys: list[str] = []
    for k in timed:
        for c in results[k]:
            if isinstance(results[k][c], dict) and "median_s" in results[k][c] and c not in keys:
                keys.append(c)
    replies = data.get("replies", {})

    def column(k: str) -> str:
        name = k.split("/", 1)[1]
        rows = replies.get(name, {}).get("rows") if isinstance(replies.get(name), dict) else None
        return f"{name} ({rows:,} rows)" if rows else name

    head = "| contender | " + " | ".join(column(k) for k in timed) + " |"
    lines = [head, "|---|" + "---|" * len(timed)]
    for c in keys:
        cells = []
        for k in timed:
            r = results[k].get(c)
            if not isinstance(r, dict) or "median_s" not in r:
                cells.append("–")
                continue
            ratio = r.get("quarn_ratio")
            us = r.get("per_call_us", r["median_s"] * 1e6)
            when = f"{us / 1000:,.1f} ms" if us >= 1000 else f"{us:,.0f} µs"
            cells.append(when + (f" ({ratio:.2f})" if ratio is not None else ""))
        lines.append(f"| {labels.get(c, c)} | " + " | ".join(cells) + " |")
    m, v = data["machine"], data["versions"]
    readme = (ROOT / "bench/README.md").read_text()
    running = readme.split("## Running", 1)[1].split("\n## ", 1)[0].strip()
    return f"""# Benchmark

quarn beside the libraries a Python user would otherwise combine (requests, urllib3, msgspec,
orjson, pydantic), in one run, against one local nginx server, on the same replies. These are the
figures of the last full run, as `bench/run.py` wrote them to `bench/results/latest.json`; the
site's build reads them and does not run the benchmark.

The run: {data['mode']} mode on {m.get('cores')} cores ({m.get('cpu')}), Python {v.get('python')},
quarn {v.get('quarn')}, requests {v.get('requests')}, pydantic {v.get('pydantic')}, msgspec
{v.get('msgspec')}, orjson {v.get('orjson')}, nginx {v.get('nginx')}.

## Large and small replies

The median time of one call, and in brackets quarn's time over the contender's (below 1: quarn
is faster by that factor). The large replies are one call each; `short` is a one-row reply,
timed over many calls. The replies are described in `bench/README.md`.

{chr(10).join(lines)}

## Reply size

Time per row as the same reply grows from 1,000 to 1,000,000 rows:

![Time per row against reply size, quarn and each contender](assets/scale.png)

## Running it

{running}

The set-up, the contenders in detail and every section of the table are described in
`bench/README.md` in the repository.
"""


write("benchmark.md", bench_page())
with mkdocs_gen_files.open("assets/scale.png", "wb") as f:
    f.write((ROOT / "bench/scale.png").read_bytes())
