// Record declarations: one field table per record type drives its JSON reader (core),
// its Python model class, to_dict, repr, equality, pickling and stub entries (extension).
//
// A record is declared once, with an X-macro listing its fields (one per line, the lines
// continued with backslashes as usual):
//
//   #define QUARN_QUOTE_SHORT_FIELDS(F, FR)
//     F(symbol, "symbol", Ticker)
//     F(price,  "price",  F64)
//     F(change, "change", F64)
//     F(volume, "volume", F64)
//   QUARN_DECLARE_RECORD(QuoteShort, QUARN_QUOTE_SHORT_FIELDS)      // in the header
//   QUARN_DEFINE_RECORD(QuoteShort, QUARN_QUOTE_SHORT_FIELDS)       // in one .cpp
//
// Records are declared inside namespace quarn::records, where the kind tags are visible.
// F(member, "jsonKey", KIND) declares a member whose Python attribute name is the member
// name; KIND is one of the kind tags below, possibly wrapped:
//   Opt<K>       std::optional<T>: JSON null or a missing key gives none;
//   Nullable<K>  std::optional<T>: JSON null gives none, but the key must be present;
//   List<K>      std::vector<T>: a JSON array of K;
//   Nested<R>    a nested record R, by value (R declared with QUARN_DECLARE_RECORD).
// RawJson is held as a shared pointer that is already nullable, so Opt<RawJson> and
// Nullable<RawJson> keep that pointer type (null pointer: absent); a plain RawJson field
// keeps a JSON null as a present null value.
// A Python name that is a C++ keyword uses FR(member, "python_name", "jsonKey", KIND):
// every X-macro takes both parameters, (F, FR), and the two forms may be mixed.
//
// The generic code (JSON reader, model classes) works on the type-erased tables only: one
// FieldDesc per field and one RecordDesc per record, with a few function pointers per record
// type; nothing is instantiated per field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "values.h"

namespace quarn::json {
struct Value;  // untyped JSON value (json_value.h)
}

