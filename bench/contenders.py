"""The contenders: each fetches the same replies from the same loopback server and turns them
into rows, the way a Python user of that library would write it.

Every contender offers `fetch(load)`, returning a list of rows, for the loads
    exchange   GET /stable/batch-exchange-quote?exchange=NASDAQ&short=true  (compact quotes)
    batch      GET /stable/batch-quote?symbols=...                           (full quotes)
    short      GET /stable/quote-short?symbol=AAPL                           (one compact quote)
    balance    GET /stable/balance-sheet-statement?symbol=AAPL               (61-field rows)
    ratios     GET /stable/ratios?symbol=AAPL                                (66-field rows)
    bulk_balance  GET /stable/balance-sheet-statement-bulk?year=2024&period=FY  (61 fields,
               the amounts numeric strings)
    scale:N    the exchange reply of N rows, under /scale/N/stable/...
(`exchange()`, `batch()` and `short()` are the first three), and `values(row, fields)`, which
reads one row back as a tuple of the wire fields' values, in the order of `fields`, for the
correctness check that precedes every timing.

Run as a script, `python3 bench/contenders.py memory KEY BASE_URL ROWS [LOAD]` measures the
resident memory of one contender holding a reply's rows, in a fresh interpreter, and
`... floor BASE_URL LOAD CALLS` is one process of the server-capacity probe.
"""

from __future__ import annotations

import json
import os
import socket
import sys
import threading
import time
from typing import Any, Callable, Optional

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wide  # noqa: E402

TOKEN = "bench"
EXCHANGE = "NASDAQ"
ONE_SYMBOL = "AAPL"
# Scale replies can exceed the client's default body cap.
SCALE_BODY_CAP = 1 << 31

# JSON key -> Python attribute, for the typed contenders (the wide records: wide.attr).
ATTR = {
    "symbol": "symbol", "name": "name", "price": "price",
    "changePercentage": "change_percentage", "change": "change", "volume": "volume",
    "dayLow": "day_low", "dayHigh": "day_high", "yearHigh": "year_high", "yearLow": "year_low",
    "marketCap": "market_cap", "priceAvg50": "price_avg_50", "priceAvg200": "price_avg_200",
    "exchange": "exchange", "open": "open", "previousClose": "previous_close",
    "timestamp": "timestamp",
}


def attr_of(key: str) -> str:
    return ATTR.get(key) or wide.attr(key)


# The record each load's rows are: "short" and "full" quotes, or a wide table of wide.py.
def kind_of(load: str) -> str:
    if load in ("exchange", "short") or load.startswith("scale:"):
        return "short"
    return "full" if load == "batch" else load


def scale_rows(load: str) -> int:
    return int(load.split(":", 1)[1])


class Unavailable(Exception):
    """The contender's library cannot be imported or set up here."""


class Contender:
    key = ""
    label = ""
    typed = True  # rows are typed objects (False: plain dicts, or no rows at all)

    def __init__(self, base_url: str, batch_symbols: list[str]):
        self.base_url = base_url
        self.batch_symbols = list(batch_symbols)
        self.exchange_url = (f"{base_url}/stable/batch-exchange-quote"
                             f"?exchange={EXCHANGE}&short=true")
        self.batch_url = f"{base_url}/stable/batch-quote?symbols={','.join(self.batch_symbols)}"
        self.short_url = f"{base_url}/stable/quote-short?symbol={ONE_SYMBOL}"

    def url(self, load: str) -> str:
        if load == "exchange":
            return self.exchange_url
        if load == "batch":
            return self.batch_url
        if load == "short":
            return self.short_url
        if load == "balance":
            return f"{self.base_url}/stable/balance-sheet-statement?symbol={ONE_SYMBOL}"
        if load == "ratios":
            return f"{self.base_url}/stable/ratios?symbol={ONE_SYMBOL}"
        if load == "bulk_balance":
            return f"{self.base_url}/stable/balance-sheet-statement-bulk?year=2024&period=FY"
        if load.startswith("scale:"):
            return (f"{self.base_url}/scale/{scale_rows(load)}/stable/batch-exchange-quote"
                    f"?exchange={EXCHANGE}&short=true")
        raise KeyError(load)

    def fetch(self, load: str) -> list:
        raise NotImplementedError

    def exchange(self) -> list:
        return self.fetch("exchange")

    def batch(self) -> list:
        return self.fetch("batch")

    def short(self) -> list:
        return self.fetch("short")

    def values(self, row: Any, fields: tuple[str, ...]) -> tuple:
        return tuple(getattr(row, attr_of(f)) for f in fields)

    def close(self) -> None:
        pass


