// The service's value forms as text checks, and the reader of already parsed JSON values.
#include "field_codecs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "json_value.h"

namespace quarn::codec {

namespace {
inline bool digit(char c) { return c >= '0' && c <= '9'; }

// Reads a value from 0 to 99 and checks the length before any index, so a caller may pass an
// offset near the end of the text. `out` is written only on success: "07" gives 0 * 10 + 7 = 7.
bool two_digits(std::string_view s, size_t at, int& out) {
  if (at + 2 > s.size() || !digit(s[at]) || !digit(s[at + 1])) return false;
  out = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return true;
}
}  // namespace

bool valid_numeric_string(std::string_view text) { return json::is_json_number(text); }

bool valid_percent_string(std::string_view text) {
  // The length test comes first because a lone "%" holds no number. In "12.5%" the part "12.5"
  // goes to the JSON number rule; "5%%" fails there, as "5%" is no number.
  return text.size() >= 2 && text.back() == '%' && json::is_json_number(text.substr(0, text.size() - 1));
}

bool valid_fiscal_year(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!digit(c)) return false;
  }
  return true;
}

bool valid_iso_timestamp(std::string_view s) {
  // Nineteen bytes of date and time plus at least one of offset make 20, as in
  // "2024-01-02T03:04:05Z". The test also keeps the fixed indexes below (up to 18) inside the
  // text.
  if (s.size() < 20 || !Date::parse(s.substr(0, 10))) return false;
  if (s[10] != 'T' && s[10] != 't' && s[10] != ' ') return false;
  int hour, minute, second;
  if (!two_digits(s, 11, hour) || s[13] != ':' || !two_digits(s, 14, minute) || s[16] != ':' ||
      !two_digits(s, 17, second))
    return false;
  // Second 60 is a leap second in RFC 3339; it is accepted at any hour and minute.
  if (hour > 23 || minute > 59 || second > 60) return false;
  size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    ++i;
    size_t start = i;
    while (i < s.size() && digit(s[i])) ++i;
    // A point must be followed by a digit, so "05.Z" is refused; the number of fraction digits has
    // no limit.
    if (i == start) return false;
  }
  // The offset is mandatory: a time that ends here names no zone and is refused.
  if (i >= s.size()) return false;
  if (s[i] == 'Z' || s[i] == 'z') return i + 1 == s.size();
  if (s[i] == '+' || s[i] == '-') {
    ++i;
  } else if (s.compare(i, 3, "\xE2\x88\x92") == 0) {  // U+2212 MINUS SIGN
    i += 3;
  } else {
    return false;
  }
  int oh, om;
  // two_digits checks its own bounds, but s[i + 2] needs the size test before it. For "+05:30" `i`
  // stands on the first 0, which gives oh = 5 and om = 30, and the text must end at i + 5.
  if (!two_digits(s, i, oh) || i + 2 >= s.size() || s[i + 2] != ':' || !two_digits(s, i + 3, om)) return false;
  return oh <= 23 && om <= 59 && i + 5 == s.size();
}

std::optional<Date> parse_record_date(std::string_view text) {
  auto d = Date::parse(text);
  if (!d || d->year < 1) return std::nullopt;
  return d;
}

std::optional<Date> parse_record_us_date(std::string_view text) {
  auto d = Date::parse_us(text);
  if (!d || d->year < 1) return std::nullopt;
  return d;
}

std::optional<ApiDateTime> parse_record_datetime(std::string_view text) {
  auto d = ApiDateTime::parse(text);
  if (!d || d->date.year < 1) return std::nullopt;
  return d;
}

bool parse_empty_date(std::string_view text, std::optional<Date>& out) {
  if (text.empty()) {
    out.reset();
    return true;
  }
  // A refused text leaves `out` empty, since the failed parse is assigned to it; only the return
  // value tells this from an accepted "".
  out = parse_record_date(text);
  return out.has_value();
}

namespace {
std::optional<uint8_t> code_of(const rec::CodeList& codes, std::string_view text) {
  int i = rec::code_index(codes, text);
  // The sign must be tested before the cast, which would turn -1 into the plausible code 255.
  if (i < 0) return std::nullopt;
  return static_cast<uint8_t>(i);
}
}  // namespace

std::optional<uint8_t> parse_title_case_bool(std::string_view text) { return code_of(rec::codes::kTitleCaseBool, text); }

// Any non-zero number selects the second text, so the index cannot leave the first two entries.
const char* title_case_bool_text(uint8_t v) { return rec::codes::kTitleCaseBool[v == 0 ? 0 : 1]; }

