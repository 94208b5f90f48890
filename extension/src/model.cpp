// The generic model class. An instance is laid out as the object header, a pointer to the
// class's TypeInfo, then the record itself (aligned to 16 bytes); everything the class does
// walks the record's field table.
#include "model.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "barrier.h"
#include "binding.h"
#include "doc_texts.h"
#include "field_codecs.h"
#include "json_value.h"
#include "pyconv.h"
#include "registry.h"

namespace quarn::py {

using rec::FieldDesc;
using rec::Kind;
using rec::RecordDesc;
using rec::Shape;

namespace {

struct TypeInfo {
  const RecordDesc* desc = nullptr;
  PyTypeObject* type = nullptr;  // one reference kept for the life of the process
  freefunc free_fn = nullptr;    // the class's tp_free, looked up once
  std::string qualname;          // "QuoteShort.__new__"
  std::vector<Param> params;     // every field, keyword-only and required
  Signature sig{};
  std::vector<const char*> names;  // every field's Python name, for the repr
  // What the class points into, kept as long as the class may exist.
  std::string spec_name;
  std::vector<PyGetSetDef> getset;
  std::vector<PyMethodDef> methods;
};

constexpr size_t kInfoOffset = sizeof(PyObject);
constexpr size_t kRecordOffset = (sizeof(PyObject) + sizeof(void*) + 15) & ~size_t(15);

struct Registry {
  std::unordered_map<const RecordDesc*, TypeInfo*> by_desc;
  std::unordered_map<const PyTypeObject*, TypeInfo*> by_type;
  std::unordered_map<const RecordDesc*, const ModelExtras*> extras;
};

Registry& registry() {
  static Registry* r = new Registry;  // lives for the process, like the classes
  return *r;
}

PyObject* default_secret_repr(std::string_view) { return PyUnicode_FromString("[REDACTED URL]"); }
SecretReprFn g_secret_repr = &default_secret_repr;

inline TypeInfo*& info_slot(PyObject* o) {
  return *reinterpret_cast<TypeInfo**>(reinterpret_cast<char*>(o) + kInfoOffset);
}
inline char* record_of(PyObject* o) { return reinterpret_cast<char*>(o) + kRecordOffset; }
inline bool visible(const FieldDesc& f) { return (f.flags & rec::kFieldHidden) == 0; }

// ---- row blocks ----------------------------------------------------------------------------
// An instance too large for the interpreter's small-object allocator comes from malloc in any
// case. Such a model class allocates its instances itself, with malloc, so the reader can lay
// out each row, without the interpreter lock, in a block that becomes its object as it is:
// the header is written when the object is made, the record is already in place.
constexpr size_t kSmallObjectLimit = 512;  // the interpreter's small-object threshold

bool has_row_blocks(const RecordDesc& desc) {
  return kRecordOffset + desc.size > kSmallObjectLimit && desc.align <= alignof(std::max_align_t);
}

void* row_alloc(size_t bytes) { return std::malloc(bytes); }
void row_free(void* block) { std::free(block); }

constexpr rec::RowLayout kRowLayout{static_cast<uint32_t>(kRecordOffset), &row_alloc, &row_free};

const rec::RowLayout* row_layout_of(const RecordDesc& desc) { return has_row_blocks(desc) ? &kRowLayout : nullptr; }

// tp_alloc and tp_free of a class with row blocks: zeroed like the generic allocator's.
PyObject* block_alloc(PyTypeObject* type, Py_ssize_t) {
  auto it = registry().by_type.find(type);
  if (it == registry().by_type.end()) {
    PyErr_SetString(PyExc_SystemError, "model class without its record");
    return nullptr;
  }
  void* block = std::calloc(1, kRecordOffset + it->second->desc->size);
  if (block == nullptr) return PyErr_NoMemory();
  return PyObject_Init(static_cast<PyObject*>(block), type);
}

void block_free(void* block) { std::free(block); }

// A new, empty instance (record not yet constructed).
PyObject* alloc_instance(PyTypeObject* type) {
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  return alloc(type, 0);
}

// ---- record -> Python ----------------------------------------------------------------------------

constexpr const char* kIntegerOutOfRange = "out of range integral type conversion attempted";
constexpr const char* kLeapSecondWarning = "ignored leap-second, `datetime` does not support leap-seconds";

// Every conversion of a held leap second warns; a warning turned into an error cannot stop
// the read, so it is reported as unraisable instead.
void warn_leap_second() {
  if (PyErr_WarnEx(PyExc_UserWarning, kLeapSecondWarning, 1) < 0) PyErr_WriteUnraisable(nullptr);
}

enum class Mode { Attr, Dict, Pickle };

PyObject* member_py(const FieldDesc& f, const void* member, Mode mode);

PyObject* record_dict(const RecordDesc& desc, const void* rec) {
  Ref dict(PyDict_New());
  if (!dict) return nullptr;
  auto* base = static_cast<const char*>(rec);
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    if (!visible(f)) continue;
    Ref v(member_py(f, base + f.offset, Mode::Dict));
    if (!v || PyDict_SetItemString(dict.get(), f.py_name, v.get()) < 0) return nullptr;
  }
  return dict.release();
}

PyObject* plain_py(const FieldDesc& f, const void* p, Mode mode) {
  switch (f.kind) {
    QUARN_TEXT_KIND_CASES
      return str_from(*static_cast<const CompactText*>(p));
    case Kind::F64:
      return PyFloat_FromDouble(*static_cast<const double*>(p));
    case Kind::I64:
      return PyLong_FromLongLong(*static_cast<const int64_t*>(p));
    case Kind::U64:
      return PyLong_FromUnsignedLongLong(*static_cast<const uint64_t*>(p));
    case Kind::U32:
      return PyLong_FromUnsignedLong(*static_cast<const uint32_t*>(p));
    case Kind::U8:
    case Kind::CalendarQuarter:
      return PyLong_FromUnsignedLong(*static_cast<const uint8_t*>(p));
    case Kind::Bool:
      return PyBool_FromLong(*static_cast<const bool*>(p));
    case Kind::Date:
    case Kind::UsDate:
      return date_to_py(*static_cast<const Date*>(p));
    case Kind::DateTime: {
      const auto& dt = *static_cast<const ApiDateTime*>(p);
      if (dt.leap_second) warn_leap_second();
      return datetime_to_py(dt);
    }
    case Kind::TitleCaseBool:
    case Kind::YnFlag:
    case Kind::FiscalPeriod:
      return str_from(*static_cast<const CompactText*>(p));
    case Kind::ExactNumber:
      return number_to_py(*static_cast<const std::string*>(p));
    case Kind::RawJson:
    case Kind::JsonObject: {
      const auto& v = *static_cast<const rec::JsonPtr*>(p);
      if (!v) Py_RETURN_NONE;
      return mode == Mode::Pickle ? json_to_text(*v, f.py_name) : dynamic_json_to_py(*v);
    }
    case Kind::EmptyDate:
    case Kind::EmptyOrNullDate: {
      const auto& d = *static_cast<const std::optional<Date>*>(p);
      if (!d) Py_RETURN_NONE;
      return date_to_py(*d);
    }
    case Kind::Nested:
      if (mode == Mode::Dict) return record_dict(*f.nested, p);
      return model_from_record(*f.nested, const_cast<void*>(p), false);
  }
  PyErr_Format(PyExc_SystemError, "field %s has an unknown kind", f.py_name);
  return nullptr;
}

PyObject* member_py(const FieldDesc& f, const void* member, Mode mode) {
  switch (f.shape) {
    case Shape::Plain:
      return plain_py(f, member, mode);
    case Shape::Optional: {
      const void* p = rec::opt_get(f, member);
      if (p == nullptr) Py_RETURN_NONE;
      return plain_py(f, p, mode);
    }
    case Shape::List: {
      const size_t n = rec::list_size(f, member);
      Ref list(PyList_New(static_cast<Py_ssize_t>(n)));
      if (!list) return nullptr;
      for (size_t i = 0; i < n; ++i) {
        PyObject* item = plain_py(f, rec::list_at(f, member, i), mode);
        if (item == nullptr) return nullptr;
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
      }
      return list.release();
    }
  }
  Py_RETURN_NONE;
}

// ---- Python -> record ----------------------------------------------------------------------------

// A raw-JSON text whose parsing waits until every argument has been converted.
struct PendingJson {
  const FieldDesc* field;
  PyObject* text;     // a reference held until the parse
  rec::JsonPtr* out;  // into the record under construction (storage reserved beforehand)
};

// The texts waiting for their parse; their references go with it, whichever way it ends.
struct PendingTexts {
  std::vector<PendingJson> items;
  PendingTexts() = default;
  PendingTexts(const PendingTexts&) = delete;
  PendingTexts& operator=(const PendingTexts&) = delete;
  ~PendingTexts() {
    for (const PendingJson& p : items) Py_DECREF(p.text);
  }
};

int fail_with_note(const FieldDesc& f) {
  add_note(f.py_name);
  return -1;
}

int text_arg(PyObject* o, const FieldDesc& f, CompactText* out) {
  std::string_view s;
  if (arg_str(o, f.py_name, &s) < 0) return -1;
  out->assign(s);
  return 0;
}

int date_arg(PyObject* o, const FieldDesc& f, Date* out) {
  int is = is_date(o);
  if (is < 0) return fail_with_note(f);
  if (is == 0) {
    raise_not_instance(o, "date");
    return fail_with_note(f);
  }
  return date_fields(o, out) < 0 ? fail_with_note(f) : 0;
}

int plain_from_py(const FieldDesc& f, PyObject* o, void* p, PendingTexts& pending) {
  switch (f.kind) {
    QUARN_TEXT_KIND_CASES
      return text_arg(o, f, static_cast<CompactText*>(p));
    case Kind::F64:
      return arg_f64(o, f.py_name, static_cast<double*>(p));
    case Kind::I64:
      return arg_i64(o, f.py_name, static_cast<int64_t*>(p));
    case Kind::U64:
      return arg_u64(o, f.py_name, static_cast<uint64_t*>(p));
    case Kind::U32:
    case Kind::U8:
    case Kind::CalendarQuarter: {
      // The calendar quarter takes any 8-bit value here; only the readers hold it to 1..4.
      int64_t v;
      const int64_t max = f.kind == Kind::U32 ? 0xFFFFFFFFll : 0xFFll;
      if (arg_i64(o, f.py_name, &v) < 0) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return -1;
        PyErr_Clear();
        v = -1;
      }
      if (v < 0 || v > max) {
        PyErr_SetString(PyExc_OverflowError, kIntegerOutOfRange);
        return fail_with_note(f);
      }
      if (f.kind == Kind::U32) *static_cast<uint32_t*>(p) = static_cast<uint32_t>(v);
      else *static_cast<uint8_t*>(p) = static_cast<uint8_t>(v);
      return 0;
    }
    case Kind::Bool:
      return arg_bool(o, f.py_name, static_cast<bool*>(p));
    case Kind::Date:
    case Kind::UsDate:
      return date_arg(o, f, static_cast<Date*>(p));
    case Kind::DateTime: {
      int is = is_datetime(o);
      if (is < 0) return fail_with_note(f);
      if (is == 0) {
        raise_not_instance(o, "datetime");
        return fail_with_note(f);
      }
      return datetime_fields(o, static_cast<ApiDateTime*>(p)) < 0 ? fail_with_note(f) : 0;
    }
    case Kind::TitleCaseBool:
    case Kind::YnFlag:
    case Kind::FiscalPeriod:
      // Any text: only the readers hold the service to the codes.
      return text_arg(o, f, static_cast<CompactText*>(p));
    case Kind::ExactNumber:
      // Raised as it is: the number's own error does not name the parameter.
      return py_to_number(o, static_cast<std::string*>(p));
    case Kind::RawJson:
    case Kind::JsonObject:
      if (o == Py_None && f.kind == Kind::RawJson) {  // only reached for a plain field: a present JSON null
        *static_cast<rec::JsonPtr*>(p) = std::make_shared<const json::Value>();
        return 0;
      }
      if (!PyUnicode_Check(o)) {
        raise_not_instance(o, "str");
        return fail_with_note(f);
      }
      // Held until parsed: converting the later arguments may run Python code.
      pending.items.push_back(PendingJson{&f, o, static_cast<rec::JsonPtr*>(p)});
      Py_INCREF(o);
      return 0;
    case Kind::EmptyDate:
    case Kind::EmptyOrNullDate: {
      auto* d = static_cast<std::optional<Date>*>(p);
      if (o == Py_None) {
        d->reset();
        return 0;
      }
      Date v;
      if (date_arg(o, f, &v) < 0) return -1;
      *d = v;
      return 0;
    }
    case Kind::Nested: {
      void* src = model_record(o, *f.nested);
      if (src == nullptr) {
        if (PyErr_Occurred()) return fail_with_note(f);
        raise_not_instance(o, f.nested->name);
        return fail_with_note(f);
      }
      f.nested->destroy(p);
      try {
        f.nested->copy_construct(p, src);
      } catch (...) {
        f.nested->construct(p);  // the record under construction stays whole for its destructor
        throw;
      }
      return 0;
    }
  }
  return 0;
}

