// Record descriptors (with the JSON reader's key lookup table), type-erased member access,
// record equality and the type-erased record list.
#include "record.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "json_value.h"
#include "pages.h"

namespace quarn::rec {

// Open-addressing table from JSON key to field index, sized to a power of two at least twice
// the field count.
struct RecordIndex {
  // One less than slots.size(), so `hash & mask` is a slot number. At least half of the slots stay
  // empty, which is what ends a probe for an unknown key.
  uint32_t mask = 0;
  std::vector<uint16_t> slots;  // field index + 1; 0 marks an empty slot
};

namespace {

// 32-bit FNV-1a. make_record_desc_ places the keys and find_field probes for them with this same
// function, so a change here affects both alike; nothing outside the process depends on the
// values.
inline uint32_t hash_key(std::string_view key) {
  uint32_t h = 2166136261u;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// Prints to stderr and aborts instead of returning an error, so no descriptor is ever handed out
// for a declaration that breaks a rule. `detail` may be null.
[[noreturn]] void bad_declaration(const char* record, const char* what, const char* detail) {
  std::fprintf(stderr, "quarn: invalid record declaration %s: %s %s\n", record, what, detail ? detail : "");
  std::abort();
}

// Carries a type as an empty value, so that a generic lambda can recover T from its argument
// without a T being constructed.
template <class T>
struct Tag {
  using type = T;
};

// Calls f(Tag<T>{}) with the plain storage type of a kind; a nested kind has none (its
// record's operations are used instead), and is never passed here.
template <class Fn>
decltype(auto) with_storage(Kind k, Fn&& f) {
  using Ret = decltype(f(Tag<std::string>{}));
  // Ret comes from the std::string call and the result for every other storage type is cast to it,
  // so a callable must give one common return type. The lambdas below spell theirs out for that
  // reason.
  switch (k) {
#define QUARN_STORAGE_CASE_(Name, T, form, json_string, codes) \
  case Kind::Name:                                            \
    return static_cast<Ret>(f(Tag<T>{}));
    // One case per plain kind and no default label, so the compiler can point out a kind that has
    // no case.
    QUARN_PLAIN_KINDS(QUARN_STORAGE_CASE_)
#undef QUARN_STORAGE_CASE_
    case Kind::Nested:
      break;
  }
  std::abort();
}

// Element type used for list access: lists of booleans are refused by List<>, so bool maps to
// a byte here only to keep std::vector<bool> from being instantiated.
template <class T>
using ListElem = std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>;

}  // namespace

// ---- descriptors ---------------------------------------------------------------------------

const RecordDesc* make_record_desc_(const char* name, const FieldDesc* fields, uint32_t count, uint32_t size,
                                    uint32_t align, const RecordOps* ops) {
  // Slots hold field index + 1 in 16 bits: the last of 65535 fields has index 65534 and is stored
  // as 65535, the largest value that fits.
  if (count > 0xFFFF) bad_declaration(name, "too many fields", nullptr);
  // Never freed: desc() keeps the pointer in a function-local static, and field tables and record
  // lists refer to it by raw pointer.
  auto* d = new RecordDesc{};
  d->name = name;
  d->fields = fields;
  d->field_count = count;
  d->size = size;
  d->align = align;
  d->construct = ops->construct;
  d->destroy = ops->destroy;
  d->move_construct = ops->move_construct;
  d->copy_construct = ops->copy_construct;
  d->ops = ops;
  std::string expecting = std::string("struct ") + name;
  std::string with_len = expecting + " with " + std::to_string(count) + (count == 1 ? " element" : " elements");
  d->expecting = strdup(expecting.c_str());
  d->expecting_len = strdup(with_len.c_str());

  auto* lens = new uint16_t[count ? count : 1];
  // Zeroed, so a key of 8 bytes or more keeps the word {0, 0}. A masked compare would accept that
  // for any input, so such fields have to be told apart by key_lens.
  auto* words = new KeyWord[count ? count : 1]{};
  auto* index = new RecordIndex{};
  // Doubles until the table has two slots per field: 2 fields stay at 4 slots, 4 fields get 8, and
  // 5 fields need 10 and get 16.
  uint32_t slots = 4;
  while (slots < count * 2) slots <<= 1;
  index->mask = slots - 1;
  index->slots.assign(slots, 0);
  uint32_t traits = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const FieldDesc& f = fields[i];
    if (f.flags & kFieldRemainder) {
      // Not looked up by key: it takes what the other fields leave.
      if (traits & kRecordHasRemainder) bad_declaration(name, "more than one remainder field:", f.py_name);
      traits |= kRecordHasRemainder;
      lens[i] = 0;
      // Matches nothing: any word masked with 0 gives 0, which never equals 1. The `continue` also
      // keeps the field out of the slots, so find_field cannot return it.
      words[i] = KeyWord{1, 0};
      continue;
    }
    size_t len = std::strlen(f.json_key);
    if (len > 0xFFFF) bad_declaration(name, "JSON key too long:", f.json_key);
    // A key that needs escaping in JSON text never equals the raw bytes of a member key.
    if (std::strpbrk(f.json_key, "\"\\") != nullptr) traits |= kRecordHasEscapedKey;
    lens[i] = static_cast<uint16_t>(len);
    // Key and closing quote must fit in 8 bytes. For "price" the word holds p r i c e and the
    // quote, with six mask bytes of 0xFF and two of 0. The quote is what keeps "price" from
    // matching the start of "prices".
    if (len < 8) {
      unsigned char bytes[8] = {}, mask[8] = {};
      std::memcpy(bytes, f.json_key, len);
      bytes[len] = '"';
      std::memset(mask, 0xFF, len + 1);
      std::memcpy(&words[i].bytes, bytes, 8);
      std::memcpy(&words[i].mask, mask, 8);
    }
    uint32_t h = hash_key(f.json_key) & index->mask;
    // Linear probing. Equal keys start at the same slot and nothing is ever removed, so a repeated
    // key is met before the first empty slot, and the insertion doubles as the duplicate check.
    while (index->slots[h] != 0) {
      if (std::strcmp(fields[index->slots[h] - 1].json_key, f.json_key) == 0)
        bad_declaration(name, "repeated JSON key", f.json_key);
      h = (h + 1) & index->mask;
    }
    index->slots[h] = static_cast<uint16_t>(i + 1);
    // Has to come before the read of f.nested->traits below. The nested descriptor is already
    // complete, because building the field table calls the nested record's desc().
    if (f.kind == Kind::Nested && f.nested == nullptr) bad_declaration(name, "nested field without record:", f.py_name);
    if (f.kind == Kind::ExactNumber) traits |= kRecordHasExactNumber;
    // Only the exact-number bit is passed up from a nested record; its hidden, escaped-key and
    // remainder bits describe its own fields alone.
    if (f.kind == Kind::Nested) traits |= f.nested->traits & kRecordHasExactNumber;
    if (f.flags & kFieldHidden) traits |= kRecordHasHidden;
  }
  d->key_lens = lens;
  d->key_words = words;
  d->index = index;
  d->traits = traits;
  return d;
}

// Returns the field index for an unescaped key, or -1 at the first empty slot. Probing follows the
// same path as the insertion in make_record_desc_, so the two loops must change together.
int find_field(const RecordDesc& desc, std::string_view key) {
  const RecordIndex& ix = *desc.index;
  uint32_t h = hash_key(key) & ix.mask;
  for (;;) {
    uint16_t slot = ix.slots[h];
    if (slot == 0) return -1;
    uint32_t i = slot - 1u;
    // The length is compared first, so memcmp never reads past json_key and a key that merely
    // begins with a field's key is not taken for it.
    if (desc.key_lens[i] == key.size() && std::memcmp(desc.fields[i].json_key, key.data(), key.size()) == 0)
      return static_cast<int>(i);
    h = (h + 1) & ix.mask;
  }
}

// ---- member access ---------------------------------------------------------------------------

void* opt_emplace(const FieldDesc& f, void* member) {
  // Nested goes first here and in the functions below, because with_storage aborts on it; the
  // record's own operations know the real type.
  if (f.kind == Kind::Nested) return f.nested->ops->opt_emplace(member);
  // Only RawJson has a bare JsonPtr as its optional storage. An optional JsonObject is a
  // std::optional<JsonPtr> and takes the general path.
  if (f.kind == Kind::RawJson) return member;
  return with_storage(f.kind, [&](auto tag) -> void* {
    using T = typename decltype(tag)::type;
    return &static_cast<std::optional<T>*>(member)->emplace();
  });
}

// The result is the address of the storage, not of what it refers to: for RawJson it points to the
// JsonPtr. An optional EmptyDate is an optional within an optional, so a non-null result may still
// hold no date.
const void* opt_get(const FieldDesc& f, const void* member) {
  if (f.kind == Kind::Nested) return f.nested->ops->opt_get(member);
  if (f.kind == Kind::RawJson) return *static_cast<const JsonPtr*>(member) ? member : nullptr;
  return with_storage(f.kind, [&](auto tag) -> const void* {
    using T = typename decltype(tag)::type;
    auto* o = static_cast<const std::optional<T>*>(member);
    return o->has_value() ? &**o : nullptr;
  });
}

void opt_reset(const FieldDesc& f, void* member) {
  if (f.kind == Kind::Nested) return f.nested->ops->opt_reset(member);
  if (f.kind == Kind::RawJson) {
    static_cast<JsonPtr*>(member)->reset();
    return;
  }
  with_storage(f.kind, [&](auto tag) {
    using T = typename decltype(tag)::type;
    static_cast<std::optional<T>*>(member)->reset();
  });
}

// Lists need no RawJson case, unlike the optional functions: their elements are JsonPtr values in
// an ordinary vector.
size_t list_size(const FieldDesc& f, const void* member) {
  if (f.kind == Kind::Nested) return f.nested->ops->vec_size(member);
  return with_storage(f.kind, [&](auto tag) -> size_t {
    using T = ListElem<typename decltype(tag)::type>;
    return static_cast<const std::vector<T>*>(member)->size();
  });
}

// `i` must be below list_size; nothing checks it. Nested records are reached by stride: with a
// record size of 24, element 2 starts at byte 48.
const void* list_at(const FieldDesc& f, const void* member, size_t i) {
  if (f.kind == Kind::Nested)
    return static_cast<const char*>(f.nested->ops->vec_data(member)) + i * f.nested->size;
  return with_storage(f.kind, [&](auto tag) -> const void* {
    using T = ListElem<typename decltype(tag)::type>;
    return &(*static_cast<const std::vector<T>*>(member))[i];
  });
}

// May reallocate the vector, so pointers from earlier list_at or list_emplace_back calls on this
// member must not be used afterwards.
void* list_emplace_back(const FieldDesc& f, void* member) {
  if (f.kind == Kind::Nested) return f.nested->ops->vec_emplace_back(member);
  return with_storage(f.kind, [&](auto tag) -> void* {
    using T = ListElem<typename decltype(tag)::type>;
    return &static_cast<std::vector<T>*>(member)->emplace_back();
  });
}

void list_reserve(const FieldDesc& f, void* member, size_t n) {
  if (f.kind == Kind::Nested) return f.nested->ops->vec_reserve(member, n);
  with_storage(f.kind, [&](auto tag) {
    using T = ListElem<typename decltype(tag)::type>;
    static_cast<std::vector<T>*>(member)->reserve(n);
  });
}

// ---- equality --------------------------------------------------------------------------------

bool plain_equal(const FieldDesc& f, const void* a, const void* b) {
  switch (f.kind) {
    case Kind::F64:
      // IEEE comparison: 0.0 equals -0.0, and a NaN equals nothing, so a record holding a NaN is
      // not even equal to itself.
      return *static_cast<const double*>(a) == *static_cast<const double*>(b);
    case Kind::DateTime: {
      // The Python form has no leap second; compare what it shows.
      auto& x = *static_cast<const ApiDateTime*>(a);
      auto& y = *static_cast<const ApiDateTime*>(b);
      return x.date == y.date && x.hour == y.hour && x.minute == y.minute && x.second == y.second &&
             x.microsecond == y.microsecond;
    }
    case Kind::RawJson:
    case Kind::JsonObject: {
      auto& x = *static_cast<const JsonPtr*>(a);
      auto& y = *static_cast<const JsonPtr*>(b);
      // Absent equals only absent. A present JSON null is a non-null pointer to a null value and
      // so differs from a null pointer.
      if (!x || !y) return !x && !y;
      // Two records sharing one value compare equal by pointer, without walking the JSON tree.
      return x == y || *x == *y;
    }
    case Kind::Nested:
      return records_equal(*f.nested, a, b);
    case Kind::Text:
    case Kind::ValidatedText:
    case Kind::Ticker:
    case Kind::I64:
    case Kind::U64:
    case Kind::U32:
    case Kind::U8:
    case Kind::Bool:
    case Kind::Date:
    case Kind::UsDate:
    case Kind::NumericString:
    case Kind::PercentString:
    case Kind::FiscalYear:
    case Kind::IsoTimestamp:
    case Kind::TitleCaseBool:
    case Kind::YnFlag:
    case Kind::FiscalPeriod:
    case Kind::CalendarQuarter:
    case Kind::ExactNumber:
    case Kind::SecretUrl:
    case Kind::EmptyDate:
    case Kind::EmptyOrNullDate:
      // Compares with the storage type's own operator. For ExactNumber that is std::string, so "1"
      // and "1.0" are different.
      return with_storage(f.kind, [&](auto tag) -> bool {
        using T = typename decltype(tag)::type;
        return *static_cast<const T*>(a) == *static_cast<const T*>(b);
      });
  }
  return false;
}

bool member_equal(const FieldDesc& f, const void* a, const void* b) {
  switch (f.shape) {
    case Shape::Plain:
      return plain_equal(f, a, b);
    case Shape::Optional: {
      // plain_equal already treats a null pointer as absent, so the bare JsonPtr member needs no
      // unwrapping.
      if (f.kind == Kind::RawJson) return plain_equal(f, a, b);
      const void* x = opt_get(f, a);
      const void* y = opt_get(f, b);
      if (!x || !y) return !x && !y;
      return plain_equal(f, x, y);
    }
    case Shape::List: {
      size_t n = list_size(f, a);
      // Equal lengths are required before the loop, which indexes both lists with the same `i`.
      // Element order counts.
      if (n != list_size(f, b)) return false;
      for (size_t i = 0; i < n; ++i) {
        if (!plain_equal(f, list_at(f, a, i), list_at(f, b, i))) return false;
      }
      return true;
    }
  }
  return false;
}

// Both pointers must be records of `desc`. Flags are not consulted, so hidden and remainder fields
// count too; the first differing field ends the comparison.
bool records_equal(const RecordDesc& desc, const void* a, const void* b) {
  auto* pa = static_cast<const char*>(a);
  auto* pb = static_cast<const char*>(b);
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    if (!member_equal(f, pa + f.offset, pb + f.offset)) return false;
  }
  return true;
}