std::optional<uint8_t> parse_yn_flag(std::string_view text) { return code_of(rec::codes::kYnFlag, text); }

const char* yn_flag_text(uint8_t v) { return rec::codes::kYnFlag[v == 0 ? 0 : 1]; }

std::optional<FiscalPeriod> parse_fiscal_period(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  if (text == "FY") return FiscalPeriod::FY;
  // Subtracting '1' maps "Q1" to 0 and "Q4" to 3, so the enum must number its quarters from 0 in
  // that order.
  if (text[0] == 'Q' && text[1] >= '1' && text[1] <= '4') return static_cast<FiscalPeriod>(text[1] - '1');
  return std::nullopt;
}

// ---- reading parsed values ----------------------------------------------------------------------

namespace {

// Fills `s` when `is_signed` and `u` otherwise; the other one stays unset and must not be read.
// The rule is about the literal, not its value: 1.0 and 1e3 are refused although they are whole
// numbers.
bool read_integer(const json::Value& v, bool is_signed, int64_t& s, uint64_t& u) {
  if (v.type != json::Type::Number || !json::is_integer_literal(v.text)) return false;
  const std::string& t = v.text;
  if (is_signed) {
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // refuse a good number. 9223372036854775808, one past the int64_t range, is refused this way.
    errno = 0;
    char* end = nullptr;
    long long r = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    s = r;
    return true;
  }
  if (t[0] == '-') return t == "0";
  errno = 0;
  char* end = nullptr;
  unsigned long long r = std::strtoull(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  u = r;
  return true;
}

// The first `n` bytes at `p` (n >= 1; at most 8 are read) as one word whose every byte is one of
// theirs: the eight bytes themselves from 8 on, two overlapping halves from 4, else the first,
// middle and last byte spread over the word. A longer text is taken a word at a time.
inline uint64_t text_word(const char* p, size_t n) {
  uint64_t w;
  if (n >= 8) {
    std::memcpy(&w, p, 8);
  } else if (n >= 4) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    // For n = 5 the halves are bytes 0 to 3 and 1 to 4: the overlap covers the text without
    // reading past it.
    std::memcpy(&hi, p + n - 4, 4);
    w = uint64_t(lo) | (uint64_t(hi) << 32);
  } else {
    // For "abc" the byte a fills the word, then b and c replace bytes 1 and 2. For a single byte
    // all three indexes are 0.
    const uint64_t a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[n / 2]),
                   c = static_cast<unsigned char>(p[n - 1]);
    w = a * 0x0101010101010101u;
    w = (w & ~uint64_t(0xFFFF00)) | (b << 8) | (c << 16);
  }
  return w;
}

// validate_string_value, with a shortcut for the common printable-ASCII text, eight bytes at a
// time: a word has a byte below 0x20, one above 0x7E, a comma, a byte other than a space.
bool valid_text(std::string_view s, bool refuse_commas) {
  const size_t n = s.size();
  if (n == 0) return false;  // blank
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  uint64_t outside = 0, comma = 0, other = 0;
  auto take = [&](uint64_t w) {
    // Only the top bit of each byte counts. Subtracting 0x20 sets it for a byte below 0x20, adding
    // 1 sets it for 0x7F, and `w` itself has it from 0x80 on. A borrow or carry into a neighbour
    // starts only at a byte that is flagged anyway, so printable text is never flagged.
    outside |= ((w - kOnes * 0x20) & ~w) | ((w + kOnes) | w);
    const uint64_t c = w ^ (kOnes * ',');
    // The XOR turns a comma into a zero byte, and the subtraction then sets the top bit of a zero
    // byte. A borrow can flag the byte above as well, but only next to a real comma.
    comma |= (c - kOnes) & ~c;
    other |= w ^ (kOnes * ' ');
  };
  const char* p = s.data();
  if (n > 8) {
    // The loop stops before the last word, which is then read from the end of the text and may
    // overlap. For n = 9 the words start at 0 and 1; bytes seen twice do no harm because the
    // results are only ORed.
    for (size_t i = 0; i + 8 < n; i += 8) take(text_word(p + i, 8));
    take(text_word(p + n - 8, 8));
  } else {
    take(text_word(p, n));
  }
  // Printable text is decided here: one made of spaces alone leaves `other` at 0 and is refused as
  // blank.
  if ((outside & kHighs) == 0) return other != 0 && !(refuse_commas && (comma & kHighs) != 0);
  // Text with a control byte, 0x7F or a non-ASCII byte gets the full check, whose result is falsy
  // when it has no objection.
  return !validate_string_value(s, refuse_commas);
}

