/*
 * Runs a scriptable HTTP/1.1 server on loopback, plain or over TLS with a self-signed certificate,
 * and records the requests it gets. One thread accepts connections and gives each its own thread,
 * which reads a request head, stores it, asks the handler for that path for a reply, writes it and
 * goes on with the same connection. Routes, recorded requests and the thread list share one mutex.
 * Socket waits and delays also poll a wake pipe, so stop() can interrupt the threads before
 * joining them. A separate helper changes an environment variable for the length of a scope.
 */
#include "test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "http_rules.h"

namespace quarn::testing {

namespace {

// An unlisted code still gets a valid status line, for example "429 Status".
const char* reason_phrase(uint16_t status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The pointer refers to the BIO's own buffer, so the text is copied out before the caller frees
// the BIO.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(n));
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is freed here.
void add_ext(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) throw std::runtime_error("certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

TestCertificate make_certificate() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) throw std::runtime_error("key generation");
  X509* cert = X509_new();
  // The version field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  // Certificates made in different seconds get different serials although their issuer name is the
  // same.
  ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
  // Starting an hour in the past tolerates small clock differences.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  add_ext(cert, NID_basic_constraints, "critical,CA:TRUE");
  add_ext(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  // Clients compare an IP address in the URL with this entry, so it must match the host in
  // origin().
  add_ext(cert, NID_subject_alt_name, "IP:127.0.0.1");
  // "hash" is computed from the public key, which must therefore be set already.
  add_ext(cert, NID_subject_key_identifier, "hash");
  // The signature covers all fields and extensions, so it has to come after them.
  if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("certificate signing");

  TestCertificate out;
  BIO* cb = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(cb, cert);
  out.cert_pem = bio_text(cb);
  BIO_free(cb);
  BIO* kb = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(kb, key, nullptr, nullptr, 0, nullptr, nullptr);
  out.key_pem = bio_text(kb);
  BIO_free(kb);

  // mkdtemp replaces the X's in place, so this must be a writable array.
  char dir_template[] = "/tmp/quarn-test-cert-XXXXXX";
  if (mkdtemp(dir_template) == nullptr) throw std::runtime_error("temporary directory");
  std::string dir = dir_template;
  out.cert_file = dir + "/cert.pem";
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is used.
  std::ofstream(out.cert_file) << out.cert_pem;
  out.cert_dir = dir + "/hashed";
  mkdir(out.cert_dir.c_str(), 0700);
  char hashed[32];
  // OpenSSL looks up a CA directory by file name: the subject hash as eight hex digits, then ".0".
  std::snprintf(hashed, sizeof hashed, "/%08lx.0", X509_subject_name_hash(cert));
  std::ofstream(out.cert_dir + hashed) << out.cert_pem;

  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace

const TestCertificate& TestCertificate::get() {
  // Built once on first use, with thread-safe initialisation, so servers and clients in the
  // process share one certificate.
  static const TestCertificate cert = make_certificate();
  return cert;
}

// Returns the first match in any letter case; use header_count() to detect repeats.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (quarn::ascii_iequals(n, name)) return v;
  }
  return std::nullopt;
}

size_t RecordedRequest::header_count(std::string_view name) const {
  size_t k = 0;
  for (const auto& h : headers) k += quarn::ascii_iequals(h.first, name) ? 1 : 0;
  return k;
}

struct TestServer::Conn {
  int fd = -1;
  SSL* ssl = nullptr;
  // The SSL object is freed before its descriptor is closed. SSL_set_fd does not take ownership of
  // the descriptor, so closing it is left to this destructor.
  ~Conn() {
    if (ssl != nullptr) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
};

TestServer::TestServer(bool tls) : tls_(tls) {
  // SSL_write cannot pass MSG_NOSIGNAL, so writing to a closed connection would otherwise kill the
  // test process.
  signal(SIGPIPE, SIG_IGN);
  int pipefd[2];
  if (pipe(pipefd) != 0) throw std::runtime_error("pipe");
  wake_read_ = pipefd[0];
  wake_write_ = pipefd[1];

  if (tls_) {
    const TestCertificate& tc = TestCertificate::get();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* cb = BIO_new_mem_buf(tc.cert_pem.data(), static_cast<int>(tc.cert_pem.size()));
    X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
    BIO_free(cb);
    BIO* kb = BIO_new_mem_buf(tc.key_pem.data(), static_cast<int>(tc.key_pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
    BIO_free(kb);
    if (SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1) {
      throw std::runtime_error("server certificate");
    }
    // The context holds its own references, so the local ones are released.
    X509_free(cert);
    EVP_PKEY_free(key);
    // Runs when a ClientHello arrives, so handshakes the client later refuses are counted too.
    SSL_CTX_set_client_hello_cb(
        ctx,
        [](SSL*, int*, void* server) {
          ++static_cast<TestServer*>(server)->client_hellos_;
          return SSL_CLIENT_HELLO_SUCCESS;
        },
        this);
    ssl_ctx_ = ctx;
  }

  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname() reads back below.
  addr.sin_port = 0;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 64) != 0) {
    throw std::runtime_error("listen");
  }
  socklen_t len = sizeof addr;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  fallback_ = [](const RecordedRequest&) {
    Reply r;
    r.status = 404;
    r.headers = {{"Content-Type", "text/plain"}};
    r.body = "no route";
    return r;
  };
  // Started last, because the thread uses the socket, TLS context and fallback set up above.
  accept_thread_ = std::thread([this] { accept_loop(); });
}

TestServer::~TestServer() {
  // The threads use the TLS context and the wake pipe, so they must have ended before either is
  // released.
  stop();
  if (ssl_ctx_ != nullptr) SSL_CTX_free(static_cast<SSL_CTX*>(ssl_ctx_));
  ::close(wake_read_);
  ::close(wake_write_);
}

std::string TestServer::origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void TestServer::route(const std::string& path, Reply reply) {
  route(path, [reply](const RecordedRequest&) { return reply; });
}

void TestServer::route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mu_);
  routes_[path] = std::move(handler);
}

void TestServer::fallback(Handler handler) {
  std::lock_guard<std::mutex> lock(mu_);
  fallback_ = std::move(handler);
}

// Returns a copy, so the caller can go through it while connections add more.
std::vector<RecordedRequest> TestServer::requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

size_t TestServer::request_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_.size();
}

