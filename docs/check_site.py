"""Checks the built site (scripts/docs.sh runs it after the build).

  coverage  every namespace, method and model class that the running package offers has its
            own anchor in the site, and the model pages show types as a user writes them (no
            stub spelling such as builtins.str in their text); prints the counts and fails on a
            missing anchor or a stub's type name
  browser   headless Chromium (Debian's, through Selenium and chromedriver) loads the home page,
            a namespace page and a search for a method name from a local server: each renders
            text, logs no console error, and the search results name the method; screenshots
            go to the given directory

Usage: check_site.py coverage SITE
       check_site.py browser SITE SHOTS
"""

from __future__ import annotations

import functools
import html.parser
import re
import http.server
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))


class _Ids(html.parser.HTMLParser):
    """A page's anchors, and its text (what a reader sees: no tag or attribute, a hover title
    included)."""

    def __init__(self) -> None:
        super().__init__()
        self.ids: set[str] = set()
        self.text: list[str] = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id" and value:
                self.ids.add(value)

    def handle_data(self, data):
        self.text.append(data)


# A type as the stubs spell it, with its module: the model pages show it without (see
# docs/user_type_names.py).
_STUB_NAME = re.compile(r"builtins\.\w+")


_METHOD = re.compile(r'<h[2-6] id="(quarn\.[\w.]+Namespace\.\w+)"')
_TYPING = {"Any", "Optional", "Literal", "Sequence", "Mapping", "Union"}


def _unlinked_returns(pages: dict[Path, str]) -> tuple[int, list[str]]:
    """Methods whose return type names a quarn class without linking it to the class's anchor."""
    linked, unlinked = 0, []
    for text in pages.values():
        for m in _METHOD.finditer(text):
            signature = text[m.end():text.find("</code></pre>", m.end())]
            returned = signature.split("-&gt;", 1)[-1]
            names = set(re.findall(r"\b[A-Z]\w+", re.sub(r"<[^>]+>|title=\"[^\"]*\"", "", returned))) - _TYPING
            if "autorefs-internal" in returned:
                linked += 1
            elif names:
                unlinked.append(m.group(1))
    return linked, unlinked


def coverage(site: Path) -> int:
    from quarn_api import discover

    api = discover()
    ids: set[str] = set()
    pages = {page: page.read_text(encoding="utf-8") for page in site.rglob("*.html")}
    stub_names = []
    models = site / "reference" / "models"
    model_pages = sum(page.is_relative_to(models) for page in pages)
    for page, text in pages.items():
        parser = _Ids()
        parser.feed(text)
        parser.close()
        ids |= parser.ids
        if page.is_relative_to(models):
            found = _STUB_NAME.findall("".join(parser.text))  # a name's parts are spans of their own
            if found:
                stub_names.append(f"{page.relative_to(site)}: {len(found)}, such as {found[0]}")
    missing = [a for a in api.anchors() if a not in ids]
    linked, unlinked = _unlinked_returns(pages)
    print(f"docs coverage: {len(api.top)} client namespaces ({len(api.namespaces)} with sub-namespaces), "
          f"{api.method_count()} methods, {api.model_count()} models in {len(api.models)} modules; "
          f"{len(api.anchors()) - len(missing)} of {len(api.anchors())} anchors found")
    print(f"docs coverage: {linked} methods' return types link to their models")
    print(f"docs coverage: {model_pages - len(stub_names)} of {model_pages} model pages name types as a user writes them")
    for a in missing:
        print(f"  missing anchor: {a}")
    for a in unlinked:
        print(f"  return type not linked to its model: {a}")
    for a in stub_names:
        print(f"  types named as the stubs spell them on a model page: {a}")
    return 1 if missing or unlinked or stub_names else 0


def _serve(site: Path) -> http.server.ThreadingHTTPServer:
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(site)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(site: Path, shots: Path) -> int:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    from quarn_api import discover

    api = discover()
    # A method whose name is its own (not a word of other pages' prose), from the running package.
    method = next(m for ns in api.namespaces.values() for m in ns.methods if m.count("_") >= 2)
    namespace = "quote" if "quote" in api.top else api.top[0]

    shots.mkdir(parents=True, exist_ok=True)
    server = _serve(site)
    base = f"http://127.0.0.1:{server.server_address[1]}"
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1280,900", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--proxy-server=direct://",
                "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(options=options, service=Service(executable_path="/usr/bin/chromedriver"))
    failures: list[str] = []
    try:
        pages = [
            ("home", "/index.html", None),
            (f"namespace-{namespace}", f"/reference/namespaces/{namespace}.html", None),
            ("search", f"/index.html?q={method}", method),
        ]
        for name, path, query in pages:
            driver.get(base + path)
            WebDriverWait(driver, 15).until(lambda d: d.execute_script("return document.readyState") == "complete")
            text = driver.find_element(By.CSS_SELECTOR, "article").text
            if query is not None:
                def found(d):
                    items = d.find_elements(By.CSS_SELECTOR, ".md-search-result__item")
                    return items if any(query in i.text for i in items) else False
                try:
                    items = WebDriverWait(driver, 15).until(found)
                    hit = next(i for i in items if query in i.text).text.splitlines()
                    print(f"docs browser: search for {query!r}: {len(items)} results; the first naming it: "
                          f"{' / '.join(hit[:3])!r}")
                except Exception:  # noqa: BLE001 - reported as a failure below
                    failures.append(f"{name}: no search result names {query!r}")
            time.sleep(0.3)
            driver.save_screenshot(str(shots / f"{name}.png"))
            errors = [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]
            for e in errors:
                failures.append(f"{name}: console error: {e.get('message')}")
            if len(text.strip()) < 200:
                failures.append(f"{name}: the page renders {len(text.strip())} characters of text")
            print(f"docs browser: {path}: {len(text)} characters of text, {len(errors)} console errors, "
                  f"screenshot {shots / (name + '.png')}")
    finally:
        driver.quit()
        server.shutdown()
    for f in failures:
        print(f"  {f}")
    return 1 if failures else 0


def main(argv: list[str]) -> int:
    if len(argv) == 2 and argv[0] == "coverage":
        return coverage(Path(argv[1]))
    if len(argv) == 3 and argv[0] == "browser":
        return browser(Path(argv[1]), Path(argv[2]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
