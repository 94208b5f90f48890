// The generic record reader over simdjson's on-demand parser. The body buffer carries the
// padding simdjson needs, so the reply is parsed where the transport left it.
//
// On-demand parsing validates only what is read, so every value is read completely, skipped
// ones included (a skipped value is walked and checked, never jumped over), and the nesting
// depth is counted here rather than by the parser.
#include "decode_json.h"

#include <simdjson.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "field_codecs.h"
#include "workspace.h"

namespace quarn {

namespace od = simdjson::ondemand;
using rec::FieldDesc;
using rec::Kind;
using rec::RecordDesc;
using rec::Shape;

namespace {

static_assert(kBodyPadding >= simdjson::SIMDJSON_PADDING, "body buffers must carry the parser's padding");

constexpr int kMaxDepth = json::kMaxDepth;
// Bodies above this size are parsed with the process's one kept large parser (or one of their
// own when another thread holds it), so that a thread does not keep buffers sized for its
// largest reply (a bulk dataset, say) for good; replies below it reuse the thread's parser
// and its already mapped buffers.
constexpr size_t kLargeBody = size_t(16) << 20;
// The least capacity of a large parser. Its two buffers (strings: 5/3 of the capacity, structural
// indexes: 4 bytes a byte) then exceed 32 MiB, the most to which glibc raises its threshold for
// mapping a request directly: they are always mappings of their own, given back to the system
// when freed, and their freeing leaves the threshold as it was. Smaller, the string buffer of a
// body just above kLargeBody could come from the calling thread's arena and stay there.
// Untouched pages cost address space only.
constexpr size_t kLargeParserMin = size_t(20) << 20;
static_assert(5 * (kLargeParserMin / 3) > (size_t(32) << 20), "the string buffer must exceed 32 MiB");
// Fields per record that the reader's seen-set covers without allocating.
constexpr uint32_t kInlineSeenWords = 8;

// The type of the value under the iterator, in the reader's own terms. simdjson 4 reports a
// token that starts no JSON value as a type of its own (`unknown`) where earlier releases give
// an error; both are Invalid here, which every reader refuses. This is the one switch over the
// library's enumeration (with a default for the values a release adds); the reader's switches
// are over ValueType, so the compiler still checks that they name every type.
// The values are the library's own (simdjson 4's `unknown` is 0, the others start at 1 in every
// release), so the mapping is a range check and no table: with a table, the compiler inlined
// the object reader into the record reader, whose loop over the members then cost some twenty
// more instructions a record.
enum class ValueType { Invalid, Array, Object, Number, String, Boolean, Null };
static_assert(static_cast<int>(ValueType::Array) == static_cast<int>(od::json_type::array));
static_assert(static_cast<int>(ValueType::Object) == static_cast<int>(od::json_type::object));
static_assert(static_cast<int>(ValueType::Number) == static_cast<int>(od::json_type::number));
static_assert(static_cast<int>(ValueType::String) == static_cast<int>(od::json_type::string));
static_assert(static_cast<int>(ValueType::Boolean) == static_cast<int>(od::json_type::boolean));
static_assert(static_cast<int>(ValueType::Null) == static_cast<int>(od::json_type::null));

inline ValueType type_of(od::value& v) {
  od::json_type t;
  if (v.type().get(t)) return ValueType::Invalid;
  switch (t) {
    case od::json_type::array: return ValueType::Array;
    case od::json_type::object: return ValueType::Object;
    case od::json_type::string: return ValueType::String;
    case od::json_type::number: return ValueType::Number;
    case od::json_type::boolean: return ValueType::Boolean;
    case od::json_type::null: return ValueType::Null;
    default: return ValueType::Invalid;
  }
}

// A raw token without the white space it runs into.
std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
    t.remove_suffix(1);
  return t;
}

// The number token under the iterator, without the white space the token runs into.
std::string_view number_token(od::value& v) { return trimmed(v.raw_json_token()); }

// True when the raw key at `p` (just after its opening quote) is exactly field i's key, which
// holds no quote or backslash. A member key is followed at least by `":`, a value and the
// closing brackets, and the body by kBodyPadding bytes, so a comparison of up to kBodyPadding
// bytes stays inside the buffer. A key of fewer than 8 bytes is one masked word holding its
// closing quote; a longer one is compared word by word, the last word overlapping the one
// before, and one of kBodyPadding bytes or more byte by byte, stopping at the first
// difference (at the latest at the raw key's closing quote).
inline bool raw_key_is(const char* p, const RecordDesc& desc, uint32_t i) {
  const size_t len = desc.key_lens[i];
  if (len < 8) {
    const rec::KeyWord& w = desc.key_words[i];
    uint64_t a;
    std::memcpy(&a, p, 8);
    return (a & w.mask) == w.bytes;
  }
  const char* key = desc.fields[i].json_key;
  if (len < kBodyPadding) {
    uint64_t a, b;
    for (size_t j = 0; j + 8 < len; j += 8) {
      std::memcpy(&a, p + j, 8);
      std::memcpy(&b, key + j, 8);
      if (a != b) return false;
    }
    std::memcpy(&a, p + len - 8, 8);
    std::memcpy(&b, key + len - 8, 8);
    return a == b && p[len] == '"';
  }
  for (size_t j = 0; j < len; ++j) {
    if (p[j] != key[j]) return false;
  }
  return p[len] == '"';
}

// The first quote or backslash at or after `p`, which is inside a JSON string of the body
// (just after its opening quote, say). The string's closing quote comes at the latest, and
// after it at least kBodyPadding bytes stay readable, so the scan reads 16 bytes at a time.
inline const char* quote_or_backslash(const char* p) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  for (;; p += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned hit = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash))));
    if (hit != 0) return p + std::countr_zero(hit);
  }
