// The argument coercion of the endpoint methods, one reader per argument kind.
#include "coercion.h"

#include <cmath>
#include <cstdio>

#include "errors.h"
#include "http_rules.h"
#include "query.h"

namespace quarn::py::coerce {
namespace {

// Always returns false, so a reader can set the error and leave in one `return refuse(...)`.
bool refuse(std::string_view param, std::string_view reason) {
  raise(validation_error(param, reason));
  return false;
}

bool refuse(std::string_view param, StringValueError reason) {
  raise(validation_error(param, reason));
  return false;
}

// `out` is written only on success; after a refusal it keeps its former content.
bool checked_text(std::string_view param, std::string text, bool refuse_commas, std::string& out) {
  if (auto err = validate_string_value(text, refuse_commas)) return refuse(param, *err);
  out = std::move(text);
  return true;
}

constexpr const char* kU32Reason = "must be an integer from 0 through 4294967295";

}  // namespace

bool ticker(std::string_view param, std::string text, std::string& out) {
  // Commas are refused so that one ticker cannot be read as several, since ticker_list uses the
  // comma as its separator.
  return checked_text(param, std::move(text), true, out);
}

bool ticker_list(std::string_view param, SymbolsArg arg, std::string& out) {
  // The single form is checked like ticker(), and an empty `items` is handed to the validator as
  // empty text.
  if (!arg.many) return checked_text(param, arg.items.empty() ? std::string() : std::move(arg.items[0]), true, out);
  std::string joined;
  for (size_t i = 0; i < arg.items.size(); ++i) {
    // A refusal names the element: a bad second entry of "symbols" is reported as "symbols[1]".
    // Refusing commas inside elements keeps the joined text, such as "A,B", splitting back into
    // the same list.
    if (auto err = validate_string_value(arg.items[i], true)) {
      std::string indexed(param);
      indexed.push_back('[');
      indexed.append(std::to_string(i));
      indexed.push_back(']');
      return refuse(indexed, *err);
    }
    if (i) joined += ',';
    joined += arg.items[i];
  }
  // An empty sequence passes through the loop untouched, so it is refused here.
  if (arg.items.empty()) return refuse(param, kEmptyTickerList);
  out = std::move(joined);
  return true;
}

bool validated_text(std::string_view param, std::string text, std::string& out) {
  // Same check as for a ticker, except that commas are allowed.
  return checked_text(param, std::move(text), false, out);
}

bool search_term(std::string_view param, std::string text, std::string& out) {
  return checked_text(param, std::move(text), false, out);
}

bool plain_text(std::string_view param, std::string text, std::string& out) {
  // Blankness is the only test applied, and accepted text is passed on unchanged, surrounding
  // spaces included.
  if (is_blank(text)) return refuse(param, display(StringValueError::Blank));
  out = std::move(text);
  return true;
}

bool date(std::string_view param, const DateArg& arg, std::string& out) {
  std::string text;
  // A date object is first written as text, 5 March 2024 becoming "2024-03-05", so both forms go
  // through the same Date::parse check.
  if (arg.is_date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(arg.date.year), static_cast<int>(arg.date.month),
                  static_cast<int>(arg.date.day));
    text = buf;
  } else {
    text = arg.text;
  }
  auto parsed = Date::parse(text);
  if (!parsed) {
    raise(validation_error(param, InvalidTemporalValue{"YYYY-MM-DD date"}));
    return false;
  }
  // The query gets the parsed date's own rendering, not the caller's text.
  out = parsed->to_string();
  return true;
}

bool u32(std::string_view param, int64_t value, std::string& out) {
  // The range is tested while the value is still signed; after the cast, -1 would become
  // 18446744073709551615.
  if (value < 0 || value > 4294967295LL) return refuse(param, kU32Reason);
  out = format_u64(static_cast<uint64_t>(value));
  return true;
}

bool u64(std::string_view param, int64_t value, std::string& out) {
  // The parameter is signed, so the largest value that can arrive is 9223372036854775807 and only
  // the sign needs checking.
  if (value < 0) return refuse(param, "must be a non-negative integer");
  out = format_u64(static_cast<uint64_t>(value));
  return true;
}

bool i64(std::string_view, int64_t value, std::string& out) {
  // Every int64_t is acceptable, so this never fails; the unused parameter name keeps the
  // signature in line with the other readers.
  out = format_i64(value);
  return true;
}

bool finite_f64(std::string_view param, double value, std::string& out) {
  // Refuses NaN and both infinities before formatting.
  if (!std::isfinite(value)) return refuse(param, kNonFiniteDecimal);
  out = format_f64(value);
  return true;
}

bool quarter(std::string_view param, int64_t value, std::string& out) {
  if (value < 1 || value > 4) return refuse(param, "quarter must be an integer from 1 through 4");
  out = std::to_string(value);
  return true;
}

bool period_length(std::string_view param, int64_t value, std::string& out) {
  // Unlike u32, zero is refused.
  if (value < 1 || value > 4294967295LL) return refuse(param, "period length must be a positive integer");
  out = format_u64(static_cast<uint64_t>(value));
  return true;
}

bool economic_indicator(std::string_view param, std::string_view text, std::string& out) {
  auto made = EconomicIndicator::make(text);
  // make() returns either the indicator or the reason it was refused, so the error alternative is
  // ruled out before std::get.
  if (auto* err = std::get_if<StringValueError>(&made)) return refuse(param, *err);
  out.assign(std::get<EconomicIndicator>(made).text());
  return true;
}

bool choice(std::string_view param, const ep::ChoiceSet& set, std::string_view text, std::string& out) {
  // Matching ignores ASCII case, but the listed spelling is what gets written. Listed texts are
  // tried before aliases, so a text in both resolves to the listed one.
  for (uint32_t i = 0; i < set.listed_count; ++i) {
    if (ascii_iequals(text, set.listed[i])) {
      out = set.listed[i];
      return true;
    }
  }
  for (uint32_t i = 0; i < set.alias_count; ++i) {
    if (ascii_iequals(text, set.aliases[i].accepted)) {
      // An alias is replaced by its `written` text, so the alias itself never reaches the query.
      out = set.aliases[i].written;
      return true;
    }
  }
  // The message offers only the listed texts, not the aliases: label "period" with "annual" and
  // "quarter" gives "period must be one of annual, quarter".
  std::string reason = set.label;
  reason += " must be one of ";
  for (uint32_t i = 0; i < set.listed_count; ++i) {
    if (i) reason += ", ";
    reason += set.listed[i];
  }
  return refuse(param, reason);
}

}  // namespace quarn::py::coerce
