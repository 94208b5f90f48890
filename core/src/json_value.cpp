// The untyped JSON value: construction, equality, the compact writer, a strict text parser
// with line and column in its messages, and the number-text rules.
#include "json_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quarn::json {

Value Value::from_bool(bool b) {
  Value v;
  v.type = Type::Bool;
  v.boolean = b;
  return v;
}

// The text is stored unchecked and write_json emits it verbatim, so the caller must pass a valid
// JSON number.
Value Value::number(std::string text) {
  Value v;
  v.type = Type::Number;
  v.text = std::move(text);
  return v;
}

Value Value::string(std::string text) {
  Value v;
  v.type = Type::String;
  v.text = std::move(text);
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.type = Type::Array;
  v.items = std::move(items);
  return v;
}

Value Value::object(std::vector<Member> members) {
  Value v;
  v.type = Type::Object;
  // find() and operator== need keys that are sorted and unique, so the members are put in that
  // form first. Code that fills `members` directly must call normalize_members itself.
  normalize_members(members);
  v.members = std::move(members);
  return v;
}

// Binary search by key bytes. The pointer refers into `members` and is good only until that vector
// changes; a value that is not an object gives null, like a missing key.
const Value* Value::find(std::string_view key) const {
  if (type != Type::Object) return nullptr;
  auto it = std::lower_bound(members.begin(), members.end(), key,
                             [](const Member& m, std::string_view k) { return std::string_view(m.key) < k; });
  if (it == members.end() || it->key != key) return nullptr;
  return &it->value;
}

void normalize_members(std::vector<Member>& members) {
  if (members.size() < 2) return;
  // Already strictly ascending (the common case for service replies written in key order).
  bool sorted = true;
  // The comparison is strict, so a pair of equal keys counts as unsorted and reaches the duplicate
  // removal below.
  for (size_t i = 1; i < members.size() && sorted; ++i) sorted = members[i - 1].key < members[i].key;
  if (sorted) return;
  // The sort must be stable: equal keys stay in input order, so the last of a run is the one that
  // came last in the text.
  std::stable_sort(members.begin(), members.end(),
                   [](const Member& a, const Member& b) { return a.key < b.key; });
  // Keep the last member of every run of equal keys.
  size_t out = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    // With b:1, a:2, b:3 the sort gives a:2, b:1, b:3; b:1 is skipped here because the next key is
    // equal, which leaves a:2, b:3. `out` never passes `i`, so the keys compared here have not
    // been moved from.
    if (i + 1 < members.size() && members[i + 1].key == members[i].key) continue;
    if (out != i) members[out] = std::move(members[i]);
    ++out;
  }
  members.resize(out);
}

bool operator==(const Value& a, const Value& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case Type::Null:
      return true;
    case Type::Bool:
      return a.boolean == b.boolean;
    case Type::Number:
    case Type::String:
      // Numbers are equal only when spelled alike: 1.0 differs from 1, and 1E5 from 1e+5.
      return a.text == b.text;
    case Type::Array:
      return a.items == b.items;
    case Type::Object:
      if (a.members.size() != b.members.size()) return false;
      // Comparing by position is enough because both sides hold sorted, unique keys; the order in
      // the source text does not matter.
      for (size_t i = 0; i < a.members.size(); ++i) {
        if (a.members[i].key != b.members[i].key || !(a.members[i].value == b.members[i].value)) return false;
      }
      return true;
  }
  return false;
}

// ---- writer ------------------------------------------------------------------------------

void write_json_string(std::string_view s, std::string& out) {
  static const char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the pending run of bytes that need no escape
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes from 0x7F on pass unescaped, so UTF-8 goes out as it came in. Whole runs are appended
    // at once when an escape or the end is reached.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.append(s.data() + run, s.size() - run);
  out.push_back('"');
}

