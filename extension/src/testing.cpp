// The test suite's fixture for the conventions every model and method shares: records that
// hold every field kind, in the private module quarn._native._testing, and one method over
// every enumerated and boolean argument kind, reached as `client._testing`; with helpers for
// tests: _field_kinds(cls), _decode_failure(cls, body), the fault injection of the exception
// barrier (_fail_allocation, _fail_entry, _call_failing_slot, _entry_tables) and
// _workspace_kept(). None of it is in the stubs or in any __all__; nothing outside the tests
// uses it.
#include "testing.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "barrier.h"
#include "decode_json.h"
#include "endpoint.h"
#include "model.h"
#include "pages.h"
#include "record.h"
#include "registry.h"
#include "workspace.h"

namespace quarn::records {

#define QUARN_KIND_PART_FIELDS(F, FR) \
  F(label, "label", Text)             \
  F(amount, "amount", ExactNumber)

#define QUARN_KIND_SAMPLE_FIELDS(F, FR)            \
  F(text, "text", Text)                            \
  F(validated, "validated", ValidatedText)         \
  F(ticker, "ticker", Ticker)                      \
  F(f64, "f64", F64)                               \
  F(i64, "i64", I64)                               \
  F(u64, "u64", U64)                               \
  F(u32, "u32", U32)                               \
  F(u8, "u8", U8)                                  \
  F(flag, "flag", Bool)                            \
  F(day, "day", Date)                              \
  F(moment, "moment", DateTime)                    \
  F(us_day, "usDay", UsDate)                       \
  F(numeric, "numeric", NumericString)             \
  F(percent, "percent", PercentString)             \
  F(fiscal_year, "fiscalYear", FiscalYear)         \
  F(timestamp, "timestamp", IsoTimestamp)          \
  F(title_case, "titleCase", TitleCaseBool)        \
  F(yn, "yn", YnFlag)                              \
  F(period, "period", FiscalPeriod)                \
  F(quarter, "quarter", CalendarQuarter)           \
  F(exact, "exact", ExactNumber)                   \
  F(exact_kept, "exactKept", KeepExponent<ExactNumber>) \
  F(raw, "raw", RawJson)                           \
  F(link, "link", SecretUrl)                       \
  F(empty_day, "emptyDay", EmptyDate)              \
  F(null_day, "nullDay", EmptyOrNullDate)          \
  F(part, "part", Nested<KindPart>)                \
  F(maybe, "maybe", Opt<F64>)                      \
  F(exact_opt, "exactOpt", Opt<ExactNumber>)       \
  F(tags, "tags", List<Text>)                      \
  F(parts, "parts", List<Nested<KindPart>>)        \
  FR(from_, "from_", "from", Opt<Date>)

// A record holding a large one (a model object over the small-object limit), whose attribute
// read copies it into an object of its own.
#define QUARN_KIND_HOLDER_FIELDS(F, FR) \
  F(sample, "sample", Nested<KindSample>)

#define QUARN_TESTING_RECORDS(R)            \
  R(KindPart, QUARN_KIND_PART_FIELDS)       \
  R(KindSample, QUARN_KIND_SAMPLE_FIELDS)   \
  R(KindHolder, QUARN_KIND_HOLDER_FIELDS)
QUARN_TESTING_RECORDS(QUARN_DECLARE_RECORD)
QUARN_TESTING_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records

namespace {

using quarn::ep::Arg;
using quarn::ep::opt;
using quarn::py::Ref;

constexpr quarn::ep::Param kSampleParams[] = {
    opt("flag", Arg::Bool),
    opt("quarter", Arg::Quarter),
    opt("fiscal_period", Arg::FiscalPeriod),
    opt("timeframe", Arg::ChartTimeframe),
    opt("period", Arg::StatementPeriod),
    opt("frequency", Arg::RetrievalFrequency),
    opt("structure", Arg::SegmentationStructure),
};
constexpr quarn::ep::QueryDesc kSampleQuery{kSampleParams};
constexpr quarn::ep::EndpointDecl kRows[] = {
    {"samples", "testing-samples", &kSampleQuery, &quarn::records::KindSample::desc,
     "Rows holding every field kind."},
};
const quarn::ep::EndpointTable kTestingEndpoints{kRows};

// _field_kinds(cls): the fields of any model class as (name, kind, shape, nested class or
// None, hidden) tuples, for tests that build values of every model without knowing it.
PyObject* field_kinds(PyObject*, PyObject* cls) {
  const quarn::rec::RecordDesc* desc =
      PyType_Check(cls) ? quarn::py::model_desc(reinterpret_cast<PyTypeObject*>(cls)) : nullptr;
  if (desc == nullptr) {
    PyErr_SetString(PyExc_TypeError, "expected a model class");
    return nullptr;
  }
  quarn::py::Ref out(PyTuple_New(desc->field_count));
  if (!out) return nullptr;
  for (uint32_t i = 0; i < desc->field_count; ++i) {
    const quarn::rec::FieldDesc& f = desc->fields[i];
    const char* shape = f.shape == quarn::rec::Shape::Plain      ? "plain"
                        : f.shape == quarn::rec::Shape::Optional ? "optional"
                                                                 : "list";
    PyObject* nested = Py_None;
    if (f.nested != nullptr) {
      nested = reinterpret_cast<PyObject*>(quarn::py::model_type_of(*f.nested));
      if (nested == nullptr) return nullptr;
    }
    PyObject* row = Py_BuildValue("(sssOO)", f.py_name, quarn::rec::kind_name(f.kind), shape, nested,
                                  (f.flags & quarn::rec::kFieldHidden) ? Py_True : Py_False);
    if (row == nullptr) return nullptr;
    PyTuple_SetItem(out.get(), i, row);
  }
  return out.release();
}

PyMethodDef kFieldKinds = {"_field_kinds", quarn::py::method<&field_kinds, "_field_kinds">(), METH_O,
                           "_field_kinds(cls)\n--\n\n"};

// _decode_failure(cls, body): where a reply (bytes or str) fails against the record of a model
// class, as a dict (in_row, row, field, kind, offset, reason), or None when it decodes.
PyObject* decode_failure(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyType_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "expected (model class, bytes or str)");
    return nullptr;
  }
  const quarn::rec::RecordDesc* desc = quarn::py::model_desc(reinterpret_cast<PyTypeObject*>(args[0]));
  if (desc == nullptr) {
    PyErr_SetString(PyExc_TypeError, "expected a model class");
    return nullptr;
  }
  std::string_view text;
  if (PyBytes_Check(args[1])) {
    char* data = nullptr;
    Py_ssize_t n = 0;
    if (PyBytes_AsStringAndSize(args[1], &data, &n) < 0) return nullptr;
    text = std::string_view(data, static_cast<size_t>(n));
  } else if (PyUnicode_Check(args[1])) {
    Py_ssize_t n = 0;
    const char* data = PyUnicode_AsUTF8AndSize(args[1], &n);
    if (data == nullptr) return nullptr;
    text = std::string_view(data, static_cast<size_t>(n));
  } else {
    PyErr_SetString(PyExc_TypeError, "expected bytes or str");
    return nullptr;
  }
  auto f = quarn::decode_failure(*desc, quarn::make_body(text));
  if (!f) Py_RETURN_NONE;
  return Py_BuildValue("{s:O,s:n,s:s,s:z,s:n,s:s}", "in_row", f->in_row ? Py_True : Py_False, "row",
                       static_cast<Py_ssize_t>(f->row), "field", f->field.c_str(), "kind",
                       f->has_kind ? quarn::rec::kind_name(f->kind) : nullptr, "offset",
                       static_cast<Py_ssize_t>(f->offset), "reason", f->reason.c_str());
}

