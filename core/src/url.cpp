// URL parsing and resolution over libcurl's URL API, brought in line with the WHATWG URL
// rules. libcurl parses absolute URLs (scheme, user information, host, port); around it,
// this file cleans and percent-encodes the input, splits off query and fragment itself (so
// that empty ones are kept), applies dot segments ("%2e" included), normalises hosts and
// ports, and resolves references without a scheme or authority on its own, as libcurl's
// resolution differs for fragment-only, empty and "./"-prefixed references.
#include "url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "http_rules.h"

namespace quarn {

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlText {
  char* p = nullptr;
  ~CurlText() { curl_free(p); }
};

bool is_special_scheme(std::string_view s) {
  return s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp" || s == "file";
}

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Length of a leading "scheme:" (without the colon), or 0 when the text has none.
size_t scheme_length(std::string_view s) {
  if (s.empty() || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'))) return 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ':') return i;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                    c == '-' || c == '.';
    if (!ok) return 0;
  }
  return 0;
}

enum class EncodeSet { Path, Query, Fragment, Userinfo };

bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c <= 0x20 || c > 0x7E) return true;  // C0 controls, space, DEL and non-ASCII
  if (set == EncodeSet::Userinfo) return std::string_view("\"#<>?`{}/:;=@[\\]^|").find(c) != std::string_view::npos;
  switch (c) {
    case '"': case '<': case '>':
      return true;
    case '`':
      return set != EncodeSet::Query;
    case '{': case '}':
      return set == EncodeSet::Path;
    case '\'':
      return set == EncodeSet::Query;
    default:
      return false;
  }
}

