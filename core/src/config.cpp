// ClientBuilder: the configuration, checked once in a fixed order and compiled into the
// immutable ClientInner.
#include <cstdlib>

#include "client.h"
#include "client_inner.h"
#include "http_rules.h"
#include "url.h"
#include "values.h"

namespace quarn {

// Turns a builder's options into a Client, or into the Error of the first check that fails.
// build() runs the checks and leans on the small predicates above it for path shape, loopback
// hosts and the service's own origin. It is const, so the builder keeps its options and can build
// again. The ClientInner is filled in step by step and handed to a Client only at the end, so an
// early return drops it unseen.
const char* const kDefaultBaseUrl = "https://api.quarn.example";
const char* const kDefaultHost = "api.quarn.example";

namespace {

constexpr const char* kInvalidBaseUrl = "base URL must be an absolute HTTP(S) URL";
constexpr const char* kBaseUrlExtras = "base URL must not contain credentials, a query, or a fragment";
constexpr const char* kUnsafePath = "path must contain only safe relative segments";
constexpr const char* kAuthenticationRequired = "direct QUARN access requires explicit authentication";
constexpr const char* kInsecureAuthentication = "authenticated plaintext HTTP requires an explicit dangerous opt-in";
constexpr const char* kAuthenticationRepeated = "authentication can be configured only once";
constexpr const char* kReservedDefaultHeader = "default header collides with a transport-owned header";
constexpr const char* kHttpClientUnavailable = "HTTP client could not be constructed";

// Names are in lower case, like the lowered names build() looks up here. Since "user-agent" is
// listed, a default header cannot set it; the user_agent option is the way to do so.
constexpr const char* kTransportOwnedHeaders[] = {
    "apikey", "authorization",  "connection",       "content-length",    "cookie",  "host",
    "http2-settings", "keep-alive", "proxy-authorization", "proxy-connection", "te", "trailer",
    "transfer-encoding", "upgrade", "user-agent", "x-api-key",
};

// Walks one sequence at a time: the lead byte gives n, the count of continuation bytes, and lo/hi,
// the range of the first of them. The narrowed ranges refuse overlong forms, surrogates and values
// above U+10FFFF: E0 80 80 fails because 0x80 is below lo = 0xA0.
bool is_valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 < 0x80) n = 0;
    else if (b0 >= 0xC2 && b0 <= 0xDF) n = 1;
    else if (b0 == 0xE0) n = 2, lo = 0xA0;
    else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) n = 2;
    else if (b0 == 0xED) n = 2, hi = 0x9F;
    else if (b0 == 0xF0) n = 3, lo = 0x90;
    else if (b0 >= 0xF1 && b0 <= 0xF3) n = 3;
    else if (b0 == 0xF4) n = 3, hi = 0x8F;
    else return false;
    // i + n is the index of the sequence's last byte. For a text of just E2 82, 0 + 2 >= 2, so the
    // cut-off sequence is refused before the loop could read past the end.
    if (n > 0 && i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if (b < lo || b > hi) return false;
      // Only the first continuation byte has a narrowed range; later ones take the full 80 to BF.
      lo = 0x80, hi = 0xBF;
    }
    i += n + 1;
  }
  return true;
}

}  // namespace

ClientBuilder ClientBuilder::make_default() {
  ClientBuilder b;
  b.base_url = kDefaultBaseUrl;
  b.user_agent = std::string("ruruzide/") + kLibraryVersion;
  return b;
}

ClientBuilder& ClientBuilder::authentication(Authentication auth) {
  // A chained setter has no way to return an error, so the repeat is remembered and build()
  // reports it, even when both calls passed the same value.
  if (authentication_set_) authentication_repeated_ = true;
  authentication_set_ = true;
  auth_ = std::move(auth);
  return *this;
}