// `p` must point to a live T, the exact type the field's kind stands for, as the cast cannot check
// it. A refusal leaves the member as it was.
template <class T>
bool store_parsed(const std::optional<T>& parsed, void* p) {
  if (!parsed) return false;
  *static_cast<T*>(p) = *parsed;
  return true;
}

bool store_checked(bool ok, std::string_view text, void* p) {
  if (!ok) return false;
  static_cast<CompactText*>(p)->assign(text);
  return true;
}

// Reads one value of the field's kind into storage that already holds a constructed object of the
// matching C++ type. read_value calls it for the plain member, for the inside of an optional and
// for each list element.
bool read_plain(const rec::FieldDesc& f, const json::Value& v, void* p) {
  using rec::Kind;
  const bool is_string = v.type == json::Type::String;
  switch (f.kind) {
    QUARN_STRING_KIND_CASES
      return is_string && store_string(f.kind, v.text, p);
    case Kind::F64: {
      if (v.type != json::Type::Number) return false;
      double d;
      if (!json::read_finite_double(v.text, &d)) return false;
      *static_cast<double*>(p) = d;
      return true;
    }
    case Kind::I64: {
      int64_t s;
      uint64_t u;
      if (!read_integer(v, true, s, u)) return false;
      *static_cast<int64_t*>(p) = s;
      return true;
    }
    case Kind::U64:
    case Kind::U32:
    case Kind::U8:
    case Kind::CalendarQuarter: {
      int64_t s;
      uint64_t u;
      if (!read_integer(v, false, s, u)) return false;
      if (f.kind == Kind::U64) {
        *static_cast<uint64_t*>(p) = u;
      } else if (f.kind == Kind::U32) {
        // The ranges are checked on the 64-bit number before narrowing; 4294967296 would otherwise
        // be stored as 0.
        if (u > 0xFFFFFFFFu) return false;
        *static_cast<uint32_t*>(p) = static_cast<uint32_t>(u);
      } else {
        if (u > 0xFF) return false;
        if (f.kind == Kind::CalendarQuarter && (u < 1 || u > 4)) return false;
        *static_cast<uint8_t*>(p) = static_cast<uint8_t>(u);
      }
      return true;
    }
    case Kind::Bool:
      if (v.type != json::Type::Bool) return false;
      *static_cast<bool*>(p) = v.boolean;
      return true;
    case Kind::ExactNumber:
      if (v.type != json::Type::Number) return false;
      *static_cast<std::string*>(p) =
          (f.flags & rec::kFieldKeepExponent) ? json::raw_number_text(v.text) : json::exact_number_text(v.text);
      return true;
    case Kind::RawJson:
      *static_cast<rec::JsonPtr*>(p) = std::make_shared<const json::Value>(v);
      return true;
    case Kind::JsonObject: {
      if (v.type != json::Type::Object) return false;
      // The value is copied because `v` is const and its exponents are rewritten, so 1E5 inside
      // the object becomes 1e+5. RawJson above keeps the spelling it was given.
      auto value = std::make_shared<json::Value>(v);
      json::canonicalize_exponents(*value);
      *static_cast<rec::JsonPtr*>(p) = std::move(value);
      return true;
    }
    case Kind::EmptyDate:
    case Kind::EmptyOrNullDate: {
      auto* o = static_cast<std::optional<Date>*>(p);
      // For EmptyDate a null goes on to the line below, where it is refused for not being a
      // string.
      if (v.type == json::Type::Null && f.kind == Kind::EmptyOrNullDate) {
        o->reset();
        return true;
      }
      return is_string && parse_empty_date(v.text, *o);
    }
    case Kind::Nested:
      // Nested records recurse through read_record, so they too may come in object or array form.
      return read_record(*f.nested, v, p);
  }
  return false;
}

}  // namespace

