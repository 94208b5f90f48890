"""client.commitment_of_traders: requests, report, analysis and listing replies, argument refusals."""

import copy
import datetime as dt
import enum
import json
import pickle

import pytest

import domains

from quarn._native import commitment_of_traders as cot_mod
from quarn._native.errors import QuarnDecodeError

from reply_rows import DROP, Raw, body_with, replier

D = dt.date
DT = dt.datetime
NS = "commitment_of_traders"
PREFIX = "/stable/"
REPORT, ANALYSIS, LISTING = ("commitment-of-traders-report", "commitment-of-traders-analysis",
                             "commitment-of-traders-list")


reply = replier(PREFIX)


# ---- requests -------------------------------------------------------------------------------

RANGE = {"symbol": "KC", "from_": D(2024, 1, 5), "to": "2024-03-29"}
RANGE_PAIRS = [("symbol", "KC"), ("from", "2024-01-05"), ("to", "2024-03-29")]

# (method, kwargs, endpoint path, query pairs in the order written)
REQUESTS = [
    ("report", {}, REPORT, []),
    ("report", {"symbol": None, "from_": None, "to": None}, REPORT, []),
    ("report", RANGE, REPORT, RANGE_PAIRS),
    ("report", {"to": D(2024, 3, 29)}, REPORT, [("to", "2024-03-29")]),
    ("report", {"to": "2023-01-01", "from_": "2024-01-01"}, REPORT, [("from", "2024-01-01"), ("to", "2023-01-01")]),
    ("analysis", RANGE, ANALYSIS, RANGE_PAIRS),
    ("analysis", {"symbol": " KC "}, ANALYSIS, [("symbol", " KC ")]),
    ("report_list", {}, LISTING, []),
]


test_request_path_and_pairs = domains.behaviour(
    domains.request_path_and_pairs, "method,kwargs,path,pairs", REQUESTS,
    lambda method, kwargs, path, pairs: domains.Request(domains.call(NS, method, **kwargs), path, pairs))


# ---- the report row -------------------------------------------------------------------------

# The service's keys, written out group by group: old-crop keys end in "Old" for the positions but
# in "Ol" for the percentages, trader counts and concentrations, and two spreading keys say "Spead".
POSITIONS = [("open_interest", "openInterest")] + [
    (f"{who}_positions_{side}", f"{key}Positions{side.title()}")
    for who, key, sides in [("noncomm", "noncomm", ("long", "short", "spread")), ("comm", "comm", ("long", "short")),
                            ("tot_rept", "totRept", ("long", "short")), ("nonrept", "nonrept", ("long", "short"))]
    for side in sides]
CHANGES = [("open_interest", "OpenInterest")] + [
    (f"{who}_{side}", f"{key}{'Spead' if side == 'spread' else side.title()}")
    for who, key, sides in [("noncomm", "Noncomm", ("long", "short", "spread")), ("comm", "Comm", ("long", "short")),
                            ("tot_rept", "TotRept", ("long", "short")), ("nonrept", "Nonrept", ("long", "short"))]
    for side in sides]


def by_side(prefix, key_prefix, positions):
    """The positions' sides under another name: noncomm_positions_long -> pct_of_oi_noncomm_long."""
    return [(prefix + attr.replace("_positions", ""), key_prefix + key[0].upper() + key[1:].replace("Positions", ""))
            for attr, key in positions]


PERCENTS = [("pct_of_open_interest", "pctOfOpenInterest")] + by_side("pct_of_oi_", "pctOfOi", POSITIONS[1:])
TRADERS = [("traders_tot", "tradersTot")] + by_side("traders_", "traders", POSITIONS[1:8])
CONCENTRATIONS = [(f"conc_{kind}_le{n}_tdr_{side}", f"conc{kind.title()}Le{n}Tdr{side.title()}")
                  for kind in ("gross", "net") for n in (4, 8) for side in ("long", "short")]
CROPS = {"positions": [("all", "All"), ("old", "Old"), ("other", "Other")],
         "others": [("all", "All"), ("old", "Ol"), ("other", "Other")]}


