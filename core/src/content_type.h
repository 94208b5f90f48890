// What a successful reply must declare as its content type, and how its body is decoded.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "body.h"

namespace quarn {

class ExpectedContentType {
 public:
  static ExpectedContentType json() { return ExpectedContentType(nullptr, 0); }
  static ExpectedContentType exact(const char* const* types, size_t count) { return ExpectedContentType(types, count); }
  bool is_json() const { return exact_ == nullptr; }
  bool matches(std::string_view content_type) const;

 private:
  ExpectedContentType(const char* const* exact, size_t n) : exact_(exact), exact_count_(n) {}
  const char* const* exact_;
  size_t exact_count_;
};

// The two media types of the spreadsheet download.
extern const char* const kSpreadsheetContentTypes[2];

bool valid_media_type_token(std::string_view text);

struct DecodeContext {
  std::string_view content_type;
  std::optional<std::string_view> content_disposition;
};

struct BinaryResponse {
  BodyBuffer body;
  std::string content_type;
  std::optional<std::string> content_disposition;
};

std::optional<BinaryResponse> decode_binary(const BodyBuffer& body, const DecodeContext& ctx);

}  // namespace quarn
