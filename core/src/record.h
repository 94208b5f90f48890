// Record declarations: one field table per record type drives its JSON reader (core),
// its Python model class, to_dict, repr, equality, pickling and stub entries (extension).
//
// A record is declared once, with an X-macro listing its fields:
//
//   #define QUARN_QUOTE_SHORT_FIELDS(F, FR) \
//     F(symbol, "symbol", Ticker)       \
//     F(price,  "price",  F64)          \
//     F(change, "change", F64)          \
//     F(volume, "volume", F64)
//   QUARN_DECLARE_RECORD(QuoteShort, QUARN_QUOTE_SHORT_FIELDS)      // in the header
//   QUARN_DEFINE_RECORD(QuoteShort, QUARN_QUOTE_SHORT_FIELDS)       // in one .cpp
//
// Records are declared inside namespace quarn::records, where the kind tags are visible.
// F(member, "jsonKey", KIND) declares a member whose Python attribute name is the member
// name; KIND is one of the kind tags below (Opt<K>, List<K>, Nested<R> wrap them).
// A Python name that is a C++ keyword uses FR(member, "python_name", "jsonKey", KIND):
// every X-macro takes both parameters, (F, FR), and the two forms may be mixed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "values.h"

namespace quarn::json {
struct Value;  // untyped JSON value (json_value.h)
}

namespace quarn::rec {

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
  Date,             // quarn::Date from "YYYY-MM-DD"
  DateTime,         // quarn::ApiDateTime from "YYYY-MM-DD HH:MM:SS"
  UsDate,           // quarn::Date from "MM-DD-YYYY"
  NumericString,    // std::string, JSON string holding a JSON number
  PercentString,    // std::string, JSON number text followed by "%"
  FiscalYear,       // std::string, ASCII digits
  IsoTimestamp,     // std::string, RFC 3339 date-time
  TitleCaseBool,    // uint8_t: 0 "True", 1 "False"
  YnFlag,           // uint8_t: 0 "Y", 1 "N"
  FiscalPeriod,     // quarn::FiscalPeriod "Q1".."FY"
  CalendarQuarter,  // uint8_t 1..4 from a JSON unsigned integer
  ExactNumber,      // std::string: a JSON number kept as text (canonicalised by the models)
  RawJson,          // std::optional<json::Value>: any JSON value; null is kept as a null value
  SecretUrl,        // std::string: a JSON string kept exactly
  EmptyDate,        // std::optional<quarn::Date>: "" gives none, else "YYYY-MM-DD"; null refused
  EmptyOrNullDate,  // std::optional<quarn::Date>: null or "" gives none, else "YYYY-MM-DD"
  Nested,           // a nested record, by value
};

// How the kind is held by the member.
enum class Shape : uint8_t {
  Plain,     // T
  Optional,  // std::optional<T>: JSON null or a missing key gives none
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
  // Field-level options for later needs (e.g. hidden fields); 0 for ordinary fields.
  uint32_t flags;
};

// Field flags.
inline constexpr uint32_t kFieldHidden = 1u << 0;  // not an attribute, not in to_dict/match_args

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
};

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
template <> struct KindTraits<Kind::RawJson> { using type = std::shared_ptr<const json::Value>; };  // null pointer: absent
template <> struct KindTraits<Kind::SecretUrl> { using type = std::string; };
template <> struct KindTraits<Kind::EmptyDate> { using type = std::optional<quarn::Date>; };
template <> struct KindTraits<Kind::EmptyOrNullDate> { using type = std::optional<quarn::Date>; };

template <Kind K>
struct KindTag {
  using type = typename KindTraits<K>::type;
  static constexpr Kind kind = K;
  static constexpr Shape shape = Shape::Plain;
  static const RecordDesc* nested() { return nullptr; }
};

template <class R>
struct Nested {
  using type = R;
  static constexpr Kind kind = Kind::Nested;
  static constexpr Shape shape = Shape::Plain;
  static const RecordDesc* nested() { return &R::desc(); }
};

template <class K>
struct Opt {
  static_assert(K::shape == Shape::Plain, "Opt wraps a plain kind");
  using type = std::optional<typename K::type>;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::Optional;
  static const RecordDesc* nested() { return K::nested(); }
};

template <class K>
struct List {
  static_assert(K::shape == Shape::Plain, "List wraps a plain kind");
  using type = std::vector<typename K::type>;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::List;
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
  void* at(size_t i) { return data_ + i * desc_->size; }
  const void* at(size_t i) const { return data_ + i * desc_->size; }
  // Appends a default-constructed record and returns it.
  void* emplace_back();
  void pop_back();
  void reserve(size_t n);

  template <class R>
  R& get(size_t i) { return *static_cast<R*>(at(i)); }

 private:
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
                          K::nested(), 0},
#define QUARN_REC_FIELD_R_(member, pyname, key, K)                                             \
  ::quarn::rec::FieldDesc{pyname, key, K::kind,                         \
                          K::shape, static_cast<uint32_t>(offsetof(Self, member)), \
                          K::nested(), 0},
#define QUARN_REC_COUNT_(...) +1

#define QUARN_DECLARE_RECORD(Name, FIELDS)                     \
  struct Name {                                                \
    FIELDS(QUARN_REC_MEMBER_, QUARN_REC_MEMBER_R_)             \
    static const ::quarn::rec::RecordDesc& desc();             \
  };

const RecordDesc* make_record_desc_(const char* name, const FieldDesc* fields, uint32_t count, uint32_t size,
                                    uint32_t align, void (*construct)(void*), void (*destroy)(void*),
                                    void (*move_construct)(void*, void*),
                                    void (*copy_construct)(void*, const void*));

template <class R> void construct_(void* at) { new (at) R(); }
template <class R> void destroy_(void* at) { static_cast<R*>(at)->~R(); }
template <class R> void move_construct_(void* at, void* from) { new (at) R(std::move(*static_cast<R*>(from))); }
template <class R> void copy_construct_(void* at, const void* from) { new (at) R(*static_cast<const R*>(from)); }

#define QUARN_DEFINE_RECORD(Name, FIELDS)                                                           \
  const ::quarn::rec::RecordDesc& Name::desc() {                                                    \
    using Self = Name;                                                                              \
    static const ::quarn::rec::FieldDesc fields[] = {FIELDS(QUARN_REC_FIELD_, QUARN_REC_FIELD_R_)}; \
    static const ::quarn::rec::RecordDesc* d = ::quarn::rec::make_record_desc_(                     \
        #Name, fields, sizeof(fields) / sizeof(fields[0]), sizeof(Name), alignof(Name),             \
        &::quarn::rec::construct_<Name>, &::quarn::rec::destroy_<Name>,                             \
        &::quarn::rec::move_construct_<Name>, &::quarn::rec::copy_construct_<Name>);                \
    return *d;                                                                                      \
  }

}  // namespace quarn::rec