// ---- record list -----------------------------------------------------------------------------

namespace {
std::atomic<RowLayoutFn> g_row_layout{nullptr};

// Contiguous records of a large reply are a mapping of their own (pages.h), not the calling
// thread's heap; once the list goes, it is kept for the next large reply's records (whose pages
// are then already faulted in) until the workspace's idle release gives it back to the system.
constinit pages::KeptMappings kept_records;

// Room for `n` records of `size` bytes; `n` grows to all that a kept mapping holds.
unsigned char* storage_alloc(size_t& n, size_t size, size_t align) {
  // Checked by division, since n * size itself could wrap around and yield a block that is too
  // small.
  if (n > SIZE_MAX / size) throw std::bad_alloc();
  const size_t bytes = n * size;
  if (bytes < pages::kMappedMin) return static_cast<unsigned char*>(::operator new(bytes, std::align_val_t(align)));
  pages::Mapping m = pages::take(kept_records, bytes);
  // storage_free finds the length again from the capacity: whole records up to the mapping's
  // end round up to it unless a record is larger than a page, and then the mapping is resized.
  const size_t all = m.length / size;
  // With 4096-byte pages and a mapping of 1048576 bytes, records of 1000 bytes give all = 1048,
  // and 1048000 rounds up to the full length, so n becomes 1048. Records of 10000 bytes give 104,
  // and 1040000 rounds up only to 1040384, so n stays and the mapping is resized if needed.
  if (pages::round_up(all * size) == m.length) {
    n = all;
  } else if (pages::round_up(bytes) != m.length) {
    pages::resize_or_unmap(m, bytes);
  }
  return static_cast<unsigned char*>(m.data);
}

// `n` must be the capacity storage_alloc left in its argument, not the record count: the byte
// total decides between mapping and heap and gives the mapping's length. The records must already
// be destroyed.
void storage_free(unsigned char* data, size_t n, size_t size, size_t align) noexcept {
  const size_t bytes = n * size;
  if (bytes >= pages::kMappedMin)
    pages::give(kept_records, {data, pages::round_up(bytes)});
  else
    ::operator delete(data, std::align_val_t(align));
}
}  // namespace

