"""Wide records for the benchmark: the balance-sheet statement (61 fields), the financial
ratios (66 fields) and the bulk balance-sheet statement (61 fields, its amounts numeric strings),
as the service writes them, and the field tables from which the msgspec
Structs and pydantic models of the contenders are made, so that every contender reads the same
fields into the same Python types.
"""

from __future__ import annotations

import datetime
import random
import re
from typing import Any

# Field types of the tables: what a typed reader turns the wire value into.
DATE, DATETIME, STR, FLOAT = "date", "datetime", "str", "float"
PY_TYPES = {DATE: datetime.date, DATETIME: datetime.datetime, STR: str, FLOAT: float}

_STATEMENT_HEAD = [("date", DATE), ("symbol", STR), ("reportedCurrency", STR), ("cik", STR),
                   ("filingDate", DATE), ("acceptedDate", DATETIME), ("fiscalYear", STR),
                   ("period", STR)]
_PERIOD_HEAD = [("symbol", STR), ("date", DATE), ("fiscalYear", STR), ("period", STR),
                ("reportedCurrency", STR)]

_BALANCE_AMOUNTS = """
cashAndCashEquivalents shortTermInvestments cashAndShortTermInvestments netReceivables
accountsReceivables otherReceivables inventory prepaids otherCurrentAssets totalCurrentAssets
propertyPlantEquipmentNet goodwill intangibleAssets goodwillAndIntangibleAssets
longTermInvestments taxAssets otherNonCurrentAssets totalNonCurrentAssets otherAssets
totalAssets totalPayables accountPayables otherPayables accruedExpenses shortTermDebt
capitalLeaseObligationsCurrent taxPayables deferredRevenue otherCurrentLiabilities
totalCurrentLiabilities longTermDebt capitalLeaseObligationsNonCurrent deferredRevenueNonCurrent
deferredTaxLiabilitiesNonCurrent otherNonCurrentLiabilities totalNonCurrentLiabilities
otherLiabilities capitalLeaseObligations totalLiabilities treasuryStock preferredStock
commonStock retainedEarnings additionalPaidInCapital accumulatedOtherComprehensiveIncomeLoss
otherTotalStockholdersEquity totalStockholdersEquity totalEquity minorityInterest
totalLiabilitiesAndTotalEquity totalInvestments totalDebt netDebt
""".split()

_RATIOS = """
grossProfitMargin ebitMargin ebitdaMargin operatingProfitMargin pretaxProfitMargin
continuousOperationsProfitMargin netProfitMargin bottomLineProfitMargin receivablesTurnover
payablesTurnover inventoryTurnover fixedAssetTurnover assetTurnover currentRatio quickRatio
solvencyRatio cashRatio priceToEarningsRatio priceToEarningsGrowthRatio
forwardPriceToEarningsGrowthRatio priceToEarningsDilutedRatio priceToEarningsDilutedGrowthRatio
priceToBookRatio priceToSalesRatio priceToFreeCashFlowRatio priceToOperatingCashFlowRatio
debtToAssetsRatio debtToEquityRatio debtToCapitalRatio longTermDebtToCapitalRatio
financialLeverageRatio workingCapitalTurnoverRatio operatingCashFlowRatio
operatingCashFlowSalesRatio freeCashFlowOperatingCashFlowRatio debtServiceCoverageRatio
interestCoverageRatio shortTermOperatingCashFlowCoverageRatio operatingCashFlowCoverageRatio
capitalExpenditureCoverageRatio dividendPaidAndCapexCoverageRatio dividendPayoutRatio
dividendYield dividendYieldPercentage revenuePerShare netIncomePerShare interestDebtPerShare
cashPerShare bookValuePerShare tangibleBookValuePerShare shareholdersEquityPerShare
operatingCashFlowPerShare capexPerShare freeCashFlowPerShare netIncomePerEBT ebtPerEbit
priceToFairValue debtToMarketCap effectiveTaxRate enterpriseValueMultiple dividendPerShare
""".split()

BALANCE_FIELDS: list[tuple[str, str]] = _STATEMENT_HEAD + [(k, FLOAT) for k in _BALANCE_AMOUNTS]
RATIOS_FIELDS: list[tuple[str, str]] = _PERIOD_HEAD + [(k, FLOAT) for k in _RATIOS]
# The bulk dataset writes every amount as a string holding the number ("29943000000"), which
# typed readers keep as text.
BULK_BALANCE_FIELDS: list[tuple[str, str]] = _STATEMENT_HEAD + [(k, STR) for k in _BALANCE_AMOUNTS]
assert len(BALANCE_FIELDS) == 61 and len(RATIOS_FIELDS) == 66 and len(BULK_BALANCE_FIELDS) == 61