int member_from_py(const FieldDesc& f, PyObject* o, void* member, PendingTexts& pending) {
  switch (f.shape) {
    case Shape::Plain:
      return plain_from_py(f, o, member, pending);
    case Shape::Optional:
      if (o == Py_None) {
        rec::opt_reset(f, member);
        return 0;
      }
      return plain_from_py(f, o, rec::opt_emplace(f, member), pending);
    case Shape::List: {
      int seq = PyUnicode_Check(o) ? 0 : PySequence_Check(o);
      if (seq == 0) {
        raise_not_instance(o, "Sequence");
        return fail_with_note(f);
      }
      Py_ssize_t n = PySequence_Size(o);
      if (n < 0) return fail_with_note(f);
      rec::list_reserve(f, member, static_cast<size_t>(n));
      for (Py_ssize_t i = 0; i < n; ++i) {
        Ref item(PySequence_GetItem(o, i));
        if (!item) return fail_with_note(f);
        if (plain_from_py(f, item.get(), rec::list_emplace_back(f, member), pending) < 0) return -1;
      }
      return 0;
    }
  }
  return 0;
}

// ---- slots and methods -----------------------------------------------------------------------------

TypeInfo* info_for_type(PyTypeObject* type) {
  auto& reg = registry();
  auto it = reg.by_type.find(type);
  return it == reg.by_type.end() ? nullptr : it->second;
}