#else
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  for (;; p += 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t q = w ^ (kOnes * '"'), b = w ^ (kOnes * '\\');
    // A set high bit for every zero byte of q or b; bits above the first may be spurious.
    if ((((q - kOnes) & ~q) | ((b - kOnes) & ~b)) & kHighs) {
      while (*p != '"' && *p != '\\') ++p;
      return p;
    }
  }
#endif
}

// The key of a member: the raw bytes when they hold no escape, else the unescaped text.
bool member_key(od::field& field, std::string_view& key) {
  const char* p = field.key().raw();
  const char* q = quote_or_backslash(p);
  if (*q == '"') {
    key = std::string_view(p, static_cast<size_t>(q - p));
    return true;
  }
  return !field.unescaped_key().get(key);
}

// The text of a string value. One without escapes is the bytes between its quotes, taken
// from the body as they stand; only one with an escape is unescaped into the parser's string
// buffer. The document's first pass has already refused invalid UTF-8 and unescaped control
// characters in every string, so the raw bytes are the text the parser would give.
bool get_text(od::value& v, std::string_view& out) {
  od::raw_json_string raw;
  if (v.get_raw_json_string().get(raw)) return false;
  const char* p = raw.raw();
  const char* q = quote_or_backslash(p);
  if (*q == '"') {
    out = std::string_view(p, static_cast<size_t>(q - p));
    return true;
  }
  // A scalar read again is read from its start: the parser unescapes the same string.
  return !v.get_string().get(out);
}

// Where a tracked read failed, collected while the failure unwinds (innermost first).
struct Trace {
  bool set = false;            // kind, at and reason are those of the innermost failure
  bool has_kind = false;
  Kind kind = Kind::Text;
  const char* at = nullptr;    // start of the refused value (or of the record)
  const char* reason = nullptr;
  std::vector<std::string> path;  // JSON keys and "[i]" list positions, innermost first

  void fail(const char* where, const char* why) {
    if (set) return;
    set = true;
    at = where;
    reason = why;
  }
  void fail_field(const FieldDesc& f, const char* where, const char* why) {
    if (!set) {
      fail(where, why);
      has_kind = true;
      kind = f.kind;
    }
    path.emplace_back(f.json_key);
  }
};

constexpr const char* kRefused = "value refused by the field's kind";

