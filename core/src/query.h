// Query encoding: every endpoint's parameters become name/value text pairs, written in the
// endpoint's own order, checked by the request sink and form-urlencoded into the URL.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result.h"
#include "values.h"

namespace quarn {

// The encoded query value of one request: (name, value text) pairs in writing order.
// Names are static texts of the endpoint declarations.
struct Query {
  std::vector<std::pair<const char*, std::string>> pairs;
  void add(const char* name, std::string value) { pairs.emplace_back(name, std::move(value)); }
};

// Display forms the query encoder writes.
std::string format_f64(double v);        // shortest round-trip, plain positional, never an exponent
std::string format_u64(uint64_t v);
std::string format_i64(int64_t v);
inline const char* format_bool(bool v) { return v ? "true" : "false"; }

// application/x-www-form-urlencoded serialisation of one name or value (WHATWG URL standard).
void form_urlencode_append(std::string& out, std::string_view text);

inline constexpr const char* kInvalidQueryNameMessage = "query parameter name must not be empty or contain controls";
inline constexpr const char* kQueryAuthCollisionMessage = "endpoint query collides with transport authentication";

// The request sink: appends the pairs, form-urlencoded and "&"-separated, to `url_query`
// (a query text without "?") in the order written. A name that is empty or holds a control
// character, or that equals `auth_query_name` ignoring ASCII case, is refused; the first
// refusal is returned and the pairs after it are neither checked nor appended.
Status append_endpoint_query(std::string& url_query, const Query& query, const std::string* auth_query_name);

}  // namespace quarn
