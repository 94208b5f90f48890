// Record declarations: one field table per record type drives its JSON reader (core),
// its Python model class, to_dict, repr, equality, pickling and stub entries (extension).
//
// A record is declared once, in its domain's record header (core/src/responses/<d>.h), with
// an X-macro listing its fields (one per line, the lines continued with backslashes as
// usual), and named in the header's list of records, R(Name, FIELDS) per record:
//
//   #define QUARN_QUOTE_SHORT_FIELDS(F, FR)
//     F(symbol, "symbol", Ticker)
//     F(price,  "price",  F64)
//     F(change, "change", F64)
//     F(volume, "volume", F64)
//   #define QUARN_QUOTE_RECORDS(R)
//     R(Quote, QUARN_QUOTE_FIELDS)
//     R(QuoteShort, QUARN_QUOTE_SHORT_FIELDS)
//   QUARN_QUOTE_RECORDS(QUARN_DECLARE_RECORD)      // the header's declarations
//
// The build defines them: for each record header it writes a unit in which every line
// LIST(QUARN_DECLARE_RECORD) reads LIST(QUARN_DEFINE_RECORD) (tools/record_unit.cmake). A
// record outside the record headers (a test's, the fixture module's) is defined by hand:
//   QUARN_DEFINE_RECORD(TestSecrets, TEST_SECRET_FIELDS)          // in one .cpp
//
// Records are declared inside namespace quarn::records, where the kind tags are visible.
// F(member, "jsonKey", KIND) declares a member whose Python attribute name is the member
// name; KIND is one of the kind tags (QUARN_PLAIN_KINDS below), possibly wrapped:
//   Opt<K>       std::optional<T>: JSON null or a missing key gives none;
//   Nullable<K>  std::optional<T>: JSON null gives none, but the key must be present;
//   List<K>      std::vector<T>: a JSON array of K;
//   Nested<R>    a nested record R, by value (R declared with QUARN_DECLARE_RECORD);
//   KeepExponent<ExactNumber>  an exact number kept as the reply writes it; the reader of a
//                plain ExactNumber writes an exponent as "e+"/"e-" (1E5 -> 1e+5).
// RawJson is held as a shared pointer that is already nullable, so Opt<RawJson> and
// Nullable<RawJson> keep that pointer type (null pointer: absent); a plain RawJson field
// keeps a JSON null as a present null value. JsonObject is the stricter form: a JSON object
// only (never null), whose numbers keep their text except that every exponent, at any depth,
// is held as a lower-case "e" with an explicit sign (1E2 and 1e+2 are one value; 100, 100.0
// and 1e2 stay three).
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

#include "compact_text.h"
#include "values.h"

namespace quarn::json {
struct Value;  // untyped JSON value (json_value.h)
}

