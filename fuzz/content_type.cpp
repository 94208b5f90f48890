// The content-type matcher of successful replies.
//
// Checks: a type accepted as JSON has the form type/subtype, tokens only, a JSON subtype or
// "+json" suffix; parameters never change the verdict; the exact matcher accepts only its
// listed types, in any letter case.
#include <cstdlib>
#include <string>

#include "content_type.h"
#include "http_rules.h"
#include "values.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const ExpectedContentType json = ExpectedContentType::json();
  const ExpectedContentType sheet = ExpectedContentType::exact(kSpreadsheetContentTypes, 2);
  const bool is_json = json.matches(in);
  const bool is_sheet = sheet.matches(in);

  std::string_view media = trim_unicode_ws(in.substr(0, in.find(';')));
  if (is_json) {
    const std::string lower = ascii_lower(media);
    const size_t slash = lower.find('/');
    if (slash == std::string::npos || !valid_media_type_token(lower.substr(0, slash)) ||
        !valid_media_type_token(lower.substr(slash + 1)))
      std::abort();
    if (lower.substr(slash + 1) != "json" && (lower.size() < 5 || lower.substr(lower.size() - 5) != "+json"))
      std::abort();
  }
  if (is_sheet && !ascii_iequals(media, kSpreadsheetContentTypes[0]) && !ascii_iequals(media, kSpreadsheetContentTypes[1]))
    std::abort();
  if (in.find(';') == std::string_view::npos) {
    const std::string with_params = std::string(in) + "; charset=utf-8";
    if (json.matches(with_params) != is_json || sheet.matches(with_params) != is_sheet) std::abort();
  }
  return 0;
}