// The record reader. Reader<false> is the decoder's; Reader<true> also notes where a read
// fails (the developers' diagnosis, decode_failure), at the price of a few location look-ups
// per field that the plain reader never makes.
template <bool Track>
class Reader {
 public:
  Trace trace;

  static const char* location(od::value& v) {
    const char* at = nullptr;
    if (v.current_location().get(at)) return nullptr;
    return at;
  }

  // One element of the reply: a record in object or array form. `depth` is the level of its
  // container.
  bool record(od::value& v, const RecordDesc& desc, void* rec, int depth) {
    const char* at = nullptr;
    if constexpr (Track) at = location(v);
    if (depth > kMaxDepth) {
      if constexpr (Track) trace.fail(at, "nested too deeply");
      return false;
    }
    const ValueType t = type_of(v);
    if (t != ValueType::Invalid) {
      if (desc.traits & rec::kRecordHasRemainder) {
        // Read whole, then split into the typed fields and the remainder.
        json::Value whole;
        if (t == ValueType::Object && raw(v, whole, depth) &&
            codec::read_remainder_record(desc, std::move(whole), rec))
          return true;
        if constexpr (Track) trace.fail(at, "not an object with readable fields");
        return false;
      }
      if (t == ValueType::Object) return object_form(v, desc, static_cast<char*>(rec), depth, at);
      if (t == ValueType::Array) return array_form(v, desc, static_cast<char*>(rec), depth, at);
    }
    if constexpr (Track) trace.fail(at, "neither an object nor an array");
    return false;
  }

  // Checks a value that no field takes, whatever its size.
  bool skip(od::value& v, int depth) {
    switch (type_of(v)) {
      case ValueType::Array: {
        if (depth > kMaxDepth) return false;
        od::array a;
        if (v.get_array().get(a)) return false;
        for (auto child : a) {
          od::value e;
          if (child.get(e) || !skip(e, depth + 1)) return false;
        }
        return true;
      }
      case ValueType::Object: {
        if (depth > kMaxDepth) return false;
        od::object o;
        if (v.get_object().get(o)) return false;
        for (auto child : o) {
          od::field f;
          std::string_view key;
          if (std::move(child).get(f) || f.unescaped_key().get(key)) return false;
          if (!skip(f.value(), depth + 1)) return false;
        }
        return true;
      }
      case ValueType::String: {
        std::string_view s;
        return get_text(v, s);
      }
      case ValueType::Number:
        return json::is_json_number(number_token(v));
      case ValueType::Boolean: {
        bool b;
        return !v.get_bool().get(b);
      }
      case ValueType::Null: {
        bool n = false;
        return !v.is_null().get(n) && n;
      }
      case ValueType::Invalid:
        return false;
    }
    return false;
  }

  // Builds an untyped value; numbers keep their text.
  bool raw(od::value& v, json::Value& out, int depth) {
    switch (type_of(v)) {
      case ValueType::Array: {
        if (depth > kMaxDepth) return false;
        out.type = json::Type::Array;
        od::array a;
        if (v.get_array().get(a)) return false;
        for (auto child : a) {
          od::value e;
          if (child.get(e)) return false;
          out.items.emplace_back();
          if (!raw(e, out.items.back(), depth + 1)) return false;
        }
        return true;
      }
      case ValueType::Object: {
        if (depth > kMaxDepth) return false;
        out.type = json::Type::Object;
        od::object o;
        if (v.get_object().get(o)) return false;
        for (auto child : o) {
          od::field f;
          std::string_view key;
          if (std::move(child).get(f) || f.unescaped_key().get(key)) return false;
          out.members.push_back(json::Member{std::string(key), json::Value{}});
          if (!raw(f.value(), out.members.back().value, depth + 1)) return false;
        }
        json::normalize_members(out.members);
        return true;
      }
      case ValueType::String: {
        std::string_view s;
        if (!get_text(v, s)) return false;
        out.type = json::Type::String;
        out.text.assign(s);
        return true;
      }
      case ValueType::Number: {
        std::string_view tok = number_token(v);
        if (!json::is_json_number(tok)) return false;
        out.type = json::Type::Number;
        out.text = json::raw_number_text(tok);
        return true;
      }
      case ValueType::Boolean:
        out.type = json::Type::Bool;
        return !v.get_bool().get(out.boolean);
      case ValueType::Null: {
        bool n = false;
        out.type = json::Type::Null;
        return !v.is_null().get(n) && n;
      }
      case ValueType::Invalid:
        return false;
    }
    return false;
  }