PyMethodDef kDecodeFailure = {"_decode_failure", quarn::py::method<&decode_failure, "_decode_failure">(), METH_FASTCALL,
                              "_decode_failure(cls, body)\n--\n\n"};

// ---- faults on demand ----------------------------------------------------------------------
// This build replaces the library's operator new (the version script keeps the replacement
// inside the library, so the interpreter and other extensions never see it) with one that
// can fail on purpose, and the exception barrier (barrier.h) calls in here at every entry:
//
// - _fail_allocation(n, fn) calls fn() with the n-th allocation of the calling thread failing
//   with std::bad_alloc, counting operator new and every entry through the barrier that has a
//   failure value. It returns (fired, outcome): whether the n-th allocation was reached, and
//   fn's result or the exception it raised.
// - _fail_entry(n, fn, kind) counts entries only: with kind "error" the n-th entry with a
//   failure value throws an exception that is not an allocation failure, before its function
//   runs; with "deallocation" the n-th deallocation throws std::bad_alloc once its function has
//   run. It returns (fired, outcome, the failed entry's name or None).
// - _call_failing_slot(obj, slot) calls one slot of obj's class ("sq_length", "mp_length") or
//   of the module obj ("mod_exec") directly, with its entry failing, and returns (what the slot
//   returned, the exception it left set), so a failure value is checked where it is returned.
// - _entry_tables(module) lists every function of this library found in the slot, method and
//   getset tables of the classes and functions reachable from module, and in the module's own
//   definition: (owner, place, name of its barrier entry or None, returns an int).

