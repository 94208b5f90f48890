// Parsed absolute URLs (http and https in practice) over libcurl's URL API, with the
// corrections that make its results follow the WHATWG URL rules this client relies on:
// lower-case scheme and domain, IPv4 and IPv6 hosts in canonical form, default ports
// dropped, "/" as the path of an empty hierarchical path, empty query and fragment kept.
//
// A Url is a plain value: its parts are held as normalised text, so copying and editing it
// (path segments, query) needs no parser.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "auth.h"
#include "query.h"
#include "result.h"

namespace quarn {

class Url {
 public:
  enum class HostKind : uint8_t { None, Domain, Ipv4, Ipv6 };

  Url() = default;

  // An absolute URL (a scheme is required); nullopt when the text does not parse.
  static std::optional<Url> parse(std::string_view text);
  // Resolves a reference (absolute, scheme-relative, path-absolute, path-relative,
  // query-only, fragment-only or empty) against this URL; nullopt when it does not parse.
  std::optional<Url> join(std::string_view reference) const;

  const std::string& scheme() const { return scheme_; }      // lower case, without ":"
  const std::string& username() const { return username_; }  // percent-encoded, "" when none
  const std::string& password() const { return password_; }  // percent-encoded, "" when none
  bool has_credentials() const { return !username_.empty() || !password_.empty(); }
  // Domain in lower case, IPv4 as dotted decimal, IPv6 in brackets, compressed form.
  const std::string& host() const { return host_; }
  HostKind host_kind() const { return host_kind_; }
  bool has_host() const { return host_kind_ != HostKind::None; }
  // The explicit port; absent when none was written or it is the scheme's default.
  std::optional<uint16_t> port() const { return port_; }
  // The explicit port, else 80 for http and 443 for https (and the other special
  // schemes' defaults); absent for a scheme without a default port.
  std::optional<uint16_t> port_or_known_default() const;
  const std::string& path() const { return path_; }
  // The query without "?"; absent when the URL has none ("" for a bare "?").
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }

  void set_query(std::optional<std::string> query) { query_ = std::move(query); }
  void remove_fragment() { fragment_.reset(); }
  // Removes the last path segment when it is empty (the path ends in "/").
  void pop_empty_last_segment();
  // Appends one path segment, percent-encoded so that it stays a single segment.
  void push_path_segment(std::string_view segment);

  // The normalised text form.
  std::string href() const;

  // Equal parts (hence equal text forms).
  friend bool operator==(const Url& a, const Url& b) = default;

 private:
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string host_;
  HostKind host_kind_ = HostKind::None;
  std::optional<uint16_t> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;

  friend struct UrlBuilderAccess;
};

// A copy of `base` whose path is extended by the non-empty "/"-separated pieces of
// `prefix` and then of `path`, each as one percent-encoded segment. An empty last segment
// of the base path is dropped first.
Url build_endpoint_url(const Url& base, std::string_view prefix, std::string_view path);

// Same scheme, same host (kind and value) and same effective port.
bool same_origin(const Url& a, const Url& b);

// Rebuilds the query of `url`: its form-urlencoded pairs without those named like the
// authentication pair (ASCII case ignored), re-serialised, then name=secret last.
// Does nothing without a pair.
void apply_query_auth(Url& url, const AuthMaterial::QueryPair* pair);
inline void apply_query_auth(Url& url, const std::optional<AuthMaterial::QueryPair>& pair) {
  apply_query_auth(url, pair ? &*pair : nullptr);
}

// Writes the endpoint's pairs into the URL's query through the request sink (see
// append_endpoint_query in query.h); the URL keeps no query when nothing was written.
Status append_endpoint_query(Url& url, const Query& query, const std::string* auth_query_name);

// Host is an IPv4 address in 127.0.0.0/8 or the IPv6 address ::1 (never a name).
bool is_loopback_origin(const Url& url);
// https, host equal to the service's host name, effective port 443.
bool is_default_quarn_origin(const Url& url);

}  // namespace quarn