# --- quarn -----------------------------------------------------------------------------------

class Quarn(Contender):
    key = "quarn"
    label = "quarn"

    def __init__(self, base_url: str, batch_symbols: list[str]):
        super().__init__(base_url, batch_symbols)
        try:
            import quarn
        except Exception as exc:  # not built or not installed yet
            raise Unavailable(f"import quarn failed: {exc}") from None
        self.quarn = quarn
        self.version = getattr(quarn, "__version__", "")
        try:
            self.client = quarn.QuarnClient(base_url=base_url, token=TOKEN)
            self.client.quote.exchange  # noqa: B018 - the namespace must exist
        except Exception as exc:
            raise Unavailable(f"quarn client set-up failed: {type(exc).__name__}: {exc}") from None
        self.scale_clients: dict[int, Any] = {}
        c = self.client
        self.calls: dict[str, Callable[[], list]] = {
            "exchange": lambda: c.quote.exchange(EXCHANGE),
            "batch": lambda: c.quote.batch(self.batch_symbols),
            "short": lambda: c.quote.short(ONE_SYMBOL),
            "balance": lambda: c.statements.balance.statement(ONE_SYMBOL),
            "ratios": lambda: c.statements.ratios.financial_ratios(ONE_SYMBOL),
            "bulk_balance": lambda: c.bulk.balance_sheet_statements(2024, "FY"),
        }

    def fetch(self, load: str) -> list:
        call = self.calls.get(load)
        if call is not None:
            return call()
        n = scale_rows(load)
        client = self.scale_clients.get(n)
        if client is None:
            client = self.quarn.QuarnClient(base_url=self.base_url, token=TOKEN,
                                            path_prefix=f"scale/{n}/stable",
                                            max_response_body_bytes=SCALE_BODY_CAP)
            self.scale_clients[n] = client
        return client.quote.exchange(EXCHANGE)


# --- decoders of the typed contenders ----------------------------------------------------------

def _pydantic_models():
    from pydantic import BaseModel, ConfigDict, Field, TypeAdapter

    class QuoteShortModel(BaseModel):
        model_config = ConfigDict(frozen=True)
        symbol: str
        price: float
        change: float
        volume: float

    class QuoteModel(BaseModel):
        model_config = ConfigDict(frozen=True)
        symbol: str
        name: str
        price: float
        change_percentage: float = Field(alias="changePercentage")
        change: float
        volume: float
        day_low: float = Field(alias="dayLow")
        day_high: float = Field(alias="dayHigh")
        year_high: float = Field(alias="yearHigh")
        year_low: float = Field(alias="yearLow")
        market_cap: Optional[float] = Field(default=None, alias="marketCap")
        price_avg_50: float = Field(alias="priceAvg50")
        price_avg_200: float = Field(alias="priceAvg200")
        exchange: str
        open: float
        previous_close: float = Field(alias="previousClose")
        timestamp: int

    out = {"short": TypeAdapter(list[QuoteShortModel]), "full": TypeAdapter(list[QuoteModel])}
    for kind, table in wide.TABLES.items():
        out[kind] = wide.pydantic_adapter(wide.CLASS_NAMES[kind] + "Model", table)
    return out


def _msgspec_structs():
    import msgspec

    class QuoteShort(msgspec.Struct, frozen=True):
        symbol: str
        price: float
        change: float
        volume: float

    class Quote(msgspec.Struct, frozen=True, kw_only=True, rename="camel"):
        symbol: str
        name: str
        price: float
        change_percentage: float
        change: float
        volume: float
        day_low: float
        day_high: float
        year_high: float
        year_low: float
        market_cap: Optional[float] = None
        price_avg_50: float
        price_avg_200: float
        exchange: str
        open: float
        previous_close: float
        timestamp: int

    out = {"short": msgspec.json.Decoder(list[QuoteShort]), "full": msgspec.json.Decoder(list[Quote])}
    for kind, table in wide.TABLES.items():
        out[kind] = wide.msgspec_decoder(wide.CLASS_NAMES[kind], table)
    return out


# --- requests-based contenders ---------------------------------------------------------------