bool store_string(rec::Kind kind, std::string_view s, void* p) {
  using rec::Kind;
  switch (kind) {
    case Kind::Text:
    case Kind::SecretUrl:
      // These two kinds accept any string, the empty one included.
      return store_checked(true, s, p);
    case Kind::ValidatedText:
    case Kind::Ticker:
      return store_checked(valid_text(s, kind == Kind::Ticker), s, p);
    case Kind::NumericString:
      return store_checked(valid_numeric_string(s), s, p);
    case Kind::PercentString:
      return store_checked(valid_percent_string(s), s, p);
    case Kind::FiscalYear:
      return store_checked(valid_fiscal_year(s), s, p);
    case Kind::IsoTimestamp:
      return store_checked(valid_iso_timestamp(s), s, p);
    case Kind::Date:
      return store_parsed(parse_record_date(s), p);
    case Kind::UsDate:
      return store_parsed(parse_record_us_date(s), p);
    case Kind::DateTime:
      return store_parsed(parse_record_datetime(s), p);
    case Kind::TitleCaseBool:
    case Kind::YnFlag:
    case Kind::FiscalPeriod:
      // The text itself is stored, not its code; the lookup only proves that it is in the kind's
      // list.
      return store_checked(rec::code_index(rec::kind_info(kind).codes, s) >= 0, s, p);
    QUARN_NON_STRING_KIND_CASES
      return false;
  }
  return false;
}

bool read_value(const rec::FieldDesc& f, const json::Value& v, void* member) {
  switch (f.shape) {
    case rec::Shape::Plain:
      return read_plain(f, v, member);
    case rec::Shape::Optional:
      if (v.type == json::Type::Null) {
        rec::opt_reset(f, member);
        return true;
      }
      // The optional is filled before the value is read, so after a refusal it holds a default or
      // partly read value. Callers must drop the record when false comes back.
      return read_plain(f, v, rec::opt_emplace(f, member));
    case rec::Shape::List:
      // A null is not an empty list: it is refused here. Null elements are left to the rule of the
      // element's kind.
      if (v.type != json::Type::Array) return false;
      rec::list_reserve(f, member, v.items.size());
      for (const json::Value& item : v.items) {
        if (!read_plain(f, item, rec::list_emplace_back(f, member))) return false;
      }
      return true;
  }
  return false;
}

// Uses up `object` even when it fails, since each field that was read is erased from it. With a
// field "a", {"a":1,"b":2E3} stores 1 and leaves {"b":2e+3} as the remainder.
bool read_remainder_record(const rec::RecordDesc& desc, json::Value&& object, void* rec) {
  if (object.type != json::Type::Object) return false;
  auto* base = static_cast<char*>(rec);
  const rec::FieldDesc* rest = nullptr;
  std::vector<json::Member>& members = object.members;  // ascending, keys unique
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const rec::FieldDesc& f = desc.fields[i];
    if (f.flags & rec::kFieldRemainder) {
      rest = &f;
      continue;
    }
    std::string_view key = f.json_key;
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const json::Member& m, std::string_view k) { return std::string_view(m.key) < k; });
    if (it == members.end() || it->key != key) {
      if (rec::key_required(f)) return false;
      continue;
    }
    if (!read_value(f, it->value, base + f.offset)) return false;
    // Erasing keeps the other members in order, which the next binary search needs.
    members.erase(it);
  }
  if (rest == nullptr) return false;
  // Exponents are rewritten only after the named fields are out, so those fields were read in
  // their original spelling.
  json::canonicalize_exponents(object);
  *reinterpret_cast<rec::JsonPtr*>(base + rest->offset) = std::make_shared<const json::Value>(std::move(object));
  return true;
}

bool read_record(const rec::RecordDesc& desc, const json::Value& v, void* rec) {
  // The remainder reader consumes its input, so it gets a copy of the const value. It takes
  // objects only; the array form below is not open to such records.
  if (desc.traits & rec::kRecordHasRemainder) return read_remainder_record(desc, json::Value(v), rec);
  auto* base = static_cast<char*>(rec);
  if (v.type == json::Type::Object) {
    for (uint32_t i = 0; i < desc.field_count; ++i) {
      const rec::FieldDesc& f = desc.fields[i];
      // The loop runs over the record's fields, not the members, so unknown keys are ignored.
      const json::Value* m = v.find(f.json_key);
      if (m == nullptr) {
        if (rec::key_required(f)) return false;
        continue;
      }
      if (!read_value(f, *m, base + f.offset)) return false;
    }
    return true;
  }
  if (v.type == json::Type::Array) {
    // In the array form position stands for the key, so a missing or extra element refuses the
    // whole record.
    if (v.items.size() != desc.field_count) return false;
    for (uint32_t i = 0; i < desc.field_count; ++i) {
      if (!read_value(desc.fields[i], v.items[i], base + desc.fields[i].offset)) return false;
    }
    return true;
  }
  return false;
}

}  // namespace quarn::codec