def fields(bases, crops):
    return [(f"{attr}_{crop}", f"{key}{suffix}") for crop, suffix in crops for attr, key in bases]


KEYS = ([("symbol", "symbol"), ("date", "date"), ("name", "name"), ("sector", "sector"),
         ("market_and_exchange_names", "marketAndExchangeNames"),
         ("cftc_contract_market_code", "cftcContractMarketCode"), ("cftc_market_code", "cftcMarketCode"),
         ("cftc_region_code", "cftcRegionCode"), ("cftc_commodity_code", "cftcCommodityCode")]
        + fields(POSITIONS, CROPS["positions"])
        + [(f"change_in_{attr}_all", f"changeIn{key}All") for attr, key in CHANGES]
        + fields(PERCENTS, CROPS["others"])
        + [(a, k.replace("SpreadOl", "SpeadOl")) for a, k in fields(TRADERS, CROPS["others"])]
        + fields(CONCENTRATIONS, CROPS["others"])
        + [("contract_units", "contractUnits")])
ATTRS = [attr for attr, _ in KEYS]
JSON_KEY = dict(KEYS)
NUMBERS = [a for a in ATTRS if a.startswith(("pct_", "conc_"))]


def regular(attr):
    """The key a plain camel-case spelling of the attribute would give."""
    head, *rest = attr.split("_")
    return head + "".join(w.title() for w in rest)


IRREGULAR = [attr for attr in ATTRS if JSON_KEY[attr] != regular(attr)]

# Exact numbers as the service writes them and what the model gives back.
NUMBER_TEXTS = [("12.50", 12.5), ("1E2", 100.0), ("1234567890123456789012345", 1234567890123456789012345),
                ("-0", 0), ("7", 7), ("-3", -3), ("0.00001", 0.00001), ("0.000001", 1e-6), ("1.5e16", 1.5e16),
                ("-0.0", -0.0), ("1.0", 1.0)]


def report_values():
    """(JSON key, value sent, value the model returns) for the 128 fields, in declaration order."""
    rows = []
    numbers = iter(NUMBER_TEXTS * 5)
    for i, (attr, key) in enumerate(KEYS):
        if attr == "date":
            rows.append((key, "2024-01-02 00:00:00", DT(2024, 1, 2)))
        elif i < 9 or attr == "contract_units":
            text = {"symbol": " KC ", "sector": "SOFTS, COFFEE", "name": ""}.get(attr, f"{attr} text")
            rows.append((key, text, text))
        elif attr.startswith("change_in_"):
            rows.append((key, -250 * i, -250 * i))
        elif attr in NUMBERS:
            sent, got = next(numbers)
            rows.append((key, Raw(sent), got))
        else:
            rows.append((key, 1000 + i, 1000 + i))
    rows[9] = (JSON_KEY["open_interest_all"], 18446744073709551615, 18446744073709551615)
    rows[39] = (JSON_KEY["change_in_open_interest_all"], -9223372036854775808, -9223372036854775808)
    return rows


def report_body(**changes):
    """A one-row report reply with `changes` applied to the sample row."""
    rows = report_values()
    element = {key: None for key, _, _ in rows}
    return body_with(element, **{**{key: sent for key, sent, _ in rows}, **changes})


def expected_report():
    return {attr: got for attr, (_, _, got) in zip(ATTRS, report_values())}


def test_key_table_has_the_service_spellings():
    assert len(KEYS) == 128 and len(set(JSON_KEY.values())) == 128 and len(NUMBERS) == 54
    assert len(IRREGULAR) == 27
    assert JSON_KEY["change_in_noncomm_spread_all"] == "changeInNoncommSpeadAll"
    assert JSON_KEY["traders_noncomm_spread_old"] == "tradersNoncommSpeadOl"
    assert JSON_KEY["pct_of_oi_noncomm_spread_old"] == "pctOfOiNoncommSpreadOl"
    assert JSON_KEY["noncomm_positions_spread_old"] == "noncommPositionsSpreadOld"