namespace quarn::rec {

// A raw JSON value as records hold it: shared and immutable; a null pointer is "absent".
using JsonPtr = std::shared_ptr<const json::Value>;

// The codes of the enumerated kinds. The readers accept exactly these texts (letter case
// significant); a model holds whatever text it is given, and the stubs show the codes.
struct CodeList {
  const char* const* items;
  uint32_t count;
  template <uint32_t N>
  constexpr CodeList(const char* const (&a)[N]) : items(a), count(N) {}
  constexpr CodeList() : items(nullptr), count(0) {}
};
constexpr CodeList code_list(std::nullptr_t) { return {}; }
template <uint32_t N>
constexpr CodeList code_list(const char* const (&a)[N]) { return CodeList(a); }
namespace codes {
inline constexpr const char* kTitleCaseBool[] = {"True", "False"};
inline constexpr const char* kYnFlag[] = {"Y", "N"};
inline constexpr const char* kFiscalPeriod[] = {"Q1", "Q2", "Q3", "Q4", "FY"};
}  // namespace codes

// How a kind's value shows in Python (attributes, constructor arguments) and in the stubs.
enum class Form : uint8_t {
  Text,          // str, the stored text
  Float,         // float
  Int,           // int
  Bool,          // bool
  Date,          // datetime.date
  DateTime,      // datetime.datetime
  OptionalDate,  // datetime.date | None
  Codes,         // str, the stored text (typing.Literal of the kind's codes in the stubs)
  Number,        // int | float from an exact number text
  Json,          // any JSON value (given as its JSON text)
  Record,        // a nested model
};

// The value kinds a field can hold, one row each: the single source of the enum, the
// storage types, the kind tags, the Python and stub form and the reader's JSON form:
//   X(Name, storage type, Form, JSON value is a string, codes or nullptr)
// A new kind is a row here plus a case in every switch over Kind (the build refuses a
// switch that misses one): the readers (decode_json.cpp, field_codecs.cpp), the models
// (extension/src/model.cpp) and the stub generator (tools/stubgen.cpp).
#define QUARN_VALUE_KINDS(X) QUARN_PLAIN_KINDS(X) X(Nested, void, Record, false, nullptr)  // a nested record
#define QUARN_PLAIN_KINDS(X)                                                                                        \
  X(Text,            ::quarn::CompactText,         Text,         true, nullptr)  /* any JSON string */              \
  X(ValidatedText,   ::quarn::CompactText,         Text,         true, nullptr)  /* checked text, commas allowed */ \
  X(Ticker,          ::quarn::CompactText,         Text,         true, nullptr)  /* checked text, no comma */       \
  X(F64,             double,                       Float,        false, nullptr) /* any JSON number */              \
  X(I64,             int64_t,                      Int,          false, nullptr) /* a JSON integer in range */      \
  X(U64,             uint64_t,                     Int,          false, nullptr)                                    \
  X(U32,             uint32_t,                     Int,          false, nullptr)                                    \
  X(U8,              uint8_t,                      Int,          false, nullptr)                                    \
  X(Bool,            bool,                         Bool,         false, nullptr) /* JSON true or false */           \
  X(Date,            ::quarn::Date,                Date,         true, nullptr)  /* "YYYY-MM-DD", year 1 on */      \
  X(DateTime,        ::quarn::ApiDateTime,         DateTime,     true, nullptr)  /* "YYYY-MM-DD HH:MM:SS" */        \
  X(UsDate,          ::quarn::Date,                Date,         true, nullptr)  /* "MM-DD-YYYY", year 1 on */      \
  X(NumericString,   ::quarn::CompactText,         Text,         true, nullptr)  /* a JSON number in a string */    \
  X(PercentString,   ::quarn::CompactText,         Text,         true, nullptr)  /* a JSON number and "%" */        \
  X(FiscalYear,      ::quarn::CompactText,         Text,         true, nullptr)  /* ASCII digits */                 \
  X(IsoTimestamp,    ::quarn::CompactText,         Text,         true, nullptr)  /* an RFC 3339 date-time */        \
  X(TitleCaseBool,   ::quarn::CompactText,         Codes,        true, codes::kTitleCaseBool)                       \
  X(YnFlag,          ::quarn::CompactText,         Codes,        true, codes::kYnFlag)                              \
  X(FiscalPeriod,    ::quarn::CompactText,         Codes,        true, codes::kFiscalPeriod)                        \
  X(CalendarQuarter, uint8_t,                      Int,          false, nullptr) /* 1..4 in replies */              \
  X(ExactNumber,     std::string,                  Number,       false, nullptr) /* a JSON number as text */        \
  X(RawJson,         JsonPtr,                      Json,         false, nullptr) /* any JSON value */               \
  X(JsonObject,      JsonPtr,                      Json,         false, nullptr) /* an object, exponents e+N/e-N */ \
  X(SecretUrl,       ::quarn::CompactText,         Text,         true, nullptr)  /* kept exactly, hidden */         \
  X(EmptyDate,       std::optional<::quarn::Date>, OptionalDate, false, nullptr) /* "" gives none */                \
  X(EmptyOrNullDate, std::optional<::quarn::Date>, OptionalDate, false, nullptr) /* null or "" gives none */

#define QUARN_KIND_ENUM_(Name, T, form, json_string, codes) Name,
enum class Kind : uint8_t { QUARN_VALUE_KINDS(QUARN_KIND_ENUM_) };
#undef QUARN_KIND_ENUM_

struct KindInfo {
  const char* name;  // "Ticker"
  Form form;
  bool json_string;  // the reader takes a JSON string and hands it to store_string
  CodeList codes;    // Form::Codes: the accepted texts
};

#define QUARN_KIND_INFO_(Name, T, form, json_string, codes) KindInfo{#Name, Form::form, json_string, code_list(codes)},
inline constexpr KindInfo kKindInfo[] = {QUARN_VALUE_KINDS(QUARN_KIND_INFO_)};
#undef QUARN_KIND_INFO_
inline constexpr uint32_t kKindCount = sizeof(kKindInfo) / sizeof(kKindInfo[0]);

constexpr const KindInfo& kind_info(Kind k) { return kKindInfo[static_cast<unsigned>(k)]; }
constexpr const char* kind_name(Kind k) { return kind_info(k).name; }

// Index of `text` among the codes, or -1.
constexpr int code_index(const CodeList& codes, std::string_view text) {
  for (uint32_t i = 0; i < codes.count; ++i)
    if (text == codes.items[i]) return static_cast<int>(i);
  return -1;
}

// Case labels drawn from the table, for switches over Kind that treat a group alike:
//   QUARN_TEXT_KIND_CASES        the kinds of Form::Text
//   QUARN_STRING_KIND_CASES      the kinds whose JSON form is a string
//   QUARN_NON_STRING_KIND_CASES  the others (Nested included)
#define QUARN_KIND_CASE_(Name) case ::quarn::rec::Kind::Name:
#define QUARN_KIND_NOCASE_(Name)
#define QUARN_KIND_WHEN_true_ QUARN_KIND_CASE_
#define QUARN_KIND_WHEN_false_ QUARN_KIND_NOCASE_
#define QUARN_KIND_UNLESS_true_ QUARN_KIND_NOCASE_
#define QUARN_KIND_UNLESS_false_ QUARN_KIND_CASE_
#define QUARN_KIND_TEXT_Text_ QUARN_KIND_CASE_
#define QUARN_KIND_TEXT_Float_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Int_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Bool_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Date_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_DateTime_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_OptionalDate_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Codes_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Number_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Json_ QUARN_KIND_NOCASE_
#define QUARN_KIND_TEXT_Record_ QUARN_KIND_NOCASE_
#define QUARN_STRING_CASE_(Name, T, form, json_string, codes) QUARN_KIND_WHEN_##json_string##_(Name)
#define QUARN_NON_STRING_CASE_(Name, T, form, json_string, codes) QUARN_KIND_UNLESS_##json_string##_(Name)
#define QUARN_TEXT_CASE_(Name, T, form, json_string, codes) QUARN_KIND_TEXT_##form##_(Name)
#define QUARN_TEXT_KIND_CASES QUARN_VALUE_KINDS(QUARN_TEXT_CASE_)
#define QUARN_STRING_KIND_CASES QUARN_VALUE_KINDS(QUARN_STRING_CASE_)
#define QUARN_NON_STRING_KIND_CASES QUARN_VALUE_KINDS(QUARN_NON_STRING_CASE_)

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

// The kinds stored as a CompactText and shown to Python as its text.
constexpr bool is_text_kind(Kind k) { return kind_info(k).form == Form::Text; }

// Field flags.
inline constexpr uint32_t kFieldHidden = 1u << 0;       // not an attribute, not in to_dict/match_args
inline constexpr uint32_t kFieldKeyRequired = 1u << 1;  // Optional shape whose key must be present
inline constexpr uint32_t kFieldKeepExponent = 1u << 2;  // ExactNumber: exponent kept as the reply writes it
inline constexpr uint32_t kFieldRemainder = 1u << 3;    // takes every member no other field takes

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
// A JSON key holds a quote or a backslash: the reader matches that record's keys only in their
// unescaped form.
inline constexpr uint32_t kRecordHasEscapedKey = 1u << 2;
inline constexpr uint32_t kRecordHasRemainder = 1u << 3;  // one field is a Rest<JsonObject>

struct RecordIndex;  // key lookup table of the JSON reader (record.cpp)

struct KeyWord {
  uint64_t bytes;
  uint64_t mask;
};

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
  // Every field's key of fewer than 8 bytes as the reader meets it in the body: the key and
  // its closing quote in the low bytes of a word (host order, as memcpy loads them), with the
  // mask of those bytes. Longer keys are compared otherwise; the remainder field's word
  // matches nothing.
  const KeyWord* key_words;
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
#define QUARN_KIND_TRAITS_(Name, T, form, json_string, codes) \
  template <> struct KindTraits<Kind::Name> { using type = T; };
QUARN_PLAIN_KINDS(QUARN_KIND_TRAITS_)
#undef QUARN_KIND_TRAITS_

template <Kind K>
struct KindTag {
  using type = typename KindTraits<K>::type;
  static constexpr Kind kind = K;
  static constexpr Shape shape = Shape::Plain;
  static constexpr uint32_t flags = K == Kind::SecretUrl ? kFieldHidden : 0u;
  static const RecordDesc* nested() { return nullptr; }
};

// The reader of a plain ExactNumber writes an exponent as a lower-case "e" and its sign
// ("1E5" is kept as "1e+5"); KeepExponent<ExactNumber> keeps the reply's text as written.
template <class K>
struct KeepExponent {
  static_assert(K::kind == Kind::ExactNumber && K::shape == Shape::Plain, "KeepExponent wraps ExactNumber");
  using type = typename K::type;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::Plain;
  static constexpr uint32_t flags = K::flags | kFieldKeepExponent;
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

// Rest<JsonObject>: the members of the record's JSON object that no other field takes (its
// JSON key is not used; declare it as ""). A record with such a field is read as one whole
// JSON object first (an array element is refused, a repeated key keeps its last value); the
// other fields are then taken out of it with the parsed-value reader, and what remains is
// this field.
template <class K>
struct Rest {
  static_assert(K::kind == Kind::JsonObject && K::shape == Shape::Plain, "Rest takes a plain JsonObject");
  using type = typename K::type;
  static constexpr Kind kind = K::kind;
  static constexpr Shape shape = Shape::Plain;
  static constexpr uint32_t flags = K::flags | kFieldRemainder;
  static const RecordDesc* nested() { return nullptr; }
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
#define QUARN_KIND_TAG_(Name, T, form, json_string, codes) using Name = rec::KindTag<rec::Kind::Name>;
QUARN_PLAIN_KINDS(QUARN_KIND_TAG_)
#undef QUARN_KIND_TAG_
using ::quarn::rec::List;
using ::quarn::rec::Nested;
using ::quarn::rec::Nullable;
using ::quarn::rec::Opt;
using ::quarn::rec::KeepExponent;
using ::quarn::rec::Rest;
}  // namespace quarn::records

namespace quarn::rec {

// ---- type-erased list of records ---------------------------------------------------------
// How the rows of a record type are stored when each row is an allocation of its own: `header`
// bytes (the owner's, left unwritten) followed by the record, from `alloc` (nullptr when out of
// memory) and given back to `release`. Both may run on any thread.
struct RowLayout {
  uint32_t header;
  void* (*alloc)(size_t bytes);
  void (*release)(void* block);
};
// Process-wide choice of a row layout per record type; nullptr (the default, and the answer
// for any type the function declines) keeps the rows contiguous in the list.
using RowLayoutFn = const RowLayout* (*)(const RecordDesc& desc);
void set_row_layout(RowLayoutFn fn);

// The decoded reply: `count` records of one RecordDesc, laid out contiguously, or each in a
// block of its own when the record type has a row layout (see set_row_layout); a block can be
// handed over with release_row, and the list then forgets it.
class RecordList {
 public:
  explicit RecordList(const RecordDesc* desc = nullptr);
  RecordList(RecordList&& o) noexcept;
  RecordList& operator=(RecordList&& o) noexcept;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList();