enum class Fault { None, Memory, Error, Deallocation };

thread_local Fault t_fault = Fault::None;
thread_local long t_countdown = 0;  // > 0: the point that takes it to 0 fails
thread_local bool t_fired = false;
thread_local const char* t_failed_entry = nullptr;

bool fail_here(Fault point) {
  if (t_fault != point || t_countdown <= 0 || --t_countdown > 0) return false;
  t_fired = true;
  return true;
}

// The allocation function this library's calls would bind to without the replacement: the
// process's first (a preloaded sanitizer runtime's), else the C++ runtime's. A C++ runtime
// linked statically into this library (as in the wheels) is nowhere to be found by name: then
// malloc, as that runtime's own operator new does, whose operator delete frees it.
void* real_new(std::size_t n, bool array) {
  using Fn = void* (*)(std::size_t);
  static const Fn scalar = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "_Znwm"));
  static const Fn vector = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "_Znam"));
  Fn fn = array ? vector : scalar;
  if (fn == nullptr) {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  return fn(n);
}

// Every function behind the barrier, by address (filled while the library loads).
std::unordered_map<const void*, const char*>& barrier_entries() {
  static auto* entries = new std::unordered_map<const void*, const char*>;
  return *entries;
}

void arm(Fault fault, long n) {
  t_fired = false;
  t_failed_entry = nullptr;
  t_countdown = n;
  t_fault = fault;
}

void disarm() {
  t_fault = Fault::None;
  t_countdown = 0;
}

// The exception set, cleared and normalised (a new reference), or null when none is set.
PyObject* take_error() {
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  Py_XDECREF(type);
  Py_XDECREF(tb);
  return value;
}

// The module definition's execution slot, or null.
int (*exec_slot(PyModuleDef* def))(PyObject*) {
  for (PyModuleDef_Slot* s = def ? def->m_slots : nullptr; s != nullptr && s->slot != 0; ++s)
    if (s->slot == Py_mod_exec) return reinterpret_cast<int (*)(PyObject*)>(s->value);
  return nullptr;
}

// fn() with the fault armed; (fired, outcome) or, with `with_entry`, (fired, outcome, entry).
PyObject* run_with_fault(Fault fault, PyObject* n_arg, PyObject* fn, bool with_entry) {
  long n = PyLong_AsLong(n_arg);
  if (n < 1) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "n must be at least 1");
    return nullptr;
  }
  arm(fault, n);
  PyObject* result = PyObject_CallNoArgs(fn);
  disarm();
  PyObject* fired = t_fired ? Py_True : Py_False;
  if (result == nullptr && (result = take_error()) == nullptr) return nullptr;
  if (!with_entry) return Py_BuildValue("(ON)", fired, result);
  return Py_BuildValue("(ONz)", fired, result, t_fired ? t_failed_entry : nullptr);
}