PyObject* model_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  TypeInfo* info = info_for_type(type);
  if (info == nullptr) {
    PyErr_SetString(PyExc_TypeError, "cannot create instances of this type");
    return nullptr;
  }
  const RecordDesc& desc = *info->desc;
  PyObject* inline_bound[64];
  std::vector<PyObject*> heap_bound;
  PyObject** bound = inline_bound;
  if (desc.field_count > 64) {
    heap_bound.resize(desc.field_count);
    bound = heap_bound.data();
  }
  if (bind_tuple(info->sig, args, kwargs, bound) < 0) return nullptr;
  Ref self(alloc_instance(type));
  if (!self) return nullptr;
  char* rec = record_of(self.get());
  desc.construct(rec);
  info_slot(self.get()) = info;

  // Ordinary arguments first, then the exact numbers, then the raw JSON texts are parsed: a
  // wrongly typed ordinary argument is reported first whatever its position.
  PendingTexts pending;
  int rc = 0;
  for (int pass = 0; pass < 2 && rc == 0; ++pass) {
    for (uint32_t i = 0; i < desc.field_count && rc == 0; ++i) {
      const FieldDesc& f = desc.fields[i];
      if ((f.kind == Kind::ExactNumber) != (pass == 1)) continue;
      rc = member_from_py(f, bound[i], rec + f.offset, pending);
    }
  }
  for (size_t k = 0; k < pending.items.size() && rc == 0; ++k) {
    const PendingJson& p = pending.items[k];
    std::string_view text;
    auto value = std::make_shared<json::Value>();
    if (str_view(p.text, &text) < 0 ||
        parse_json_field(text, p.field->py_name, value.get(), p.field->kind == Kind::JsonObject) < 0) {
      rc = -1;
      break;
    }
    *p.out = std::move(value);
  }
  if (rc < 0) return nullptr;
  return self.release();
}

