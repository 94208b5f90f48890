// The untyped JSON value model used by raw-JSON and exact-number fields: null, boolean,
// number kept as its text (any size and precision), string, array, and object whose members
// are held in ascending byte order of their UTF-8 keys (a repeated key keeps its last value).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::json {

// Arrays and objects may nest at most this deep, the outermost container counting as 1.
inline constexpr int kMaxDepth = 127;

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

struct Member;

struct Value {
  Type type = Type::Null;
  bool boolean = false;
  std::string text;             // Number: the number's text; String: the decoded string
  std::vector<Value> items;     // Array
  std::vector<Member> members;  // Object, ascending key order, keys unique

  static Value null();
  static Value from_bool(bool b);
  static Value number(std::string text);  // the caller guarantees a JSON number text
  static Value string(std::string text);
  static Value array(std::vector<Value> items);
  // Sorts the members by key; of repeated keys the last one stays.
  static Value object(std::vector<Member> members);

  bool is_null() const { return type == Type::Null; }
  // Member lookup in an object (binary search); nullptr when absent or not an object.
  const Value* find(std::string_view key) const;
};

struct Member {
  std::string key;
  Value value;
};

// Defined once Member is complete: building a Value needs its member vector's destructor.
inline Value Value::null() { return Value{}; }

// Structural equality: numbers by text, strings by content, arrays in order, objects by
// their (sorted) members.
bool operator==(const Value& a, const Value& b);
inline bool operator!=(const Value& a, const Value& b) { return !(a == b); }

// Sorts members by key and drops all but the last of repeated keys (stable).
void normalize_members(std::vector<Member>& members);

// Compact JSON text: no blanks, numbers as held, strings escaping '"', '\' and U+0000-U+001F.
std::string to_json(const Value& v);
void write_json(const Value& v, std::string& out);
void write_json_string(std::string_view s, std::string& out);

// Parses one complete JSON text (white space allowed around the value, nothing else after
// it), at most `max_depth` levels deep. On failure returns false and describes the fault,
// with its line and column, in `error`. The text must be valid UTF-8 or the parse fails.
bool parse(std::string_view text, Value& out, std::string* error = nullptr, int max_depth = kMaxDepth);
// The same for a text that must hold one JSON object; any other value fails with
// "expected a JSON object at line L column C". The exponents of the result are canonical
// (canonicalize_exponents).
bool parse_object(std::string_view text, Value& out, std::string* error = nullptr, int max_depth = kMaxDepth);
// Rewrites every number at every depth with exact_number_text, so that an exponent is held as
// a lower-case "e" followed by its sign.
void canonicalize_exponents(Value& v);

// ---- number texts ---------------------------------------------------------------------------
// True when `text` is exactly one JSON number by the RFC 8259 grammar (no blanks). The
// common plain integers of at most 16 digits (with an optional "-", no leading zero) are
// answered by a word-wide digit test; every other text goes through the grammar's scan, so
// the accepted set is that of is_json_number_scan exactly.
inline bool is_json_number(std::string_view text);
// The grammar's byte-wise scan behind is_json_number (the reference for its fast path).
bool is_json_number_scan(std::string_view text);
// True for an optional "-" followed by one or more ASCII digits and nothing else.
bool is_integer_literal(std::string_view text);
// The text a raw JSON value keeps for a number read from JSON: the text as written, except
// that an integer whose digits are all zero is "0" (so -0 becomes 0).
std::string raw_number_text(std::string_view text);
// The text an exact-number field keeps from a reply: as raw_number_text, and an exponent is
// written as a lower-case "e" followed by its sign ("+" when the reply has none).
std::string exact_number_text(std::string_view text);
// The shortest text that reads back as `v`, always with a point or an exponent: 1.0, 100.0,
// -0.0, 1.5e-7, 1e21. `v` must be finite.
std::string format_double(double v);
// The canonical form of an exact number: an integer literal stays (all zero digits become
// "0"); otherwise the text read as a finite double is printed by format_double; a text that
// does not read as a finite double stays unchanged.
std::string canonical_number(std::string_view text);
// Reads a JSON number text as a double; false when the value is not finite (e.g. 1e400).
// Magnitudes below the smallest double read as a zero of the number's sign.
bool read_finite_double(std::string_view text, double* out);

namespace detail {
// True when the `n` bytes at `p` (1 <= n <= 16) are all ASCII digits. Reads only those bytes:
// two overlapping words for 8 bytes or more, else two overlapping halves, else three bytes
// with '0' in the unused ones.
inline bool all_digits_1_16(const char* p, size_t n) {
  uint64_t a, b;
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
  } else if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    a = b = uint64_t(lo) | (uint64_t(hi) << 32);
  } else {
    a = b = uint64_t(0x3030303030000000) | uint64_t(static_cast<unsigned char>(p[0])) |
            (uint64_t(static_cast<unsigned char>(p[n >> 1])) << 8) |
            (uint64_t(static_cast<unsigned char>(p[n - 1])) << 16);
  }
  // A digit is 0x30..0x39: its high nibble is 3, and adding 6 leaves it 3 (no byte can carry
  // into the next, each being 0x3X when the first test holds).
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u, kSixes = 0x0606060606060606u;
  return ((a & kHigh) == kThrees) & ((b & kHigh) == kThrees) & (((a + kSixes) & kHigh) == kThrees) &
         (((b + kSixes) & kHigh) == kThrees);
}
}  // namespace detail

inline bool is_json_number(std::string_view text) {
  const char* p = text.data();
  const size_t lead = (!text.empty() && p[0] == '-') ? 1 : 0;
  const size_t digits = text.size() - lead;
  if (digits - 1 < 16 && (digits == 1 || p[lead] != '0') && detail::all_digits_1_16(p + lead, digits)) return true;
  return is_json_number_scan(text);
}

}  // namespace quarn::json
