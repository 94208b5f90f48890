"""The process-wide secret-URL switch."""

import os
import subprocess
import sys

import pytest

import quarn
from quarn._native import reveal_secret_urls, set_reveal_secret_urls


def run_fresh(code, env_value):
    """Runs `code` in a new interpreter with QUARN_REVEAL_SECRET_URLS set (or unset)."""
    env = dict(os.environ)
    env.pop("QUARN_REVEAL_SECRET_URLS", None)
    if env_value is not None:
        env["QUARN_REVEAL_SECRET_URLS"] = env_value
    env["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return out.stdout.strip()


@pytest.mark.parametrize("value, expected", [
    (" TRUE ", "True"), ("true", "True"), ("Yes", "True"), ("1", "True"), ("\u00a0yes\u2003", "True"),
    ("on", "False"), ("2", "False"), ("y", "False"), ("", "False"), (None, "False"),
])
def test_initial_value_from_environment(value, expected):
    assert run_fresh("import quarn; print(quarn.reveal_secret_urls())", value) == expected


def test_environment_is_read_once_at_first_use():
    code = (
        "import os, quarn\n"
        "os.environ['QUARN_REVEAL_SECRET_URLS'] = 'true'\n"  # after import, before first use
        "a = quarn.reveal_secret_urls()\n"
        "os.environ['QUARN_REVEAL_SECRET_URLS'] = 'false'\n"
        "print(a, quarn.reveal_secret_urls())\n"
    )
    assert run_fresh(code, None) == "True True"


def test_explicit_call_wins_over_environment():
    code = "import quarn; quarn.set_reveal_secret_urls(False); print(quarn.reveal_secret_urls())"
    assert run_fresh(code, "true") == "False"


@pytest.fixture
def restore_switch():
    before = reveal_secret_urls()
    yield
    set_reveal_secret_urls(before)


def test_set_and_read(restore_switch):
    assert set_reveal_secret_urls(True) is None
    assert reveal_secret_urls() is True
    set_reveal_secret_urls(enabled=False)
    assert reveal_secret_urls() is False


@pytest.mark.parametrize("bad", [1, "true", None, 1.0])
def test_only_bool_accepted(restore_switch, bad):
    set_reveal_secret_urls(True)
    with pytest.raises(TypeError):
        set_reveal_secret_urls(bad)
    assert reveal_secret_urls() is True
    with pytest.raises(TypeError):
        set_reveal_secret_urls()
    with pytest.raises(TypeError):
        reveal_secret_urls(True)


def test_function_shape():
    assert set_reveal_secret_urls.__module__ == "quarn._native"
    assert set_reveal_secret_urls.__text_signature__ == "(enabled)"
    assert set_reveal_secret_urls.__doc__ == (
        "Turns revealing of secret URLs in `repr()` / `str()` on or off for the\n"
        "whole process.\n"
        "\n"
        "Off by default. Enable only for local debugging: while on, every\n"
        "`FinancialReportDate` repr prints download links that embed the API key."
    )
    assert reveal_secret_urls.__text_signature__ == "()"
    assert reveal_secret_urls.__doc__ == "Reports whether secret URLs are currently revealed in `repr()` / `str()`."
    assert quarn.set_reveal_secret_urls is set_reveal_secret_urls


# ---- the report-date model's links ------------------------------------------------------

def report_date(**changes):
    from quarn._native.statements.reports import FinancialReportDate

    args = dict(symbol="AAPL", fiscal_year=2024, period="FY", link_json="https://h/j?apikey=K",
                link_xlsx="https://h/x?apikey=K")
    return FinancialReportDate(**{**args, **changes})


def test_links_are_reachable_only_through_their_accessors(restore_switch):
    from quarn._native.statements.reports import FinancialReportDate

    for on in (False, True):
        set_reveal_secret_urls(on)
        d = report_date(link_xlsx="")
        assert d.expose_secret_url_json() == "https://h/j?apikey=K"
        assert d.expose_secret_url_xlsx() == ""
        assert list(d.to_dict()) == ["symbol", "fiscal_year", "period"]
    for name in ("link_json", "link_xlsx"):
        with pytest.raises(AttributeError):
            getattr(report_date(), name)
    assert FinancialReportDate.expose_secret_url_json.__text_signature__ == "($self)"
    assert FinancialReportDate.expose_secret_url_json.__doc__ == (
        "Returns the JSON report download URL. The URL embeds the API key:\n"
        "treat the value as a credential and never log it.")
    assert FinancialReportDate.expose_secret_url_xlsx.__doc__.startswith("Returns the XLSX report download URL.")
    with pytest.raises(TypeError):
        FinancialReportDate.expose_secret_url_json(object())


def test_repr_follows_the_switch_at_each_call(restore_switch):
    d = report_date(link_json="it's")
    set_reveal_secret_urls(False)
    assert repr(d) == ("FinancialReportDate(symbol='AAPL', fiscal_year=2024, period='FY', "
                       "link_json=[REDACTED URL], link_xlsx=[REDACTED URL])")
    set_reveal_secret_urls(True)
    assert str(d) == ("FinancialReportDate(symbol='AAPL', fiscal_year=2024, period='FY', "
                      "link_json=\"it's\", link_xlsx='https://h/x?apikey=K')")