// Affects only lists constructed afterwards, as each list asks for its layout once, in its
// constructor. The release store pairs with the acquire load there, so data written before this
// call is visible to `fn`.
void set_row_layout(RowLayoutFn fn) { g_row_layout.store(fn, std::memory_order_release); }

// A list without a descriptor can be empty or be assigned to, but must not be appended to: the
// record size and constructor come from `desc`.
RecordList::RecordList(const RecordDesc* desc) : desc_(desc) {
  if (desc != nullptr) {
    if (RowLayoutFn fn = g_row_layout.load(std::memory_order_acquire)) layout_ = fn(*desc);
  }
}

// The source keeps its descriptor and layout, so it remains usable as an empty list. Its count and
// storage are cleared so that its destructor frees nothing that moved.
RecordList::RecordList(RecordList&& o) noexcept
    : desc_(o.desc_), layout_(o.layout_), data_(o.data_), blocks_(std::move(o.blocks_)), count_(o.count_),
      capacity_(o.capacity_) {
  o.data_ = nullptr;
  o.blocks_.clear();
  o.count_ = 0;
  o.capacity_ = 0;
}

RecordList& RecordList::operator=(RecordList&& o) noexcept {
  if (this != &o) {
    // Runs before any member is overwritten, because destroying the old records needs the old
    // descriptor and layout.
    release_storage();
    desc_ = o.desc_;
    layout_ = o.layout_;
    data_ = o.data_;
    blocks_ = std::move(o.blocks_);
    count_ = o.count_;
    capacity_ = o.capacity_;
    o.data_ = nullptr;
    o.blocks_.clear();
    o.count_ = 0;
    o.capacity_ = 0;
  }
  return *this;
}