// Copies the handler so that it runs without the lock; a handler may then call route() or
// requests() without deadlock.
TestServer::Handler TestServer::handler_for(const std::string& path) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = routes_.find(path);
  return it != routes_.end() ? it->second : fallback_;
}

void TestServer::stop() {
  // Makes a second call return at once, as when the destructor follows an explicit stop().
  if (stopping_.exchange(true)) return;
  char b = 1;
  (void)!::write(wake_write_, &b, 1);  // never read: every later poll sees it
  // With the accept thread gone, no connection thread can be added after the list is taken below.
  if (accept_thread_.joinable()) accept_thread_.join();
  ::close(listen_fd_);
  std::vector<std::thread> threads;
  {
    // Joining happens outside this lock because a connection thread may need mu_ before it can
    // finish.
    std::lock_guard<std::mutex> lock(mu_);
    threads.swap(conn_threads_);
  }
  for (auto& t : threads) t.join();
}

// True means fd has an event, including an error or hang-up that the next I/O call will report.
// False means the server is stopping or poll failed; stopping wins if both are ready.
bool TestServer::wait_io(int fd, short events) {
  pollfd fds[2] = {{fd, events, 0}, {wake_read_, POLLIN, 0}};
  for (;;) {
    int n = ::poll(fds, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (fds[1].revents & POLLIN)) return false;
    if (fds[0].revents != 0) return true;
  }
}

bool TestServer::sleep_for(std::chrono::milliseconds d) {
  if (d.count() <= 0) return !stopping_;
  pollfd p{wake_read_, POLLIN, 0};
  int n = ::poll(&p, 1, static_cast<int>(d.count()));
  // Zero means the full delay passed; a wake-up or a poll error counts as stopping.
  return n == 0;
}

