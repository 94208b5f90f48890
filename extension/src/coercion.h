// Argument coercion of the endpoint methods: plain values read from Python become the
// core's validated values (here: the exact text each writes into the query). Every refusal
// is a QuarnValidationError "<param>: <reason>" set as the current Python error, raised
// before any request is prepared.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "binding.h"  // SymbolsArg, DateArg
#include "endpoint.h"
#include "values.h"

namespace quarn::py::coerce {

// Each returns true with `out` holding the value's query text, or false with the Python
// error set.
bool ticker(std::string_view param, std::string text, std::string& out);
bool ticker_list(std::string_view param, SymbolsArg arg, std::string& out);  // joined with ","
bool validated_text(std::string_view param, std::string text, std::string& out);
bool search_term(std::string_view param, std::string text, std::string& out);
bool plain_text(std::string_view param, std::string text, std::string& out);
bool date(std::string_view param, const DateArg& arg, std::string& out);  // YYYY-MM-DD
bool u32(std::string_view param, int64_t value, std::string& out);
bool u64(std::string_view param, int64_t value, std::string& out);
bool i64(std::string_view param, int64_t value, std::string& out);
bool finite_f64(std::string_view param, double value, std::string& out);
bool quarter(std::string_view param, int64_t value, std::string& out);
bool period_length(std::string_view param, int64_t value, std::string& out);  // 1..4294967295
// A known indicator name or a validated open name, written exactly as given.
bool economic_indicator(std::string_view param, std::string_view text, std::string& out);
// One of an enumerated argument's texts (endpoint.h's ChoiceSet), written as listed.
bool choice(std::string_view param, const ep::ChoiceSet& set, std::string_view text, std::string& out);

}  // namespace quarn::py::coerce
