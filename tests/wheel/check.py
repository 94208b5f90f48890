"""Run by an installed wheel's interpreter on the hidden-libraries machine (see portable.sh).

    python check.py TRUSTED_PORT STRANGER_PORT BUNDLE

Imports quarn, makes one HTTPS call to the loopback server whose certificate only BUNDLE
trusts, round-trips the model through pickle and checks that a certificate nobody trusts is
still refused.
"""

import os
import pickle
import platform
import sys

import quarn
from quarn._native.errors import QuarnTransportError

trusted, stranger, bundle = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
assert "SSL_CERT_FILE" not in os.environ and "SSL_CERT_DIR" not in os.environ

where = os.path.dirname(quarn.__file__)
assert "site-packages" in where, where
client = quarn.QuarnClient(base_url=f"https://127.0.0.1:{trusted}", token="portable-token")
assert not hasattr(client, "_testing"), "the release wheel carries the test fixture module"

rows = client.quote.short("AAPL")
assert len(rows) == 1 and rows[0].symbol == "AAPL" and rows[0].price == 232.8, rows
back = pickle.loads(pickle.dumps(rows[0]))
assert back == rows[0] and type(back) is type(rows[0]), back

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
      f"{bundle} ok; pickle round trip ok; untrusted certificate refused; no system libcurl, OpenSSL or "
      f"simdjson loaded")
