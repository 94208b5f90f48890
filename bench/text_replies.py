"""Text-heavy replies for profiling the record reader and the model pass: the bulk balance sheet
(53 numeric strings a row), company profiles (long descriptions), SEC filings (links and dates)
and news articles (a paragraph of text a row), written as the service writes them (pretty-printed,
two-space indentation, ASCII with escapes).

    python3 bench/text_replies.py DIR [--rows-scale F]

writes DIR/bulk_balance.json, DIR/profile.json, DIR/sec_filing.json and DIR/news.json and prints
their sizes. bench/native/decode_loop.cpp decodes them in a loop; bench/profile_call.py serves
them from the loopback nginx of bench/server.py and calls the client on them.
"""

from __future__ import annotations

import argparse
import datetime
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import server  # noqa: E402
import wide  # noqa: E402

# Rows of each reply at scale 1.
ROWS = {"bulk_balance": 20_000, "profile": 10_000, "sec_filing": 50_000, "news": 20_000}
# The service's paths, relative to the server root (the query string is ignored).
PATHS = {"bulk_balance": "/stable/balance-sheet-statement-bulk", "profile": "/stable/profile-bulk",
         "sec_filing": "/stable/sec-filings-financials", "news": "/stable/news/stock-latest"}

_WORDS = ("the company designs develops manufactures markets provides services products solutions "
          "through segments including software hardware cloud platforms customers worldwide retail "
          "wholesale channels operates offers financial energy healthcare industrial consumer "
          "technology communications markets subsidiaries headquartered founded incorporated and "
          "in of for with its to on a as").split()
_SECTORS = ["Technology", "Healthcare", "Financial Services", "Energy", "Industrials", "Utilities",
            "Consumer Cyclical", "Basic Materials", "Real Estate", "Communication Services"]
_EXCHANGES = [("NASDAQ", "NASDAQ Global Select"), ("NYSE", "New York Stock Exchange"),
              ("AMEX", "American Stock Exchange")]
_FORMS = ["10-K", "10-Q", "8-K", "S-1", "DEF 14A", "4", "SC 13G/A"]
_SITES = ["example-news.com", "markets.example.org", "wire.example.net", "daily.example.com"]


def _sentence(rng: random.Random, words: int) -> str:
    text = " ".join(rng.choice(_WORDS) for _ in range(words))
    return text[0].upper() + text[1:] + "."


def _paragraph(rng: random.Random, chars: int) -> str:
    out: list[str] = []
    n = 0
    while n < chars:
        s = _sentence(rng, rng.randrange(8, 20))
        out.append(s)
        n += len(s) + 1
    return " ".join(out)


def _stamp(rng: random.Random) -> str:
    day = datetime.date(2024, 1, 1) + datetime.timedelta(days=rng.randrange(365))
    return f"{day.isoformat()} {rng.randrange(24):02d}:{rng.randrange(60):02d}:{rng.randrange(60):02d}"