class _Requests(Contender):
    """A requests.Session shared by all calls (and threads) of the contender: keep-alive."""

    def __init__(self, base_url: str, batch_symbols: list[str]):
        super().__init__(base_url, batch_symbols)
        try:
            import requests
            import requests.adapters
        except Exception as exc:
            raise Unavailable(f"import requests failed: {exc}") from None
        self.session = requests.Session()
        self.session.headers["apikey"] = TOKEN
        # Room for one pooled connection per benchmark thread.
        adapter = requests.adapters.HTTPAdapter(pool_connections=1, pool_maxsize=16)
        self.session.mount("http://", adapter)

    def _get(self, url: str) -> bytes:
        r = self.session.get(url)
        r.raise_for_status()
        return r.content

    def decode(self, kind: str, body: bytes) -> list:
        raise NotImplementedError

    def fetch(self, load: str) -> list:
        return self.decode(kind_of(load), self._get(self.url(load)))

    def close(self) -> None:
        self.session.close()


class RequestsJson(_Requests):
    key = "requests_json"
    label = "requests + json (dicts)"
    typed = False

    def decode(self, kind: str, body: bytes) -> list:
        return json.loads(body)

    def values(self, row: Any, fields: tuple[str, ...]) -> tuple:
        return tuple(row[f] for f in fields)


class RequestsOrjson(RequestsJson):
    key = "requests_orjson"
    label = "requests + orjson (dicts)"

    def __init__(self, base_url: str, batch_symbols: list[str]):
        try:
            import orjson
        except Exception as exc:
            raise Unavailable(f"import orjson failed: {exc}") from None
        super().__init__(base_url, batch_symbols)
        self._loads = orjson.loads

    def decode(self, kind: str, body: bytes) -> list:
        return self._loads(body)


class RequestsJsonPydantic(_Requests):
    key = "requests_pydantic"
    label = "requests + json + pydantic"

    def __init__(self, base_url: str, batch_symbols: list[str]):
        try:
            self._adapters = _pydantic_models()
        except Exception as exc:
            raise Unavailable(f"pydantic v2 not usable: {exc}") from None
        super().__init__(base_url, batch_symbols)

    def decode(self, kind: str, body: bytes) -> list:
        return self._adapters[kind].validate_python(json.loads(body))


class RequestsPydanticJson(RequestsJsonPydantic):
    """pydantic reading the bytes itself (its own JSON parser): the fastest way to use it."""

    key = "requests_pydantic_json"
    label = "requests + pydantic.validate_json"

    def decode(self, kind: str, body: bytes) -> list:
        return self._adapters[kind].validate_json(body)


class RequestsMsgspec(_Requests):
    key = "requests_msgspec"
    label = "requests + msgspec Structs"

    def __init__(self, base_url: str, batch_symbols: list[str]):
        try:
            self._decoders = _msgspec_structs()
        except Exception as exc:
            raise Unavailable(f"import msgspec failed: {exc}") from None
        super().__init__(base_url, batch_symbols)

    def decode(self, kind: str, body: bytes) -> list:
        return self._decoders[kind].decode(body)


class Urllib3Msgspec(Contender):
    """What a speed-minded user writes without requests: one urllib3 connection pool (keep-alive,
    a connection per thread) and msgspec Structs."""

    key = "urllib3_msgspec"
    label = "urllib3 + msgspec Structs"

    def __init__(self, base_url: str, batch_symbols: list[str]):
        super().__init__(base_url, batch_symbols)
        try:
            import urllib3
            self._decoders = _msgspec_structs()
        except Exception as exc:
            raise Unavailable(f"import urllib3 or msgspec failed: {exc}") from None
        self.pool = urllib3.PoolManager(maxsize=16, headers={"apikey": TOKEN}, retries=False)

    def fetch(self, load: str) -> list:
        r = self.pool.request("GET", self.url(load))
        if r.status != 200:
            raise ConnectionError(f"status {r.status}")
        return self._decoders[kind_of(load)].decode(r.data)

    def close(self) -> None:
        self.pool.clear()