TABLES = {"balance": BALANCE_FIELDS, "ratios": RATIOS_FIELDS, "bulk_balance": BULK_BALANCE_FIELDS}
CLASS_NAMES = {"balance": "BalanceSheetStatement", "ratios": "FinancialRatios",
               "bulk_balance": "BulkBalanceSheetStatement"}


def attr(key: str) -> str:
    """The Python attribute of a JSON key: snake case ("netIncomePerEBT" -> "net_income_per_ebt")."""
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", key).lower()


_PERIODS = ["FY", "Q1", "Q2", "Q3", "Q4"]


def _head(rng: random.Random, symbol: str, index: int, statement: bool) -> dict[str, Any]:
    year = 2024 - index % 30
    period = _PERIODS[index % 5]
    day = datetime.date(year, 9, 28) - datetime.timedelta(days=91 * (index % 5))
    out: dict[str, Any] = {"date": day.isoformat(), "symbol": symbol}
    if statement:
        filed = day + datetime.timedelta(days=rng.randrange(20, 60))
        out.update({
            "reportedCurrency": "USD", "cik": f"{rng.randrange(1, 2_000_000):010d}",
            "filingDate": filed.isoformat(),
            "acceptedDate": f"{filed.isoformat()} {rng.randrange(6, 20):02d}:"
                            f"{rng.randrange(60):02d}:{rng.randrange(60):02d}",
            "fiscalYear": str(year), "period": period,
        })
    else:
        out.update({"fiscalYear": str(year), "period": period, "reportedCurrency": "USD"})
    return out


def balance_row(rng: random.Random, symbol: str, index: int) -> dict[str, Any]:
    row = _head(rng, symbol, index, statement=True)
    scale = rng.lognormvariate(20.0, 2.0)
    for key in _BALANCE_AMOUNTS:
        # Amounts are whole currency units on the wire (JSON integers), a few zero or negative.
        r = rng.random()
        row[key] = 0 if r < 0.1 else int(scale * rng.uniform(-0.05 if r < 0.15 else 0.0, 1.0))
    return row


def ratios_row(rng: random.Random, symbol: str, index: int) -> dict[str, Any]:
    row = _head(rng, symbol, index, statement=False)
    for key in _RATIOS:
        r = rng.random()
        row[key] = 0 if r < 0.05 else rng.uniform(-2.0, 40.0) if r < 0.3 else rng.uniform(0.0, 1.0)
    return row


def bulk_balance_row(rng: random.Random, symbol: str, index: int) -> dict[str, Any]:
    row = balance_row(rng, symbol, index)
    for key in _BALANCE_AMOUNTS:
        row[key] = str(row[key])
    return row


ROW_MAKERS = {"balance": balance_row, "ratios": ratios_row, "bulk_balance": bulk_balance_row}


def expected(row: dict[str, Any], table: list[tuple[str, str]]) -> tuple:
    """What a typed reader produces for one wire row, in table order."""
    out: list[Any] = []
    for key, kind in table:
        v = row[key]
        if kind == DATE:
            out.append(datetime.date.fromisoformat(v))
        elif kind == DATETIME:
            out.append(datetime.datetime.fromisoformat(v))
        elif kind == FLOAT:
            out.append(float(v))
        else:
            out.append(v)
    return tuple(out)


def msgspec_decoder(name: str, table: list[tuple[str, str]]):
    import msgspec
    fields = [(attr(k), PY_TYPES[t]) for k, t in table]
    cls = msgspec.defstruct(name, fields, frozen=True, kw_only=True,
                            rename={attr(k): k for k, _ in table})
    return msgspec.json.Decoder(list[cls])


def pydantic_adapter(name: str, table: list[tuple[str, str]]):
    from pydantic import ConfigDict, Field, TypeAdapter, create_model
    fields = {attr(k): (PY_TYPES[t], Field(alias=k)) for k, t in table}
    model = create_model(name, __config__=ConfigDict(frozen=True), **fields)
    return TypeAdapter(list[model])