RecordList::~RecordList() { release_storage(); }

// Destroys the records from last to first but keeps the contiguous storage and its capacity for
// reuse; release_storage gives that back.
void RecordList::clear() {
  if (layout_) {
    for (size_t i = count_; i > 0; --i) {
      unsigned char* b = blocks_[i - 1];
      if (b == nullptr) continue;  // handed over
      desc_->destroy(b + layout_->header);
      layout_->release(b);
    }
    blocks_.clear();
  } else {
    for (size_t i = count_; i > 0; --i) desc_->destroy(at(i - 1));
  }
  count_ = 0;
}

void RecordList::release_storage() {
  // The records must go before the memory they live in. A list of blocks has no data_ and is
  // finished after this call.
  clear();
  if (data_ == nullptr) return;
  storage_free(data_, capacity_, desc_->size, desc_->align);
  data_ = nullptr;
  capacity_ = 0;
}

void RecordList::reserve(size_t n) {
  if (layout_) {
    // Makes room for the row pointers only; each row's block is still allocated when the row is
    // appended.
    blocks_.reserve(n);
    return;
  }
  if (n <= capacity_) return;
  // `n` is passed by reference and may come back larger than asked; that value becomes capacity_,
  // which storage_free relies on.
  unsigned char* grown = storage_alloc(n, desc_->size, desc_->align);
  // at(i) still refers to the old storage here, so data_ is switched only after the loop. Pointers
  // to contiguous records become invalid, while rows in blocks never move.
  for (size_t i = 0; i < count_; ++i) {
    desc_->move_construct(grown + i * desc_->size, at(i));
    desc_->destroy(at(i));
  }
  if (data_ != nullptr) storage_free(data_, capacity_, desc_->size, desc_->align);
  data_ = grown;
  capacity_ = n;
}

