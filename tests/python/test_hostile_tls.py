"""TLS against a hostile local server: certificates that must be refused, and the credential
kept back until the server's certificate is verified.

The server here speaks TLS through memory buffers so that it records every byte it received,
on the wire and after decryption; the trust store is a throw-away CA made for the session.
"""

import datetime
import ssl
import subprocess
import threading

import pytest

import quarn
from quarn._native.errors import QuarnTransportError

from conftest import RawServer

TOKEN = "tls-probe-credential-7f3a"
REPLY = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]"
HANG_LIMIT = 120  # seconds the server waits for the client's next bytes, against a hang only


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


@pytest.fixture(scope="module")
def certs(tmp_path_factory):
    """A CA (the only trusted certificate) and the server certificates of the cases."""
    d = tmp_path_factory.mktemp("hostile-tls")
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=quarn test CA",
             "-keyout", str(d / "ca.key"), "-out", str(d / "ca.pem"))

    def leaf(name, san, expired=False):
        key, csr, ext, pem = (d / f"{name}.{s}" for s in ("key", "csr", "ext", "pem"))
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=" + san.split(":", 1)[1],
                 "-keyout", str(key), "-out", str(csr))
        ext.write_text(f"subjectAltName={san}\nbasicConstraints=CA:FALSE\n")
        if not expired:
            _openssl("x509", "-req", "-in", str(csr), "-CA", str(d / "ca.pem"), "-CAkey", str(d / "ca.key"),
                     "-CAcreateserial", "-days", "2", "-extfile", str(ext), "-out", str(pem))
        else:
            # A validity that ended yesterday, written as explicit dates: `x509 -days` takes no
            # negative count on newer OpenSSL releases, while `ca` has taken -startdate and
            # -enddate on all of them.
            (d / "index.txt").write_text("")
            (d / "index.srl").write_text("01\n")
            (d / "ca.cnf").write_text(
                f"[ca]\ndefault_ca = test\n[test]\ndir = {d}\ndatabase = $dir/index.txt\n"
                "new_certs_dir = $dir\nserial = $dir/index.srl\ndefault_md = sha256\nunique_subject = no\n"
                "policy = any\n[any]\ncommonName = supplied\n")
            now = datetime.datetime.now(datetime.timezone.utc)
            start, end = (f"{now - datetime.timedelta(days=n):%Y%m%d%H%M%SZ}" for n in (2, 1))
            _openssl("ca", "-batch", "-notext", "-config", str(d / "ca.cnf"), "-cert", str(d / "ca.pem"),
                     "-keyfile", str(d / "ca.key"), "-in", str(csr), "-startdate", start, "-enddate", end,
                     "-extfile", str(ext), "-out", str(pem))
        return str(pem), str(key)

    out = {
        "good": leaf("good", "IP:127.0.0.1"),
        "other-host": leaf("other", "DNS:other.example"),
        "expired": leaf("expired", "IP:127.0.0.1", expired=True),
    }
    # The expired certificate is refused for its dates alone: it is otherwise as good as "good".
    for name, verdict in (("good", ": OK"), ("expired", "certificate has expired")):
        check = subprocess.run(["openssl", "verify", "-CAfile", str(d / "ca.pem"), out[name][0]],
                               capture_output=True, text=True)
        assert verdict in check.stdout + check.stderr, (name, check.stdout, check.stderr)
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", str(d / "self.key"), "-out", str(d / "self.pem"))
    out["self-signed"] = (str(d / "self.pem"), str(d / "self.key"))
    out["trust"] = str(d / "ca.pem")
    return out


class RecordingTlsServer(RawServer):
    """One certificate, TLS through memory BIOs: `wire` holds every byte received, `plain`
    what was received after a completed handshake, `handshakes` the completed handshakes."""

    def __init__(self, cert, key):
        self._ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._ctx.load_cert_chain(cert, key)
        self.wire = bytearray()
        self.plain = bytearray()
        self.handshakes = 0
        self._lock = threading.Lock()
        super().__init__(scheme="https")

    def handle(self, conn):
        conn.settimeout(HANG_LIMIT)
        inc, out = ssl.MemoryBIO(), ssl.MemoryBIO()
        tls = self._ctx.wrap_bio(inc, out, server_side=True)

        def flush():
            data = out.read()
            if data:
                conn.sendall(data)

        def receive():
            data = conn.recv(65536)
            if not data:
                raise EOFError
            with self._lock:
                self.wire.extend(data)
            inc.write(data)

        try:
            while True:
                try:
                    tls.do_handshake()
                    break
                except ssl.SSLWantReadError:
                    flush()
                    receive()
            flush()
            with self._lock:
                self.handshakes += 1
            head = bytearray()
            while b"\r\n\r\n" not in head:
                try:
                    head.extend(tls.read(65536))
                except ssl.SSLWantReadError:
                    receive()
            with self._lock:
                self.plain.extend(head)
            tls.write(REPLY)
            flush()
        except (ssl.SSLError, OSError, EOFError):
            try:
                flush()  # the alert, if any
            except OSError:
                pass
        finally:
            conn.close()


@pytest.fixture
def trusted(certs, monkeypatch):
    # Read when a client is made: only the session's CA is trusted.
    monkeypatch.setenv("SSL_CERT_FILE", certs["trust"])
    monkeypatch.delenv("SSL_CERT_DIR", raising=False)
    return certs


def serve(certs, name):
    return RecordingTlsServer(*certs[name])


@pytest.mark.parametrize("auth_mode", ["quarn_header", "quarn_query"])
@pytest.mark.parametrize("cert", ["other-host", "expired", "self-signed"])
def test_untrusted_certificate_is_refused_before_the_credential_leaves(trusted, cert, auth_mode):
    srv = serve(trusted, cert)
    try:
        client = quarn.QuarnClient(base_url=srv.base_url, token=TOKEN, auth_mode=auth_mode)
        with pytest.raises(QuarnTransportError) as info:
            client.quote.short("AAPL")
        assert str(info.value) == "request execution failed (endpoint: quote-short)"
        assert info.value.status is None and info.value.body is None
        assert srv.wire, "the client never reached the server"
        # The host name is checked once the handshake is through, so the server may see it
        # complete; it must never see a request.
        assert srv.plain == b""
        assert TOKEN.encode() not in bytes(srv.wire)
    finally:
        srv.close()


@pytest.mark.parametrize("auth_mode", ["quarn_header", "quarn_query"])
def test_certificate_of_the_trust_store_is_accepted(trusted, auth_mode):
    srv = serve(trusted, "good")
    try:
        client = quarn.QuarnClient(base_url=srv.base_url, token=TOKEN, auth_mode=auth_mode)
        assert client.quote.short("AAPL") == []
        assert srv.handshakes == 1
        assert TOKEN.encode() in bytes(srv.plain)  # sent, but only inside the verified session
        assert TOKEN.encode() not in bytes(srv.wire)
    finally:
        srv.close()


def test_trust_store_is_the_one_named_by_ssl_cert_file(certs, monkeypatch, tmp_path):
    # The good certificate, but a trust store without its CA: refused.
    other = tmp_path / "other.pem"
    other.write_text(open(certs["self-signed"][0]).read())
    monkeypatch.setenv("SSL_CERT_FILE", str(other))
    srv = serve(certs, "good")
    try:
        client = quarn.QuarnClient(base_url=srv.base_url, token=TOKEN)
        with pytest.raises(QuarnTransportError):
            client.quote.short("AAPL")
        assert srv.plain == b"" and TOKEN.encode() not in bytes(srv.wire)
    finally:
        srv.close()