// Slashes at both ends are ignored, so "" and "/" are accepted. "/v1/../x/" is cut to "v1/../x";
// the piece "v1" passes and ".." is refused. Dots within a longer piece, as in "v1.2", are fine.
Status validate_relative_path(std::string_view path) {
  const Error unsafe = Error::config(kUnsafePath, ConfigReason::UnsafePath);
  if (has_control_character(path)) return unsafe;
  if (path.find_first_of("#?\\") != std::string_view::npos) return unsafe;
  size_t b = 0, e = path.size();
  while (b < e && path[b] == '/') ++b;
  while (e > b && path[e - 1] == '/') --e;
  std::string_view rest = path.substr(b, e - b);
  if (rest.empty()) return Status::Ok();
  while (true) {
    size_t slash = rest.find('/');
    // Without a further slash, substr(0, npos) takes all that is left, so the last piece is
    // checked too before the loop ends.
    std::string_view piece = rest.substr(0, slash);
    if (piece == "." || piece == "..") return unsafe;
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return Status::Ok();
}

bool is_loopback_origin(const Url& url) {
  switch (url.host_kind()) {
    case Url::HostKind::Ipv4:
      // The prefix test is sound only because the host is already known to be an IPv4 address; a
      // domain may also begin with "127.". The name "localhost" is a Domain and does not count as
      // loopback.
      return url.host().compare(0, 4, "127.") == 0;
    case Url::HostKind::Ipv6:
      return url.host() == "[::1]";
    case Url::HostKind::None:
    case Url::HostKind::Domain:
      return false;
  }
  return false;
}

bool is_default_quarn_origin(const Url& url) {
  return url.scheme() == "https" && url.host_kind() == Url::HostKind::Domain && url.host() == kDefaultHost &&
         url.port_or_known_default() == std::optional<uint16_t>(443);
}

// Unset, invalid UTF-8 and blank all give nullopt. The text is validated before the Unicode-aware
// trim, and the result is a copy because getenv's storage can change with the environment.
std::optional<std::string> quarn_api_key_from_env() {
  const char* raw = std::getenv("QUARN_API_KEY");
  if (!raw) return std::nullopt;
  std::string_view text(raw);
  if (!is_valid_utf8(text)) return std::nullopt;
  std::string_view trimmed = trim_unicode_ws(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

Result<Client> ClientBuilder::build() const& {
  using Mode = Authentication::Mode;
  // 1. Repeated authentication.
  if (authentication_repeated_) return Error::config(kAuthenticationRepeated, ConfigReason::AuthenticationRepeated);

  // 2.-3. Base URL syntax, scheme and host.
  std::optional<Url> base = Url::parse(base_url);
  if (!base || (base->scheme() != "http" && base->scheme() != "https") || !base->has_host())
    return Error::config(kInvalidBaseUrl, ConfigReason::InvalidBaseUrl);

  // 4. No credentials, query or fragment (empty ones included).
  if (base->has_credentials() || base->query() || base->fragment())
    return Error::config(kBaseUrlExtras, ConfigReason::BaseUrlExtras);

  // 5. Path prefix.
  if (Status st = validate_relative_path(path_prefix); !st.ok()) return std::move(st).error();

  // 6. Authentication.
  Result<AuthMaterial> material = compile_authentication(auth_);
  if (!material.ok()) return std::move(material).error();

  // 7. Plain HTTP carries a credential only to loopback hosts, unless explicitly allowed.
  if (auth_.mode != Mode::None && base->scheme() == "http" && !is_loopback_origin(*base) &&
      !danger_allow_insecure_authentication)
    return Error::config(kInsecureAuthentication, ConfigReason::InsecureAuthentication);

  // 8. Transport-owned names.
  auto inner = std::make_shared<ClientInner>();
  inner->reserved_header_names.assign(std::begin(kTransportOwnedHeaders), std::end(kTransportOwnedHeaders));
  // The header that carries the credential is reserved as well, which must happen before the loop
  // below so that no default header can replace it.
  if (material->header && !inner->is_reserved_header(material->header->name))
    inner->reserved_header_names.push_back(material->header->name);

  // 9. Default headers; the last pair of a name wins.
  for (const auto& [name, value] : headers) {
    if (!is_http_token(name)) return Error::config(kInvalidHeaderName, ConfigReason::InvalidHeaderName);
    std::string lower = ascii_lower(name);
    if (inner->is_reserved_header(lower)) return Error::config(kReservedDefaultHeader, ConfigReason::ReservedHeader);
    if (!is_valid_field_value(value)) return Error::config(kInvalidHeaderValue, ConfigReason::InvalidHeaderValue);
    // Worked out before the insert, which moves lower away.
    const bool sensitive = is_conventionally_secret_header(lower);
    inner->default_headers.insert(std::move(lower), value, sensitive);
  }

  // 10. User agent.
  if (!is_valid_field_value(user_agent)) return Error::config(kInvalidHeaderValue, ConfigReason::InvalidHeaderValue);
  inner->default_headers.insert("user-agent", user_agent);

  // 11. Unauthenticated access to the service's own origin is refused.
  if (auth_.mode == Mode::None && is_default_quarn_origin(*base))
    return Error::config(kAuthenticationRequired, ConfigReason::AuthenticationRequired);

  // 12. Redaction set.
  inner->redactor = Redactor::make_default();
  if (Status st = register_auth_redaction(inner->redactor, auth_); !st.ok()) return std::move(st).error();
  // The base URL is registered both as configured and as parsed, since the two spellings can
  // differ. This has to come before base is moved into inner.
  inner->redactor.add_secret(SecretString(base_url));
  inner->redactor.add_secret(SecretString(base->href()));
  inner->redactor.add_secret(SecretString(path_prefix));
  inner->redactor.add_secret(SecretString(user_agent));
  // Takes every configured value, including those a later pair of the same name has replaced.
  for (const auto& header : headers) inner->redactor.add_secret(SecretString(header.second));

  // 13. Executor.
  if (executor) {
    inner->executor = executor;
    inner->custom_executor = true;
  } else {
    // connect_timeout is used only here; a custom executor is not given it.
    inner->executor = make_default_executor(timeout, connect_timeout);
    if (!inner->executor) return Error::config(kHttpClientUnavailable, ConfigReason::HttpClientUnavailable);
  }

  // 14. Assemble.
  inner->base_url = std::move(*base);
  inner->path_prefix = path_prefix;
  // Empties material, so its header must have been read by now, as step 8 does.
  inner->auth = std::move(material).value();
  inner->timeout = timeout;
  inner->max_response_body_bytes = max_response_body_bytes;
  inner->follow_redirects = follow_redirects;
  return Client(std::move(inner));
}

}  // namespace quarn
