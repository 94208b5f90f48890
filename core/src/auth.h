// Authentication modes, their compiled form and the secret holders.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "redactor.h"
#include "result.h"

namespace quarn {

struct Authentication {
  enum class Mode : uint8_t { None, QuarnHeader, QuarnQuery, Bearer, CustomHeader, CustomQuery };
  Mode mode = Mode::None;
  SecretString secret;                // every mode but None
  std::string name;                   // CustomHeader, CustomQuery
  std::optional<std::string> prefix;  // CustomHeader

  static Authentication none() { return {}; }
  static Authentication quarn_header(std::string secret);
  static Authentication quarn_query(std::string secret);
  static Authentication bearer(std::string secret);
  static Authentication custom_header(std::string name, std::optional<std::string> prefix, std::string secret);
  static Authentication custom_query(std::string name, std::string secret);
};

struct AuthMaterial {
  struct Header {
    std::string name;   // lower case
    std::string value;  // sensitive
  };
  struct QueryPair {
    std::string name;  // unchanged, letter case included
    SecretString secret;
  };
  std::optional<Header> header;
  std::optional<QueryPair> query;
};

// (lower-case name, value) or the configuration error of the first failed check.
Result<AuthMaterial::Header> secret_header(std::string_view name, std::string_view prefix, std::string_view secret);
bool is_conventionally_secret_header(std::string_view lower_name);
Status register_auth_redaction(Redactor& redactor, const Authentication& auth);
Result<AuthMaterial> compile_authentication(const Authentication& auth);

}  // namespace quarn
