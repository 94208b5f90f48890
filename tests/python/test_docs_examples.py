"""The user's guide's examples (docs/pages/guide/*.md), each run against the suite's loopback server.

Every ```python block of a guide page is one example; the ```text block titled "Output" that
follows it is what the example must print, exactly. The lines of HTML comments right before an
example (invisible on the page) set the server up for it:

    <!-- reply: /stable/quote-short [{"symbol": "AAPL", ...}] -->        a JSON reply
    <!-- reply: /stable/quote 500 text/plain upstream down -->           status, type and text body
    <!-- delay: /stable/quote-short 1.5 -->
    <!-- redirect: /stable/quote-short /stable/quote-short-v2 -->
    <!-- env: QUARN_API_KEY=demo-key -->

The pages write the server's address as http://127.0.0.1:8000; each example runs in a fresh
interpreter with the real address put in its place (and put back in what it prints).
"""

from __future__ import annotations

import json
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

GUIDE = Path(__file__).resolve().parents[2] / "docs" / "pages" / "guide"
SHOWN_URL = "http://127.0.0.1:8000"

_BLOCK = re.compile(
    r"((?:<!-- [a-z]+: .*? -->\n)*)```python\n(.*?)```\n\n```text title=\"Output\"\n(.*?)```",
    re.S)
_DIRECTIVE = re.compile(r"<!-- ([a-z]+): (.*?) -->")


def _examples():
    out = []
    for page in sorted(GUIDE.glob("*.md")):
        for i, m in enumerate(_BLOCK.finditer(page.read_text(encoding="utf-8"))):
            setup = _DIRECTIVE.findall(m.group(1))
            out.append(pytest.param(setup, m.group(2), m.group(3), id=f"{page.stem}-{i + 1}"))
    return out


EXAMPLES = _examples()


def test_the_guide_has_examples():
    # A page format change that hides every example from the pattern would pass vacuously.
    assert len(EXAMPLES) >= 20


@pytest.mark.parametrize("setup,code,expected", EXAMPLES)
def test_guide_example(server, setup, code, expected):
    env = {k: v for k, v in os.environ.items() if not k.startswith("QUARN_")}
    for kind, arg in setup:
        if kind == "reply":
            path, rest = arg.split(" ", 1)
            if rest[:1] in "[{":
                server.reply(path, json.loads(rest))
            else:
                status, content_type, body = rest.split(" ", 2)
                server.reply(path, body, status=int(status), content_type=content_type)
        elif kind == "delay":
            path, seconds = arg.split(" ")
            server.delay(path, float(seconds))
        elif kind == "redirect":
            path, location = arg.split(" ")
            server.redirect(path, location)
        elif kind == "env":
            name, value = arg.split("=", 1)
            env[name] = value
        else:
            pytest.fail(f"unknown set-up line {kind!r}")
    run = subprocess.run([sys.executable, "-c", code.replace(SHOWN_URL, server.base_url)],
                         capture_output=True, text=True, env=env, timeout=60)
    printed = run.stdout.replace(server.base_url, SHOWN_URL)
    assert run.returncode == 0, run.stderr
    assert printed == expected
