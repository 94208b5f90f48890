// Content-type rules for successful replies and the binary decoder.
#include "content_type.h"

#include "http_rules.h"
#include "values.h"

namespace quarn {

// Checks a reply's declared media type against what the caller expects, and packs a binary body
// together with its header texts. matches() drops parameters and outer white space, then applies
// either the JSON rule or the exact list, both ignoring case. decode_binary() does not check the
// type itself.
const char* const kSpreadsheetContentTypes[2] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
    "application/octet-stream",
};

namespace {

bool matches_json(std::string_view media_type) {
  size_t slash = media_type.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view type = media_type.substr(0, slash);
  std::string_view subtype = media_type.substr(slash + 1);
  if (!valid_media_type_token(type) || !valid_media_type_token(subtype)) return false;
  if (ascii_iequals(type, "application") && ascii_iequals(subtype, "json")) return true;
  // A structured +json suffix under any type: exactly one "+" and a non-empty part before it.
  size_t plus = subtype.rfind('+');
  if (plus == std::string_view::npos) return false;
  std::string_view head = subtype.substr(0, plus);
  // For "problem+json" the head is "problem" and passes; "+json" has an empty head and "a+b+json"
  // leaves "a+b", so both are refused.
  if (head.empty() || head.find('+') != std::string_view::npos) return false;
  return ascii_iequals(subtype.substr(plus + 1), "json");
}

}  // namespace

bool valid_media_type_token(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_http_token_char(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool ExpectedContentType::matches(std::string_view content_type) const {
  // Parameters after the first ";" are not examined.
  std::string_view media_type = content_type.substr(0, content_type.find(';'));
  media_type = trim_unicode_ws(media_type);
  if (is_json()) return matches_json(media_type);
  for (size_t i = 0; i < exact_count_; ++i) {
    if (ascii_iequals(media_type, exact_[i])) return true;
  }
  return false;
}

// The context holds only views, so both texts are copied and the result can outlive them. An
// absent disposition stays absent instead of becoming empty text.
std::optional<BinaryResponse> decode_binary(const BodyBuffer& body, const DecodeContext& ctx) {
  BinaryResponse out;
  out.body = body;
  out.content_type = std::string(ctx.content_type);
  if (ctx.content_disposition) out.content_disposition = std::string(*ctx.content_disposition);
  return out;
}

}  // namespace quarn