void model_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  TypeInfo* info = info_slot(self);
  freefunc free_fn;
  if (info != nullptr) {
    info->desc->destroy(record_of(self));
    free_fn = info->free_fn;
  } else {
    free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  }
  free_fn(self);
  Py_DECREF(type);
}

PyObject* model_get(PyObject* self, void* closure) {
  const auto* f = static_cast<const FieldDesc*>(closure);
  return member_py(*f, record_of(self) + f->offset, Mode::Attr);
}

PyObject* model_repr(PyObject* self) {
  TypeInfo* info = info_slot(self);
  const RecordDesc& desc = *info->desc;
  const char* rec = record_of(self);
  struct Reprs {
    std::vector<PyObject*> items;  // new references
    ~Reprs() {
      for (PyObject* r : items) Py_DECREF(r);
    }
  } reprs;
  reprs.items.reserve(desc.field_count);
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    PyObject* r = nullptr;
    if (f.kind == Kind::SecretUrl && !visible(f) && f.shape == Shape::Plain) {
      r = g_secret_repr(*reinterpret_cast<const CompactText*>(rec + f.offset));
    } else {
      Ref v(member_py(f, rec + f.offset, Mode::Attr));
      if (v) r = PyObject_Repr(v.get());
    }
    if (r == nullptr) return nullptr;
    reprs.items.push_back(r);  // room reserved above
  }
  return render_repr_rendered(desc.name, info->names.data(), reprs.items.data(), reprs.items.size());
}

