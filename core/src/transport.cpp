// HeaderMap and the default executor over libcurl.
//
// Every exchange runs synchronously on the calling thread. An executor owns a pool of curl
// easy handles: an exchange takes one (or creates one), performs the transfer and puts the
// handle back, so each handle keeps its connections alive for the next exchange. Sequential
// calls of one client therefore reuse one keep-alive connection, separate clients never
// share connections, and calls from several threads run in parallel, each on its own handle.
#include "transport.h"
#include "fault_points.h"
#include "trust.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/err.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace quarn {

// ---- HeaderMap ---------------------------------------------------------------------------

namespace {

void lower_ascii(std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

bool name_equals(std::string_view stored_lower, std::string_view name) {
  if (stored_lower.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (stored_lower[i] != c) return false;
  }
  return true;
}

}  // namespace

void HeaderMap::insert(std::string lower_name, std::string value, bool sensitive) {
  lower_ascii(lower_name);
  auto first = std::find_if(fields_.begin(), fields_.end(),
                            [&](const HeaderField& f) { return f.name == lower_name; });
  if (first == fields_.end()) {
    fields_.push_back(HeaderField{std::move(lower_name), std::move(value), sensitive});
    return;
  }
  // Replace in place (the name keeps its position) and drop every later value of the name.
  first->value = std::move(value);
  first->sensitive = sensitive;
  const std::string& name = first->name;
  auto keep_end = std::remove_if(first + 1, fields_.end(), [&](const HeaderField& f) { return f.name == name; });
  fields_.erase(keep_end, fields_.end());
}

void HeaderMap::append(std::string name, std::string value) {
  lower_ascii(name);
  fields_.push_back(HeaderField{std::move(name), std::move(value), false});
}

void HeaderMap::extend_last(std::string_view more) {
  if (fields_.empty()) return;
  fields_.back().value += ' ';
  fields_.back().value.append(more);
}

const std::string* HeaderMap::get(std::string_view lower_name) const {
  for (const HeaderField& f : fields_) {
    if (name_equals(f.name, lower_name)) return &f.value;
  }
  return nullptr;
}

// ---- proxies from the environment ---------------------------------------------------------

namespace {

std::string_view trim_ows(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

// A variable's value without surrounding blanks; absent when unset or blank.
std::optional<std::string> env_text(const char* name) {
  const char* raw = std::getenv(name);
  if (raw == nullptr) return std::nullopt;
  std::string_view v = trim_ows(raw);
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

std::optional<std::string> first_env(const char* upper, const char* lower) {
  if (auto v = env_text(upper)) return v;
  return env_text(lower);
}

struct ProxySettings {
  std::string http;      // proxy for http:// URLs; empty: direct
  std::string https;     // proxy for https:// URLs; empty: direct
  std::string no_proxy;  // hosts reached directly, in libcurl's list form
};

// Turns a NO_PROXY value into libcurl's list: comma-separated entries, blanks dropped, a
// leading "*." read as a domain suffix.
std::string normalise_no_proxy(std::string_view value) {
  std::string out;
  size_t pos = 0;
  while (pos <= value.size()) {
    size_t comma = value.find(',', pos);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view entry = trim_ows(value.substr(pos, comma - pos));
    if (entry.size() > 2 && entry.substr(0, 2) == "*.") entry.remove_prefix(1);
    if (!entry.empty()) {
      if (!out.empty()) out += ',';
      out.append(entry);
    }
    pos = comma + 1;
  }
  return out;
}

// Read once when an executor is made. A scheme's own variable wins over ALL_PROXY, the
// upper-case form over the lower-case one. When REQUEST_METHOD is set the process runs as
// a CGI script, where HTTP_PROXY may come from a client's "Proxy" request header, so the
// upper-case HTTP_PROXY is not used then.
ProxySettings read_proxy_environment() {
  ProxySettings p;
  std::optional<std::string> all = first_env("ALL_PROXY", "all_proxy");
  const bool cgi = std::getenv("REQUEST_METHOD") != nullptr;
  std::optional<std::string> http = cgi ? env_text("http_proxy") : first_env("HTTP_PROXY", "http_proxy");
  std::optional<std::string> https = first_env("HTTPS_PROXY", "https_proxy");
  if (http) p.http = *http;
  else if (all) p.http = *all;
  if (https) p.https = *https;
  else if (all) p.https = *all;
  if (auto np = first_env("NO_PROXY", "no_proxy")) p.no_proxy = normalise_no_proxy(*np);
  return p;
}

bool starts_with_ignore_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return name_equals(prefix, text.substr(0, prefix.size()));
}

// ---- one exchange ---------------------------------------------------------------------------

bool is_redirect_status(uint16_t s) { return s == 301 || s == 302 || s == 303 || s == 307 || s == 308; }

// Never destroyed, as a call on a daemon thread may still take it while the process exits.
const BodyBuffer& empty_body() {
  static const auto* empty = new BodyBuffer(std::make_shared<const ByteBuffer>());
  return *empty;
}

struct Exchange {
  uint64_t limit = 0;
  uint16_t status = 0;
  bool head_done = false;
  bool redirect = false;            // redirect status: the body is not read
  bool stopped_on_purpose = false;  // the transfer was ended here, not by a failure
  bool limit_exceeded = false;
  uint64_t declared = 0;  // the declared body length, 0 when none was declared
  bool kept_body = false;  // the body is in the kept large buffer
  HeaderMap headers;
  std::shared_ptr<ByteBuffer> body;
};

// The declared body length, absent when the response has no usable Content-Length or is
// sent with a transfer coding. A length too large to represent counts as UINT64_MAX.
std::optional<uint64_t> declared_length(const HeaderMap& headers) {
  if (headers.contains("transfer-encoding")) return std::nullopt;
  const std::string* cl = headers.get("content-length");
  if (cl == nullptr) return std::nullopt;
  std::string_view v = trim_ows(*cl);
  if (v.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t d = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - d) / 10) return UINT64_MAX;
    n = n * 10 + d;
  }
  return n;
}

// Returns false to stop the transfer.
bool finish_head(Exchange& ex) {
  ex.head_done = true;
  std::optional<uint64_t> declared = declared_length(ex.headers);
  if (is_redirect_status(ex.status)) {
    ex.redirect = true;
    if (declared && *declared == 0) return true;  // nothing to read: keep the connection
    ex.stopped_on_purpose = true;
    return false;
  }
  if (declared && *declared > ex.limit) {
    ex.limit_exceeded = true;
    ex.stopped_on_purpose = true;
    return false;
  }
  ex.body = std::make_shared<ByteBuffer>();
  if (declared) ex.body->reserve(static_cast<size_t>(std::min<uint64_t>({ex.limit, *declared, 8192})));
  ex.declared = declared ? *declared : 0;
  return true;
}

// libcurl's header and body callbacks are C frames too: every failure in them returns 0, which
// ends the transfer.
size_t on_header(char* buffer, size_t size, size_t nitems, void* userdata) noexcept {
  auto& ex = *static_cast<Exchange*>(userdata);
  const size_t total = size * nitems;
  if (ex.head_done) return total;  // trailer fields are ignored
  std::string_view line(buffer, total);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  try {
    if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
      // A status line starts a new response head (after an interim 1xx reply, for one).
      ex.headers = HeaderMap();
      ex.status = 0;
      size_t sp = line.find(' ');
      if (sp != std::string_view::npos) {
        uint32_t code = 0;
        size_t i = sp + 1;
        for (; i < line.size() && i < sp + 4 && line[i] >= '0' && line[i] <= '9'; ++i) code = code * 10 + (line[i] - '0');
        if (i == sp + 4) ex.status = static_cast<uint16_t>(code);
      }
      return total;
    }
    if (line.empty()) {
      if (ex.status >= 100 && ex.status < 200 && ex.status != 101) return total;  // interim reply
      return finish_head(ex) ? total : 0;
    }
    if (line.front() == ' ' || line.front() == '\t') {
      // An obsolete folded continuation of the previous field.
      ex.headers.extend_last(trim_ows(line));
      return total;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return total;
    ex.headers.append(std::string(line.substr(0, colon)), std::string(trim_ows(line.substr(colon + 1))));
    return total;
  } catch (...) {
    return 0;
  }
}

size_t on_body(char* data, size_t size, size_t nmemb, void* userdata) noexcept {
  auto& ex = *static_cast<Exchange*>(userdata);
  const size_t n = size * nmemb;
  if (ex.redirect || !ex.body) return n;  // not kept
  const uint64_t held = ex.body->size();
  if (static_cast<uint64_t>(n) > ex.limit - held) {
    // Crossing the limit: drop everything held and stop reading.
    ex.body.reset();
    ex.limit_exceeded = true;
    ex.stopped_on_purpose = true;
    return 0;
  }
  try {
    // The first allocation stays small whatever the head declares; once the body outgrows it,
    // the declared length (within the limit, checked above) is where it ends, so the buffer
    // grows to it once instead of doubling and copying its way there. A body growing to
    // kKeptBodyMin or more moves to the kept large buffer, whose pages an earlier large reply
    // has already faulted in.
    const size_t needed = static_cast<size_t>(held) + n;
    if (needed > ex.body->capacity()) {
      const size_t target = ex.declared > 0 && needed <= ex.declared ? static_cast<size_t>(ex.declared) : 0;
      if (!ex.kept_body && std::max(target, needed) >= kKeptBodyMin) {
        std::shared_ptr<ByteBuffer> large = large_body_buffer(std::max({target, needed, 2 * ex.body->capacity()}));
        large->append(ex.body->data(), ex.body->size());
        ex.body = std::move(large);
        ex.kept_body = true;
      } else if (target > 0) {
        ex.body->reserve(target);
      }
    }
    ex.body->append(data, n);
  } catch (...) {
    return 0;
  }
  return n;
}

// Read once, when an executor is made.
const char* env_for_trust(const char* name) {
#if defined(__GLIBC__)
  return secure_getenv(name);
#else
  return std::getenv(name);
#endif
}

// Where trust may come from, best first: SSL_CERT_FILE and SSL_CERT_DIR when either is set,
// else OpenSSL's compiled-in bundle file and directory, then the system locations of the major
// distributions (a library built on one distribution finds the store of another).
std::vector<TrustLocation> trust_order_from_environment() {
  return trust_search_order(env_for_trust(X509_get_default_cert_file_env()),
                            env_for_trust(X509_get_default_cert_dir_env()), X509_get_default_cert_file(),
                            X509_get_default_cert_dir());
}

// The trust store, loaded at the first TLS connection (parsing a system bundle takes a
// noticeable time, and plain-HTTP clients never need it), from the first location of the
// order captured when the executor was made that holds certificates. When none does, the
// store stays empty and every certificate fails verification. A load that fails (no memory
// for the store or for the search) leaves nothing behind, and the next connection loads again.
class TrustStore {
 public:
  explicit TrustStore(std::vector<TrustLocation> order) : order_(std::move(order)) {}
  ~TrustStore() {
    if (store_ != nullptr) X509_STORE_free(store_);
  }
  // The store, or null when it could not be made; throws std::bad_alloc when the search runs
  // out of memory.
  X509_STORE* get() {
    std::lock_guard<std::mutex> lock(mu_);
    if (store_ == nullptr) {
      std::unique_ptr<X509_STORE, StoreFree> store(new_store());
      if (!store) return nullptr;
      X509_STORE* s = store.get();
      load_first_holding(order_, [s](const TrustLocation& l) { return load_certs_and_crls(s, l); });
      store_ = store.release();
    }
    return store_;
  }