  const RecordDesc* desc() const { return desc_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void* at(size_t i) { return layout_ ? blocks_[i] + layout_->header : data_ + i * desc_->size; }
  const void* at(size_t i) const { return layout_ ? blocks_[i] + layout_->header : data_ + i * desc_->size; }
  // Appends a default-constructed record and returns it. The reader calls this once a row:
  // a contiguous list with room left takes the record inline.
  void* emplace_back() {
    if (layout_ == nullptr && count_ < capacity_) {
      void* slot = data_ + count_ * desc_->size;
      desc_->construct(slot);
      ++count_;
      return slot;
    }
    return emplace_back_slow();
  }
  void pop_back();
  void reserve(size_t n);
  void clear();

  // The row layout of the list's blocks, or nullptr when the records are contiguous.
  const RowLayout* layout() const { return layout_; }
  // Blocks only: hands over row i's block (its record included, header unwritten); the list no
  // longer owns or destroys it, and at(i) is no longer valid.
  void* release_row(size_t i) {
    unsigned char* b = blocks_[i];
    blocks_[i] = nullptr;
    return b;
  }

  template <class R>
  R& get(size_t i) { return *static_cast<R*>(at(i)); }
  template <class R>
  const R& get(size_t i) const { return *static_cast<const R*>(at(i)); }

 private:
  void* emplace_back_slow();
  void release_storage();

  const RecordDesc* desc_;
  const RowLayout* layout_ = nullptr;
  unsigned char* data_ = nullptr;  // contiguous records
  std::vector<unsigned char*> blocks_;  // one block per row (layout_ set)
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