class HttpClientJson(Contender):
    """The standard library alone: http.client + json.loads, one keep-alive connection per
    thread, rows as dicts. Not among run.py's contenders; the memory cases of burst.py and
    keep.py read with it."""

    key = "http_json"
    label = "http.client + json.loads (dicts)"
    typed = False

    def __init__(self, base_url: str, batch_symbols: list[str]):
        import http.client
        import urllib.parse

        super().__init__(base_url, batch_symbols)
        u = urllib.parse.urlsplit(base_url)
        self._host, self._port = u.hostname, u.port
        self._make = http.client.HTTPConnection
        self._local = threading.local()

    def fetch(self, load: str) -> list:
        conn = getattr(self._local, "conn", None)
        if conn is None:
            conn = self._local.conn = self._make(self._host, self._port)
        conn.request("GET", self.url(load)[len(self.base_url):], headers={"apikey": TOKEN})
        r = conn.getresponse()
        body = r.read()
        if r.status != 200:
            raise ConnectionError(f"status {r.status}")
        return json.loads(body)

    values = RequestsJson.values


# --- the floor: bytes over a raw socket --------------------------------------------------------

class RawSocket(Contender):
    """HTTP/1.1 keep-alive over a plain socket, one connection per thread, body left as bytes.

    Not a way to get rows: it shows what the server and the loopback cost, so that the other
    figures can be read against it (and shows that the server is not the bottleneck)."""

    key = "socket_bytes"
    label = "socket, bytes only (floor)"
    typed = False

    def __init__(self, base_url: str, batch_symbols: list[str]):
        super().__init__(base_url, batch_symbols)
        hostport = base_url.split("://", 1)[1]
        host, port = hostport.rsplit(":", 1)
        self.hostport = hostport
        self.addr = (host, int(port))
        self.local = threading.local()
        self.requests: dict[str, bytes] = {}
        self._all: list[socket.socket] = []
        self._lock = threading.Lock()

    def _request(self, load: str) -> bytes:
        req = self.requests.get(load)
        if req is None:
            path = self.url(load)[len(self.base_url):]
            req = (f"GET {path} HTTP/1.1\r\nHost: {self.hostport}\r\n"
                   f"apikey: {TOKEN}\r\nAccept: */*\r\n\r\n").encode()
            self.requests[load] = req
        return req

    def _sock(self) -> socket.socket:
        s = getattr(self.local, "sock", None)
        if s is None:
            s = socket.create_connection(self.addr)
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self.local.sock = s
            self.local.buf = b""
            with self._lock:
                self._all.append(s)
        return s

    def body(self, load: str) -> bytes:
        s = self._sock()
        s.sendall(self._request(load))
        buf = self.local.buf
        while b"\r\n\r\n" not in buf:
            chunk = s.recv(65536)
            if not chunk:
                raise ConnectionError("server closed the connection")
            buf += chunk
        head, _, rest = buf.partition(b"\r\n\r\n")
        length = -1
        for line in head.split(b"\r\n")[1:]:
            k, _, v = line.partition(b":")
            if k.strip().lower() == b"content-length":
                length = int(v)
        if not head.startswith(b"HTTP/1.1 200") or length < 0:
            raise ConnectionError(f"unexpected reply head: {head[:80]!r}")
        parts = [rest]
        have = len(rest)
        while have < length:
            chunk = s.recv(min(1 << 20, max(65536, length - have)))
            if not chunk:
                raise ConnectionError("server closed the connection")
            parts.append(chunk)
            have += len(chunk)
        body = b"".join(parts)
        self.local.buf = body[length:]
        return body[:length]

    def fetch(self, load: str) -> list:
        return [self.body(load)]

    def values(self, row: Any, fields: tuple[str, ...]) -> tuple:
        return ()

    def close(self) -> None:
        with self._lock:
            for s in self._all:
                s.close()
            self._all.clear()


class SocketMsgspec(RawSocket):
    """The ideal pipeline: the floor's raw keep-alive socket, then msgspec Structs from the body."""

    key = "socket_msgspec"
    label = "ideal: socket + msgspec Structs"
    typed = True

    def __init__(self, base_url: str, batch_symbols: list[str]):
        try:
            self._decoders = _msgspec_structs()
        except Exception as exc:
            raise Unavailable(f"import msgspec failed: {exc}") from None
        super().__init__(base_url, batch_symbols)

    def fetch(self, load: str) -> list:
        return self._decoders[kind_of(load)].decode(self.body(load))

    values = Contender.values


