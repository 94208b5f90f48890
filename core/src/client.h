// The core client: ClientBuilder (configuration, checked once by build), the immutable
// shared Client handle, and the generic request operation every endpoint runs.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "auth.h"
#include "content_type.h"
#include "error.h"
#include "quarn_version.h"
#include "query.h"
#include "result.h"
#include "transport.h"

namespace quarn {

inline constexpr const char* kLibraryVersion = QUARN_VERSION;  // pyproject.toml's, via quarn_version.h
// The service's default HTTPS origin: scheme https, no port, no path, no trailing slash.
extern const char* const kDefaultBaseUrl;
extern const char* const kDefaultHost;

struct ClientInner;

class ClientBuilder {
 public:
  static ClientBuilder make_default();

  std::string base_url;
  std::string path_prefix = "stable";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string user_agent;  // "ruruzide/1.0.0"
  std::chrono::nanoseconds timeout = std::chrono::seconds(30);
  std::chrono::nanoseconds connect_timeout = std::chrono::seconds(10);
  uint64_t max_response_body_bytes = 67108864;
  std::shared_ptr<HttpExecutor> executor;  // null: a DefaultHttpExecutor is made
  bool danger_allow_insecure_authentication = false;
  bool follow_redirects = true;

  // Replaces the authentication; a second call makes build() fail with code 9.
  ClientBuilder& authentication(Authentication auth);
  const Authentication& auth() const { return auth_; }

  // Checks the whole configuration in its fixed order and compiles it.
  Result<class Client> build() const&;

 private:
  Authentication auth_;
  bool authentication_set_ = false;
  bool authentication_repeated_ = false;
};

// QUARN_API_KEY, trimmed of Unicode white space; absent when unset, not UTF-8 or blank.
std::optional<std::string> quarn_api_key_from_env();

// "path must contain only safe relative segments" (code 2) or ok.
Status validate_relative_path(std::string_view path);

// Per-request extra headers (name, value); no endpoint of the system passes any.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Merges per-request headers into `map` in order: each name must be an HTTP token and not
// one of the `reserved` lower-case names, each value a valid field value; a pair replaces
// every earlier value of its name. The first refused pair ends the merge with its
// configuration error.
Status merge_request_headers(HeaderMap& map, const HeaderList& headers, const std::vector<std::string>& reserved);

// One endpoint request. The decoder turns a success body into R (or nothing when the body
// cannot be decoded).
template <class R>
struct EndpointSpec {
  const char* name = nullptr;
  const char* path = nullptr;
  const Query* query = nullptr;  // nullptr: the endpoint has no parameters
  std::function<std::optional<R>(const BodyBuffer&, const DecodeContext&)> decode;
  ExpectedContentType expected_content_type = ExpectedContentType::json();
  std::optional<uint64_t> max_response_body_bytes;
};

// Type-erased form the pipeline runs; `decode` stores its result on success.
struct ErasedSpec {
  const char* name;
  const char* path;
  const Query* query;
  std::function<bool(const BodyBuffer&, const DecodeContext&)> decode;
  ExpectedContentType expected_content_type;
  std::optional<uint64_t> max_response_body_bytes;
};

class Client {
 public:
  Client() = default;
  explicit Client(std::shared_ptr<const ClientInner> inner) : inner_(std::move(inner)) {}

  // Runs one request synchronously on the calling thread: path check, URL, query, headers,
  // redactor, then the redirect loop under the request deadline.
  template <class R>
  Result<R> execute(const EndpointSpec<R>& spec, const HeaderList& headers = {}) const {
    std::optional<R> out;
    ErasedSpec erased{spec.name, spec.path, spec.query,
                      [&](const BodyBuffer& body, const DecodeContext& ctx) {
                        out = spec.decode(body, ctx);
                        return out.has_value();
                      },
                      spec.expected_content_type, spec.max_response_body_bytes};
    Status st = execute_erased(erased, headers);
    if (!st.ok()) return std::move(st).error();
    return std::move(*out);
  }

  Status execute_erased(const ErasedSpec& spec, const HeaderList& headers) const;

  const ClientInner& inner() const { return *inner_; }
  bool valid() const { return inner_ != nullptr; }

 private:
  std::shared_ptr<const ClientInner> inner_;
};

// Set while a thread runs a request inside the quarn runtime; the bridge refuses to block
// on a nested synchronous call from such a thread.
bool in_runtime_context();
class RuntimeContextGuard {
 public:
  RuntimeContextGuard();
  ~RuntimeContextGuard();
  RuntimeContextGuard(const RuntimeContextGuard&) = delete;
  RuntimeContextGuard& operator=(const RuntimeContextGuard&) = delete;

 private:
  bool previous_;
};

}  // namespace quarn