PyObject* fail_allocation(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyLong_Check(args[0]) || !PyCallable_Check(args[1])) {
    PyErr_SetString(PyExc_TypeError, "expected (int, callable)");
    return nullptr;
  }
  return run_with_fault(Fault::Memory, args[0], args[1], false);
}

PyMethodDef kFailAllocation = {"_fail_allocation", quarn::py::method<&fail_allocation, "_fail_allocation">(),
                               METH_FASTCALL, "_fail_allocation(n, fn)\n--\n\n"};

PyObject* fail_entry(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  const char* kind = nargs == 3 && PyLong_Check(args[0]) && PyCallable_Check(args[1]) && PyUnicode_Check(args[2])
                         ? PyUnicode_AsUTF8AndSize(args[2], nullptr)
                         : nullptr;
  if (kind == nullptr) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "expected (int, callable, str)");
    return nullptr;
  }
  Fault fault = std::strcmp(kind, "error") == 0          ? Fault::Error
                : std::strcmp(kind, "deallocation") == 0 ? Fault::Deallocation
                                                         : Fault::None;
  if (fault == Fault::None) {
    PyErr_SetString(PyExc_ValueError, "kind must be 'error' or 'deallocation'");
    return nullptr;
  }
  return run_with_fault(fault, args[0], args[1], true);
}

PyMethodDef kFailEntry = {"_fail_entry", quarn::py::method<&fail_entry, "_fail_entry">(), METH_FASTCALL,
                          "_fail_entry(n, fn, kind)\n--\n\n"};

PyObject* call_failing_slot(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  const char* slot = nargs == 2 && PyUnicode_Check(args[1]) ? PyUnicode_AsUTF8AndSize(args[1], nullptr) : nullptr;
  if (slot == nullptr) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "expected (object, str)");
    return nullptr;
  }
  PyObject* obj = args[0];
  long returned = 0;
  if (std::strcmp(slot, "sq_length") == 0 || std::strcmp(slot, "mp_length") == 0) {
    auto fn = reinterpret_cast<lenfunc>(
        PyType_GetSlot(Py_TYPE(obj), slot[0] == 's' ? Py_sq_length : Py_mp_length));
    if (fn == nullptr) {
      if (!PyErr_Occurred()) PyErr_Format(PyExc_TypeError, "the class has no %s", slot);
      return nullptr;
    }
    arm(Fault::Memory, 1);
    returned = static_cast<long>(fn(obj));
  } else if (std::strcmp(slot, "mod_exec") == 0) {
    auto fn = exec_slot(PyModule_Check(obj) ? PyModule_GetDef(obj) : nullptr);
    if (fn == nullptr) {
      if (!PyErr_Occurred()) PyErr_SetString(PyExc_TypeError, "expected a module with an execution slot");
      return nullptr;
    }
    arm(Fault::Memory, 1);
    returned = fn(obj);
  } else {
    PyErr_Format(PyExc_ValueError, "unknown slot %s", slot);
    return nullptr;
  }
  disarm();
  PyObject* error = take_error();
  return Py_BuildValue("(lN)", returned, error ? error : Py_NewRef(Py_None));
}

PyMethodDef kCallFailingSlot = {"_call_failing_slot", quarn::py::method<&call_failing_slot, "_call_failing_slot">(),
                                METH_FASTCALL, "_call_failing_slot(obj, slot)\n--\n\n"};

// ---- the tables the interpreter calls through ----------------------------------------------

struct SlotName {
  int id;
  const char* name;
  bool int_valued;
};