 private:
  struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
  };
  static X509_STORE* new_store() {
#ifdef QUARN_TEST_HOOKS
    if (auto made = fault_points::trust_store_new.load(); made != nullptr && !made()) return nullptr;
#endif
    return X509_STORE_new();
  }
  std::vector<TrustLocation> order_;
  std::mutex mu_;
  X509_STORE* store_ = nullptr;  // guarded by mu_
};

// libcurl's TLS set-up callback, a C frame: nothing may leave it but libcurl's failure code.
// A trust store that cannot be had fails the connection, and with it the exchange, as a
// transport error.
int on_ssl_ctx(CURL*, void* ssl_ctx, void* userdata) noexcept {
  X509_STORE* store = nullptr;
  try {
    store = static_cast<TrustStore*>(userdata)->get();
  } catch (const std::bad_alloc&) {
    return CURLE_OUT_OF_MEMORY;
  } catch (...) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
  if (store == nullptr || X509_STORE_up_ref(store) != 1) return CURLE_SSL_CACERT_BADFILE;
  SSL_CTX_set_cert_store(ctx, store);
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  return CURLE_OK;
}

constexpr long kMaxMillis = 1000000000000000L;  // about 31,700 years: no limit in practice

// The most a transfer reads from its connection at a time (libcurl's default: 16 KiB). Each
// read is a wait for the socket and a receive, two system calls, and one call of the body
// callback: with 16 KiB, some 1,100 system calls for a reply of 9 MB. libcurl allocates the
// buffer when a transfer starts and frees it when the transfer ends; only what a reply fills of
// it is ever touched.
constexpr long kReceiveBuffer = 128 * 1024;