def test_report_decodes_every_key_into_its_attribute(server, client):
    body = report_body()
    reply(server, REPORT, "[" + body[1:-1] + "," + body[1:-1].replace("{", '{"extra": {"a": [1]}, ', 1) + "]")
    first, second = client.commitment_of_traders.report()
    assert type(first) is cot_mod.CotReport and first == second
    got, expected = first.to_dict(), expected_report()
    assert list(got) == ATTRS == list(cot_mod.CotReport.__match_args__)
    for attr, value in expected.items():
        assert type(got[attr]) is type(value) and got[attr] == value, attr
        assert getattr(first, attr) == value, attr
    assert cot_mod.CotReport.__text_signature__ == "(*, " + ", ".join(ATTRS) + ")"
    text = repr(first)
    assert text.startswith("CotReport(symbol=' KC ', date=datetime.datetime(2024, 1, 2, 0, 0), name='', ")
    assert text.endswith(", contract_units='contract_units text')")


def test_report_numbers_are_canonical_and_travel_as_python_numbers(server, client):
    reply(server, REPORT, report_body())
    model, = client.commitment_of_traders.report()
    kwargs = model.__getnewargs_ex__()[1]
    rebuilt = cot_mod.CotReport(**kwargs)
    assert rebuilt == model and pickle.loads(pickle.dumps(model)) == model and copy.copy(model) == model
    # 12.50 from the service equals 12.5 given in Python; 5 and 5.0, -0.0 and 0.0 differ.
    first = NUMBERS[0]
    assert kwargs[first] == 12.5
    assert cot_mod.CotReport(**dict(kwargs, **{first: 12.5})) == model
    assert cot_mod.CotReport(**dict(kwargs, **{first: 5})) != cot_mod.CotReport(**dict(kwargs, **{first: 5.0}))
    last = NUMBERS[-1]
    zero = cot_mod.CotReport(**dict(kwargs, **{last: -0.0}))
    assert str(zero.to_dict()[last]) == "-0.0" and zero != cot_mod.CotReport(**dict(kwargs, **{last: 0.0}))
    big = cot_mod.CotReport(**dict(kwargs, **{first: 10**30}))
    assert pickle.loads(pickle.dumps(big)).pct_of_open_interest_all == 10**30


def test_unrepresentable_number_fails_only_when_read(server, client):
    reply(server, REPORT, report_body(**{JSON_KEY["conc_net_le4_tdr_long_old"]: Raw("1e400")}))
    model, = client.commitment_of_traders.report()
    assert model.open_interest_all == 18446744073709551615
    for read in (lambda: model.conc_net_le4_tdr_long_old, model.to_dict, lambda: repr(model),
                 lambda: pickle.dumps(model), lambda: copy.copy(model)):
        with pytest.raises(ValueError, match="^JSON number is not representable as a Python int or float: 1e400$"):
            read()
    assert model == model


def test_report_positional_form(server, client):
    values = [sent for _, sent, _ in report_values()]
    text = "[" + ", ".join(v.text if isinstance(v, Raw) else json.dumps(v) for v in values) + "]"
    reply(server, REPORT, "[" + text + "]")
    model, = client.commitment_of_traders.report()
    assert model.to_dict() == expected_report()
    for broken in ("[" + text.rsplit(",", 1)[0] + "]", text[:-1] + ', "x"]', "[]"):
        reply(server, REPORT, "[" + broken + "]")
        with pytest.raises(QuarnDecodeError):
            client.commitment_of_traders.report()


# Changes to the report element that the reader refuses.
BAD_REPORTS = (
    [{JSON_KEY[a]: DROP, regular(a): 1} for a in IRREGULAR[:3] + IRREGULAR[-2:]]
    + [{"openInterestAll": DROP, "open_interest_all": 1}, {"contractUnits": DROP}, {"symbol": DROP}]
    + [{JSON_KEY[a]: None} for a in ("symbol", "date", "name", "open_interest_all", "change_in_comm_long_all",
                                      "pct_of_open_interest_all", "conc_net_le8_tdr_short_other")]
    + [{"openInterestAll": v} for v in (Raw("12.0"), Raw("1e3"), -1, "12", 18446744073709551616)]
    + [{"changeInCommLongAll": v} for v in (Raw("1.5"), Raw("-2e1"), "5", 9223372036854775808)]
    + [{"pctOfOpenInterestAll": v} for v in ("12.5", True, [1])]
    + [{"date": v} for v in ("2024-01-02", "2024-01-02T00:00:00", "2024-02-30 00:00:00")]
    + [{"symbol": ""}, {"symbol": "   "}, {"symbol": "KC,CC"}, {"sector": "SOFTS\n"}, {"sector": ""}]
    + [{"symbol": Raw('"KC", "symbol": "KC"')}]
)