PyObject* model_richcompare(PyObject* a, PyObject* b, int op) {
  if ((op != Py_EQ && op != Py_NE) || Py_TYPE(a) != Py_TYPE(b)) Py_RETURN_NOTIMPLEMENTED;
  TypeInfo* info = info_slot(a);
  bool equal = rec::records_equal(*info->desc, record_of(a), record_of(b));
  return PyBool_FromLong(op == Py_EQ ? equal : !equal);
}

PyObject* model_to_dict(PyObject* self, PyObject*) { return record_dict(*info_slot(self)->desc, record_of(self)); }

PyObject* model_getnewargs_ex(PyObject* self, PyObject*) {
  const RecordDesc& desc = *info_slot(self)->desc;
  const char* rec = record_of(self);
  Ref kwargs(PyDict_New());
  if (!kwargs) return nullptr;
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    Ref v(member_py(f, rec + f.offset, Mode::Pickle));
    if (!v || PyDict_SetItemString(kwargs.get(), f.py_name, v.get()) < 0) return nullptr;
  }
  Ref empty(PyTuple_New(0));
  return empty ? PyTuple_Pack(2, empty.get(), kwargs.get()) : nullptr;
}

constexpr auto kToDictDoc = texts::join(texts::kToDictSignature, texts::kToDictDoc);
const char kGetNewArgsDoc[] = "__getnewargs_ex__($self)\n--\n\n";

// ---- exact numbers in canonical form -----------------------------------------------------------

void canonicalize(const RecordDesc& desc, void* rec);

void canonicalize_plain(const FieldDesc& f, void* p) {
  if (f.kind == Kind::ExactNumber) {
    auto* s = static_cast<std::string*>(p);
    *s = json::canonical_number(*s);
  } else {
    canonicalize(*f.nested, p);
  }
}

void canonicalize(const RecordDesc& desc, void* rec) {
  auto* base = static_cast<char*>(rec);
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    const bool has = f.kind == Kind::ExactNumber ||
                     (f.kind == Kind::Nested && (f.nested->traits & rec::kRecordHasExactNumber));
    if (!has) continue;
    void* m = base + f.offset;
    switch (f.shape) {
      case Shape::Plain:
        canonicalize_plain(f, m);
        break;
      case Shape::Optional:
        if (const void* p = rec::opt_get(f, m)) canonicalize_plain(f, const_cast<void*>(p));
        break;
      case Shape::List:
        for (size_t k = 0, n = rec::list_size(f, m); k < n; ++k)
          canonicalize_plain(f, const_cast<void*>(rec::list_at(f, m, k)));
        break;
    }
  }
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------------

void set_model_extras(const RecordDesc& desc, const ModelExtras* extras) { registry().extras[&desc] = extras; }

void set_secret_repr(SecretReprFn fn) { g_secret_repr = fn ? fn : &default_secret_repr; }

