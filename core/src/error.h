// The core's single error type and the redacted body excerpt it may carry.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

class Redactor;

enum class ErrorCategory : uint8_t { Validation = 0, Configuration = 1, Transport = 2, Status = 3, Decode = 4 };

// Word of a category: "validation", "configuration", "transport", "status", "decode".
const char* category_word(ErrorCategory c);

enum class ConfigReason : uint8_t {
  InvalidBaseUrl = 0,
  BaseUrlExtras = 1,
  UnsafePath = 2,
  InvalidHeaderName = 3,
  InvalidHeaderValue = 4,
  InvalidQueryName = 5,
  EmptyCredential = 6,
  AuthenticationRequired = 7,
  InsecureAuthentication = 8,
  AuthenticationRepeated = 9,
  ReservedHeader = 10,
  HttpClientUnavailable = 11,
  Unspecified = 12,
};

// A redacted excerpt of a response body: valid UTF-8, at most 4096 bytes.
struct SafeBody {
  std::string text;
  bool truncated = false;

  // Redacts `text` with the redactor, then caps it at 4096 bytes (cut on a character
  // boundary, U+2026 appended when cut).
  static SafeBody make(std::string_view text, const Redactor& redactor);
};

// Lossy UTF-8 decoding of a body, then SafeBody::make. The only way bodies enter errors.
SafeBody safe_body(std::string_view body_bytes, const Redactor& redactor);

class Error {
 public:
  Error() = default;

  static Error config(const char* message, ConfigReason reason);
  static Error transport(const char* message, const char* endpoint);
  static Error status(const char* endpoint, uint16_t status, SafeBody body);
  static Error decode(const char* endpoint, std::optional<uint16_t> status, std::optional<SafeBody> body,
                      const char* message);
  // A validation error raised by the bridge itself (owned message).
  static Error validation(std::string message);

  std::string_view message() const { return owned_.empty() ? std::string_view(static_msg_ ? static_msg_ : "") : owned_; }
  ErrorCategory category() const { return category_; }
  ConfigReason reason() const { return reason_; }
  const char* endpoint() const { return endpoint_; }  // nullptr when absent
  std::optional<uint16_t> status() const { return status_; }
  const std::optional<SafeBody>& body() const { return body_; }

  // message, then " (endpoint: NAME)" when known, then ": " and the excerpt when kept.
  std::string display() const;

 private:
  const char* static_msg_ = nullptr;
  std::string owned_;
  ErrorCategory category_ = ErrorCategory::Configuration;
  ConfigReason reason_ = ConfigReason::Unspecified;
  const char* endpoint_ = nullptr;
  std::optional<uint16_t> status_;
  std::optional<SafeBody> body_;
};

}  // namespace quarn
