// The redactor and the excerpt of error bodies. The input holds up to three secret literals
// and two secret query names, then the body bytes.
//
// Checks: the excerpt is valid UTF-8 of at most 4096 bytes, cut (and flagged) only when the
// redacted text is longer, on a character boundary with U+2026 appended; no secret literal
// survives outside the markers; every secret query value met in the excerpt is redacted.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "error.h"
#include "http_rules.h"
#include "redactor.h"

using namespace quarn;

namespace {

constexpr std::string_view kMarker = "[REDACTED]";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr size_t kCap = 4096;

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s\n--- excerpt (%zu bytes) ---\n", what, text.size());
  for (unsigned char c : text) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += n;
  }
  return true;
}

// The excerpt with every marker (and a marker cut by the cap) turned into a NUL, a byte no
// secret holds, so that a secret can only match text the redactor left in place.
std::string outside_markers(std::string_view text, bool truncated) {
  if (truncated) {
    text.remove_suffix(kEllipsis.size());
    for (size_t k = kMarker.size() - 1; k > 0; --k)
      if (text.size() >= k && text.substr(text.size() - k) == kMarker.substr(0, k)) {
        text.remove_suffix(k);
        break;
      }
  }
  std::string out;
  size_t pos = 0;
  for (size_t m; (m = text.find(kMarker, pos)) != std::string_view::npos; pos = m + kMarker.size()) {
    out.append(text.substr(pos, m - pos));
    out.push_back('\0');
  }
  out.append(text.substr(pos));
  return out;
}

bool opens_name(char c) { return c == ' ' || c == '"' || c == '&' || c == '\'' || c == ';' || c == '?'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Redactor redactor = Redactor::make_default();
  std::vector<std::string> secrets;
  for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
    std::string s = in.ConsumeRandomLengthString(24);
    if (s.find('\0') != std::string::npos) continue;
    redactor.add_secret(SecretString(s));
    if (!s.empty()) secrets.push_back(s);
  }
  for (int n = in.ConsumeIntegralInRange(0, 2); n > 0; --n) (void)redactor.add_secret_query_name(in.ConsumeRandomLengthString(12));
  const std::string body = in.ConsumeRemainingBytesAsString();

  const SafeBody out = safe_body(body, redactor);
  const std::string& t = out.text;
  if (t.size() > kCap) fail("excerpt over the cap", t);
  if (!valid_utf8(t)) fail("excerpt is not valid UTF-8", t);
  if (out.truncated && (t.size() < kCap - 3 || t.substr(t.size() - kEllipsis.size()) != kEllipsis))
    fail("a cut excerpt does not end in U+2026 near the cap", t);
  if (valid_utf8(body)) {
    // Nothing to replace: the excerpt is the redacted text, or its cut prefix.
    const std::string full = redactor.redact(body);
    if (out.truncated != (full.size() > kCap)) fail("cut flag does not match the redacted length", t);
    if (!out.truncated && full != t) fail("excerpt differs from the redacted text", t);
    if (out.truncated && full.compare(0, t.size() - kEllipsis.size(), t, 0, t.size() - kEllipsis.size()) != 0)
      fail("cut excerpt is not a prefix of the redacted text", t);
  }

  const std::string plain = outside_markers(t, out.truncated);
  for (const std::string& s : secrets)
    if (plain.find(s) != std::string::npos) fail("a secret literal survived", t);

  // Secret query values: wherever "name=" starts a parameter in the excerpt, a marker follows.
  if (secrets.empty()) {
    const std::string lower = ascii_lower(t);
    const size_t checked_end = out.truncated ? t.size() - kEllipsis.size() - kMarker.size() : t.size();
    for (const std::string& name : redactor.secret_query_names()) {
      const std::string pattern = name + "=";
      for (size_t m = lower.find(pattern); m != std::string::npos; m = lower.find(pattern, m + 1)) {
        if (m != 0 && !opens_name(t[m - 1])) continue;
        const size_t v = m + pattern.size();
        if (v > checked_end) continue;
        if (t.compare(v, kMarker.size(), kMarker) != 0) fail("a secret query value survived", t);
      }
    }
  }
  return 0;
}
