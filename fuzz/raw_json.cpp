// The raw-JSON text parser that model constructors use for raw-JSON and exact-number values.
//
// Checks: a refusal always comes with a description; an accepted text writes back as compact
// JSON that parses to an equal value and writes back identically; the reply reader over the
// same text inside an array agrees with the parser on whether it is JSON, and on the value;
// the number check agrees with the grammar's scan on the whole text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decode_json.h"
#include "json_value.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The number check's fast path accepts exactly what the grammar's scan accepts.
  if (json::is_json_number(text) != json::is_json_number_scan(text)) {
    std::fprintf(stderr, "number check and grammar scan disagree\n");
    std::abort();
  }
  json::Value v;
  std::string error;
  // One level less than the limit: the reply reader's array below adds one.
  const bool ok = json::parse(text, v, &error, json::kMaxDepth - 1);
  if (!ok && error.empty()) std::abort();

  std::optional<std::vector<json::Value>> in_reply = decode_json_values(make_body("[" + std::string(text) + "]"));
  // Text that is not one value may still make an array of none or several ("", "1,2").
  if (ok ? !in_reply || in_reply->size() != 1 : in_reply && in_reply->size() == 1) {
    std::fprintf(stderr, "parser %s, reply reader %s (%s)\n", ok ? "accepts" : "refuses",
                 in_reply ? "accepts" : "refuses", error.c_str());
    std::abort();
  }
  if (!ok) return 0;
  if (!((*in_reply)[0] == v)) {
    std::fprintf(stderr, "parser and reply reader read different values: %s / %s\n", json::to_json(v).c_str(),
                 json::to_json((*in_reply)[0]).c_str());
    std::abort();
  }

  const std::string compact = json::to_json(v);
  json::Value again;
  if (!json::parse(compact, again, &error) || !(again == v) || json::to_json(again) != compact) {
    std::fprintf(stderr, "compact form does not read back: %s\n", compact.c_str());
    std::abort();
  }
  return 0;
}
