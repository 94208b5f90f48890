// Field codecs for the service's own value forms: numbers inside strings, percentages,
// fiscal years, MM-DD-YYYY dates, RFC 3339 timestamps, "True"/"False" and "Y"/"N" flags,
// fiscal periods and the optional dates that may be "" or null. Each codec is a pure text
// check here; the record reader (decode_json) and read_value() below apply them to JSON.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "record.h"
#include "values.h"

namespace quarn {
namespace json {
struct Value;
}

namespace codec {

// NumericString: the whole text is one JSON number (no blanks around it, any magnitude).
bool valid_numeric_string(std::string_view text);
// PercentString: a JSON number followed by one "%".
bool valid_percent_string(std::string_view text);
// FiscalYearString: one or more ASCII digits.
bool valid_fiscal_year(std::string_view text);
// IsoTimestamp: one complete RFC 3339 date-time (separator T, t or a blank; fraction
// optional; offset Z, z or a sign with HH:MM, U+2212 accepted as the minus sign).
bool valid_iso_timestamp(std::string_view text);

// The date readers of records refuse year 0000, which Python's dates cannot hold.
std::optional<Date> parse_record_date(std::string_view text);     // YYYY-MM-DD
std::optional<Date> parse_record_us_date(std::string_view text);  // MM-DD-YYYY
std::optional<ApiDateTime> parse_record_datetime(std::string_view text);

// empty_date: "" gives an empty optional; otherwise the YYYY-MM-DD rule. False on refusal.
bool parse_empty_date(std::string_view text, std::optional<Date>& out);

// The enumerated kinds' codes (record.h) as numbers: records hold their text.
// TitleCaseBoolFlag: "True" -> 0, "False" -> 1.
std::optional<uint8_t> parse_title_case_bool(std::string_view text);
const char* title_case_bool_text(uint8_t v);
// YnFlag: "Y" -> 0, "N" -> 1.
std::optional<uint8_t> parse_yn_flag(std::string_view text);
const char* yn_flag_text(uint8_t v);
// FiscalPeriod: "Q1".."Q4", "FY" (case-sensitive).
std::optional<FiscalPeriod> parse_fiscal_period(std::string_view text);

// The kinds whose JSON form is a string (texts, dates, the codecs above); both record
// readers take the string and hand it to store_string.
constexpr bool is_string_kind(rec::Kind kind) { return rec::kind_info(kind).json_string; }
// Applies the kind's rule to a decoded JSON string and stores the value in the member.
// False on refusal.
bool store_string(rec::Kind kind, std::string_view text, void* member);

// Reads an already parsed JSON value into the storage of a field with this kind and shape
// (the same rules as the record reader of decode_json). Returns false on refusal; a partly
// written member is left for the owner to destroy.
bool read_value(const rec::FieldDesc& field, const json::Value& v, void* member);
// Reads a whole record from a parsed value (object or array form), `rec` default-constructed.
bool read_record(const rec::RecordDesc& desc, const json::Value& v, void* rec);
// Reads a record with a remainder field (kRecordHasRemainder) from a parsed JSON object: the
// other fields are taken out of `object`, whose rest becomes the remainder. False when the
// value is not an object or a field refuses.
bool read_remainder_record(const rec::RecordDesc& desc, json::Value&& object, void* rec);

}  // namespace codec
}  // namespace quarn
