// Authentication modes and their compiled form.
#include "auth.h"

#include "http_rules.h"
#include "values.h"

namespace quarn {

namespace {

constexpr const char* kEmptyCredential = "authentication credential must not be empty";
constexpr const char* kFramingHeader = "authentication header is owned by HTTP framing or transport";
constexpr const char* kInvalidSecretQueryName = "secret query name must not be empty or contain controls";
constexpr const char* kInvalidCustomQueryName = "custom secret query name is invalid";

// Names owned by HTTP framing or the transport, which no authentication header may take.
constexpr std::string_view kFramingNames[] = {
    "te",         "host",           "trailer",          "upgrade",           "connection",         "keep-alive",
    "user-agent", "content-length", "http2-settings",   "proxy-connection",  "transfer-encoding",  "proxy-authorization",
};

// Compared exactly, so entries must stay in lower case. `proxy-authorization` is also in
// kFramingNames: it counts as secret here, yet secret_header refuses it as an authentication
// header.
constexpr std::string_view kSecretHeaderNames[] = {"apikey", "x-api-key", "authorization", "proxy-authorization"};

}  // namespace

// Like the other factories below, this only records the mode and its parts. An empty secret is
// accepted here and refused later by compile_authentication.
Authentication Authentication::quarn_header(std::string secret) {
  Authentication a;
  a.mode = Mode::QuarnHeader;
  a.secret = SecretString(std::move(secret));
  return a;
}

Authentication Authentication::quarn_query(std::string secret) {
  Authentication a;
  a.mode = Mode::QuarnQuery;
  a.secret = SecretString(std::move(secret));
  return a;
}

Authentication Authentication::bearer(std::string secret) {
  Authentication a;
  a.mode = Mode::Bearer;
  a.secret = SecretString(std::move(secret));
  return a;
}

// No separator is put between prefix and secret: prefix "Token" with secret "abc" compiles to
// "Tokenabc", so a wanted space must be part of the prefix.
Authentication Authentication::custom_header(std::string name, std::optional<std::string> prefix, std::string secret) {
  Authentication a;
  a.mode = Mode::CustomHeader;
  a.name = std::move(name);
  a.prefix = std::move(prefix);
  a.secret = SecretString(std::move(secret));
  return a;
}

Authentication Authentication::custom_query(std::string name, std::string secret) {
  Authentication a;
  a.mode = Mode::CustomQuery;
  a.name = std::move(name);
  a.secret = SecretString(std::move(secret));
  return a;
}

// The order of the checks decides which error is reported: an empty secret with a malformed name
// gives EmptyCredential, not InvalidHeaderName.
Result<AuthMaterial::Header> secret_header(std::string_view name, std::string_view prefix, std::string_view secret) {
  if (secret.empty()) return Error::config(kEmptyCredential, ConfigReason::EmptyCredential);
  if (!is_http_token(name)) return Error::config(kInvalidHeaderName, ConfigReason::InvalidHeaderName);
  // Lowered before the comparison because kFramingNames is in lower case: "Host" becomes "host"
  // and is refused. The lowered form is also the name returned.
  std::string lower = ascii_lower(name);
  for (std::string_view framing : kFramingNames)
    if (lower == framing) return Error::config(kFramingHeader, ConfigReason::ReservedHeader);
  std::string value;
  value.reserve(prefix.size() + secret.size());
  value.append(prefix);
  value.append(secret);
  // Checked after joining, so a bad prefix is refused just as a bad secret is, with the same
  // error.
  if (!is_valid_field_value(value)) return Error::config(kInvalidHeaderValue, ConfigReason::InvalidHeaderValue);
  return AuthMaterial::Header{std::move(lower), std::move(value)};
}

// The caller must lower the name first: "Authorization" as written returns false.
bool is_conventionally_secret_header(std::string_view lower_name) {
  for (std::string_view n : kSecretHeaderNames)
    if (lower_name == n) return true;
  return false;
}

// Registers the bare secret, without any prefix, plus the header or query name where the mode has
// one to add. The secret goes in before the name, so it stays registered even when the name is
// refused.
Status register_auth_redaction(Redactor& redactor, const Authentication& auth) {
  using Mode = Authentication::Mode;
  switch (auth.mode) {
    case Mode::None:
      break;
    case Mode::QuarnHeader:
    case Mode::Bearer:
      redactor.add_secret(auth.secret);
      break;
    case Mode::QuarnQuery:
      redactor.add_secret(auth.secret);
      (void)redactor.add_secret_query_name("apikey");
      break;
    case Mode::CustomHeader:
      redactor.add_secret(auth.secret);
      // The compile step has accepted the name as a field name already.
      if (redactor.add_secret_header_name(auth.name))
        return Error::config(kInvalidHeaderName, ConfigReason::InvalidHeaderName);
      break;
    case Mode::CustomQuery:
      redactor.add_secret(auth.secret);
      if (redactor.add_secret_query_name(auth.name))
        return Error::config(kInvalidCustomQueryName, ConfigReason::InvalidQueryName);
      break;
  }
  return Status::Ok();
}

Result<AuthMaterial> compile_authentication(const Authentication& auth) {
  using Mode = Authentication::Mode;
  AuthMaterial out;
  // Moves `out` into the result, so it may run only once per call; each header case returns its
  // result directly.
  auto with_header = [&](std::string_view name, std::string_view prefix) -> Result<AuthMaterial> {
    auto header = secret_header(name, prefix, auth.secret.expose());
    if (!header.ok()) return std::move(header).error();
    out.header = std::move(header).value();
    return std::move(out);
  };
  switch (auth.mode) {
    case Mode::None:
      return out;
    case Mode::QuarnHeader:
      return with_header("apikey", "");
    case Mode::Bearer:
      return with_header("authorization", "Bearer ");
    case Mode::CustomHeader:
      // An absent prefix and an empty one compile to the same value.
      return with_header(auth.name, auth.prefix ? std::string_view(*auth.prefix) : std::string_view());
    case Mode::QuarnQuery:
      if (auth.secret.empty()) return Error::config(kEmptyCredential, ConfigReason::EmptyCredential);
      out.query = AuthMaterial::QueryPair{"apikey", auth.secret};
      return out;
    case Mode::CustomQuery:
      // Here the name is checked before the secret, the reverse of secret_header: with both empty,
      // this mode reports InvalidQueryName while CustomHeader reports EmptyCredential.
      if (auth.name.empty() || has_control_character(auth.name))
        return Error::config(kInvalidSecretQueryName, ConfigReason::InvalidQueryName);
      if (auth.secret.empty()) return Error::config(kEmptyCredential, ConfigReason::EmptyCredential);
      out.query = AuthMaterial::QueryPair{auth.name, auth.secret};
      return out;
  }
  // Reached only when the mode holds none of the enumerators; the material is then empty, as for
  // None.
  return out;
}

}  // namespace quarn