// Appends to `out` without clearing it and recurses once per nesting level, so the depth of the
// value is bounded only by whoever built it.
void write_json(const Value& v, std::string& out) {
  switch (v.type) {
    case Type::Null:
      out += "null";
      return;
    case Type::Bool:
      out += v.boolean ? "true" : "false";
      return;
    case Type::Number:
      out += v.text;
      return;
    case Type::String:
      write_json_string(v.text, out);
      return;
    case Type::Array:
      out.push_back('[');
      for (size_t i = 0; i < v.items.size(); ++i) {
        if (i) out.push_back(',');
        write_json(v.items[i], out);
      }
      out.push_back(']');
      return;
    case Type::Object:
      out.push_back('{');
      for (size_t i = 0; i < v.members.size(); ++i) {
        if (i) out.push_back(',');
        write_json_string(v.members[i].key, out);
        out.push_back(':');
        write_json(v.members[i].value, out);
      }
      out.push_back('}');
      return;
  }
}

std::string to_json(const Value& v) {
  std::string out;
  write_json(v, out);
  return out;
}

// ---- number texts ----------------------------------------------------------------------------

namespace {
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Length of the JSON number at the start of `s`, or 0 when there is none.
size_t scan_number(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  if (i < n && s[i] == '-') ++i;
  if (i >= n) return 0;
  // A leading 0 ends the integer part, so "01" scans as length 1 and the caller must deal with the
  // remaining "1".
  if (s[i] == '0') {
    ++i;
  } else if (s[i] >= '1' && s[i] <= '9') {
    while (i < n && is_digit(s[i])) ++i;
  } else {
    return 0;
  }
  if (i < n && s[i] == '.') {
    ++i;
    // A point without a digit makes the whole scan fail: "1." gives 0, not the length of "1". The
    // exponent below follows the same rule.
    if (i >= n || !is_digit(s[i])) return 0;
    while (i < n && is_digit(s[i])) ++i;
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (i >= n || !is_digit(s[i])) return 0;
    while (i < n && is_digit(s[i])) ++i;
  }
  return i;
}
}  // namespace

bool is_json_number_scan(std::string_view text) {
  // The scan accepts a prefix, so its length is compared with the whole text; this refuses "01"
  // and "1 ".
  return !text.empty() && scan_number(text) == text.size();
}

bool is_integer_literal(std::string_view text) {
  size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
  // A lone "-" or an empty text ends here, which also guarantees the digit helper below a length
  // of at least 1.
  if (i >= text.size()) return false;
  if (text.size() - i <= 16) return detail::all_digits_1_16(text.data() + i, text.size() - i);
  for (; i < text.size(); ++i) {
    if (!is_digit(text[i])) return false;
  }
  return true;
}

namespace {
// True for "0" and "-0" but not for "0.0", which is no integer literal. Both number-text functions
// below use it to drop the sign of an integer zero.
bool all_zero_integer(std::string_view text) {
  if (!is_integer_literal(text)) return false;
  for (char c : text) {
    if (c != '-' && c != '0') return false;
  }
  return true;
}
}  // namespace

// Keeps the spelling of the number, such as 1E5 or 1.50; only an integer zero is rewritten.
std::string raw_number_text(std::string_view text) {
  if (all_zero_integer(text)) return "0";
  return std::string(text);
}

// Writes the exponent with a small e and an explicit sign: 1E5 becomes 1e+5, while 1e-5 is
// unchanged. Digits are never touched, so no precision is lost, and a second call changes nothing.
std::string exact_number_text(std::string_view text) {
  if (all_zero_integer(text)) return "0";
  std::string out(text);
  size_t e = out.find_first_of("eE");
  if (e != std::string::npos) {
    out[e] = 'e';
    if (e + 1 >= out.size() || (out[e + 1] != '+' && out[e + 1] != '-')) out.insert(e + 1, 1, '+');
  }
  return out;
}

