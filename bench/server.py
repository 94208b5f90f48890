"""Canned replies (quotes, wide statement, ratio and bulk statement rows, the exchange reply at several
sizes) and the loopback nginx that serves them.

The replies are generated once per run from a fixed seed, written as JSON files into a temporary
directory, and served by nginx (Debian's nginx-light) with keep-alive on a free port of 127.0.0.1.
nginx runs in the foreground as a child of the benchmark and is stopped when the benchmark ends,
on errors as well.
"""

from __future__ import annotations

import atexit
import json
import os
import random
import shutil
import signal
import socket
import string
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

import wide

# Paths of the replies, relative to the server root; the query string is ignored.
EXCHANGE_PATH = "/stable/batch-exchange-quote"
BATCH_PATH = "/stable/batch-quote"
SHORT_PATH = "/stable/quote-short"

_EXCHANGES = ["NASDAQ", "NYSE", "AMEX"]
_NAME_WORDS = [
    "Acme", "Apex", "Atlas", "Beacon", "Blue", "Cedar", "Crest", "Delta", "Eagle", "Evergreen",
    "First", "Frontier", "Global", "Golden", "Harbor", "Horizon", "Iron", "Keystone", "Liberty",
    "Lunar", "Meridian", "Summit", "North", "Oak", "Pacific", "Pioneer", "Quantum", "River",
    "Silver", "Sterling", "Titan", "Union", "Vector", "West", "Zenith",
]
_NAME_KINDS = [
    "Holdings", "Technologies", "Pharmaceuticals", "Energy", "Capital", "Industries", "Systems",
    "Bancorp", "Therapeutics", "Networks", "Brands", "Resources", "Semiconductor", "Realty",
]
_NAME_SUFFIXES = ["Inc.", "Corp.", "Ltd.", "plc", "Co.", "Group, Inc.", "N.V."]


def _symbols(rng: random.Random, count: int) -> list[str]:
    """Distinct tickers of one to five capitals, a few with a class suffix ("BRK-B")."""
    seen: set[str] = set()
    out: list[str] = []
    letters = string.ascii_uppercase
    while len(out) < count:
        length = rng.choices([1, 2, 3, 4, 5], weights=[1, 4, 20, 50, 25])[0]
        sym = "".join(rng.choice(letters) for _ in range(length))
        if rng.random() < 0.03:
            sym += "-" + rng.choice("ABCW")
        elif rng.random() < 0.02:
            sym += ".L"
        if sym not in seen:
            seen.add(sym)
            out.append(sym)
    return out


def _price(rng: random.Random) -> float:
    # Log-normal around 30 with a long tail: penny stocks to four-digit prices.
    return round(min(max(rng.lognormvariate(3.4, 1.3), 0.0001), 9000.0), 4 if rng.random() < 0.1 else 2)


def _short_row(rng: random.Random, symbol: str) -> dict:
    price = _price(rng)
    change = round(price * rng.gauss(0.0, 0.025), 4 if rng.random() < 0.3 else 2)
    # Volumes are whole numbers on the wire, read as floats by every typed contender.
    volume = int(rng.lognormvariate(11.0, 2.2))
    return {"symbol": symbol, "price": price, "change": change, "volume": volume}


def _long_name(rng: random.Random, lo: int, hi: int) -> str:
    """A company name of `lo` to `hi` bytes: two or three words, a kind and a suffix."""
    while True:
        words = [rng.choice(_NAME_WORDS) for _ in range(rng.choice((2, 3)))]
        name = " ".join([*words, rng.choice(_NAME_KINDS), rng.choice(_NAME_SUFFIXES)])
        if lo <= len(name) <= hi:
            return name


def _full_row(rng: random.Random, symbol: str, name_bytes: tuple[int, int] | None = None) -> dict:
    price = _price(rng)
    pct = rng.gauss(0.0, 2.5)
    change = round(price * pct / 100.0, 4)
    prev = round(price - change, 2)
    day_low = round(price * (1 - abs(rng.gauss(0, 0.012))), 2)
    day_high = round(price * (1 + abs(rng.gauss(0, 0.012))), 2)
    year_low = round(min(day_low, price * rng.uniform(0.4, 0.95)), 2)
    year_high = round(max(day_high, price * rng.uniform(1.05, 2.2)), 2)
    shares = rng.lognormvariate(17.5, 1.6)
    market_cap = None if rng.random() < 0.04 else int(price * shares)
    if name_bytes is None:
        name = f"{rng.choice(_NAME_WORDS)} {rng.choice(_NAME_KINDS)} {rng.choice(_NAME_SUFFIXES)}"
    else:  # the accent below adds two bytes
        name = _long_name(rng, name_bytes[0], name_bytes[1] - 2)
    if rng.random() < 0.02:
        name = name.replace(" ", " \u00e9", 1)  # a few non-ASCII names, escaped on the wire
    return {
        "symbol": symbol,
        "name": name,
        "price": price,
        "changePercentage": round(pct, 5),
        "change": change,
        "volume": int(rng.lognormvariate(12.0, 2.0)),
        "dayLow": day_low,
        "dayHigh": day_high,
        "yearHigh": year_high,
        "yearLow": year_low,
        "marketCap": market_cap,
        "priceAvg50": round(price * rng.uniform(0.85, 1.15), 4),
        "priceAvg200": round(price * rng.uniform(0.7, 1.3), 4),
        "exchange": rng.choice(_EXCHANGES),
        "open": round(prev * (1 + rng.gauss(0, 0.008)), 2),
        "previousClose": prev,
        "timestamp": 1734000000 + rng.randrange(0, 86400 * 5),
    }