PyObject* model_type(const RecordDesc& desc, const char* module) {
  Registry& reg = registry();
  if (auto it = reg.by_desc.find(&desc); it != reg.by_desc.end()) {
    Py_INCREF(it->second->type);
    return reinterpret_cast<PyObject*>(it->second->type);
  }
  if (desc.align > 16) {
    PyErr_Format(PyExc_SystemError, "record %s is over-aligned", desc.name);
    return nullptr;
  }
  const ModelExtras* extras = nullptr;
  if (auto it = reg.extras.find(&desc); it != reg.extras.end()) extras = it->second;

  // Everything is made before the class: a failure up to PyType_FromSpec releases it all.
  auto info = std::make_unique<TypeInfo>();
  info->spec_name = std::string(module) + "." + desc.name;
  info->desc = &desc;
  info->qualname = std::string(desc.name) + ".__new__";
  std::string doc = std::string(desc.name) + "(*";
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    info->params.push_back(Param{f.py_name, true, true});
    info->names.push_back(f.py_name);
    doc += ", ";
    doc += f.py_name;
  }
  doc += ")\n--\n\n" + model_doc_notes(desc);
  info->sig = Signature{info->qualname.c_str(), info->params.data(), desc.field_count};

  std::vector<PyGetSetDef>& getset = info->getset;
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    if (!visible(f)) continue;
    getset.push_back(PyGetSetDef{f.py_name, guarded<&model_get, "a model attribute">, nullptr, nullptr,
                                  const_cast<FieldDesc*>(&f)});
  }
  if (extras && extras->getset) {
    for (const PyGetSetDef* g = extras->getset; g->name; ++g) getset.push_back(*g);
  }
  getset.push_back(PyGetSetDef{nullptr, nullptr, nullptr, nullptr, nullptr});
  std::vector<PyMethodDef>& methods = info->methods;
  methods.push_back(PyMethodDef{"__getnewargs_ex__", method<&model_getnewargs_ex, "a model's __getnewargs_ex__">(),
                                 METH_NOARGS, kGetNewArgsDoc});
  methods.push_back(PyMethodDef{"to_dict", method<&model_to_dict, "a model's to_dict">(), METH_NOARGS, kToDictDoc.text});
  if (extras && extras->methods) {
    for (const PyMethodDef* m = extras->methods; m->ml_name; ++m) methods.push_back(*m);
  }
  methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});

  // __match_args__, stored into the class once it exists.
  Ref match;
  {
    std::vector<const char*> visible_names;
    for (uint32_t i = 0; i < desc.field_count; ++i) {
      if (visible(desc.fields[i])) visible_names.push_back(desc.fields[i].py_name);
    }
    match.reset(PyTuple_New(static_cast<Py_ssize_t>(visible_names.size())));
    if (!match) return nullptr;
    for (size_t i = 0; i < visible_names.size(); ++i) {
      PyObject* s = PyUnicode_InternFromString(visible_names[i]);
      if (s == nullptr) return nullptr;
      PyTuple_SetItem(match.get(), static_cast<Py_ssize_t>(i), s);
    }
  }
  Ref key(PyUnicode_InternFromString("__match_args__"));
  if (!key) return nullptr;

  std::string doc_text = extras && extras->doc ? extras->doc : doc;
  PyType_Slot slots[] = {
      {Py_tp_new, slot<&model_new, "a model's __new__">()},
      {Py_tp_dealloc, slot<&model_dealloc, "a model's deallocation">()},
      {Py_tp_repr, extras && extras->repr ? reinterpret_cast<void*>(extras->repr) : slot<&model_repr, "a model's __repr__">()},
      {Py_tp_richcompare, slot<&model_richcompare, "a model comparison">()},
      {Py_tp_hash, reinterpret_cast<void*>(&PyObject_HashNotImplemented)},
      {Py_tp_getset, getset.data()},
      {Py_tp_methods, methods.data()},
      {Py_tp_doc, const_cast<char*>(doc_text.c_str())},
      {0, nullptr},  // row blocks: tp_alloc
      {0, nullptr},  // row blocks: tp_free
      {0, nullptr},
  };
  if (has_row_blocks(desc)) {
    const size_t n = sizeof(slots) / sizeof(slots[0]);
    slots[n - 3] = {Py_tp_alloc, slot<&block_alloc, "a model's allocation">()};
    slots[n - 2] = {Py_tp_free, slot<&block_free, "a model's block release">()};
  }
  PyType_Spec spec{info->spec_name.c_str(), static_cast<int>(kRecordOffset + desc.size), 0,
                   Py_TPFLAGS_DEFAULT | Py_TPFLAGS_IMMUTABLETYPE, slots};
  PyObject* type = PyType_FromSpec(&spec);
  if (type == nullptr) return nullptr;
  // From here the class points into the TypeInfo's name and tables. A class dropped below
  // lingers until collected, so its TypeInfo is left to it (released, never deleted).

  // __match_args__ is a class attribute of an immutable type: it is stored straight into the
  // class dictionary (the generic attribute setter bypasses the type's own refusal), and the
  // attribute cache is told.
  if (PyObject_GenericSetAttr(type, key.get(), match.get()) < 0) {
    info.release();
    Py_DECREF(type);
    return nullptr;
  }
  PyType_Modified(reinterpret_cast<PyTypeObject*>(type));

  info->type = reinterpret_cast<PyTypeObject*>(type);
  info->free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(info->type, Py_tp_free));
  try {
    reg.by_desc[&desc] = info.get();
    reg.by_type[info->type] = info.get();
  } catch (...) {
    reg.by_desc.erase(&desc);
    info.release();
    Py_DECREF(type);
    throw;
  }
  info.release();   // for the life of the process, like the class
  Py_INCREF(type);  // the registry's reference
  return type;
}