test_refused_report_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "changes", BAD_REPORTS,
    lambda changes: domains.Refused(domains.call(NS, "report", symbol="KC"), REPORT,
                                    report_body()[:-1] + "," + report_body(**changes)[1:]))


# ---- analysis and listing -------------------------------------------------------------------

ANALYSIS_ROW = [
    ("symbol", "symbol", "KC", "KC"),
    ("date", "date", "2024-03-26 00:00:00", DT(2024, 3, 26)),
    ("name", "name", "Coffee (KC)", "Coffee (KC)"),
    ("sector", "sector", "SOFTS, COFFEE", "SOFTS, COFFEE"),
    ("exchange", "exchange", "", ""),
    ("currentLongMarketSituation", "current_long_market_situation", Raw("1.2e1"), 12.0),
    ("currentShortMarketSituation", "current_short_market_situation", 35.6, 35.6),
    ("marketSituation", "market_situation", "Bullish", "Bullish"),
    ("previousLongMarketSituation", "previous_long_market_situation", 12, 12.0),
    ("previousShortMarketSituation", "previous_short_market_situation", -0.0, -0.0),
    ("previousMarketSituation", "previous_market_situation", "", ""),
    ("netPostion", "net_position", -15000, -15000),
    ("previousNetPosition", "previous_net_position", 9223372036854775807, 9223372036854775807),
    ("changeInNetPosition", "change_in_net_position", -3.25, -3.25),
    ("marketSentiment", "market_sentiment", "Increasing Bullish", "Increasing Bullish"),
    ("reversalTrend", "reversal_trend", False, False),
]
ANALYSIS_ELEMENT = {key: sent for key, _, sent, _ in ANALYSIS_ROW}
ANALYSIS_EXPECTED = {attr: got for _, attr, _, got in ANALYSIS_ROW}


def row_body(element, **changes):
    """A one-row reply of `element` (which may hold raw values) with `changes` applied."""
    return body_with(element, **{**element, **changes})


def analysis_forms():
    positional = "[" + ", ".join(s.text if isinstance(s, Raw) else json.dumps(s) for _, _, s, _ in ANALYSIS_ROW) + "]"
    return domains.Reply(domains.call(NS, "analysis", symbol="KC"), ANALYSIS,
                         [row_body(ANALYSIS_ELEMENT)[1:-1], positional], cot_mod.CotAnalysis, ANALYSIS_EXPECTED)


test_reply_decodes_into_models = domains.behaviour(domains.reply_decodes_into_models, case=analysis_forms)


def test_listing_decodes_into_models(server, client):
    reply(server, LISTING, [{"symbol": "KC", "exchange": "ICE", "name": "COFFEE C"}, ["CC", ""]])
    coffee, cocoa = client.commitment_of_traders.report_list()
    assert coffee == cot_mod.CotReportListing(symbol="KC", name="COFFEE C")
    assert repr(coffee) == "CotReportListing(symbol='KC', name='COFFEE C')"
    assert (cocoa.symbol, cocoa.name) == ("CC", "")
    assert coffee != cot_mod.CotAnalysis(**ANALYSIS_EXPECTED) and coffee != ("KC", "COFFEE C")
    match coffee:
        case cot_mod.CotReportListing(s, n):
            assert (s, n) == ("KC", "COFFEE C")