namespace quarn::rec {

// A raw JSON value as records hold it: shared and immutable; a null pointer is "absent".
using JsonPtr = std::shared_ptr<const json::Value>;

// The value kinds a field can hold. Every kind has one C++ storage type (KindTraits below).
enum class Kind : uint8_t {
  Text,             // std::string, any JSON string
  ValidatedText,    // std::string, validate_string_value without the comma rule
  Ticker,           // std::string, validate_string_value with the comma rule
  F64,              // double, any JSON number
  I64,              // int64_t, JSON integer in range
  U64,              // uint64_t
  U32,              // uint32_t
  U8,               // uint8_t
  Bool,             // bool, JSON true/false
  Date,             // quarn::Date from "YYYY-MM-DD" (years 0001-9999)
  DateTime,         // quarn::ApiDateTime from "YYYY-MM-DD HH:MM:SS" (years 0001-9999)
  UsDate,           // quarn::Date from "MM-DD-YYYY" (years 0001-9999)
  NumericString,    // std::string, JSON string holding a JSON number
  PercentString,    // std::string, JSON number text followed by "%"
  FiscalYear,       // std::string, ASCII digits
  IsoTimestamp,     // std::string, RFC 3339 date-time
  TitleCaseBool,    // uint8_t: 0 "True", 1 "False"
  YnFlag,           // uint8_t: 0 "Y", 1 "N"
  FiscalPeriod,     // quarn::FiscalPeriod "Q1".."FY"
  CalendarQuarter,  // uint8_t 1..4 from a JSON unsigned integer
  ExactNumber,      // std::string: a JSON number kept as text (canonicalised by the models)
  RawJson,          // JsonPtr: any JSON value
  SecretUrl,        // std::string: a JSON string kept exactly; hidden from attributes and to_dict
  EmptyDate,        // std::optional<quarn::Date>: "" gives none, else "YYYY-MM-DD"; null refused
  EmptyOrNullDate,  // std::optional<quarn::Date>: null or "" gives none, else "YYYY-MM-DD"
  Nested,           // a nested record, by value
};

// How the kind is held by the member.
enum class Shape : uint8_t {
  Plain,     // T
  Optional,  // std::optional<T> (JsonPtr for RawJson): JSON null gives none
  List,      // std::vector<T>: a JSON array of T
};

struct RecordDesc;

struct FieldDesc {
  const char* py_name;   // Python attribute, constructor keyword and to_dict key
  const char* json_key;  // key in the service's JSON object
  Kind kind;
  Shape shape;
  uint32_t offset;            // offset of the member in the record struct
  const RecordDesc* nested;   // record of a Nested kind, else nullptr
  uint32_t flags;             // kField* bits
};

// Field flags.
// The kinds stored as a std::string and shown to Python as its text.
constexpr bool is_text_kind(Kind k) {
  return k == Kind::Text || k == Kind::ValidatedText || k == Kind::Ticker || k == Kind::NumericString ||
         k == Kind::PercentString || k == Kind::FiscalYear || k == Kind::IsoTimestamp || k == Kind::SecretUrl;
}

inline constexpr uint32_t kFieldHidden = 1u << 0;       // not an attribute, not in to_dict/match_args
inline constexpr uint32_t kFieldKeyRequired = 1u << 1;  // Optional shape whose key must be present

// True when the object form of the reader fails without this field's key.
inline bool key_required(const FieldDesc& f) {
  return f.shape != Shape::Optional || (f.flags & kFieldKeyRequired) != 0;
}

// Per-record-type operations: lifetime of the struct and of std::optional<R> / std::vector<R>
// members that hold it (instantiated once per record type, not per field).
struct RecordOps {
  void (*construct)(void* at);                 // default-construct in place
  void (*destroy)(void* at);                   // run the destructor in place
  void (*move_construct)(void* at, void* from);
  void (*copy_construct)(void* at, const void* from);
  void* (*opt_emplace)(void* opt);             // std::optional<R>: emplace, return the R
  const void* (*opt_get)(const void* opt);     // the R, or nullptr when empty
  void (*opt_reset)(void* opt);
  size_t (*vec_size)(const void* vec);         // std::vector<R>
  const void* (*vec_data)(const void* vec);
  void* (*vec_emplace_back)(void* vec);
  void (*vec_reserve)(void* vec, size_t n);
};

// Record-level summary bits, computed once from the fields (nested records included).
inline constexpr uint32_t kRecordHasExactNumber = 1u << 0;
inline constexpr uint32_t kRecordHasHidden = 1u << 1;

struct RecordIndex;  // key lookup table of the JSON reader (record.cpp)

struct RecordDesc {
  const char* name;  // record and model class name, e.g. "QuoteShort"
  const FieldDesc* fields;
  uint32_t field_count;
  uint32_t size;   // sizeof the struct
  uint32_t align;  // alignof the struct
  void (*construct)(void* at);                 // default-construct in place
  void (*destroy)(void* at);                   // run the destructor in place
  void (*move_construct)(void* at, void* from);
  void (*copy_construct)(void* at, const void* from);
  // Texts of the JSON reader's failures ("struct QuoteShort", "... with 4 elements").
  const char* expecting;
  const char* expecting_len;
  const RecordOps* ops;
  const RecordIndex* index;
  const uint16_t* key_lens;  // strlen of every field's json_key
  uint32_t traits;           // kRecord* bits
};

// ---- type-erased access to a member's storage -------------------------------------------------
// Optional shape: make the member present (holding a default value) and return the plain
// storage inside it. For RawJson the member itself is returned; the caller stores a non-null
// pointer into it.
void* opt_emplace(const FieldDesc& f, void* member);
// Optional shape: the plain storage, or nullptr when absent.
const void* opt_get(const FieldDesc& f, const void* member);
void opt_reset(const FieldDesc& f, void* member);
// List shape.
size_t list_size(const FieldDesc& f, const void* member);
const void* list_at(const FieldDesc& f, const void* member, size_t i);
void* list_emplace_back(const FieldDesc& f, void* member);
void list_reserve(const FieldDesc& f, void* member, size_t n);
// Equality of two plain values of the field's kind.
bool plain_equal(const FieldDesc& f, const void* a, const void* b);
// Equality of two members of the field (any shape).
bool member_equal(const FieldDesc& f, const void* a, const void* b);

// Index of the field whose JSON key is `key`, or -1.
int find_field(const RecordDesc& desc, std::string_view key);

// Field-by-field equality of two records of `desc` (floats by IEEE equality, exact numbers by
// text, raw JSON structurally, nested records recursively).
bool records_equal(const RecordDesc& desc, const void* a, const void* b);

// ---- kind tags --------------------------------------------------------------------------
template <Kind K> struct KindTraits;
template <> struct KindTraits<Kind::Text> { using type = std::string; };
template <> struct KindTraits<Kind::ValidatedText> { using type = std::string; };
template <> struct KindTraits<Kind::Ticker> { using type = std::string; };
template <> struct KindTraits<Kind::F64> { using type = double; };
template <> struct KindTraits<Kind::I64> { using type = int64_t; };
template <> struct KindTraits<Kind::U64> { using type = uint64_t; };
template <> struct KindTraits<Kind::U32> { using type = uint32_t; };
template <> struct KindTraits<Kind::U8> { using type = uint8_t; };
template <> struct KindTraits<Kind::Bool> { using type = bool; };
template <> struct KindTraits<Kind::Date> { using type = quarn::Date; };
template <> struct KindTraits<Kind::DateTime> { using type = quarn::ApiDateTime; };
template <> struct KindTraits<Kind::UsDate> { using type = quarn::Date; };
template <> struct KindTraits<Kind::NumericString> { using type = std::string; };
template <> struct KindTraits<Kind::PercentString> { using type = std::string; };
template <> struct KindTraits<Kind::FiscalYear> { using type = std::string; };
template <> struct KindTraits<Kind::IsoTimestamp> { using type = std::string; };
template <> struct KindTraits<Kind::TitleCaseBool> { using type = uint8_t; };
template <> struct KindTraits<Kind::YnFlag> { using type = uint8_t; };
template <> struct KindTraits<Kind::FiscalPeriod> { using type = quarn::FiscalPeriod; };
template <> struct KindTraits<Kind::CalendarQuarter> { using type = uint8_t; };
template <> struct KindTraits<Kind::ExactNumber> { using type = std::string; };
template <> struct KindTraits<Kind::RawJson> { using type = JsonPtr; };
template <> struct KindTraits<Kind::SecretUrl> { using type = std::string; };
template <> struct KindTraits<Kind::EmptyDate> { using type = std::optional<quarn::Date>; };
template <> struct KindTraits<Kind::EmptyOrNullDate> { using type = std::optional<quarn::Date>; };

template <Kind K>
struct KindTag {
  using type = typename KindTraits<K>::type;
  static constexpr Kind kind = K;
  static constexpr Shape shape = Shape::Plain;
  static constexpr uint32_t flags = K == Kind::SecretUrl ? kFieldHidden : 0u;
  static const RecordDesc* nested() { return nullptr; }
};

template <class R>
struct Nested {
  using type = R;
  static constexpr Kind kind = Kind::Nested;
  static constexpr Shape shape = Shape::Plain;
  static constexpr uint32_t flags = 0u;
  static const RecordDesc* nested() { return &R::desc(); }
};

// Storage of an optional K: std::optional, except for the already nullable raw JSON pointer.
template <class K> struct OptStorage { using type = std::optional<typename K::type>; };
template <> struct OptStorage<KindTag<Kind::RawJson>> { using type = JsonPtr; };

template <class K>
struct Opt {
  static_assert(K::shape == Shape::Plain, "Opt wraps a plain kind");
  using type = typename OptStorage<K>::type;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::Optional;
  static constexpr uint32_t flags = K::flags;
  static const RecordDesc* nested() { return K::nested(); }
};

template <class K>
struct Nullable {
  static_assert(K::shape == Shape::Plain, "Nullable wraps a plain kind");
  using type = typename OptStorage<K>::type;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::Optional;
  static constexpr uint32_t flags = K::flags | kFieldKeyRequired;
  static const RecordDesc* nested() { return K::nested(); }
};

template <class K>
struct List {
  static_assert(K::shape == Shape::Plain, "List wraps a plain kind");
  static_assert(K::kind != Kind::Bool, "a list of booleans is not supported (std::vector<bool>)");
  using type = std::vector<typename K::type>;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::List;
  static constexpr uint32_t flags = K::flags;
  static const RecordDesc* nested() { return K::nested(); }
};

}  // namespace quarn::rec