// Expects the text of a JSON number. A number too small for a double succeeds as a signed zero,
// while one too large returns false and leaves `out` alone.
bool read_finite_double(std::string_view text, double* out) {
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc() && ptr == text.data() + text.size()) {
    // from_chars also understands "inf" and "nan", which must not come through as numbers.
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
  }
  if (ec != std::errc::result_out_of_range) return false;
  // Out of range: a tiny magnitude reads as a zero, a huge one is not finite. The decimal
  // magnitude is the position of the first non-zero digit relative to the point, plus the
  // exponent.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long position = 0;  // digits before the point, minus leading zeros
  bool seen_nonzero = false, after_point = false;
  long long lead = 0;
  // Finds where the first non-zero digit stands. "123" ends with position 3; "0.001" counts two
  // zeros after the point and gets -2. Digits after the point do not change it once a non-zero
  // digit was seen.
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') {
      after_point = true;
      continue;
    }
    if (!is_digit(c)) break;
    if (!seen_nonzero) {
      if (c != '0') {
        seen_nonzero = true;
        position = after_point ? -lead : 0;
      } else if (after_point) {
        ++lead;
      }
    }
    if (seen_nonzero && !after_point) ++position;
  }
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    for (; i < text.size() && is_digit(text[i]); ++i) {
      // Stops growing once it reaches 1000000000, so a very long exponent cannot overflow; by then
      // its sign alone decides the result.
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i] - '0');
    }
    if (eneg) exponent = -exponent;
  }
  // Only numbers outside the range of a double get here, so the sign of the sum is enough. 1e-400
  // gives 1 - 400 = -399 and reads as zero; 123e400 gives 3 + 400 = 403 and is refused.
  if (!seen_nonzero || position + exponent < 0) {
    *out = negative ? -0.0 : 0.0;
    return true;
  }
  return false;
}