# (endpoint, element, changes) refused by the reader.
BAD_ROWS = (
    [(ANALYSIS, ANALYSIS_ELEMENT, c) for c in (
        {"netPostion": DROP, "netPosition": -15000}, {"netPostion": DROP, "net_position": -15000})]
    + [(ANALYSIS, ANALYSIS_ELEMENT, {"netPostion": v}) for v in (Raw("1.5"), Raw("1e3"), Raw("12.0"), "12")]
    + [(ANALYSIS, ANALYSIS_ELEMENT, {"reversalTrend": v}) for v in ("true", 1, None)]
    + [(ANALYSIS, ANALYSIS_ELEMENT, c) for c in (
        {"currentLongMarketSituation": "12"}, {"currentLongMarketSituation": Raw("1e400")},
        {"sector": ""}, {"symbol": "KC,CC"}, {"date": "2024-03-26"}, {"exchange": None},
        {"marketSentiment": Raw('"x", "marketSentiment": "x"')})]
    + [(LISTING, {"symbol": "KC", "name": "COFFEE C"}, c) for c in (
        {"name": DROP}, {"symbol": " "}, {"name": None}, {"symbol": DROP, "Symbol": "KC"})]
)


def refused_row(endpoint, element, changes):
    made = domains.call(NS, "analysis") if endpoint == ANALYSIS else domains.call(NS, "report_list")
    return domains.Refused(made, endpoint, row_body(element)[:-1] + "," + row_body(element, **changes)[1:])


test_refused_row_fails_the_whole_reply = domains.behaviour(
    domains.refused_element_fails_the_whole_reply, "endpoint,element,changes", BAD_ROWS, refused_row)


@pytest.mark.parametrize("body", ["null", "{}", '"KC"', "[null]", '[["KC"]]', "[[\"KC\", \"n\", 1]]", "[] []"])
def test_listing_reply_shapes_refused(server, client, body):
    reply(server, LISTING, body)
    with pytest.raises(QuarnDecodeError) as info:
        client.commitment_of_traders.report_list()
    assert info.value.endpoint == LISTING


# ---- arguments ------------------------------------------------------------------------------

DATE = "value must be a valid YYYY-MM-DD date"

# (kwargs, message) refused with QuarnValidationError, checked in the order symbol, from_, to.
REFUSED = [
    ({"symbol": "   "}, "symbol: value must not be empty or whitespace-only"),
    ({"symbol": "KC,CC"}, "symbol: ticker must not contain a comma"),
    ({"symbol": "K\nC"}, "symbol: value must not contain control characters"),
    ({"symbol": "", "from_": "2024-1-05"}, "symbol: value must not be empty or whitespace-only"),
    ({"from_": "2024-1-05"}, "from_: " + DATE),
    ({"from_": "2024-02-30", "to": "x"}, "from_: " + DATE),
    ({"from_": " 2024-01-05"}, "from_: " + DATE),
    ({"to": "2024-03-29 "}, "to: " + DATE),
]


# each refusal from both methods, named as kwargs<row>-<message>-<method>
REFUSALS = [(i, method, kwargs, message) for i, (kwargs, message) in enumerate(REFUSED)
            for method in ("report", "analysis")]

test_argument_refusal = domains.behaviour(
    domains.argument_refusal, "method,kwargs,message", [r[1:] for r in REFUSALS],
    lambda method, kwargs, message: domains.Refusal(domains.call(NS, method, **kwargs), message),
    ids=[f"kwargs{i}-{message}-{method}" for i, method, _, message in REFUSALS])


# (method, args, kwargs) refused by the binding layer before any value is checked.
BINDING = [
    ("report", ("KC",), {}),
    ("report", (), {"symbol": b"KC"}),
    ("report", (), {"symbol": "", "from_": 20240105}),
    ("analysis", (), {"from": "2024-01-05"}),
    ("analysis", (), {"to": dt.time(1)}),
    ("report_list", (None,), {}),
    ("report_list", (), {"symbol": "KC"}),
]


test_binding_refusal = domains.behaviour(
    domains.binding_refusal, "method,args,kwargs", BINDING,
    lambda method, args, kwargs: domains.Binding(domains.call(NS, method, *args, **kwargs)))