// Kind tags, visible unqualified inside quarn::records, where every record type is declared.
namespace quarn::records {
using Text = rec::KindTag<rec::Kind::Text>;
using ValidatedText = rec::KindTag<rec::Kind::ValidatedText>;
using Ticker = rec::KindTag<rec::Kind::Ticker>;
using F64 = rec::KindTag<rec::Kind::F64>;
using I64 = rec::KindTag<rec::Kind::I64>;
using U64 = rec::KindTag<rec::Kind::U64>;
using U32 = rec::KindTag<rec::Kind::U32>;
using U8 = rec::KindTag<rec::Kind::U8>;
using Bool = rec::KindTag<rec::Kind::Bool>;
using Date = rec::KindTag<rec::Kind::Date>;
using DateTime = rec::KindTag<rec::Kind::DateTime>;
using UsDate = rec::KindTag<rec::Kind::UsDate>;
using NumericString = rec::KindTag<rec::Kind::NumericString>;
using PercentString = rec::KindTag<rec::Kind::PercentString>;
using FiscalYear = rec::KindTag<rec::Kind::FiscalYear>;
using IsoTimestamp = rec::KindTag<rec::Kind::IsoTimestamp>;
using TitleCaseBool = rec::KindTag<rec::Kind::TitleCaseBool>;
using YnFlag = rec::KindTag<rec::Kind::YnFlag>;
using FiscalPeriod = rec::KindTag<rec::Kind::FiscalPeriod>;
using CalendarQuarter = rec::KindTag<rec::Kind::CalendarQuarter>;
using ExactNumber = rec::KindTag<rec::Kind::ExactNumber>;
using RawJson = rec::KindTag<rec::Kind::RawJson>;
using SecretUrl = rec::KindTag<rec::Kind::SecretUrl>;
using EmptyDate = rec::KindTag<rec::Kind::EmptyDate>;
using EmptyOrNullDate = rec::KindTag<rec::Kind::EmptyOrNullDate>;
using ::quarn::rec::List;
using ::quarn::rec::Nested;
using ::quarn::rec::Nullable;
using ::quarn::rec::Opt;
}  // namespace quarn::records