PyTypeObject* model_type_of(const RecordDesc& desc) {
  Registry& reg = registry();
  if (auto it = reg.by_desc.find(&desc); it != reg.by_desc.end()) return it->second->type;
  for (const ModelReg& m : models()) {
    if (&m.record() == &desc) {
      PyObject* type = model_type(desc, m.module);
      if (type == nullptr) return nullptr;
      Py_DECREF(type);  // the registry keeps it
      return reinterpret_cast<PyTypeObject*>(type);
    }
  }
  PyErr_Format(PyExc_SystemError, "no model class is registered for record %s", desc.name);
  return nullptr;
}

PyObject* model_from_record(const RecordDesc& desc, void* record, bool move) {
  PyTypeObject* type = model_type_of(desc);
  if (type == nullptr) return nullptr;
  TypeInfo* info = registry().by_desc.at(&desc);
  Ref self(alloc_instance(type));
  if (!self) return nullptr;
  // Until the record is whole the instance holds no TypeInfo, so its dealloc leaves it alone.
  if (move) desc.move_construct(record_of(self.get()), record);
  else desc.copy_construct(record_of(self.get()), record);
  info_slot(self.get()) = info;
  return self.release();
}

const RecordDesc* model_desc(PyTypeObject* type) {
  TypeInfo* info = info_for_type(type);
  return info ? info->desc : nullptr;
}

void* model_record(PyObject* obj, const RecordDesc& desc) {
  Registry& reg = registry();
  auto it = reg.by_desc.find(&desc);
  if (it == reg.by_desc.end() || Py_TYPE(obj) != it->second->type) return nullptr;
  return record_of(obj);
}

PyObject* model_field_text(PyObject* self, const RecordDesc& desc, const char* py_name) {
  const void* rec = model_record(self, desc);
  if (rec == nullptr) {
    PyErr_Format(PyExc_TypeError, "expected a %s instance", desc.name);
    return nullptr;
  }
  for (uint32_t i = 0; i < desc.field_count; ++i) {
    const FieldDesc& f = desc.fields[i];
    if (f.shape != Shape::Plain || !rec::is_text_kind(f.kind) || std::strcmp(f.py_name, py_name) != 0) continue;
    return str_from(*reinterpret_cast<const CompactText*>(static_cast<const char*>(rec) + f.offset));
  }
  PyErr_Format(PyExc_SystemError, "record %s has no text field %s", desc.name, py_name);
  return nullptr;
}

PyObject* member_to_py(const FieldDesc& field, const void* record) {
  return member_py(field, static_cast<const char*>(record) + field.offset, Mode::Attr);
}

PyObject* records_to_list(rec::RecordList&& records) {
  const RecordDesc* desc = records.desc();
  const size_t n = records.size();
  Ref list(PyList_New(static_cast<Py_ssize_t>(n)));
  if (!list || n == 0) return list.release();
  PyTypeObject* type = model_type_of(*desc);
  if (type == nullptr) return nullptr;
  TypeInfo* info = registry().by_desc.at(desc);
  const bool canonical = (desc->traits & rec::kRecordHasExactNumber) != 0;
  if (records.layout() != nullptr) {
    // Each row is already its object's block: the object is made around the record in place.
    for (size_t i = 0; i < n; ++i) {
      if (canonical) canonicalize(*desc, records.at(i));
      PyObject* self = PyObject_Init(static_cast<PyObject*>(records.release_row(i)), type);
      info_slot(self) = info;
      PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), self);
    }
    return list.release();
  }
  auto alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
  for (size_t i = 0; i < n; ++i) {
    void* src = records.at(i);
    if (canonical) canonicalize(*desc, src);
    PyObject* self = alloc(type, 0);
    if (self == nullptr) return nullptr;
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), self);
    desc->move_construct(record_of(self), src);
    info_slot(self) = info;
  }
  return list.release();
}

void install_row_blocks() { rec::set_row_layout(&row_layout_of); }

}  // namespace quarn::py
