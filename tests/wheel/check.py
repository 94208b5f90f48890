"""Run by an installed wheel's interpreter on the hidden-libraries machine (see portable.sh).

    python check.py TRUSTED_PORT STRANGER_PORT MLKEM_PORT X25519_PORT BUNDLE

Imports quarn, makes one HTTPS call to the loopback server whose certificate only BUNDLE
trusts, round-trips the model through pickle, makes the same call to the TLS 1.3 servers that
accept only the X25519MLKEM768 and only the X25519 key exchange (same certificate) and checks
that a certificate nobody trusts is still refused.
"""

import os
import pickle
import platform
import sys

import quarn
from quarn._native.errors import QuarnTransportError

trusted, stranger, mlkem, x25519 = (int(a) for a in sys.argv[1:5])
bundle = sys.argv[5]
assert "SSL_CERT_FILE" not in os.environ and "SSL_CERT_DIR" not in os.environ

where = os.path.dirname(quarn.__file__)
assert "site-packages" in where, where
client = quarn.QuarnClient(base_url=f"https://127.0.0.1:{trusted}", token="portable-token")
assert not hasattr(client, "_testing"), "the release wheel carries the test fixture module"


def short_quote(port):
    rows = quarn.QuarnClient(base_url=f"https://127.0.0.1:{port}", token="portable-token").quote.short("AAPL")
    assert len(rows) == 1 and rows[0].symbol == "AAPL" and rows[0].price == 232.8, rows
    return rows[0]


row = short_quote(trusted)
back = pickle.loads(pickle.dumps(row))
assert back == row and type(back) is type(row), back

for group, port in (("X25519MLKEM768", mlkem), ("X25519", x25519)):
    try:
        short_quote(port)
    except QuarnTransportError as e:
        raise AssertionError(f"the HTTPS call to the server accepting only {group} failed: {e}") from e

try:
    quarn.QuarnClient(base_url=f"https://127.0.0.1:{stranger}", token="portable-token").quote.short("AAPL")
except QuarnTransportError:
    pass
else:
    raise AssertionError("a certificate outside the trust store was accepted")

with open("/proc/self/maps") as f:
    mapped = {line.split()[-1] for line in f if "/" in line}
system = sorted(p for p in mapped if any(n in os.path.basename(p) for n in ("libcurl", "libssl", "libcrypto",
                                                                             "libsimdjson")))
assert not system, system

print(f"portable: CPython {platform.python_version()}: quarn from {where}; HTTPS call trusted through "
      f"{bundle} ok; pickle round trip ok; key exchange X25519MLKEM768 ok, X25519 ok; untrusted certificate refused; no system libcurl, OpenSSL or "
      f"simdjson loaded")