// Takes the shortest digits that read back as the same double and lays them out anew. `v` must be
// finite: the text of an infinity or NaN has no exponent to find.
std::string format_double(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
  std::string out;
  if (!sci.empty() && sci[0] == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  // sci: d[.ddd]e(+|-)XX
  size_t e = sci.find('e');
  std::string digits;
  digits.push_back(sci[0]);
  // An `e` at index 1 means a single digit with no point; otherwise the digits go on at index 2,
  // after the point.
  if (e > 1) digits.append(sci.substr(2, e - 2));
  int exp10 = 0;
  // from_chars refuses a leading '+', so that is skipped, while a '-' is left for it to read.
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp10);
  const int n = static_cast<int>(digits.size());
  const int kk = exp10 + 1;  // position of the decimal point relative to the first digit
  // 1500 has digits 15 and kk = 4, so two zeros and ".0" follow: 1500.0. The ".0" keeps a whole
  // double distinct from an integer text.
  if (n <= kk && kk <= 16) {
    out += digits;
    out.append(static_cast<size_t>(kk - n), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out.append(digits, 0, static_cast<size_t>(kk));
    out.push_back('.');
    out.append(digits, static_cast<size_t>(kk), std::string::npos);
  } else if (-5 < kk && kk <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
    // Very large and very small magnitudes keep an exponent, written without a plus sign or
    // padding: 1e16 and 1e-6.
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out += std::to_string(kk - 1);
  }
  return out;
}

std::string canonical_number(std::string_view text) {
  // Integers keep their digits at any length, as a double would round long ones. Other numbers go
  // through a double, so 1.50 becomes 1.5 and 1E2 becomes 100.0; one too large for a double is
  // returned as it came.
  if (is_integer_literal(text)) return all_zero_integer(text) ? std::string("0") : std::string(text);
  double v;
  if (!read_finite_double(text, &v)) return std::string(text);
  return format_double(v);
}

// ---- parser ----------------------------------------------------------------------------------

namespace {

// Length of the valid UTF-8 prefix of `s`.
size_t valid_utf8_prefix(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes, so
    // none of them may begin a character.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      cp = b0 & 0x07;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is invalid from its first byte; the test also
    // guards the reads below.
    if (i + len > n) return i;
    for (size_t k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses what the byte patterns alone let through: overlong forms, code points above U+10FFFF
    // and surrogates. E2 82 AC decodes to 0x20AC and passes.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return i;
    i += len;
  }
  return n;
}

// Does not check `cp`; string() refuses lone surrogates before it calls this, so its output stays
// valid UTF-8.
void append_utf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Recursive descent over one text with a single cursor, `i_`. Each reader starts on the first byte
// of its construct and leaves the cursor just past it. The first failure sets `message`, and false
// travels up unchanged. It holds only a view, so the text must outlive it, and one object serves
// for one run.
class Parser {
 public:
  Parser(std::string_view text, int max_depth) : s_(text), max_depth_(max_depth) {}

  bool run(Value& out) {
    // Checking the encoding up front lets string() copy raw bytes without decoding them.
    size_t valid = valid_utf8_prefix(s_);
    if (valid != s_.size()) return fail_at(valid, "invalid UTF-8 byte sequence");
    skip_ws();
    if (!value(out, 0)) return false;
    skip_ws();
    if (i_ != s_.size()) return fail("unexpected characters after the JSON value");
    return true;
  }

  std::string message;

 private:
  bool fail(const char* what) { return fail_at(i_, what); }
  // Line and column are counted from the start of the text, and only on failure, so successful
  // parses pay nothing for them. Continuation bytes are not counted: in {"é":x} the x is at byte 6
  // but in column 6 counted from 1, as é takes two bytes.
  bool fail_at(size_t pos, const char* what) {
    size_t line = 1, column = 1;
    for (size_t k = 0; k < pos && k < s_.size(); ++k) {
      const auto c = static_cast<unsigned char>(s_[k]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
    message = std::string(what) + " at line " + std::to_string(line) + " column " + std::to_string(column);
    return false;
  }

  void skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool literal(const char* word, size_t len) {
    // Near the end compare() takes fewer bytes, so a cut-off "tru" simply differs. Letters after
    // the word are left for the caller to refuse.
    if (s_.compare(i_, len, word) != 0) return fail("invalid literal");
    i_ += len;
    return true;
  }

  // Needs blanks skipped beforehand and a fresh `out`, because strings, items and members are
  // appended to it.
  bool value(Value& out, int depth) {
    if (i_ >= s_.size()) return fail("unexpected end of input while reading a value");
    const char c = s_[i_];
    switch (c) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"':
        out.type = Type::String;
        return string(out.text);
      case 't':
        out.type = Type::Bool;
        out.boolean = true;
        return literal("true", 4);
      case 'f':
        out.type = Type::Bool;
        out.boolean = false;
        return literal("false", 5);
      case 'n':
        out.type = Type::Null;
        return literal("null", 4);
      default: {
        // For "01" this takes only the "0"; the "1" is then refused by whoever expects a comma, a
        // bracket or the end.
        size_t len = scan_number(s_.substr(i_));
        if (len == 0) return fail(c == '-' || is_digit(c) ? "invalid number" : "expected a JSON value");
        // A number must end at a delimiter, not run into letters or another number.
        out.type = Type::Number;
        // An integer -0 is stored as 0, while exponents keep their spelling until
        // canonicalize_exponents runs.
        out.text = raw_number_text(s_.substr(i_, len));
        i_ += len;
        return true;
      }
    }
  }

  bool array(Value& out, int depth) {
    // Tested before going deeper, which bounds the recursion on the native stack. With a limit of
    // 1, [] is accepted and [[]] is refused.
    if (depth > max_depth_) return fail("arrays and objects nested too deeply");
    out.type = Type::Array;
    ++i_;  // [
    skip_ws();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    for (;;) {
      out.items.emplace_back();
      if (!value(out.items.back(), depth)) return false;
      skip_ws();
      if (i_ >= s_.size()) return fail("unexpected end of input inside an array");
      if (s_[i_] == ',') {
        ++i_;
        skip_ws();
        // After a comma another value is due, so the bracket in "[1,]" fails in value().
        continue;
      }
      if (s_[i_] == ']') {
        ++i_;
        return true;
      }
      return fail("expected ',' or ']' in an array");
    }
  }

  bool object(Value& out, int depth) {
    if (depth > max_depth_) return fail("arrays and objects nested too deeply");
    out.type = Type::Object;
    ++i_;  // {
    skip_ws();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    for (;;) {
      if (i_ >= s_.size()) return fail("unexpected end of input inside an object");
      // Also refuses a trailing comma, since the brace in {"a":1,} is no quote.
      if (s_[i_] != '"') return fail("expected a string key in an object");
      out.members.emplace_back();
      // The reference stays good while the value is read: nested members go into m.value, and this
      // vector grows only in the next round.
      Member& m = out.members.back();
      if (!string(m.key)) return false;
      skip_ws();
      if (i_ >= s_.size() || s_[i_] != ':') return fail("expected ':' after an object key");
      ++i_;
      skip_ws();
      if (!value(m.value, depth)) return false;
      skip_ws();
      if (i_ >= s_.size()) return fail("unexpected end of input inside an object");
      if (s_[i_] == ',') {
        ++i_;
        skip_ws();
        continue;
      }
      if (s_[i_] == '}') {
        ++i_;
        // Done once the object is complete: the last of several equal keys wins, and find() can
        // then search by halves.
        normalize_members(out.members);
        return true;
      }
      return fail("expected ',' or '}' in an object");
    }
  }

  bool hex4(uint32_t& cp) {
    if (i_ + 4 > s_.size()) return fail("unexpected end of input in a \\u escape");
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_ + static_cast<size_t>(k)];
      uint32_t d;
      if (h >= '0' && h <= '9') d = static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') d = static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') d = static_cast<uint32_t>(h - 'A' + 10);
      else return fail("invalid \\u escape");
      cp = (cp << 4) | d;
    }
    // The cursor moves only after all four digits are good, so an error points at the first of
    // them.
    i_ += 4;
    return true;
  }

  bool string(std::string& out) {
    ++i_;  // opening quote
    // `run` marks the start of bytes not yet copied; they are appended in one piece at an escape
    // or at the closing quote.
    size_t run = i_;
    for (;;) {
      if (i_ >= s_.size()) return fail("unexpected end of input inside a string");
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        out.append(s_.data() + run, i_ - run);
        ++i_;
        return true;
      }
      if (c < 0x20) return fail("control character inside a string");
      if (c != '\\') {
        ++i_;
        continue;
      }
      out.append(s_.data() + run, i_ - run);
      ++i_;
      if (i_ >= s_.size()) return fail("unexpected end of input inside a string");
      const char e = s_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) return false;
          // A low half may come only right after a high one, which the next branch consumes
          // together with it.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return fail("unpaired surrogate in a \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i_ + 2 > s_.size() || s_[i_] != '\\' || s_[i_ + 1] != 'u')
              return fail("unpaired surrogate in a \\u escape");
            i_ += 2;
            uint32_t low = 0;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return fail("unpaired surrogate in a \\u escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          append_utf8(cp, out);
          break;
        }
        default:
          // The escape letter was already consumed; stepping back makes the message point at it.
          --i_;
          return fail("invalid escape in a string");
      }
      run = i_;
    }
  }

  std::string_view s_;
  size_t i_ = 0;
  int max_depth_;
};

}  // namespace