 private:
  bool object_form(od::value& v, const RecordDesc& desc, char* base, int depth, [[maybe_unused]] const char* start) {
    od::object obj;
    if (v.get_object().get(obj)) return false;
    const uint32_t n = desc.field_count;
    // Fields seen so far. While the members come in table order from the first field on
    // (the common case), the seen fields are exactly the first `matched` ones: a member
    // matching field `matched` is the next one and any lower field a duplicate, and no bits
    // are kept. The first member out of that order writes the bits and the set takes over.
    bool in_order = true;
    uint64_t inline_seen[kInlineSeenWords];
    std::vector<uint64_t> heap_seen;
    uint64_t* seen = inline_seen;
    // The raw guess compares the key's bytes as written, which is exact only for declared keys
    // without a quote or backslash; a record with such a key matches unescaped keys alone.
    const uint32_t guesses = (desc.traits & rec::kRecordHasEscapedKey) ? 0 : n;
    uint32_t next = 0;  // the field after the last one matched: the likely next key
    uint32_t matched = 0;
    for (auto child : obj) {
      // The member is read where the iterator holds it: copying it out cost a store-forwarding
      // stall on every member.
      if (child.error()) return false;
      od::field& f = child.value_unsafe();
      int idx;
      if (next < guesses && raw_key_is(f.key().raw(), desc, next)) {
        idx = static_cast<int>(next);
      } else {
        std::string_view key;
        if (!member_key(f, key)) return false;
        idx = rec::find_field(desc, key);
      }
      const char* at = nullptr;
      if constexpr (Track) at = location(f.value());
      if (idx < 0) {
        if (!skip(f.value(), depth + 1)) {
          if constexpr (Track) trace.fail(at, "malformed value of an unknown key");
          return false;
        }
        continue;
      }
      const auto i = static_cast<uint32_t>(idx);
      const FieldDesc& fd = desc.fields[i];
      bool duplicate;
      if (in_order && i <= matched) {
        duplicate = i < matched;
      } else {
        if (in_order) {
          in_order = false;
          const uint32_t words = (n + 63) / 64;
          if (words > kInlineSeenWords) {
            heap_seen.resize(words);
            seen = heap_seen.data();
          }
          std::fill(seen, seen + words, uint64_t(0));
          for (uint32_t w = 0; w < matched / 64; ++w) seen[w] = ~uint64_t(0);
          if (matched % 64) seen[matched / 64] = (uint64_t(1) << (matched % 64)) - 1;
        }
        const uint64_t bit = uint64_t(1) << (i & 63);
        duplicate = (seen[i >> 6] & bit) != 0;
        seen[i >> 6] |= bit;
      }
      if (duplicate) {
        if constexpr (Track) trace.fail_field(fd, at, "duplicate field");
        return false;
      }
      ++matched;
      const bool ok = fd.shape == Shape::Plain ? plain(f.value(), fd, base + fd.offset, depth + 1)
                                               : field(f.value(), fd, base + fd.offset, depth + 1);
      if (!ok) {
        if constexpr (Track) trace.fail_field(fd, at, kRefused);
        return false;
      }
      next = i + 1;
    }
    if (matched == n) return true;  // every field seen (duplicates are refused above)
    for (uint32_t i = in_order ? matched : 0; i < n; ++i) {
      if ((in_order || !(seen[i >> 6] & (uint64_t(1) << (i & 63)))) && rec::key_required(desc.fields[i])) {
        if constexpr (Track) trace.fail_field(desc.fields[i], start, "missing field");
        return false;
      }
    }
    return true;
  }