#define QUARN_SLOT_(name, int_valued) {Py_##name, #name, int_valued}
constexpr SlotName kFunctionSlots[] = {
    QUARN_SLOT_(bf_getbuffer, true), QUARN_SLOT_(bf_releasebuffer, false),
    QUARN_SLOT_(mp_ass_subscript, true), QUARN_SLOT_(mp_length, true), QUARN_SLOT_(mp_subscript, false),
    QUARN_SLOT_(nb_absolute, false), QUARN_SLOT_(nb_add, false), QUARN_SLOT_(nb_and, false),
    QUARN_SLOT_(nb_bool, true), QUARN_SLOT_(nb_divmod, false), QUARN_SLOT_(nb_float, false),
    QUARN_SLOT_(nb_floor_divide, false), QUARN_SLOT_(nb_index, false), QUARN_SLOT_(nb_inplace_add, false),
    QUARN_SLOT_(nb_inplace_and, false), QUARN_SLOT_(nb_inplace_floor_divide, false),
    QUARN_SLOT_(nb_inplace_lshift, false), QUARN_SLOT_(nb_inplace_multiply, false),
    QUARN_SLOT_(nb_inplace_or, false), QUARN_SLOT_(nb_inplace_power, false),
    QUARN_SLOT_(nb_inplace_remainder, false), QUARN_SLOT_(nb_inplace_rshift, false),
    QUARN_SLOT_(nb_inplace_subtract, false), QUARN_SLOT_(nb_inplace_true_divide, false),
    QUARN_SLOT_(nb_inplace_xor, false), QUARN_SLOT_(nb_int, false), QUARN_SLOT_(nb_invert, false),
    QUARN_SLOT_(nb_lshift, false), QUARN_SLOT_(nb_multiply, false), QUARN_SLOT_(nb_negative, false),
    QUARN_SLOT_(nb_or, false), QUARN_SLOT_(nb_positive, false), QUARN_SLOT_(nb_power, false),
    QUARN_SLOT_(nb_remainder, false), QUARN_SLOT_(nb_rshift, false), QUARN_SLOT_(nb_subtract, false),
    QUARN_SLOT_(nb_true_divide, false), QUARN_SLOT_(nb_xor, false), QUARN_SLOT_(sq_ass_item, true),
    QUARN_SLOT_(sq_concat, false), QUARN_SLOT_(sq_contains, true), QUARN_SLOT_(sq_inplace_concat, false),
    QUARN_SLOT_(sq_inplace_repeat, false), QUARN_SLOT_(sq_item, false), QUARN_SLOT_(sq_length, true),
    QUARN_SLOT_(sq_repeat, false), QUARN_SLOT_(tp_alloc, false), QUARN_SLOT_(tp_call, false),
    QUARN_SLOT_(tp_clear, true), QUARN_SLOT_(tp_dealloc, false), QUARN_SLOT_(tp_del, false),
    QUARN_SLOT_(tp_descr_get, false), QUARN_SLOT_(tp_descr_set, true), QUARN_SLOT_(tp_getattr, false),
    QUARN_SLOT_(tp_getattro, false), QUARN_SLOT_(tp_hash, true), QUARN_SLOT_(tp_init, true),
    QUARN_SLOT_(tp_is_gc, true), QUARN_SLOT_(tp_iter, false), QUARN_SLOT_(tp_iternext, false),
    QUARN_SLOT_(tp_new, false), QUARN_SLOT_(tp_repr, false), QUARN_SLOT_(tp_richcompare, false),
    QUARN_SLOT_(tp_setattr, true), QUARN_SLOT_(tp_setattro, true), QUARN_SLOT_(tp_str, false),
    QUARN_SLOT_(tp_traverse, true), QUARN_SLOT_(tp_free, false), QUARN_SLOT_(nb_matrix_multiply, false),
    QUARN_SLOT_(nb_inplace_matrix_multiply, false), QUARN_SLOT_(am_await, false),
    QUARN_SLOT_(am_aiter, false), QUARN_SLOT_(am_anext, false), QUARN_SLOT_(tp_finalize, false),
    QUARN_SLOT_(am_send, true),
};
#undef QUARN_SLOT_

