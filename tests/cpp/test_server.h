// A small loopback HTTP/1.1 server for the C++ tests: 127.0.0.1 on an ephemeral port,
// keep-alive, canned replies per path (status, fields, body, chunked or close-delimited
// framing, declared lengths, delays and stalls), optional TLS with a self-signed
// certificate made at test time. It records every request and counts connections.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace quarn::testing {

struct Reply {
  enum class Framing {
    Length,   // Content-Length (the body's size, or `declared_length`), then the body
    Chunked,  // Transfer-Encoding: chunked, one chunk per entry of `chunks` (or the body)
    Close,    // no length: the body, then the connection is closed
  };

  uint16_t status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // sent as given, in order
  std::string body;
  Framing framing = Framing::Length;
  std::optional<uint64_t> declared_length;  // Length framing: the Content-Length sent
  std::vector<std::string> chunks;          // Chunked framing
  std::vector<std::pair<std::string, std::string>> trailers;  // Chunked framing
  std::chrono::milliseconds delay{0};        // before the head is sent
  std::chrono::milliseconds chunk_delay{0};  // before each chunk
  bool stall = false;                        // never answer (until the server stops)
  bool close_after = false;                  // close the connection after this reply

  static Reply json(std::string body, uint16_t status = 200) {
    Reply r;
    r.status = status;
    r.headers = {{"Content-Type", "application/json"}};
    r.body = std::move(body);
    return r;
  }
  static Reply redirect(std::string location, uint16_t status = 302) {
    Reply r;
    r.status = status;
    r.headers = {{"Location", std::move(location)}};
    return r;
  }
};

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: origin form (/path?query) or absolute form (via a proxy)
  std::string path;    // target up to "?"
  std::string query;   // after "?", "" when none
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  size_t connection = 0;  // 1-based index of the accepted connection

  // First value of a field, the name compared ignoring ASCII case.
  std::optional<std::string> header(std::string_view name) const;
  size_t header_count(std::string_view name) const;
};

// A PEM certificate and key made once per process (self-signed, CA:TRUE, for 127.0.0.1),
// with the certificate written to a temporary file usable as SSL_CERT_FILE.
struct TestCertificate {
  std::string cert_pem;
  std::string key_pem;
  std::string cert_file;     // path of a file holding cert_pem
  std::string cert_dir;      // a directory holding the certificate under its hashed name
  static const TestCertificate& get();
};

class TestServer {
 public:
  using Handler = std::function<Reply(const RecordedRequest&)>;

  explicit TestServer(bool tls = false);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
  std::string origin() const;

  // Replies for an exact path (the target up to "?"); a handler is asked on every request.
  void route(const std::string& path, Reply reply);
  void route(const std::string& path, Handler handler);
  // Asked for paths without a route; the default answers 404.
  void fallback(Handler handler);

  size_t connections_accepted() const { return connections_.load(); }
  // TLS: the handshakes that began (ClientHellos received).
  size_t client_hellos() const { return client_hellos_.load(); }
  std::vector<RecordedRequest> requests() const;
  size_t request_count() const;

  // Closes the listening socket and every connection; idempotent.
  void stop();

 private:
  struct Conn;
  void accept_loop();
  void serve(std::shared_ptr<Conn> conn, size_t index);
  bool wait_io(int fd, short events);
  bool sleep_for(std::chrono::milliseconds d);
  long conn_read(Conn& c, char* buf, size_t n);
  bool conn_write(Conn& c, std::string_view data);
  Handler handler_for(const std::string& path);

  bool tls_;
  void* ssl_ctx_ = nullptr;  // SSL_CTX*
  int listen_fd_ = -1;
  int wake_read_ = -1;
  int wake_write_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> connections_{0};
  std::atomic<size_t> client_hellos_{0};

  mutable std::mutex mu_;
  std::map<std::string, Handler> routes_;
  Handler fallback_;
  std::vector<RecordedRequest> requests_;
  std::vector<std::thread> conn_threads_;
  std::thread accept_thread_;
};

// Sets an environment variable for the lifetime of the guard (unsets when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace quarn::testing