  bool array_form(od::value& v, const RecordDesc& desc, char* base, int depth, [[maybe_unused]] const char* start) {
    od::array arr;
    if (v.get_array().get(arr)) return false;
    uint32_t i = 0;
    for (auto child : arr) {
      od::value e;
      if (child.get(e)) return false;
      if (i >= desc.field_count) {  // trailing content after the last field
        if constexpr (Track) trace.fail(start, desc.expecting_len);
        return false;
      }
      const FieldDesc& fd = desc.fields[i];
      const char* at = nullptr;
      if constexpr (Track) at = location(e);
      if (!field(e, fd, base + fd.offset, depth + 1)) {
        if constexpr (Track) trace.fail_field(fd, at, kRefused);
        return false;
      }
      ++i;
    }
    if (i != desc.field_count) {
      if constexpr (Track) trace.fail(start, desc.expecting_len);
      return false;
    }
    return true;
  }

  // A field's value; `depth` is the level a container value would have.
  bool field(od::value& v, const FieldDesc& f, void* member, int depth) {
    switch (f.shape) {
      case Shape::Plain:
        return plain(v, f, member, depth);
      case Shape::Optional: {
        bool is_null = false;
        if (v.is_null().get(is_null)) return false;
        if (is_null) {
          rec::opt_reset(f, member);
          return true;
        }
        return plain(v, f, rec::opt_emplace(f, member), depth);
      }
      case Shape::List: {
        if (depth > kMaxDepth) return false;
        od::array a;
        if (v.get_array().get(a)) return false;
        size_t index = 0;
        for (auto child : a) {
          od::value e;
          if (child.get(e)) return false;
          const char* at = nullptr;
          if constexpr (Track) at = location(e);
          if (!plain(e, f, rec::list_emplace_back(f, member), depth + 1)) {
            if constexpr (Track) {
              if (!trace.set) {
                trace.fail(at, kRefused);
                trace.has_kind = true;
                trace.kind = f.kind;
              }
              // Appended piece by piece: "[" + std::to_string(...) inlines basic_string::insert,
              // where GCC 12 sees a memcpy that could overlap (a false -Wrestrict).
              std::string step(1, '[');
              step += std::to_string(index);
              step += ']';
              trace.path.push_back(std::move(step));
            }
            return false;
          }
          ++index;
        }
        return true;
      }
    }
    return false;
  }