def profile_row(rng: random.Random, symbol: str) -> dict:
    price = round(rng.lognormvariate(3.4, 1.3), 2)
    code, exchange = rng.choice(_EXCHANGES)
    name = f"{rng.choice(server._NAME_WORDS)} {rng.choice(server._NAME_KINDS)} {rng.choice(server._NAME_SUFFIXES)}"
    low = round(price * rng.uniform(0.5, 0.95), 2)
    return {
        "symbol": symbol, "price": price, "marketCap": int(price * rng.lognormvariate(17.5, 1.6)),
        "beta": round(rng.uniform(-0.5, 2.5), 3), "lastDividend": round(rng.uniform(0, 3), 2),
        "range": f"{low}-{round(price * rng.uniform(1.05, 1.8), 2)}",
        "change": round(rng.gauss(0, 1), 2), "changePercentage": round(rng.gauss(0, 2), 5),
        "volume": int(rng.lognormvariate(12, 2)), "averageVolume": int(rng.lognormvariate(12, 2)),
        "companyName": name, "currency": "USD", "cik": f"{rng.randrange(1, 2_000_000):010d}",
        "isin": f"US{rng.randrange(10**9, 10**10)}{rng.randrange(10)}",
        "cusip": f"{rng.randrange(10**8, 10**9)}", "exchangeFullName": exchange, "exchange": code,
        "industry": "Consumer Electronics", "website": f"https://www.{symbol.lower()}.example.com",
        "description": _paragraph(rng, int(rng.lognormvariate(6.7, 0.5))),
        "ceo": "Mr. Jordan A. Smith", "sector": rng.choice(_SECTORS), "country": "US",
        "fullTimeEmployees": str(int(rng.lognormvariate(7, 2))), "phone": "(408) 996-1010",
        "address": f"{rng.randrange(1, 9999)} Main Street", "city": "Springfield", "state": "CA",
        "zip": f"{rng.randrange(10000, 99999)}",
        "image": f"https://images.example.com/symbol/{symbol}.png",
        "ipoDate": (datetime.date(1980, 1, 1) + datetime.timedelta(days=rng.randrange(15000))).isoformat(),
        "defaultImage": False, "isEtf": False, "isActivelyTrading": True, "isAdr": False, "isFund": False,
    }


def sec_filing_row(rng: random.Random, symbol: str) -> dict:
    cik = f"{rng.randrange(1, 2_000_000):010d}"
    acc = f"{rng.randrange(10**17, 10**18)}"
    filed = _stamp(rng)
    return {
        "symbol": symbol, "cik": cik, "filingDate": filed, "acceptedDate": filed,
        "formType": rng.choice(_FORMS), "hasFinancials": rng.random() < 0.5,
        "link": f"https://www.sec.gov/Archives/edgar/data/{int(cik)}/{acc}/{acc[:10]}-{acc[10:12]}-{acc[12:]}-index.htm",
        "finalLink": f"https://www.sec.gov/Archives/edgar/data/{int(cik)}/{acc}/{symbol.lower()}-20240928.htm",
    }


def news_row(rng: random.Random, symbol: str) -> dict:
    site = rng.choice(_SITES)
    slug = "-".join(rng.choice(_WORDS) for _ in range(8))
    return {
        "symbol": symbol if rng.random() < 0.9 else None, "publishedDate": _stamp(rng),
        "publisher": site.split(".")[0].replace("-", " ").title(),
        "title": _sentence(rng, rng.randrange(8, 16)),
        "image": f"https://images.example.com/news/{rng.randrange(10**8)}.jpg", "site": site,
        "text": _paragraph(rng, int(rng.lognormvariate(5.9, 0.4))),
        "url": f"https://www.{site}/news/{slug}-{rng.randrange(10**6)}",
    }


MAKERS = {"profile": profile_row, "sec_filing": sec_filing_row, "news": news_row}


def generate(directory: str, scale: float = 1.0, seed: int = 20250101) -> dict[str, tuple[str, int, int]]:
    """Writes the four replies; returns {name: (path, rows, bytes)}."""
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(seed)
    rows = {k: max(1, int(v * scale)) for k, v in ROWS.items()}
    syms = server._symbols(rng, max(rows.values()))
    out: dict[str, tuple[str, int, int]] = {}
    data = [wide.bulk_balance_row(rng, syms[i], i) for i in range(rows["bulk_balance"])]
    for name in ("bulk_balance", "profile", "sec_filing", "news"):
        if name != "bulk_balance":
            data = [MAKERS[name](rng, syms[i % len(syms)]) for i in range(rows[name])]
        path = os.path.join(directory, f"{name}.json")
        text = json.dumps(data, indent=2, ensure_ascii=True)
        with open(path, "w", encoding="ascii") as fh:
            fh.write(text)
        out[name] = (path, rows[name], len(text))
    return out


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("directory")
    ap.add_argument("--rows-scale", type=float, default=1.0)
    args = ap.parse_args()
    for name, (path, rows, nbytes) in generate(args.directory, args.rows_scale).items():
        print(f"{name:13s} {rows:7d} rows {nbytes / 1e6:7.1f} MB  {path}")
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