bool parse(std::string_view text, Value& out, std::string* error, int max_depth) {
  Parser p(text, max_depth);
  // Parsing into a local value keeps `out` unchanged on failure, although the parser may have
  // filled part of its own.
  Value v;
  if (!p.run(v)) {
    if (error) *error = std::move(p.message);
    return false;
  }
  out = std::move(v);
  return true;
}

bool parse_object(std::string_view text, Value& out, std::string* error, int max_depth) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  // Text that is empty or all blanks is let through, so that parse() reports the unexpected end of
  // input.
  if (i < text.size() && text[i] != '{') {
    // Position of the value, counted as the parser counts (code points, lines at LF).
    size_t line = 1, column = 1;
    for (size_t k = 0; k < i; ++k) {
      if (text[k] == '\n') {
        ++line;
        column = 1;
      } else {
        // Only blanks come before the value, so here each byte is one column.
        ++column;
      }
    }
    if (error)
      *error = "expected a JSON object at line " + std::to_string(line) + " column " + std::to_string(column);
    return false;
  }
  Value v;
  if (!parse(text, v, error, max_depth)) return false;
  // parse() alone keeps the exponents as written; this function hands them out in the one form of
  // exact_number_text.
  canonicalize_exponents(v);
  out = std::move(v);
  return true;
}

// Works in place and recurses into arrays and objects. Keys are not touched, so the member order
// stays valid.
void canonicalize_exponents(Value& v) {
  switch (v.type) {
    case Type::Number:
      if (v.text.find_first_of("eE") != std::string::npos) v.text = exact_number_text(v.text);
      return;
    case Type::Array:
      for (Value& item : v.items) canonicalize_exponents(item);
      return;
    case Type::Object:
      for (Member& m : v.members) canonicalize_exponents(m.value);
      return;
    case Type::Null:
    case Type::Bool:
    case Type::String:
      return;
  }
}

}  // namespace quarn::json
