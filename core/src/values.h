// Validated value types shared by queries and records, and the errors whose texts become
// the reasons of argument errors.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarn {

// ---- errors with fixed display texts -------------------------------------------------------
enum class StringValueError : uint8_t { Blank = 0, ControlCharacter = 1, Comma = 2 };
const char* display(StringValueError e);  // "value must not be empty or whitespace-only", ...

inline constexpr const char* kEmptyTickerList = "ticker list must contain at least one ticker";
inline constexpr const char* kInvalidCalendarQuarter = "calendar quarter must be an integer from 1 through 4";
inline constexpr const char* kNonFiniteDecimal = "decimal value must be finite";
inline constexpr const char* kInvalidNumericString = "value must be a JSON numeric string";
inline constexpr const char* kInvalidFiscalYear = "fiscal year must contain only ASCII digits";

// "value must be a valid " + expected
struct InvalidTemporalValue {
  const char* expected;  // "YYYY-MM-DD date", "YYYY-MM-DD HH:MM:SS datetime", "RFC 3339 timestamp", "MM-DD-YYYY date"
  std::string display() const;
};

// ---- text checks -----------------------------------------------------------------------------
// Blank (after trimming Unicode White_Space), then control characters (U+0000-U+001F,
// U+007F-U+009F) anywhere, then, when asked, a comma. The text is valid UTF-8.
std::optional<StringValueError> validate_string_value(std::string_view text, bool refuse_commas);
// True when the text is empty after trimming Unicode White_Space from both ends.
bool is_blank(std::string_view text);
// Trims Unicode White_Space from both ends.
std::string_view trim_unicode_ws(std::string_view text);
// True for U+0000-U+001F and U+007F-U+009F.
bool has_control_character(std::string_view text);

// ---- dates -----------------------------------------------------------------------------------
struct Date {
  int16_t year = 1;
  uint8_t month = 1;
  uint8_t day = 1;
  friend bool operator==(const Date&, const Date&) = default;

  // Exactly YYYY-MM-DD naming a real Gregorian date, years 0000-9999. The record readers
  // refuse year 0000 on top of this (Python cannot represent it).
  static std::optional<Date> parse(std::string_view text);
  // MM-DD-YYYY.
  static std::optional<Date> parse_us(std::string_view text);
  std::string to_string() const;  // YYYY-MM-DD
};

struct ApiDateTime {
  Date date;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;  // 0..59; a leap second 60 is stored as 59
  bool leap_second = false;
  // Never read from a reply (the service writes whole seconds); a value built from a Python
  // datetime keeps its microseconds.
  uint32_t microsecond = 0;
  friend bool operator==(const ApiDateTime&, const ApiDateTime&) = default;

  // Exactly "YYYY-MM-DD HH:MM:SS".
  static std::optional<ApiDateTime> parse(std::string_view text);
};

bool is_leap_year(int year);
int days_in_month(int year, int month);

// ---- enumerations ----------------------------------------------------------------------------
enum class FiscalPeriod : uint8_t { Q1 = 0, Q2, Q3, Q4, FY };
const char* display(FiscalPeriod p);  // "Q1" ... "FY"

}  // namespace quarn