class EntryWalk {
 public:
  explicit EntryWalk(PyObject* out) : out_(out) {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&fail_here), &info) != 0) base_ = info.dli_fbase;
  }

  int module(PyObject* m) {
    if (!seen_.insert(m).second) return 0;
    Ref name(PyModule_GetNameObject(m));
    const char* owner = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
    if (owner == nullptr) return -1;
    if (PyModuleDef* def = PyModule_GetDef(m)) {
      if (add(owner, "mod_exec", reinterpret_cast<void*>(exec_slot(def)), true) < 0) return -1;
      for (PyMethodDef* d = def->m_methods; d != nullptr && d->ml_name != nullptr; ++d)
        if (add(owner, d->ml_name, reinterpret_cast<void*>(d->ml_meth), false) < 0) return -1;
    } else if (PyErr_Occurred()) {
      PyErr_Clear();  // a module made without a definition
    }
    PyObject* dict = PyModule_GetDict(m);  // borrowed
    if (dict == nullptr) return -1;
    Ref items(PyDict_Items(dict));
    if (!items) return -1;
    for (Py_ssize_t i = 0, n = PyList_Size(items.get()); i < n; ++i) {
      PyObject* key = PyTuple_GetItem(PyList_GetItem(items.get(), i), 0);
      PyObject* v = PyTuple_GetItem(PyList_GetItem(items.get(), i), 1);
      int rc = 0;
      if (PyModule_Check(v)) {
        // Its own submodules only: each is named as the attribute that holds it.
        Ref sub(PyModule_GetNameObject(v));
        if (!sub) return -1;
        const int same = PyObject_RichCompareBool(sub.get(), key, Py_EQ);
        if (same < 0) return -1;
        if (same) rc = module(v);
      } else if (PyType_Check(v)) {
        rc = type(reinterpret_cast<PyTypeObject*>(v));
      } else if (PyCFunction_Check(v)) {
        Ref fn_name(PyObject_GetAttrString(v, "__name__"));
        const char* text = fn_name ? PyUnicode_AsUTF8AndSize(fn_name.get(), nullptr) : nullptr;
        if (text == nullptr) return -1;
        rc = add(owner, text, reinterpret_cast<void*>(PyCFunction_GetFunction(v)), false);
      }
      if (rc < 0) return -1;
    }
    return 0;
  }

 private:
  int type(PyTypeObject* t) {
    if (!seen_.insert(reinterpret_cast<PyObject*>(t)).second) return 0;
    if (!(PyType_GetFlags(t) & Py_TPFLAGS_HEAPTYPE)) return 0;  // none of this library's
    Ref name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(t), "__qualname__"));
    const char* owner = name ? PyUnicode_AsUTF8AndSize(name.get(), nullptr) : nullptr;
    if (owner == nullptr) return -1;
    for (const SlotName& s : kFunctionSlots) {
      void* fn = PyType_GetSlot(t, s.id);
      if (fn == nullptr && PyErr_Occurred()) return -1;
      if (add(owner, s.name, fn, s.int_valued) < 0) return -1;
    }
    auto* methods = static_cast<PyMethodDef*>(PyType_GetSlot(t, Py_tp_methods));
    for (PyMethodDef* d = methods; d != nullptr && d->ml_name != nullptr; ++d)
      if (add(owner, d->ml_name, reinterpret_cast<void*>(d->ml_meth), false) < 0) return -1;
    auto* getset = static_cast<PyGetSetDef*>(PyType_GetSlot(t, Py_tp_getset));
    for (PyGetSetDef* g = getset; g != nullptr && g->name != nullptr; ++g) {
      if (add(owner, g->name, reinterpret_cast<void*>(g->get), false) < 0) return -1;
      if (add(owner, (std::string(g->name) + " setter").c_str(), reinterpret_cast<void*>(g->set), true) < 0)
        return -1;
    }
    return 0;
  }

  // Lists fn when it is this library's.
  int add(const char* owner, const char* place, void* fn, bool int_valued) {
    Dl_info info;
    if (fn == nullptr || dladdr(fn, &info) == 0 || info.dli_fbase != base_) return 0;
    auto it = barrier_entries().find(fn);
    const char* entry = it == barrier_entries().end() ? nullptr : it->second;
    Ref row(Py_BuildValue("(sszO)", owner, place, entry, int_valued ? Py_True : Py_False));
    return row ? PyList_Append(out_, row.get()) : -1;
  }

  PyObject* out_;
  void* base_ = nullptr;
  std::unordered_set<PyObject*> seen_;
};

