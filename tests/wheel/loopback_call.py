"""One call of an installed release wheel against a loopback server of its own: the wheel
imports from the interpreter's own environment, carries no test fixture module and answers.

    python loopback_call.py
"""

import http.server
import os
import sys
import threading

import quarn

body = b'[{"symbol":"AAPL","price":232.8,"change":4.79,"volume":44489128}]'


class Reply(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Reply)
threading.Thread(target=server.serve_forever, daemon=True).start()
where = os.path.dirname(quarn.__file__)
assert where.startswith(sys.prefix + "/") and "site-packages" in where, where
client = quarn.QuarnClient(base_url=f"http://127.0.0.1:{server.server_address[1]}", token="t")
assert not hasattr(client, "_testing"), "the release wheel carries the test fixture module"
rows = client.quote.short("AAPL")
assert len(rows) == 1 and rows[0].symbol == "AAPL" and rows[0].price == 232.8, rows
print(f"quarn {quarn.__version__} from {where}: {rows[0]!r}")
server.shutdown()