void* RecordList::emplace_back_slow() {
  if (layout_) {
    // Grown before the block is allocated, so a failure here cannot leak a block. Capacity goes 0,
    // 4, 8, 16.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() < 4 ? 4 : blocks_.size() * 2);
    auto* b = static_cast<unsigned char*>(layout_->alloc(layout_->header + desc_->size));
    if (b == nullptr) throw std::bad_alloc();
    void* slot = b + layout_->header;
    try {
      desc_->construct(slot);
    } catch (...) {
      layout_->release(b);
      throw;
    }
    blocks_.push_back(b);  // capacity reserved above: no throw
    ++count_;
    return slot;
  }
  if (count_ == capacity_) reserve(capacity_ < 4 ? 4 : capacity_ * 2);
  // Computed after reserve, which may have moved data_. count_ rises only once construct has
  // returned, so a throwing constructor leaves no half-built record in the list.
  void* slot = data_ + count_ * desc_->size;
  desc_->construct(slot);
  ++count_;
  return slot;
}

void RecordList::pop_back() {
  if (count_ == 0) return;
  --count_;
  if (layout_) {
    unsigned char* b = blocks_.back();
    blocks_.pop_back();
    // A row handed over by release_row still counts in size() until it is popped, but there is
    // nothing left to destroy.
    if (b == nullptr) return;
    desc_->destroy(b + layout_->header);
    layout_->release(b);
    return;
  }
  // count_ is already lowered, so it is the index of the former last record.
  desc_->destroy(at(count_));
}

}  // namespace quarn::rec