ALL: list[type[Contender]] = [
    Quarn, SocketMsgspec, Urllib3Msgspec, RequestsMsgspec, RequestsJsonPydantic,
    RequestsPydanticJson, RequestsOrjson, RequestsJson, RawSocket,
]
BY_KEY: dict[str, type[Contender]] = {c.key: c for c in ALL}
# The contenders of the wide records and of the scale runs.
WIDE_KEYS = ("quarn", "socket_msgspec", "urllib3_msgspec", "requests_msgspec", "requests_pydantic",
             "socket_bytes")
SCALE_KEYS = ("quarn", "socket_msgspec", "urllib3_msgspec", "requests_msgspec")


# Every contender a memory case can run: run.py's and the standard library's.
MEMORY_BY_KEY: dict[str, type[Contender]] = {**BY_KEY, HttpClientJson.key: HttpClientJson}


def make(key: str, base_url: str, batch_symbols: list[str] | None = None) -> Contender:
    return MEMORY_BY_KEY[key](base_url, batch_symbols or [ONE_SYMBOL])


# --- memory, measured in a fresh interpreter ---------------------------------------------------

def _status_kib(field: str) -> int:
    with open("/proc/self/status") as fh:
        for line in fh:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError(f"{field} missing from /proc/self/status")


def _reset_peak() -> bool:
    """Resets the kernel's peak resident size of this process (VmHWM) to the current size."""
    try:
        with open("/proc/self/clear_refs", "w") as fh:
            fh.write("5")
        return True
    except OSError:
        return False


# The memory child reads the resident size once more after this long with the rows still held:
# by then quarn has released its idle large-reply workspace (kept for 5 s after a call).
IDLE_WAIT_S = 5.5


def memory_child(key: str, base_url: str, rows: int, load: str = "exchange") -> dict:
    import gc

    contender = BY_KEY[key](base_url, [ONE_SYMBOL])
    contender.short()  # connection, runtime and caches set up before the baseline
    gc.collect()
    reset = _reset_peak()
    base_rss = _status_kib("VmRSS")
    base_peak = _status_kib("VmHWM")
    held = contender.fetch(load)
    gc.collect()
    held_rss = _status_kib("VmRSS")
    peak = _status_kib("VmHWM")
    if len(held) != rows:
        raise SystemExit(f"{key}: expected {rows} rows, got {len(held)}")
    time.sleep(IDLE_WAIT_S)
    gc.collect()
    idle_rss = _status_kib("VmRSS")
    out = {
        "baseline_rss_kib": base_rss,
        "held_rss_kib": held_rss,
        "peak_rss_kib": peak,
        "held_increase_kib": held_rss - base_rss,
        "held_idle_increase_kib": idle_rss - base_rss,
        # With the peak reset this is the growth above the baseline; without it, a lower bound.
        "peak_increase_kib": peak - (base_rss if reset else base_peak),
        "peak_reset": reset,
    }
    del held
    contender.close()
    return out


def run_fresh(script: str, args: list[str], timeout: float = 600) -> dict:
    """Runs `script` with `args` in a fresh interpreter; the JSON object of its last line of
    output, or {"error": its last line of error output}."""
    import subprocess

    out = subprocess.run([sys.executable, script, *args], capture_output=True, text=True,
                         timeout=timeout)
    if out.returncode != 0:
        return {"error": (out.stderr.strip().splitlines() or ["failed"])[-1]}
    return json.loads(out.stdout.strip().splitlines()[-1])


def floor_child(base_url: str, load: str, calls: int) -> float:
    """Bytes-only calls from this process once the parent writes a line: the server's capacity
    is measured with several of these at once, free of any one interpreter's lock."""
    import sys
    import time

    c = RawSocket(base_url, [ONE_SYMBOL])
    fetch = getattr(c, load)
    fetch()
    print("ready", flush=True)
    sys.stdin.readline()
    t0 = time.perf_counter()
    for _ in range(calls):
        fetch()
    elapsed = time.perf_counter() - t0
    c.close()
    return elapsed


def _main(argv: list[str]) -> int:
    if len(argv) == 5 and argv[1] == "floor":
        print(json.dumps({"elapsed_s": floor_child(argv[2], argv[3], int(argv[4]))}))
        return 0
    if len(argv) not in (5, 6) or argv[1] != "memory":
        print("usage: contenders.py memory KEY BASE_URL ROWS [LOAD] | floor BASE_URL LOAD CALLS")
        return 2
    try:
        result = memory_child(argv[2], argv[3], int(argv[4]), *argv[5:])
    except Unavailable as exc:
        result = {"unavailable": str(exc)}
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(_main(sys.argv))
