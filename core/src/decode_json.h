// The JSON reply decoder: a top-level JSON array whose elements are read by the generic
// record reader straight from the body buffer (in place, no copy), walking the record's
// field table. Any failure gives no value; decode_failure below tells developers where.
//
// Rules of the record reader:
// - an element is a JSON object (members matched to fields by exact, unescaped key; unknown
//   keys skipped whatever their size; a known key met twice fails; a required field never
//   seen fails; an Opt<> field never seen is absent) or a JSON array of exactly one value
//   per field in declaration order; a record with a remainder field (Rest<JsonObject>) is an
//   object only, read whole first (a repeated key keeps its last value) and then split;
// - arrays and objects nest at most 127 levels, the reply's array counting as the first;
// - only JSON white space may follow the array; malformed JSON anywhere (skipped values
//   included) fails.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "body.h"
#include "json_value.h"
#include "record.h"

namespace quarn {

std::optional<rec::RecordList> decode_json(const rec::RecordDesc& desc, const BodyBuffer& body);

template <class R>
std::optional<rec::RecordList> decode_json(const BodyBuffer& body) {
  return decode_json(R::desc(), body);
}

// A JSON array of arbitrary values, each element kept as an untyped value (the same nesting
// and trailing-data rules).
std::optional<std::vector<json::Value>> decode_json_values(const BodyBuffer& body);

// Where a reply fails against a record, for developers (tools/decode_probe, tests): the reply
// is decoded again with locations noted, so the decoder itself pays nothing for it. Nothing of
// this reaches the public error, whose text stays the decoder's.
struct DecodeFailure {
  std::string record;     // the record decoded against, e.g. "QuoteShort"
  bool in_row = false;    // false: the reply itself is no well-formed JSON array
  size_t row = 0;         // index of the failing element (or the number of elements read)
  std::string field;      // JSON key path within the row: "parts[1].amount"; "" for the row itself
  bool has_kind = false;  // `kind` is the failing field's
  rec::Kind kind = rec::Kind::Text;
  size_t offset = 0;      // byte offset in the body of the refused value (or its record)
  std::string reason;     // "missing field", "duplicate field", "struct X with 4 elements", ...
};
// Nothing when the reply decodes.
std::optional<DecodeFailure> decode_failure(const rec::RecordDesc& desc, const BodyBuffer& body);

// Copies `text` into a new body buffer with the padding the reader needs (tests and tools).
BodyBuffer make_body(std::string_view text);

#ifdef QUARN_TEST_HOOKS
// The test build's view of the kept large parser: its capacity, or 0 when none is kept. It
// stays kept (given back at once, its idle time starting anew).
size_t test_kept_large_parser_capacity() noexcept;
#endif

}  // namespace quarn
