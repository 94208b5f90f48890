// Secret holders and the redactor that hides registered secrets and secret query values
// in error body excerpts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarn {

// Owned, immutable secret text; never displayed.
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string text) : text_(std::move(text)) {}
  const std::string& expose() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  std::string text_;
};

inline constexpr const char* kRedactedMarker = "[REDACTED]";

class Redactor {
 public:
  enum class NameError : uint8_t { Empty, InvalidCharacter };

  static Redactor make_default();

  void add_secret(const SecretString& secret);
  // Non-empty, only ASCII letters, digits, "-", ".", "_", "~"; stored lower case.
  std::optional<NameError> add_secret_query_name(std::string_view name);
  std::optional<NameError> add_secret_header_name(std::string_view name);

  std::string redact(std::string_view text) const;

  const std::vector<SecretString>& secrets() const { return secrets_; }
  const std::vector<std::string>& secret_query_names() const { return query_names_; }
  const std::vector<std::string>& secret_header_names() const { return header_names_; }

 private:
  std::vector<SecretString> secrets_;
  std::vector<std::string> query_names_;
  std::vector<std::string> header_names_;
};

// The union of byte ranges replaced by the marker (ranges sorted, touching ones merged).
std::string replace_ranges(std::string_view text, std::vector<std::pair<size_t, size_t>> ranges);

}  // namespace quarn
