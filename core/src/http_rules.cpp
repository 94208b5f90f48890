// HTTP field syntax checks (RFC 9110) and the ASCII case helpers.
#include "http_rules.h"

namespace quarn {

// Compares with fixed ASCII ranges, so the process locale has no influence.
bool is_http_token_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool is_http_token(std::string_view name) {
  if (name.empty()) return false;
  // Reading as unsigned char matters where char is signed: a byte such as 0xE9 would otherwise be
  // negative.
  for (unsigned char c : name)
    if (!is_http_token_char(c)) return false;
  return true;
}

bool is_valid_field_value(std::string_view value) {
  // CR, LF and NUL fall below 0x20, so a value that passes cannot end its header line early.
  for (unsigned char c : value)
    if (c != '\t' && (c < 0x20 || c == 0x7F)) return false;
  return true;
}

bool is_visible_ascii_field(std::string_view value) {
  for (unsigned char c : value)
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  return true;
}

// Bytes from 0x80 on stay as they are, which leaves UTF-8 text intact.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Folds only A to Z on both sides, byte by byte, and needs no copies.
bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace quarn
