// HTTP field syntax (RFC 9110) and ASCII case helpers shared by configuration and requests.
#pragma once
#include <string>
#include <string_view>

namespace quarn {

// Refusals of header names and values, shared by the builder, authentication and requests.
inline constexpr const char* kInvalidHeaderName = "header name is not a valid HTTP field name";
inline constexpr const char* kInvalidHeaderValue = "header value is not a valid HTTP field value";

// A non-empty token: ASCII letters, digits and !#$%&'*+-.^_`|~.
bool is_http_token(std::string_view name);
bool is_http_token_char(unsigned char c);
// Every byte a horizontal tab, 0x20-0x7E or 0x80-0xFF (the empty value included).
bool is_valid_field_value(std::string_view value);
// Every byte a horizontal tab or 0x20-0x7E (Location, Content-Type, Content-Disposition).
bool is_visible_ascii_field(std::string_view value);

std::string ascii_lower(std::string_view text);
bool ascii_iequals(std::string_view a, std::string_view b);

}  // namespace quarn