// Returns the byte count, 0 when the peer ended the stream, or -1 on an error or stop. A TLS read
// may have to wait for writability, so both directions are handled.
long TestServer::conn_read(Conn& c, char* buf, size_t n) {
  for (;;) {
    if (c.ssl != nullptr) {
      int r = SSL_read(c.ssl, buf, static_cast<int>(n));
      if (r > 0) return r;
      int e = SSL_get_error(c.ssl, r);
      if (e == SSL_ERROR_WANT_READ) {
        if (!wait_io(c.fd, POLLIN)) return -1;
      } else if (e == SSL_ERROR_WANT_WRITE) {
        if (!wait_io(c.fd, POLLOUT)) return -1;
      } else {
        return e == SSL_ERROR_ZERO_RETURN ? 0 : -1;
      }
    } else {
      ssize_t r = ::recv(c.fd, buf, n, 0);
      if (r >= 0) return static_cast<long>(r);
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (!wait_io(c.fd, POLLIN)) return -1;
    }
  }
}

bool TestServer::conn_write(Conn& c, std::string_view data) {
  while (!data.empty()) {
    if (c.ssl != nullptr) {
      // After WANT_READ or WANT_WRITE OpenSSL expects the same buffer again, which holds because
      // data advances only on success.
      int r = SSL_write(c.ssl, data.data(), static_cast<int>(data.size()));
      if (r > 0) {
        data.remove_prefix(static_cast<size_t>(r));
        continue;
      }
      int e = SSL_get_error(c.ssl, r);
      if (e == SSL_ERROR_WANT_WRITE) {
        if (!wait_io(c.fd, POLLOUT)) return false;
      } else if (e == SSL_ERROR_WANT_READ) {
        if (!wait_io(c.fd, POLLIN)) return false;
      } else {
        return false;
      }
    } else {
      ssize_t r = ::send(c.fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (r > 0) {
        data.remove_prefix(static_cast<size_t>(r));
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!wait_io(c.fd, POLLOUT)) return false;
        continue;
      }
      return false;
    }
  }
  return true;
}

void TestServer::accept_loop() {
  for (;;) {
    if (!wait_io(listen_fd_, POLLIN)) return;
    // Non-blocking, so that waiting happens in wait_io(), where stop() can interrupt it.
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) continue;
    int one = 1;
    // Sends small chunks at once instead of letting the kernel gather them, which would blur chunk
    // delays.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto conn = std::make_shared<Conn>();
    conn->fd = fd;
    // The counter value also numbers the connection, so recorded requests show whether a
    // connection was reused.
    size_t index = ++connections_;
    std::lock_guard<std::mutex> lock(mu_);
    // The captured shared_ptr keeps the connection open while its thread runs.
    conn_threads_.emplace_back([this, conn, index] { serve(conn, index); });
  }
}

