// The redactor: secret literals and the values of secret query parameters become
// "[REDACTED]" in body excerpts.
#include "redactor.h"

#include <algorithm>

#include "http_rules.h"

namespace quarn {

namespace {

constexpr size_t kMarkerLength = 10;

bool is_query_name_char(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

size_t char_width(unsigned char lead) {
  if (lead < 0xC0) return 1;  // ASCII, or a stray continuation byte
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool opens_query_name(char c) {
  return c == ' ' || c == '"' || c == '&' || c == '\'' || c == ';' || c == '?';
}

bool ends_query_value(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '"' || c == '#' || c == '&' || c == '\'' ||
         c == ';';
}

void add_unique(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

}  // namespace

Redactor Redactor::make_default() {
  Redactor r;
  r.query_names_ = {"access_token", "api_key", "apikey", "key", "sig", "signature", "token", "x-amz-signature",
                    "x-goog-signature"};
  r.header_names_ = {"apikey", "authorization", "proxy-authorization", "x-api-key"};
  return r;
}

void Redactor::add_secret(const SecretString& secret) {
  if (secret.empty()) return;
  for (const auto& s : secrets_)
    if (s.expose() == secret.expose()) return;
  secrets_.push_back(secret);
}

std::optional<Redactor::NameError> Redactor::add_secret_query_name(std::string_view name) {
  if (name.empty()) return NameError::Empty;
  for (unsigned char c : name)
    if (!is_query_name_char(c)) return NameError::InvalidCharacter;
  add_unique(query_names_, ascii_lower(name));
  return std::nullopt;
}

std::optional<Redactor::NameError> Redactor::add_secret_header_name(std::string_view name) {
  if (name.empty()) return NameError::Empty;
  if (!is_http_token(name)) return NameError::InvalidCharacter;
  add_unique(header_names_, ascii_lower(name));
  return std::nullopt;
}

std::string Redactor::redact(std::string_view text) const {
  // Phase 1: every occurrence of every literal, overlapping ones included.
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const auto& secret : secrets_) {
    const std::string& lit = secret.expose();
    // Occurrences of one literal come in increasing order, so overlapping and touching ones
    // are merged at once: a long run of repeats costs one range, not one per position.
    const size_t first = ranges.size();
    size_t from = 0;
    while (from < text.size()) {
      size_t m = text.find(lit, from);
      if (m == std::string_view::npos) break;
      // A literal that is not itself valid UTF-8 may begin or end inside a character of
      // the text: the whole character goes with it, so the excerpt stays valid UTF-8.
      size_t start = m, end = m + lit.size();
      while (start > 0 && is_continuation(text[start])) --start;
      while (end < text.size() && is_continuation(text[end])) ++end;
      if (ranges.size() > first && start <= ranges.back().second)
        ranges.back().second = end;
      else
        ranges.emplace_back(start, end);
      from = m + char_width(static_cast<unsigned char>(text[m]));
    }
  }
  std::string t2 = ranges.empty() ? std::string(text) : replace_ranges(text, std::move(ranges));

  // Phase 2: values of secret query parameters, found on a lower-case copy.
  if (query_names_.empty()) return t2;
  std::string lower = ascii_lower(t2);
  std::vector<std::pair<size_t, size_t>> values;
  std::string pattern;
  for (const auto& name : query_names_) {
    pattern.assign(name);
    pattern.push_back('=');
    size_t from = 0;
    while (from <= lower.size()) {
      size_t m = lower.find(pattern, from);
      if (m == std::string::npos) break;
      from = m + pattern.size();
      if (m != 0 && !opens_query_name(t2[m - 1])) continue;
      size_t end = from;
      while (end < t2.size() && !ends_query_value(t2[end])) ++end;
      values.emplace_back(from, end);
    }
  }
  if (values.empty()) return t2;
  // Phase 3.
  return replace_ranges(t2, std::move(values));
}

std::string replace_ranges(std::string_view text, std::vector<std::pair<size_t, size_t>> ranges) {
  if (ranges.empty()) return std::string(text);
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<size_t, size_t>> merged;
  merged.reserve(ranges.size());
  for (const auto& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().second)
      merged.back().second = std::max(merged.back().second, r.second);
    else
      merged.push_back(r);
  }
  std::string out;
  out.reserve(text.size() + merged.size() * kMarkerLength);
  size_t pos = 0;
  for (const auto& [start, end] : merged) {
    const size_t s = std::min(start, text.size());
    const size_t e = std::min(std::max(end, s), text.size());
    out.append(text.data() + pos, s - pos);
    out += kRedactedMarker;
    pos = e;
  }
  out.append(text.data() + pos, text.size() - pos);
  return out;
}

}  // namespace quarn