void percent_encode_into(std::string& out, std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (needs_encoding(c, set)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
}

// A URL or reference split the way the WHATWG parser sees it, after removing leading and
// trailing C0 controls and blanks and every tab and newline.
struct Pieces {
  std::string prefix;  // scheme and authority as written, "" for a path-only reference
  std::string path;    // percent-encoded
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

std::string clean_input(std::string_view raw) {
  size_t b = 0, e = raw.size();
  while (b < e && static_cast<unsigned char>(raw[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(raw[e - 1]) <= 0x20) --e;
  std::string text;
  text.reserve(e - b);
  for (size_t i = b; i < e; ++i)
    if (raw[i] != '\t' && raw[i] != '\n' && raw[i] != '\r') text.push_back(raw[i]);
  return text;
}

// `text` has been through clean_input. `absolute`: the text starts with its scheme;
// otherwise only a leading "//" starts an authority.
Pieces split_reference(const std::string& text, bool special, bool absolute) {
  Pieces out;
  std::string_view rest = text;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    out.fragment.emplace();
    percent_encode_into(*out.fragment, rest.substr(hash + 1), EncodeSet::Fragment);
    rest = rest.substr(0, hash);
  }
  if (size_t q = rest.find('?'); q != std::string_view::npos) {
    out.query.emplace();
    percent_encode_into(*out.query, rest.substr(q + 1), EncodeSet::Query);
    rest = rest.substr(0, q);
  }
  // The scheme and the authority stay as written (libcurl checks the host).
  std::string head(rest);
  if (special)
    for (char& c : head)
      if (c == '\\') c = '/';
  size_t path_start = 0;
  size_t sl = absolute ? scheme_length(head) : 0;
  size_t pos = sl ? sl + 1 : 0;
  if ((sl && special) || head.compare(pos, 2, "//") == 0) {
    while (pos < head.size() && head[pos] == '/') ++pos;
    path_start = head.find('/', pos);
    if (path_start == std::string::npos) path_start = head.size();
  } else {
    path_start = pos;
  }
  if (sl && special) {
    // "https:h", "https:/h" and "https:///h" all name the host h. The user information
    // ends at the last "@" and is percent-encoded here, as libcurl would refuse much of it.
    out.prefix.assign(head, 0, sl);
    out.prefix += "://";
    std::string_view authority = std::string_view(head).substr(pos, path_start - pos);
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      std::string_view userinfo = authority.substr(0, at);
      size_t colon = userinfo.find(':');
      percent_encode_into(out.prefix, userinfo.substr(0, colon), EncodeSet::Userinfo);
      if (colon != std::string_view::npos) {
        out.prefix.push_back(':');
        percent_encode_into(out.prefix, userinfo.substr(colon + 1), EncodeSet::Userinfo);
      }
      out.prefix.push_back('@');
      authority.remove_prefix(at + 1);
    }
    out.prefix.append(authority);
  } else {
    out.prefix.assign(head, 0, path_start);
  }
  percent_encode_into(out.path, std::string_view(head).substr(path_start), EncodeSet::Path);
  return out;
}

bool is_single_dot(std::string_view s) { return s == "." || ascii_iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") || ascii_iequals(s, "%2e%2e");
}

// The path of a special URL with its dot segments applied ("%2e" counting as "."), as the
// WHATWG path state builds it: "/a/./b/../c" is "/a/c", "/a/.." is "/", "" is "/".
std::string normalize_path(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::vector<std::string_view> segments;
  while (true) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (is_double_dot(seg)) {
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(seg)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(seg);
    }
    if (last) break;
    path.remove_prefix(slash + 1);
  }
  std::string out;
  for (std::string_view seg : segments) {
    out.push_back('/');
    out.append(seg);
  }
  return out.empty() ? std::string("/") : out;
}

// Characters a domain cannot hold once percent-decoded.
bool is_forbidden_domain_char(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// WHATWG IPv4 number: decimal, 0x hexadecimal or 0-prefixed octal.
bool parse_ipv4_number(std::string_view s, uint64_t& out) {
  if (s.empty()) return false;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    if (d >= radix) return false;
    v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    if (v > 0xFFFFFFFFull * 256) return false;  // far beyond any valid form
  }
  out = v;
  return true;
}

bool ends_in_number(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  size_t dot = host.rfind('.');
  std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
  if (last.empty()) return false;
  bool all_digits = true;
  for (char c : last)
    if (c < '0' || c > '9') all_digits = false;
  if (all_digits) return true;
  uint64_t ignored;
  return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
         (last.size() == 2 || parse_ipv4_number(last, ignored));
}

// The dotted-decimal form of a WHATWG IPv4 host, or nullopt when it is not one.
std::optional<std::string> parse_ipv4(std::string_view host) {
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  uint64_t parts[4];
  size_t n = 0;
  while (true) {
    size_t dot = host.find('.');
    std::string_view label = host.substr(0, dot);
    if (n == 4) return std::nullopt;
    if (label == "0x" || label == "0X") {
      parts[n++] = 0;
    } else if (!parse_ipv4_number(label, parts[n++])) {
      return std::nullopt;
    }
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  for (size_t i = 0; i + 1 < n; ++i)
    if (parts[i] > 255) return std::nullopt;
  uint64_t limit = 1ull << (8 * (5 - n));
  if (parts[n - 1] >= limit) return std::nullopt;
  uint64_t v = parts[n - 1];
  for (size_t i = 0; i + 1 < n; ++i) v += parts[i] << (8 * (3 - i));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", static_cast<unsigned>(v >> 24), static_cast<unsigned>((v >> 16) & 255),
                static_cast<unsigned>((v >> 8) & 255), static_cast<unsigned>(v & 255));
  return std::string(buf);
}

// "[...]" in the WHATWG serialisation: lower-case hex, the first longest run of two or
// more zero pieces compressed, no embedded IPv4 form.
std::optional<std::string> canonical_ipv6(std::string_view bracketed) {
  if (bracketed.size() < 3 || bracketed.front() != '[' || bracketed.back() != ']') return std::nullopt;
  std::string inner(bracketed.substr(1, bracketed.size() - 2));
  unsigned char bytes[16];
  if (inet_pton(AF_INET6, inner.c_str(), bytes) != 1) return std::nullopt;
  uint16_t pieces[8];
  for (int i = 0; i < 8; ++i) pieces[i] = static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    if (pieces[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) best = i, best_len = j - i;
    i = j;
  }
  std::string out = "[";
  char buf[8];
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%x", pieces[i]);
    out += buf;
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

std::optional<std::string> get_part(CURLU* h, CURLUPart part) {
  CurlText t;
  if (curl_url_get(h, part, &t.p, 0) != CURLUE_OK || t.p == nullptr) return std::nullopt;
  return std::string(t.p);
}

}  // namespace

struct UrlBuilderAccess {
  // Reads a parsed handle into a Url; `pieces` supplies the query and fragment as the input
  // wrote them (libcurl drops an empty fragment).
  static std::optional<Url> from_handle(CURLU* h, const Pieces& pieces) {
    Url u;
    auto scheme = get_part(h, CURLUPART_SCHEME);
    if (!scheme) return std::nullopt;
    u.scheme_ = ascii_lower(*scheme);
    if (get_part(h, CURLUPART_ZONEID)) return std::nullopt;
    percent_encode_into(u.username_, get_part(h, CURLUPART_USER).value_or(""), EncodeSet::Userinfo);
    percent_encode_into(u.password_, get_part(h, CURLUPART_PASSWORD).value_or(""), EncodeSet::Userinfo);
    auto host = get_part(h, CURLUPART_HOST);
    if (host && !host->empty()) {
      if (host->front() == '[') {
        auto v6 = canonical_ipv6(*host);
        if (!v6) return std::nullopt;
        u.host_ = std::move(*v6);
        u.host_kind_ = Url::HostKind::Ipv6;
      } else {
        for (unsigned char c : *host)
          if (c > 0x7E || is_forbidden_domain_char(c)) return std::nullopt;  // no internationalised names
        std::string lower = ascii_lower(*host);
        if (ends_in_number(lower)) {
          auto v4 = parse_ipv4(lower);
          if (!v4) return std::nullopt;
          u.host_ = std::move(*v4);
          u.host_kind_ = Url::HostKind::Ipv4;
        } else {
          u.host_ = std::move(lower);
          u.host_kind_ = Url::HostKind::Domain;
        }
      }
    }
    if (auto port = get_part(h, CURLUPART_PORT)) {
      unsigned long p = std::strtoul(port->c_str(), nullptr, 10);
      if (p > 65535) return std::nullopt;
      if (default_port(u.scheme_) != static_cast<uint16_t>(p)) u.port_ = static_cast<uint16_t>(p);
    }
    u.path_ = get_part(h, CURLUPART_PATH).value_or("");
    if (u.path_.empty() && is_special_scheme(u.scheme_)) u.path_.push_back('/');
    u.query_ = pieces.query;
    u.fragment_ = pieces.fragment;
    return u;
  }
};

std::optional<Url> Url::parse(std::string_view raw) {
  const std::string text = clean_input(raw);
  size_t sl = scheme_length(text);
  if (sl == 0) return std::nullopt;
  const bool special = is_special_scheme(ascii_lower(std::string_view(text).substr(0, sl)));
  Pieces pieces = split_reference(text, special, true);
  // libcurl removes dot segments too, but knows neither "%2e" nor the WHATWG handling of
  // empty segments; a normalised path leaves it nothing to change.
  std::string input = pieces.prefix + (special ? normalize_path(pieces.path) : pieces.path);
  CurlUrl h(curl_url());
  if (!h) return std::nullopt;
  if (curl_url_set(h.get(), CURLUPART_URL, input.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return std::nullopt;
  return UrlBuilderAccess::from_handle(h.get(), pieces);
}

std::optional<Url> Url::join(std::string_view reference) const {
  const bool special = is_special_scheme(scheme_);
  std::string text = clean_input(reference);
  size_t sl = scheme_length(text);
  if (sl && !(special && ascii_iequals(std::string_view(text).substr(0, sl), scheme_))) return Url::parse(text);
  // A reference with the base's own special scheme is relative: "https:x" is "x".
  if (sl) text.erase(0, sl + 1);
  Pieces pieces = split_reference(text, special, false);
  // Scheme-relative: an absolute URL with the base's scheme.
  if (!pieces.prefix.empty()) return Url::parse(scheme_ + ":" + text);
  Url u = *this;
  u.fragment_ = pieces.fragment;
  if (pieces.path.empty()) {
    // The base's path stays; a query replaces the base's.
    if (pieces.query) u.query_ = pieces.query;
    return u;
  }
  u.query_ = pieces.query;
  if (pieces.path.front() == '/') {
    u.path_ = normalize_path(pieces.path);
  } else {
    size_t last_slash = path_.rfind('/');
    std::string merged = last_slash == std::string::npos ? std::string("/") : path_.substr(0, last_slash + 1);
    merged += pieces.path;
    u.path_ = normalize_path(merged);
  }
  return u;
}

std::optional<uint16_t> Url::port_or_known_default() const {
  if (port_) return port_;
  return default_port(scheme_);
}

void Url::pop_empty_last_segment() {
  if (path_.size() >= 1 && path_.back() == '/') path_.pop_back();
}

void Url::push_path_segment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  path_.push_back('/');
  for (unsigned char c : segment) {
    if (needs_encoding(c, EncodeSet::Path) || c == '/' || c == '%' || c == '?' || c == '#' || c == '\\') {
      path_.push_back('%');
      path_.push_back(kHex[c >> 4]);
      path_.push_back(kHex[c & 0xF]);
    } else {
      path_.push_back(static_cast<char>(c));
    }
  }
}

std::string Url::href() const {
  std::string out;
  out.reserve(scheme_.size() + host_.size() + path_.size() + (query_ ? query_->size() : 0) + 16);
  out += scheme_;
  out += ':';
  if (host_kind_ != HostKind::None || is_special_scheme(scheme_)) {
    out += "//";
    if (has_credentials()) {
      out += username_;
      if (!password_.empty()) {
        out += ':';
        out += password_;
      }
      out += '@';
    }
    out += host_;
    if (port_) {
      out += ':';
      out += std::to_string(*port_);
    }
  }
  out += path_;
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

Url build_endpoint_url(const Url& base, std::string_view prefix, std::string_view path) {
  Url url = base;
  url.pop_empty_last_segment();
  for (std::string_view piece_source : {prefix, path}) {
    std::string_view rest = piece_source;
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view piece = rest.substr(0, slash);
      if (!piece.empty()) url.push_path_segment(piece);
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
  }
  // A base of "/" with nothing appended keeps its root path.
  if (url.path().empty()) url.push_path_segment("");
  return url;
}

bool same_origin(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.host_kind() == b.host_kind() && a.host() == b.host() &&
         a.port_or_known_default() == b.port_or_known_default();
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes with "+" read as a blank (application/x-www-form-urlencoded).
std::string form_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

void apply_query_auth(Url& url, const AuthMaterial::QueryPair* pair) {
  if (!pair) return;
  std::string rebuilt;
  if (const auto& q = url.query()) {
    std::string_view rest = *q;
    while (true) {
      size_t amp = rest.find('&');
      std::string_view piece = rest.substr(0, amp);
      if (!piece.empty()) {
        size_t eq = piece.find('=');
        std::string name = form_decode(piece.substr(0, eq));
        if (!ascii_iequals(name, pair->name)) {
          std::string value = eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
          if (!rebuilt.empty()) rebuilt.push_back('&');
          form_urlencode_append(rebuilt, name);
          rebuilt.push_back('=');
          form_urlencode_append(rebuilt, value);
        }
      }
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
  }
  if (!rebuilt.empty()) rebuilt.push_back('&');
  form_urlencode_append(rebuilt, pair->name);
  rebuilt.push_back('=');
  form_urlencode_append(rebuilt, pair->secret.expose());
  url.set_query(std::move(rebuilt));
}

Status append_endpoint_query(Url& url, const Query& query, const std::string* auth_query_name) {
  std::string text = url.query().value_or(std::string());
  Status st = append_endpoint_query(text, query, auth_query_name);
  if (!st.ok()) return st;
  if (!text.empty()) url.set_query(std::move(text));
  return Status::Ok();
}

}  // namespace quarn