void TestServer::serve(std::shared_ptr<Conn> conn, size_t index) {
  Conn& c = *conn;
  if (tls_) {
    c.ssl = SSL_new(static_cast<SSL_CTX*>(ssl_ctx_));
    SSL_set_fd(c.ssl, c.fd);
    for (;;) {
      int r = SSL_accept(c.ssl);
      if (r == 1) break;
      int e = SSL_get_error(c.ssl, r);
      if (e == SSL_ERROR_WANT_READ) {
        if (!wait_io(c.fd, POLLIN)) return;
      } else if (e == SSL_ERROR_WANT_WRITE) {
        if (!wait_io(c.fd, POLLOUT)) return;
      } else {
        ERR_clear_error();
        return;  // the client refused the handshake
      }
    }
  }
  std::string buffer;
  char chunk[16384];
  for (;;) {
    size_t end;
    // buffer outlives one request, so bytes read past the blank line start the next one. Requests
    // must therefore come without a body.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      long n = conn_read(c, chunk, sizeof chunk);
      if (n <= 0) return;
      buffer.append(chunk, static_cast<size_t>(n));
    }
    std::string head = buffer.substr(0, end);
    buffer.erase(0, end + 4);

    RecordedRequest req;
    req.connection = index;
    size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    // The target lies between the first and last space: "GET /a?b=1 HTTP/1.1" has them at 3 and
    // 10, giving six characters from index 4.
    size_t sp1 = request_line.find(' ');
    size_t sp2 = request_line.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1) return;
    req.method = request_line.substr(0, sp1);
    req.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
      size_t e = head.find("\r\n", pos);
      if (e == std::string::npos) e = head.size();
      std::string line = head.substr(pos, e - pos);
      size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        size_t b = value.find_first_not_of(" \t");
        value = b == std::string::npos ? "" : value.substr(b);
        req.headers.emplace_back(line.substr(0, colon), value);
      }
      pos = e + 2;
    }
    std::string path_part = req.target;
    if (path_part.rfind("http://", 0) == 0 || path_part.rfind("https://", 0) == 0) {
      size_t slash = path_part.find('/', path_part.find("//") + 2);
      path_part = slash == std::string::npos ? "/" : path_part.substr(slash);
    }
    size_t q = path_part.find('?');
    req.path = path_part.substr(0, q);
    req.query = q == std::string::npos ? "" : path_part.substr(q + 1);
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Recorded before the handler runs, so stalled requests are listed too.
      requests_.push_back(req);
    }

    Reply reply = handler_for(req.path)(req);
    if (reply.stall) {
      // Waiting on the wake pipe itself holds the connection open without a reply until stop().
      wait_io(wake_read_, POLLIN);
      return;
    }
    if (!sleep_for(reply.delay)) return;

    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_phrase(reply.status) + "\r\n";
    for (const auto& [n, v] : reply.headers) out += n + ": " + v + "\r\n";
    switch (reply.framing) {
      case Reply::Framing::Length:
        // declared_length can differ from the body size, to imitate a truncated or overlong reply.
        out += "Content-Length: " + std::to_string(reply.declared_length.value_or(reply.body.size())) + "\r\n";
        break;
      case Reply::Framing::Chunked:
        out += "Transfer-Encoding: chunked\r\n";
        break;
      case Reply::Framing::Close:
        out += "Connection: close\r\n";
        break;
    }
    // Close framing has already written this header.
    if (reply.close_after && reply.framing != Reply::Framing::Close) out += "Connection: close\r\n";
    out += "\r\n";
    if (reply.framing == Reply::Framing::Chunked) {
      // The head goes out by itself, so the client can see it before the first chunk delay.
      if (!conn_write(c, out)) return;
      std::vector<std::string> chunks = reply.chunks;
      // Without explicit chunks the body is sent as one; if both are empty, just the terminator
      // follows.
      if (chunks.empty() && !reply.body.empty()) chunks.push_back(reply.body);
      for (const std::string& piece : chunks) {
        if (!sleep_for(reply.chunk_delay)) return;
        char size_line[32];
        // Sizes are hexadecimal, so 16 bytes give "10". An empty piece would read as the end of
        // the body.
        std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
        if (!conn_write(c, std::string(size_line) + piece + "\r\n")) return;
      }
      std::string last = "0\r\n";
      for (const auto& [n, v] : reply.trailers) last += n + ": " + v + "\r\n";
      last += "\r\n";
      if (!conn_write(c, last)) return;
    } else {
      out += reply.body;
      if (!conn_write(c, out)) return;
    }
    if (reply.close_after || reply.framing == Reply::Framing::Close) {
      // Sends the TLS close notice, which lets the client tell a finished body from a cut
      // connection.
      if (c.ssl != nullptr) SSL_shutdown(c.ssl);
      return;
    }
  }
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied before setenv(), which may invalidate the pointer. An empty previous_ means the
  // variable was unset, which differs from an empty value.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value != nullptr) setenv(name, value, 1);
  else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  // Scopes nested on the same name unwind in reverse order, ending at the first value.
  if (previous_) setenv(name_.c_str(), previous_->c_str(), 1);
  else unsetenv(name_.c_str());
}

}  // namespace quarn::testing