SHORT_FIELDS = ("symbol", "price", "change", "volume")
FULL_FIELDS = (
    "symbol", "name", "price", "changePercentage", "change", "volume", "dayLow", "dayHigh",
    "yearHigh", "yearLow", "marketCap", "priceAvg50", "priceAvg200", "exchange", "open",
    "previousClose", "timestamp",
)


def expected_values(row: dict, fields: tuple[str, ...]) -> tuple:
    """The values a typed reader must produce for one wire row: numbers as floats, except the
    integer timestamp, null market capitalisation as None."""
    out = []
    for key in fields:
        value = row[key]
        if key == "timestamp" or isinstance(value, str) or value is None:
            out.append(value)
        else:
            out.append(float(value))
    return tuple(out)


@dataclass
class Reply:
    """One canned reply: its path, file, size and the rows a reader must produce."""

    path: str
    filename: str
    rows: int
    nbytes: int = 0
    fields: tuple[str, ...] = ()
    # A few rows (index, expected values) against which every contender's result is checked.
    samples: list[tuple[int, tuple]] = field(default_factory=list)


@dataclass
class Dataset:
    exchange: Reply
    batch: Reply
    short: Reply
    batch_symbols: list[str]
    # The wide records ("balance", "ratios") and the exchange reply at several sizes.
    wide: dict[str, Reply] = field(default_factory=dict)
    scale: dict[int, Reply] = field(default_factory=dict)

    def replies(self) -> list[Reply]:
        return [self.exchange, self.batch, self.short, *self.wide.values(), *self.scale.values()]

    def reply(self, load: str) -> Reply:
        if load.startswith("scale:"):
            return self.scale[int(load.split(":", 1)[1])]
        if load in self.wide:
            return self.wide[load]
        return getattr(self, load)


def _write(path: str, rows: list[dict], indent: int | None) -> int:
    text = json.dumps(rows, indent=indent, ensure_ascii=True)
    with open(path, "w", encoding="ascii") as fh:
        fh.write(text)
    return len(text)