  bool plain(od::value& v, const FieldDesc& f, void* p, int depth) {
    std::string_view s;
    switch (f.kind) {
      QUARN_STRING_KIND_CASES
        return get_text(v, s) && codec::store_string(f.kind, s, p);
      case Kind::F64: {
        // The parser's own conversion misreads some numbers of more than 19 significant
        // digits (0.123456789012345678901 gives 0.0128): a token that long is converted by
        // the exact reader instead.
        // A token is cut from the white space after it only when its length could decide.
        std::string_view tok = v.raw_json_token();
        if (tok.size() <= 19 || (tok = trimmed(tok)).size() <= 19)
          return !v.get_double().get(*static_cast<double*>(p));
        if (type_of(v) != ValueType::Number || !json::is_json_number(tok)) return false;
        return json::read_finite_double(tok, static_cast<double*>(p));
      }
      case Kind::I64: {
        // Integers only: a fraction or an exponent is refused even when the value is whole.
        std::string_view tok = number_token(v);
        if (!json::is_integer_literal(tok)) return false;
        return !v.get_int64().get(*static_cast<int64_t*>(p));
      }
      case Kind::U64:
      case Kind::U32:
      case Kind::U8:
      case Kind::CalendarQuarter: {
        std::string_view tok = number_token(v);
        if (!json::is_integer_literal(tok)) return false;
        uint64_t u;
        if (v.get_uint64().get(u)) return false;
        if (f.kind == Kind::U64) {
          *static_cast<uint64_t*>(p) = u;
        } else if (f.kind == Kind::U32) {
          if (u > 0xFFFFFFFFu) return false;
          *static_cast<uint32_t*>(p) = static_cast<uint32_t>(u);
        } else {
          if (u > 0xFF || (f.kind == Kind::CalendarQuarter && (u < 1 || u > 4))) return false;
          *static_cast<uint8_t*>(p) = static_cast<uint8_t>(u);
        }
        return true;
      }
      case Kind::Bool:
        return !v.get_bool().get(*static_cast<bool*>(p));
      case Kind::ExactNumber: {
        if (type_of(v) != ValueType::Number) return false;
        std::string_view tok = number_token(v);
        if (!json::is_json_number(tok)) return false;
        *static_cast<std::string*>(p) =
            (f.flags & rec::kFieldKeepExponent) ? json::raw_number_text(tok) : json::exact_number_text(tok);
        return true;
      }
      case Kind::RawJson: {
        auto value = std::make_shared<json::Value>();
        if (!raw(v, *value, depth)) return false;
        *static_cast<rec::JsonPtr*>(p) = std::move(value);
        return true;
      }
      case Kind::JsonObject: {
        if (type_of(v) != ValueType::Object) return false;
        auto value = std::make_shared<json::Value>();
        if (!raw(v, *value, depth)) return false;
        json::canonicalize_exponents(*value);
        *static_cast<rec::JsonPtr*>(p) = std::move(value);
        return true;
      }
      case Kind::EmptyDate:
      case Kind::EmptyOrNullDate: {
        auto* o = static_cast<std::optional<Date>*>(p);
        if (f.kind == Kind::EmptyOrNullDate) {
          bool is_null = false;
          if (v.is_null().get(is_null)) return false;
          if (is_null) {
            o->reset();
            return true;
          }
        }
        return get_text(v, s) && codec::parse_empty_date(s, *o);
      }
      case Kind::Nested:
        return record(v, *f.nested, p, depth);
    }
    return false;
  }
};

thread_local od::parser tl_parser;
// The parser for bodies above kLargeBody, kept between calls (workspace.h).
constinit workspace::Kept<od::parser> large_parser;

// The parser of one body: the thread's own for ordinary replies, the kept large one (or a new
// one, when another call holds it) above kLargeBody, given back once the body is read.
class ParserFor {
 public:
  explicit ParserFor(size_t body_size) {
    if (body_size > kLargeBody) {
      large_ = large_parser.take();
      if (!large_) large_.reset(new (std::nothrow) od::parser());
      // Without memory for even the parser object, a parser of this frame fails as it would.
      if (!large_) fallback_.emplace();
      od::parser& p = get();
      const size_t capacity = std::max(body_size, kLargeParserMin);
      if (p.capacity() < capacity) {
        // On a failure the parser allocates for the body alone when it reads it.
        [[maybe_unused]] simdjson::error_code ignored = p.allocate(capacity, p.max_depth());
      }
    }
  }
  ~ParserFor() {
    if (large_) large_parser.give(std::move(large_));
  }
  ParserFor(const ParserFor&) = delete;
  ParserFor& operator=(const ParserFor&) = delete;
  od::parser& get() { return large_ ? *large_ : fallback_ ? *fallback_ : tl_parser; }

 private:
  std::unique_ptr<od::parser> large_;
  std::optional<od::parser> fallback_;
};