namespace quarn::rec {

// ---- type-erased list of records ---------------------------------------------------------
// The decoded reply: `count` records of one RecordDesc laid out contiguously.
class RecordList {
 public:
  explicit RecordList(const RecordDesc* desc = nullptr) : desc_(desc) {}
  RecordList(RecordList&& o) noexcept;
  RecordList& operator=(RecordList&& o) noexcept;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList();

  const RecordDesc* desc() const { return desc_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void* at(size_t i) { return data_ + i * desc_->size; }
  const void* at(size_t i) const { return data_ + i * desc_->size; }
  // Appends a default-constructed record and returns it.
  void* emplace_back();
  void pop_back();
  void reserve(size_t n);
  void clear();

  template <class R>
  R& get(size_t i) { return *static_cast<R*>(at(i)); }
  template <class R>
  const R& get(size_t i) const { return *static_cast<const R*>(at(i)); }

 private:
  void release_storage();

  const RecordDesc* desc_;
  unsigned char* data_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

// ---- declaration macros -------------------------------------------------------------------
#define QUARN_REC_MEMBER_(member, key, K) K::type member{};
#define QUARN_REC_MEMBER_R_(member, pyname, key, K) K::type member{};
#define QUARN_REC_FIELD_(member, key, K)                                                       \
  ::quarn::rec::FieldDesc{#member, key, K::kind,                        \
                          K::shape, static_cast<uint32_t>(offsetof(Self, member)), \
                          K::nested(), K::flags},
#define QUARN_REC_FIELD_R_(member, pyname, key, K)                                             \
  ::quarn::rec::FieldDesc{pyname, key, K::kind,                         \
                          K::shape, static_cast<uint32_t>(offsetof(Self, member)), \
                          K::nested(), K::flags},
#define QUARN_REC_COUNT_(...) +1

#define QUARN_DECLARE_RECORD(Name, FIELDS)                     \
  struct Name {                                                \
    FIELDS(QUARN_REC_MEMBER_, QUARN_REC_MEMBER_R_)             \
    static const ::quarn::rec::RecordDesc& desc();             \
  };

// Builds (once per record type) the descriptor with the reader's lookup table and texts.
const RecordDesc* make_record_desc_(const char* name, const FieldDesc* fields, uint32_t count, uint32_t size,
                                    uint32_t align, const RecordOps* ops);

template <class R> void construct_(void* at) { new (at) R(); }
template <class R> void destroy_(void* at) { static_cast<R*>(at)->~R(); }
template <class R> void move_construct_(void* at, void* from) { new (at) R(std::move(*static_cast<R*>(from))); }
template <class R> void copy_construct_(void* at, const void* from) { new (at) R(*static_cast<const R*>(from)); }
template <class R> void* opt_emplace_(void* o) { return &static_cast<std::optional<R>*>(o)->emplace(); }
template <class R> const void* opt_get_(const void* o) {
  auto* p = static_cast<const std::optional<R>*>(o);
  return p->has_value() ? &**p : nullptr;
}
template <class R> void opt_reset_(void* o) { static_cast<std::optional<R>*>(o)->reset(); }
template <class R> size_t vec_size_(const void* v) { return static_cast<const std::vector<R>*>(v)->size(); }
template <class R> const void* vec_data_(const void* v) { return static_cast<const std::vector<R>*>(v)->data(); }
template <class R> void* vec_emplace_back_(void* v) { return &static_cast<std::vector<R>*>(v)->emplace_back(); }
template <class R> void vec_reserve_(void* v, size_t n) { static_cast<std::vector<R>*>(v)->reserve(n); }

template <class R>
inline constexpr RecordOps record_ops_{&construct_<R>,     &destroy_<R>,        &move_construct_<R>,
                                       &copy_construct_<R>, &opt_emplace_<R>,    &opt_get_<R>,
                                       &opt_reset_<R>,      &vec_size_<R>,       &vec_data_<R>,       &vec_emplace_back_<R>,
                                       &vec_reserve_<R>};

#define QUARN_DEFINE_RECORD(Name, FIELDS)                                                           \
  const ::quarn::rec::RecordDesc& Name::desc() {                                                    \
    using Self = Name;                                                                              \
    static const ::quarn::rec::FieldDesc fields[] = {FIELDS(QUARN_REC_FIELD_, QUARN_REC_FIELD_R_)}; \
    static const ::quarn::rec::RecordDesc* d = ::quarn::rec::make_record_desc_(                     \
        #Name, fields, sizeof(fields) / sizeof(fields[0]), sizeof(Name), alignof(Name),             \
        &::quarn::rec::record_ops_<Name>);                                                          \
    return *d;                                                                                      \
  }

}  // namespace quarn::rec
