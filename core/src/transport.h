// The transport: one HTTP exchange (GET url with headers, body read up to a limit) behind
// the replaceable HttpExecutor interface, and the default libcurl implementation.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "body.h"

namespace quarn {

// Header map: lower-case names, values with a sensitive mark, insertion order kept.
struct HeaderField {
  std::string name;
  std::string value;
  bool sensitive = false;
};
class HeaderMap {
 public:
  void insert(std::string lower_name, std::string value, bool sensitive = false);  // replaces all values of the name
  void append(std::string name, std::string value);                               // keeps earlier values
  const std::string* get(std::string_view lower_name) const;                      // first value of the name
  const std::vector<HeaderField>& fields() const { return fields_; }
  bool contains(std::string_view lower_name) const { return get(lower_name) != nullptr; }
  // Appends a blank and `more` to the value of the last field (a folded continuation line).
  void extend_last(std::string_view more);

 private:
  std::vector<HeaderField> fields_;
};

struct TransportRequest {
  std::string url;  // absolute URL of this attempt, query and authentication pair included
  HeaderMap headers;
  uint64_t body_limit = 0;
  // When set, the request deadline: the default executor bounds the exchange by it.
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct TransportResponse {
  uint16_t status = 0;
  HeaderMap headers;
  BodyBuffer body;  // never null; empty when the body was not read
  bool body_limit_exceeded = false;
  BodyBuffer body_bytes() const { return body; }
};

// A failure of one exchange; carries no detail. `deadline_passed` is set by executors that
// stopped because the request deadline passed.
struct ExecutorError {
  bool deadline_passed = false;
};

class ExchangeOutcome {
 public:
  ExchangeOutcome(TransportResponse r) : response_(std::move(r)) {}
  ExchangeOutcome(ExecutorError e) : error_(e) {}
  bool ok() const { return response_.has_value(); }
  TransportResponse& response() { return *response_; }
  const ExecutorError& error() const { return *error_; }

 private:
  std::optional<TransportResponse> response_;
  std::optional<ExecutorError> error_;
};

class HttpExecutor {
 public:
  virtual ~HttpExecutor() = default;
  // A short diagnostic rendering; never shows settings.
  virtual std::string fmt() const = 0;
  // One exchange, run on the calling thread. Shared by many threads at once.
  virtual ExchangeOutcome execute(TransportRequest request) const = 0;
};

// The default executor over libcurl: pooled HTTP/1.1 connections, redirects off, TLS
// verified against SSL_CERT_FILE/SSL_CERT_DIR when set, else the system's trust store
// (OpenSSL's compiled-in locations, or those of the major distributions; see trust.h).
// nullptr when the HTTP client cannot be constructed.
std::shared_ptr<HttpExecutor> make_default_executor(std::chrono::nanoseconds timeout,
                                                    std::chrono::nanoseconds connect_timeout);

}  // namespace quarn