test_query_authentication_collides_only_with_pairs_written = domains.behaviour(
    domains.query_authentication_collides_only_with_pairs_written, case=domains.Authentication(
        refused=[("SYMBOL", domains.call(NS, "report", symbol="KC"))],
        sent=[("SYMBOL", domains.call(NS, "report"), REPORT, [("SYMBOL", "secret")]),
              ("SYMBOL", domains.call(NS, "report_list"), LISTING, [("SYMBOL", "secret")])]))


# ---- module and classes ---------------------------------------------------------------------


MODULE = domains.Module(
    cot_mod, ["CotAnalysis", "CotReport", "CotReportListing", "CommitmentOfTradersNamespace"],
    "CommitmentOfTradersNamespace", NS,
    "Commitment of traders endpoints for a single client, exposed as `client.commitment_of_traders`.", {
        "report": "($self, *, symbol=None, from_=None, to=None)",
        "analysis": "($self, *, symbol=None, from_=None, to=None)",
        "report_list": "($self)",
    },
    docs={"report_list": "Lists the Commitment of Traders reports available from the provider."})

test_module_holds_the_models_then_the_namespace = domains.behaviour(
    domains.module_holds_the_models_then_the_namespace, case=MODULE)
test_namespace_class = domains.behaviour(domains.namespace_class, case=MODULE)


def test_model_constructors_check_types_and_ranges():
    base = expected_report()
    assert cot_mod.CotReport(**dict(base, open_interest_all=True)).open_interest_all == 1
    level = enum.IntEnum("Level", "A B C D E F G").G
    seven = cot_mod.CotReport(**dict(base, pct_of_open_interest_all=level))
    assert type(seven.pct_of_open_interest_all) is int
    assert seven == cot_mod.CotReport(**dict(base, pct_of_open_interest_all=7))
    assert cot_mod.CotReport(**dict(base, change_in_open_interest_all=-1, symbol="")).symbol == ""
    with pytest.raises(TypeError, match="^expected int or float, got bool$"):
        cot_mod.CotReport(**dict(base, pct_of_open_interest_all=True))
    with pytest.raises(TypeError, match="^expected int or float, got str$"):
        cot_mod.CotReport(**dict(base, conc_net_le8_tdr_short_other="1.5"))
    # The typed arguments are converted first, whatever the places of the exact numbers.
    for typed in ({"symbol": 1}, {"contract_units": None}, {"traders_tot_other": -1}):
        with pytest.raises((TypeError, OverflowError)) as info:
            cot_mod.CotReport(**dict(base, pct_of_open_interest_all=True, **typed))
        assert info.value.__notes__ == [f"while processing '{next(iter(typed))}'"]
    for value in (float("nan"), float("inf")):
        with pytest.raises(ValueError, match="^expected a finite float$"):
            cot_mod.CotReport(**dict(base, pct_of_open_interest_all=value))
    for attr, value in (("open_interest_all", -1), ("traders_tot_all", 2**64)):
        with pytest.raises(OverflowError):
            cot_mod.CotReport(**dict(base, **{attr: value}))
    with pytest.raises(TypeError, match="expected a datetime without tzinfo"):
        cot_mod.CotReport(**dict(base, date=DT(2024, 1, 2, tzinfo=dt.timezone.utc)))
    with pytest.raises(TypeError):
        cot_mod.CotReport(**dict(base, date=D(2024, 1, 2)))

    analysis = ANALYSIS_EXPECTED
    assert cot_mod.CotAnalysis(**dict(analysis, current_long_market_situation=3)).current_long_market_situation == 3.0
    assert cot_mod.CotAnalysis(**dict(analysis, net_position=-2**63)).net_position == -2**63
    with pytest.raises(OverflowError):
        cot_mod.CotAnalysis(**dict(analysis, net_position=2**63))
    with pytest.raises(TypeError):
        cot_mod.CotAnalysis(**dict(analysis, reversal_trend=1))
    nan = cot_mod.CotAnalysis(**dict(analysis, change_in_net_position=float("nan")))
    assert nan != nan
    assert cot_mod.CotAnalysis(**dict(analysis, change_in_net_position=0.0)) == cot_mod.CotAnalysis(
        **dict(analysis, change_in_net_position=-0.0))
    with pytest.raises(TypeError):
        hash(nan)