def _sample_indices(rows: list) -> list[int]:
    return sorted({0, len(rows) // 3, len(rows) // 2, len(rows) - 1}) if rows else []


def _sample(rows: list[dict], fields: tuple[str, ...]) -> list[tuple[int, tuple]]:
    return [(i, expected_values(rows[i], fields)) for i in _sample_indices(rows)]


WIDE_PATHS = {"balance": "/stable/balance-sheet-statement", "ratios": "/stable/ratios",
              "bulk_balance": "/stable/balance-sheet-statement-bulk"}


def generate(directory: str, exchange_rows: int, batch_rows: int, seed: int = 20241216,
             indent: int | None = 2, wide_rows: dict[str, int] | None = None,
             scale_sizes: list[int] | None = None,
             name_bytes: tuple[int, int] | None = None) -> Dataset:
    """Writes the replies into `directory` and describes them. `name_bytes` (lowest, highest)
    gives the full quotes names of that many bytes instead of the usual 14 to 37."""
    rng = random.Random(seed)
    syms = _symbols(rng, max(exchange_rows, batch_rows))
    short_rows = [_short_row(rng, s) for s in syms[:exchange_rows]]
    full_rows = [_full_row(rng, s, name_bytes) for s in syms[:batch_rows]]
    one_row = [{"symbol": "AAPL", "price": 250.42, "change": -1.27, "volume": 51234567}]

    exchange = Reply(EXCHANGE_PATH, "batch-exchange-quote.json", exchange_rows, fields=SHORT_FIELDS)
    batch = Reply(BATCH_PATH, "batch-quote.json", batch_rows, fields=FULL_FIELDS)
    short = Reply(SHORT_PATH, "quote-short.json", 1, fields=SHORT_FIELDS)
    for reply, rows in ((exchange, short_rows), (batch, full_rows), (short, one_row)):
        reply.nbytes = _write(os.path.join(directory, reply.filename), rows, indent)
        reply.samples = _sample(rows, reply.fields)
    ds = Dataset(exchange, batch, short, batch_symbols=syms[:100])

    for kind, count in (wide_rows or {}).items():
        table = wide.TABLES[kind]
        make = wide.ROW_MAKERS[kind]
        # Many periods of a few companies, as a long history of one would look (the bulk
        # dataset: one period of many companies).
        spread = len(syms) if kind.startswith("bulk") else 50
        rows = [make(rng, syms[i % spread], i) for i in range(count)]
        fields = tuple(k for k, _ in table)
        reply = Reply(WIDE_PATHS[kind], f"{kind}.json", count, fields=fields)
        reply.nbytes = _write(os.path.join(directory, reply.filename), rows, indent)
        reply.samples = [(i, wide.expected(rows[i], table)) for i in _sample_indices(rows)]
        ds.wide[kind] = reply

    if scale_sizes:
        srng = random.Random(seed + 1)
        ssyms = _symbols(srng, max(scale_sizes))
        rows = [_short_row(srng, s) for s in ssyms]
        for n in sorted(scale_sizes):
            part = rows[:n]
            reply = Reply(f"/scale/{n}{EXCHANGE_PATH}", f"scale-{n}.json", n, fields=SHORT_FIELDS)
            reply.nbytes = _write(os.path.join(directory, reply.filename), part, indent)
            reply.samples = _sample(part, SHORT_FIELDS)
            ds.scale[n] = reply
    return ds


_CONFIG = """\
daemon off;
master_process on;
worker_processes {workers};
pid {tmp}/nginx.pid;
error_log {tmp}/error.log warn;
{user}
events {{
    worker_connections 4096;
    multi_accept on;
}}

http {{
    access_log off;
    client_body_temp_path {tmp}/client_body;
    proxy_temp_path {tmp}/proxy;
    fastcgi_temp_path {tmp}/fastcgi;
    uwsgi_temp_path {tmp}/uwsgi;
    scgi_temp_path {tmp}/scgi;

    types {{ }}
    default_type application/json;
    charset off;
    gzip off;
    etag off;
    server_tokens off;

    sendfile on;
    tcp_nopush on;
    tcp_nodelay on;
    keepalive_timeout 300s;
    keepalive_requests 100000000;
    open_file_cache max=16 inactive=600s;
    open_file_cache_valid 600s;
    large_client_header_buffers 4 64k;

    server {{
        listen 127.0.0.1:{port} backlog=4096 reuseport;
{locations}
        location / {{ return 404; }}
    }}
}}
"""


def _free_port() -> int:
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _nginx_binary() -> str | None:
    for candidate in (shutil.which("nginx"), "/usr/sbin/nginx"):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


class NginxServer:
    """A foreground nginx serving one dataset directory on a loopback port.

    Use as a context manager; `stop` is also registered with atexit and on SIGTERM so that no
    server outlives the benchmark."""

    def __init__(self, data_dir: str, dataset: Dataset, workers: int | None = None):
        self.data_dir = data_dir
        self.dataset = dataset
        cores = os.cpu_count() or 2
        self.workers = workers or max(1, min(4, cores // 2))
        self.proc: subprocess.Popen | None = None
        self.tmp: str | None = None
        self.port = 0

    @property
    def base_url(self) -> str:
        return f"http://127.0.0.1:{self.port}"

    def _config(self, port: int) -> str:
        locs = []
        for reply in self.dataset.replies():
            target = os.path.join(self.data_dir, reply.filename)
            locs.append(f"        location = {reply.path} {{ alias {target}; }}")
        # As root the workers would drop to "nobody"; keep them as the invoking user instead so
        # that the private temporary directory stays readable.
        user = "user root root;" if os.geteuid() == 0 else ""
        return _CONFIG.format(workers=self.workers, tmp=self.tmp, port=port, user=user,
                              locations="\n".join(locs))

    def start(self) -> "NginxServer":
        binary = _nginx_binary()
        if binary is None:
            raise RuntimeError("nginx not found: install Debian's nginx-light (scripts/setup.sh does)")
        self.tmp = tempfile.mkdtemp(prefix="quarn-bench-nginx-")
        atexit.register(self.stop)
        last_error = ""
        for _ in range(5):  # the free port can be taken between probing and binding
            port = _free_port()
            conf = os.path.join(self.tmp, "nginx.conf")
            with open(conf, "w") as fh:
                fh.write(self._config(port))
            self.proc = subprocess.Popen(
                [binary, "-p", self.tmp, "-c", conf, "-e", os.path.join(self.tmp, "error.log")],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                start_new_session=True,
            )
            if self._wait_ready(port):
                self.port = port
                return self
            last_error = self._reap()
        raise RuntimeError(f"nginx did not start: {last_error.strip()}")

    def _wait_ready(self, port: int, timeout: float = 10.0) -> bool:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc is None or self.proc.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=0.5) as s:
                    s.sendall(f"GET {SHORT_PATH} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Connection: close\r\n\r\n".encode())
                    head = s.recv(64)
                    if head.startswith(b"HTTP/1.1 200"):
                        return True
            except OSError:
                pass
            time.sleep(0.02)
        return False

    def _reap(self) -> str:
        err = ""
        if self.proc is not None:
            if self.proc.poll() is None:
                try:
                    os.killpg(self.proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                _, raw = self.proc.communicate(timeout=10)
                err = (raw or b"").decode(errors="replace")
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
            self.proc = None
        return err

    def stop(self) -> None:
        self._reap()
        if self.tmp is not None:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def __enter__(self) -> "NginxServer":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.stop()
