// Text forms of query values and the request sink that writes them into the URL query.
#include "query.h"

#include <charconv>
#include <cstring>

#include "http_rules.h"

namespace quarn {

// Takes the shortest digits that read back as `v` and lays them out without an exponent, however
// large or small the value; -0.0 gives "-0".
std::string format_f64(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  size_t e_pos = sci.find('e');
  if (e_pos == std::string_view::npos) return std::string(sci);  // nan, inf
  std::string out;
  std::string_view mant = sci.substr(0, e_pos);
  if (!mant.empty() && mant[0] == '-') {
    out.push_back('-');
    mant.remove_prefix(1);
  }
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  int exp = 0;
  // from_chars accepts a leading '-' but not a '+', so the plus sign is stepped over.
  std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp);
  const int n = static_cast<int>(digits.size());
  // The value is d.ddd times ten to `exp`, so no fraction is left here: 1.5e+03 has digits "15"
  // and gains two zeros, 1500.
  if (exp >= n - 1) {
    out += digits;
    out.append(static_cast<size_t>(exp - (n - 1)), '0');
  } else if (exp >= 0) {
    // The point falls inside the digits: 1.25e+01 becomes "12", ".", "5".
    out.append(digits, 0, static_cast<size_t>(exp + 1));
    out.push_back('.');
    out.append(digits, static_cast<size_t>(exp + 1));
  } else {
    out += "0.";
    // 1.5e-07 gets six zeros after the point, 0.00000015.
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  }
  return out;
}

std::string format_u64(uint64_t v) {
  char buf[24];
  // to_chars writes no terminating NUL, so the end comes from `res.ptr`; 20 digits at most fit.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string format_i64(int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

void form_urlencode_append(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Unsigned bytes keep `c >> 4` within kHex; UTF-8 is escaped bytewise, é as %C3%A9.
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
}

// Pairs are checked and appended in turn, so an error leaves the earlier ones in `url_query`.
Status append_endpoint_query(std::string& url_query, const Query& query, const std::string* auth_query_name) {
  for (const auto& [name_ptr, value] : query.pairs) {
    std::string_view name = name_ptr ? std::string_view(name_ptr) : std::string_view();
    if (name.empty() || has_control_character(name))
      return Error::config(kInvalidQueryNameMessage, ConfigReason::InvalidQueryName);
    if (auth_query_name && ascii_iequals(*auth_query_name, name))
      return Error::config(kQueryAuthCollisionMessage, ConfigReason::ReservedHeader);
    // Text already in `url_query` is continued with '&'.
    if (!url_query.empty()) url_query.push_back('&');
    form_urlencode_append(url_query, name);
    url_query.push_back('=');
    form_urlencode_append(url_query, value);
  }
  return Status::Ok();
}

}  // namespace quarn
