"""Two loopback TLS servers for the portable-wheel check, run outside its namespace.

    python3 serve.py DIR

DIR holds server.pem/server.key (signed by the test CA) and stranger.pem/stranger.key (a
self-signed certificate nobody trusts). Writes "TRUSTED_PORT STRANGER_PORT" to DIR/ports once
both listen, then serves until it is killed.
"""

import os
import signal
import ssl
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
from conftest import LocalServer  # noqa: E402

SHORT = [{"symbol": "AAPL", "price": 232.8, "change": 4.79, "volume": 44489128}]


def serve(directory, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(directory, name + ".pem"), os.path.join(directory, name + ".key"))
    server = LocalServer(context)
    server.reply("/stable/quote-short", SHORT)
    return server


def main():
    directory = sys.argv[1]
    trusted, stranger = serve(directory, "server"), serve(directory, "stranger")
    with open(os.path.join(directory, "ports.tmp"), "w") as f:
        f.write(f"{trusted.port} {stranger.port}\n")
    os.replace(os.path.join(directory, "ports.tmp"), os.path.join(directory, "ports"))
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


if __name__ == "__main__":
    main()
