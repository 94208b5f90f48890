// Value checks and the date and date-time parsers.
#include "values.h"

#include <cstdio>

namespace quarn {

namespace {

// One decoded character: code point and byte width. An invalid sequence reads as one byte
// that is neither white space nor a control character.
struct Char {
  // Holds kInvalid when the bytes at the position do not decode.
  uint32_t cp;
  // At least 1 even for an invalid byte, so loops that step by it always advance.
  size_t width;
};
// Lies above U+10FFFF, so no decoded character can equal it, and the range tests below answer
// false for it.
constexpr uint32_t kInvalid = 0xFFFFFFFF;

// Requires i < s.size(). The lead byte gives the length and the top bits, then each continuation
// byte adds six more.
Char decode_at(std::string_view s, size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  size_t n;
  uint32_t cp;
  // C0 and C1 are left out because they could only begin overlong two-byte forms; that is why the
  // later overlong test covers just n == 3 and n == 4.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return {kInvalid, 1};
  }
  // Must precede the loop, which reads up to s[i + n - 1]. A sequence cut off by the end of the
  // text counts as one invalid byte.
  if (i + n > s.size()) return {kInvalid, 1};
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Width 1 lets the offending byte be read again on its own: in C3 20, C3 is invalid and 20 is
    // still seen as a space.
    if ((b & 0xC0) != 0x80) return {kInvalid, 1};
    // For E3 80 80, cp goes 0x3, 0xC0, 0x3000, the ideographic space.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return {kInvalid, 1};
  return {cp, n};
}

bool is_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool is_control(uint32_t cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

// The caller must already have checked that from + count lies within the text. No sign or space is
// accepted, and out is written only on success. Callers ask for at most four digits, so v cannot
// overflow.
bool digits(std::string_view s, size_t from, size_t count, int& out) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// The narrowing casts lose nothing: the month and day are range-checked first, and both parsers
// pass a four-digit year.
std::optional<Date> make_date(int y, int m, int d) {
  if (m < 1 || m > 12 || d < 1 || d > days_in_month(y, m)) return std::nullopt;
  return Date{static_cast<int16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
}

}  // namespace

const char* display(StringValueError e) {
  switch (e) {
    case StringValueError::Blank:
      return "value must not be empty or whitespace-only";
    case StringValueError::ControlCharacter:
      return "value must not contain control characters";
    case StringValueError::Comma:
      return "ticker must not contain a comma";
  }
  return "";
}

std::string InvalidTemporalValue::display() const { return std::string("value must be a valid ") + expected; }

const char* display(FiscalPeriod p) {
  switch (p) {
    case FiscalPeriod::Q1: return "Q1";
    case FiscalPeriod::Q2: return "Q2";
    case FiscalPeriod::Q3: return "Q3";
    case FiscalPeriod::Q4: return "Q4";
    case FiscalPeriod::FY: return "FY";
  }
  return "";
}

const char* display(KnownEconomicIndicator k) {
  const auto i = static_cast<uint32_t>(k);
  // A value cast from outside the enumeration gives "" instead of reading past the table.
  return i < kKnownEconomicIndicatorCount ? kEconomicIndicatorNames[i] : "";
}

std::variant<OpenEconomicIndicator, StringValueError> OpenEconomicIndicator::make(std::string text) {
  if (auto err = validate_string_value(text, false)) return *err;
  return OpenEconomicIndicator(std::move(text));
}

namespace {
// The table index becomes the enumerator, so names and enumerators must stay in the same order;
// the static_assert in the header compares only their number.
std::optional<KnownEconomicIndicator> find_known_indicator(std::string_view text) {
  for (uint32_t i = 0; i < kKnownEconomicIndicatorCount; ++i)
    if (text == kEconomicIndicatorNames[i]) return static_cast<KnownEconomicIndicator>(i);
  return std::nullopt;
}

std::variant<EconomicIndicator, StringValueError> open_indicator(std::string text) {
  auto open = OpenEconomicIndicator::make(std::move(text));
  if (auto* err = std::get_if<StringValueError>(&open)) return *err;
  return EconomicIndicator(std::get<OpenEconomicIndicator>(std::move(open)));
}
}  // namespace

// Known names are looked up first, so a listed name never ends up as an open one here. This
// matters for equality: the two alternatives compare unequal even when their texts match.
std::variant<EconomicIndicator, StringValueError> EconomicIndicator::make(std::string_view text) {
  if (auto k = find_known_indicator(text)) return EconomicIndicator(*k);
  return open_indicator(std::string(text));
}

// The caller's string is left untouched when a known name matches; otherwise it is moved from,
// even if validation then refuses it.
std::variant<EconomicIndicator, StringValueError> EconomicIndicator::make(std::string&& text) {
  if (auto k = find_known_indicator(text)) return EconomicIndicator(*k);
  return open_indicator(std::move(text));
}

std::optional<KnownEconomicIndicator> EconomicIndicator::known() const {
  if (auto* k = std::get_if<KnownEconomicIndicator>(&v_)) return *k;
  return std::nullopt;
}

// For an open name the view points into this object's own string, so it must not outlive the
// object or an assignment to it. Known names are static text.
std::string_view EconomicIndicator::text() const {
  if (auto* k = std::get_if<KnownEconomicIndicator>(&v_)) return display(*k);
  return std::get<OpenEconomicIndicator>(v_).text();
}

std::string_view trim_unicode_ws(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    Char c = decode_at(text, begin);
    if (!is_white_space(c.cp)) break;
    begin += c.width;
  }
  size_t end = text.size();
  while (end > begin) {
    // Find the start of the last character: at most three continuation bytes back.
    size_t start = end - 1;
    while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    Char c = decode_at(text, start);
    // The width test stops the trim when the bytes stepped over are not one whole character. With
    // 20 80 at the end, start backs up to the space, which decodes with width 1, not 2; without
    // the test the stray 80 would be cut off along with it.
    if (c.width != end - start || !is_white_space(c.cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_unicode_ws(text).empty(); }

// Works on decoded characters, not bytes: C3 85 is a letter, although a lone code point 0x85 would
// be a control character.
bool has_control_character(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    Char c = decode_at(text, i);
    if (c.cp != kInvalid && is_control(c.cp)) return true;
    i += c.width;
  }
  return false;
}

// The first failing check decides the error, so "\n" alone is reported as Blank while "a\n" is a
// ControlCharacter.
std::optional<StringValueError> validate_string_value(std::string_view text, bool refuse_commas) {
  if (is_blank(text)) return StringValueError::Blank;
  if (has_control_character(text)) return StringValueError::ControlCharacter;
  if (refuse_commas && text.find(',') != std::string_view::npos) return StringValueError::Comma;
  return std::nullopt;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero days means that no day number can be valid for such a month.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kDays[month - 1];
}

std::optional<Date> Date::parse(std::string_view text) {
  int y, m, d;
  // The size is compared first, which keeps the fixed indexes here and in digits within the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!digits(text, 0, 4, y) || !digits(text, 5, 2, m) || !digits(text, 8, 2, d)) return std::nullopt;
  return make_date(y, m, d);
}

std::optional<Date> Date::parse_us(std::string_view text) {
  int y, m, d;
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  if (!digits(text, 0, 2, m) || !digits(text, 3, 2, d) || !digits(text, 6, 4, y)) return std::nullopt;
  return make_date(y, m, d);
}

std::string Date::to_string() const {
  char buf[16];
  // The buffer fits the widest values the fields can hold, not just parsed ones: "-32768-255-255"
  // is 14 characters plus the terminator.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(year), static_cast<int>(month),
                static_cast<int>(day));
  return buf;
}

std::optional<ApiDateTime> ApiDateTime::parse(std::string_view text) {
  if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
  std::optional<Date> date = Date::parse(text.substr(0, 10));
  if (!date) return std::nullopt;
  int h, mi, s;
  if (!digits(text, 11, 2, h) || !digits(text, 14, 2, mi) || !digits(text, 17, 2, s)) return std::nullopt;
  // A second of 60 is accepted with any hour and minute.
  if (h > 23 || mi > 59 || s > 60) return std::nullopt;
  ApiDateTime out;
  out.date = *date;
  out.hour = static_cast<uint8_t>(h);
  out.minute = static_cast<uint8_t>(mi);
  // The flag keeps 23:59:60 distinct from 23:59:59 under ==, since both store 59 as the second.
  out.leap_second = s == 60;
  out.second = static_cast<uint8_t>(s == 60 ? 59 : s);
  return out;
}

}  // namespace quarn