// Milliseconds for a libcurl limit: rounded up, at least 1 for a positive duration.
long to_millis(std::chrono::nanoseconds d) {
  if (d.count() <= 0) return 0;
  int64_t ms = d.count() / 1000000 + (d.count() % 1000000 != 0 ? 1 : 0);
  return static_cast<long>(std::min<int64_t>(ms, kMaxMillis));
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Fields that would break the request framing are never sent: such a request fails.
bool sendable_field(const HeaderField& f) {
  return !f.name.empty() && f.name.find_first_of(std::string_view(":\r\n\0 \t", 6)) == std::string::npos &&
         f.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

class DefaultHttpExecutor final : public HttpExecutor {
 public:
  DefaultHttpExecutor(std::chrono::nanoseconds timeout, std::chrono::nanoseconds connect_timeout, ProxySettings proxies,
                      std::vector<TrustLocation> trust)
      : timeout_(timeout),
        timeout_ms_(to_millis(timeout)),
        connect_timeout_ms_(std::max<long>(1, to_millis(connect_timeout))),
        proxies_(std::move(proxies)),
        trust_(std::move(trust)) {}

  ~DefaultHttpExecutor() override {
    for (CURL* h : idle_) curl_easy_cleanup(h);
  }

  bool prime() {
    // Room for the whole pool up front: putting a handle back never allocates, so no handle
    // is lost to a failed allocation on its way into the pool.
    idle_.reserve(kMaxIdleHandles);
    CURL* h = curl_easy_init();
    if (h == nullptr) return false;
    idle_.push_back(h);
    return true;
  }

  std::string fmt() const override { return "DefaultHttpExecutor(..)"; }

  ExchangeOutcome execute(TransportRequest request) const override;

 private:
  CURL* acquire() const {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (!idle_.empty()) {
        CURL* h = idle_.back();
        idle_.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }

  void release(CURL* h) const {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (idle_.size() < kMaxIdleHandles) {
        idle_.push_back(h);
        return;
      }
    }
    curl_easy_cleanup(h);
  }

  static constexpr size_t kMaxIdleHandles = 64;

  std::chrono::nanoseconds timeout_;
  long timeout_ms_;          // 0 when the timeout is zero: every exchange fails at once
  long connect_timeout_ms_;
  ProxySettings proxies_;
  mutable TrustStore trust_;
  mutable std::mutex mu_;
  mutable std::vector<CURL*> idle_;  // most recently used last
};

ExchangeOutcome DefaultHttpExecutor::execute(TransportRequest request) const {
  using clock = std::chrono::steady_clock;
  long limit_ms = timeout_ms_;
  bool deadline_binding = false;
  if (request.deadline) {
    auto now = clock::now();
    if (now >= *request.deadline) return ExecutorError{true};
    long remaining = to_millis(*request.deadline - now);
    if (remaining <= limit_ms) {
      limit_ms = remaining;
      deadline_binding = true;
    }
  }
  if (limit_ms == 0 || timeout_.count() <= 0) return ExecutorError{false};

  std::unique_ptr<curl_slist, SlistDeleter> header_list;
  for (const HeaderField& f : request.headers.fields()) {
    if (!sendable_field(f)) return ExecutorError{false};
    // libcurl sends "name;" as a field with an empty value ("name:" would remove the field).
    std::string line = f.value.empty() ? f.name + ";" : f.name + ": " + f.value;
    curl_slist* next = curl_slist_append(header_list.get(), line.c_str());
    if (next == nullptr) return ExecutorError{false};
    header_list.release();
    header_list.reset(next);
  }

  CURL* h = acquire();
  if (h == nullptr) return ExecutorError{false};
  curl_easy_reset(h);

  Exchange ex;
  ex.limit = request.body_limit;

  const std::string* proxy = nullptr;
  if (starts_with_ignore_case(request.url, "https:")) proxy = &proxies_.https;
  else if (starts_with_ignore_case(request.url, "http:")) proxy = &proxies_.http;

  bool setup_ok =
      curl_easy_setopt(h, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limit_ms) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms_) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, header_list.get()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex) == CURLE_OK &&
      // An empty proxy text switches proxies off and keeps libcurl from reading the
      // environment itself; the same holds for the empty no-proxy list.
      curl_easy_setopt(h, CURLOPT_PROXY, proxy ? proxy->c_str() : "") == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_NOPROXY, proxies_.no_proxy.c_str()) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_PROXY_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      // Trust comes from SSL_CERT_FILE, SSL_CERT_DIR or the system store (TrustStore),
      // installed by on_ssl_ctx, not from libcurl's compiled-in bundle.
      curl_easy_setopt(h, CURLOPT_CAINFO, nullptr) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_CAPATH, nullptr) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &on_ssl_ctx) == CURLE_OK &&
      curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &trust_) == CURLE_OK;
  if (!setup_ok) {
    release(h);
    return ExecutorError{false};
  }
  // A size refused (by a libcurl that sizes its buffer otherwise) leaves the default.
  (void)curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBuffer);

  CURLcode rc = curl_easy_perform(h);
  // The handle keeps pointers into this frame; clear them before it goes back to the pool.
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
  release(h);

  const bool completed = ex.head_done && (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && ex.stopped_on_purpose));
  if (!completed) {
    bool passed = false;
    if (request.deadline) {
      auto now = clock::now();
      // libcurl measures its limit in whole milliseconds from a slightly later start.
      passed = now >= *request.deadline ||
               (rc == CURLE_OPERATION_TIMEDOUT && deadline_binding &&
                now + std::chrono::milliseconds(5) >= *request.deadline);
    }
    return ExecutorError{passed};
  }

  TransportResponse response;
  response.status = ex.status;
  response.headers = std::move(ex.headers);
  response.body_limit_exceeded = ex.limit_exceeded;
  if (ex.body && !ex.limit_exceeded && !ex.redirect) response.body = std::move(ex.body);
  else response.body = empty_body();
  return ExchangeOutcome(std::move(response));
}

}  // namespace

std::shared_ptr<HttpExecutor> make_default_executor(std::chrono::nanoseconds timeout,
                                                    std::chrono::nanoseconds connect_timeout) {
  static const bool curl_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!curl_ready) return nullptr;
  try {
    ProxySettings proxies = read_proxy_environment();
    auto exec = std::make_shared<DefaultHttpExecutor>(timeout, connect_timeout, std::move(proxies),
                                                      trust_order_from_environment());
    if (!exec->prime()) return nullptr;
    return exec;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace quarn