// Runs `each` on every element of the body's top-level array, then checks that nothing but
// white space follows. Once the first element has been read, `expect` is told how many
// elements the body probably holds (from the size of the first one), so the caller can
// reserve once instead of growing; counting them beforehand would cost a pass of its own.
template <class Expect, class Each>
bool for_each_element(const BodyBuffer& body, Expect&& expect, Each&& each) {
  if (!body) return false;
  const ByteBuffer& b = *body;
  // Nothing may come before the JSON text. Newer simdjson releases skip a UTF-8 byte order
  // mark at the start of a document where older ones refuse it as any other stray byte, so
  // it is refused here, before the parser sees the body, for the same outcome with each.
  if (b.size() >= 3 && std::memcmp(b.data(), "\xEF\xBB\xBF", 3) == 0) return false;
  ParserFor parser_for(b.size());  // outlives the document and its iterators below
  od::parser& parser = parser_for.get();
  od::document doc;
  if (parser.iterate(b.data(), b.size(), b.size() + kBodyPadding).get(doc)) return false;
  od::array arr;
  if (doc.get_array().get(arr)) return false;
  const char* end = b.data() + b.size();
  const char* first = nullptr;
  size_t index = 0;
  for (auto child : arr) {
    od::value v;
    if (child.get(v)) return false;
    if (index < 2) {
      const char* at = nullptr;
      if (v.current_location().get(at)) return false;
      if (index == 0) {
        first = at;
      } else if (at > first) {
        const auto stride = static_cast<size_t>(at - first);
        const size_t guess = static_cast<size_t>(end - first) / stride + 1;
        // Rows vary in length; a little headroom keeps the last rows from doubling the list.
        expect(std::min(guess + guess / 8 + 16, b.size() / 8 + 1));
      }
    }
    ++index;
    if (!each(v)) return false;
  }
  // Past the array's closing bracket nothing may remain: the parser's structural scan leaves
  // any byte other than JSON white space as a token.
  return doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

}  // namespace

std::optional<rec::RecordList> decode_json(const RecordDesc& desc, const BodyBuffer& body) {
  rec::RecordList list(&desc);
  Reader<false> reader;
  bool ok = for_each_element(
      body, [&](size_t n) { list.reserve(n); },
      [&](od::value& v) { return reader.record(v, desc, list.emplace_back(), 2); });
  if (!ok) return std::nullopt;
  return list;
}

std::optional<std::vector<json::Value>> decode_json_values(const BodyBuffer& body) {
  std::vector<json::Value> out;
  Reader<false> reader;
  bool ok = for_each_element(
      body, [&](size_t n) { out.reserve(n); },
      [&](od::value& v) {
        out.emplace_back();
        return reader.raw(v, out.back(), 2);
      });
  if (!ok) return std::nullopt;
  return out;
}

std::optional<DecodeFailure> decode_failure(const RecordDesc& desc, const BodyBuffer& body) {
  rec::RecordList list(&desc);
  Reader<true> reader;
  size_t rows = 0;
  const char* row_at = nullptr;
  bool in_row = false;
  bool ok = for_each_element(
      body, [&](size_t n) { list.reserve(n); },
      [&](od::value& v) {
        row_at = Reader<true>::location(v);
        in_row = true;
        if (!reader.record(v, desc, list.emplace_back(), 2)) return false;
        in_row = false;
        ++rows;
        return true;
      });
  if (ok) return std::nullopt;
  DecodeFailure out;
  out.record = desc.name;
  out.row = rows;
  const Trace& t = reader.trace;
  out.in_row = in_row;
  if (!in_row) {
    out.reason = "the reply is not one well-formed JSON array (or data follows it)";
  } else {
    out.reason = t.reason ? t.reason : "malformed JSON";
    out.has_kind = t.has_kind;
    out.kind = t.kind;
    for (size_t i = t.path.size(); i > 0; --i) {
      const std::string& seg = t.path[i - 1];
      if (!out.field.empty() && seg[0] != '[') out.field += '.';
      out.field += seg;
    }
  }
  const char* at = in_row ? (t.at ? t.at : row_at) : nullptr;
  const char* begin = body ? body->data() : nullptr;
  out.offset = at && begin ? static_cast<size_t>(at - begin) : 0;
  return out;
}

BodyBuffer make_body(std::string_view text) {
  auto buf = std::make_shared<ByteBuffer>();
  buf->reserve(text.size());
  buf->append(text.data(), text.size());
  return buf;
}

#ifdef QUARN_TEST_HOOKS
size_t test_kept_large_parser_capacity() noexcept {
  std::unique_ptr<od::parser> p = large_parser.take();
  if (!p) return 0;
  const size_t capacity = p->capacity();
  large_parser.give(std::move(p));
  return capacity;
}
#endif

}  // namespace quarn