PyObject* entry_tables(PyObject*, PyObject* module) {
  if (!PyModule_Check(module)) {
    PyErr_SetString(PyExc_TypeError, "expected a module");
    return nullptr;
  }
  Ref out(PyList_New(0));
  if (!out || EntryWalk(out.get()).module(module) < 0) return nullptr;
  return out.release();
}

PyMethodDef kEntryTables = {"_entry_tables", quarn::py::method<&entry_tables, "_entry_tables">(), METH_O,
                            "_entry_tables(module)\n--\n\n"};

PyObject* workspace_kept(PyObject*, PyObject*) { return PyBool_FromLong(quarn::workspace::workspace_kept()); }

PyMethodDef kWorkspaceKept = {"_workspace_kept", quarn::py::method<&workspace_kept, "_workspace_kept">(), METH_NOARGS,
                              "_workspace_kept()\n--\n\n"};

}  // namespace

namespace quarn::py {

bool fixture_list_entry(void* entry, const char* what) noexcept {
  try {
    barrier_entries().emplace(entry, what);
  } catch (...) {
    // The entry goes unlisted, and the test that compares the tables with the list says so.
  }
  return true;
}

void fixture_entry(const char* what) {
  if (fail_here(Fault::Memory)) {
    t_failed_entry = what;
    throw std::bad_alloc();
  }
  if (fail_here(Fault::Error)) {
    t_failed_entry = what;
    throw std::logic_error("a fault injected by the test fixture");
  }
}

void fixture_after_deallocation(const char* what) {
  if (fail_here(Fault::Deallocation)) {
    t_failed_entry = what;
    throw std::bad_alloc();
  }
}

}  // namespace quarn::py

void* operator new(std::size_t n) {
  if (fail_here(Fault::Memory)) throw std::bad_alloc();
  return real_new(n, false);
}

void* operator new[](std::size_t n) {
  if (fail_here(Fault::Memory)) throw std::bad_alloc();
  return real_new(n, true);
}

namespace quarn::py::testing {

int install(PyObject* root) {
  PyObject* module = PyObject_GetAttrString(root, "_testing");
  if (module == nullptr) return -1;
  // Buffers mapped from the system count as allocations too.
  pages::set_map_probe([] {
    if (fail_here(Fault::Memory)) throw std::bad_alloc();
  });
  int rc = 0;
  for (PyMethodDef* def : {&kFieldKinds, &kDecodeFailure, &kFailAllocation, &kFailEntry, &kCallFailingSlot,
                           &kEntryTables, &kWorkspaceKept}) {
    PyObject* fn = PyCFunction_New(def, nullptr);
    rc = fn ? PyObject_SetAttrString(module, def->ml_name, fn) : -1;
    Py_XDECREF(fn);
    if (rc < 0) break;
  }
  Py_DECREF(module);
  return rc;
}

}  // namespace quarn::py::testing

namespace quarn::py::testing {

// quarn._native._testing: TestingNamespace, handed out as `client._testing`, and the records.
DomainRow fixture_row() {
#define QUARN_FIXTURE_RECORD_FN_(Name, FIELDS) &::quarn::records::Name::desc,
  return {"_testing", {QUARN_TESTING_RECORDS(QUARN_FIXTURE_RECORD_FN_)}, &kTestingEndpoints, "Test fixture endpoints."};
#undef QUARN_FIXTURE_RECORD_FN_
}

}  // namespace quarn::py::testing
