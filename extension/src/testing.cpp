// The test suite's fixture for the conventions every model and method shares: records that
// hold every field kind, in the private module quarn._native._testing, and one method over
// every enumerated and boolean argument kind, reached as `client._testing`; with helpers for
// tests: _field_kinds(cls), _decode_failure(cls, body) and _fail_allocation(n, fn). None of it
// is in the stubs or in any __all__; nothing outside the tests uses it.
#include "testing.h"

#include <dlfcn.h>

#include <cstddef>
#include <new>

#include "barrier.h"
#include "decode_json.h"
#include "endpoint.h"
#include "model.h"
#include "record.h"
#include "registry.h"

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

#define QUARN_TESTING_RECORDS(R)            \
  R(KindPart, QUARN_KIND_PART_FIELDS)       \
  R(KindSample, QUARN_KIND_SAMPLE_FIELDS)
QUARN_TESTING_RECORDS(QUARN_DECLARE_RECORD)
QUARN_TESTING_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records

namespace {

using quarn::ep::Arg;
using quarn::ep::opt;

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

// ---- allocation failures on demand ---------------------------------------------------------
// This build replaces the library's operator new (the version script keeps the replacement
// inside the library, so the interpreter and other extensions never see it) with one that
// can fail on purpose: _fail_allocation(n, fn) calls fn() with the n-th allocation of the
// calling thread failing with std::bad_alloc, counting operator new and every entry into the
// extension through the exception barrier. It returns (fired, outcome): whether the n-th
// allocation was reached, and fn's result or the exception it raised.

thread_local long t_countdown = 0;  // > 0: the allocation that takes it to 0 fails
thread_local bool t_fired = false;

bool fail_this_allocation() {
  if (t_countdown <= 0 || --t_countdown > 0) return false;
  t_fired = true;
  return true;
}

// The allocation function this library's calls would bind to without the replacement: the
// process's first (a preloaded sanitizer runtime's), else the C++ runtime's.
void* real_new(std::size_t n, bool array) {
  using Fn = void* (*)(std::size_t);
  static const Fn scalar = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "_Znwm"));
  static const Fn vector = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "_Znam"));
  Fn fn = array ? vector : scalar;
  if (fn == nullptr) throw std::bad_alloc();
  return fn(n);
}

PyObject* fail_allocation(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
  if (nargs != 2 || !PyLong_Check(args[0]) || !PyCallable_Check(args[1])) {
    PyErr_SetString(PyExc_TypeError, "expected (int, callable)");
    return nullptr;
  }
  long n = PyLong_AsLong(args[0]);
  if (n < 1) {
    if (!PyErr_Occurred()) PyErr_SetString(PyExc_ValueError, "n must be at least 1");
    return nullptr;
  }
  t_fired = false;
  t_countdown = n;
  PyObject* result = PyObject_CallNoArgs(args[1]);
  t_countdown = 0;
  PyObject* fired = t_fired ? Py_True : Py_False;
  if (result == nullptr) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    Py_XDECREF(type);
    Py_XDECREF(tb);
    if (value == nullptr) return nullptr;
    result = value;
  }
  return Py_BuildValue("(ON)", fired, result);
}

PyMethodDef kFailAllocation = {"_fail_allocation", quarn::py::method<&fail_allocation, "_fail_allocation">(),
                               METH_FASTCALL, "_fail_allocation(n, fn)\n--\n\n"};

}  // namespace

namespace quarn::py {

void fixture_allocation_point() {
  if (fail_this_allocation()) throw std::bad_alloc();
}

}  // namespace quarn::py

void* operator new(std::size_t n) {
  if (fail_this_allocation()) throw std::bad_alloc();
  return real_new(n, false);
}

void* operator new[](std::size_t n) {
  if (fail_this_allocation()) throw std::bad_alloc();
  return real_new(n, true);
}

namespace quarn::py::testing {

int install(PyObject* root) {
  PyObject* module = PyObject_GetAttrString(root, "_testing");
  if (module == nullptr) return -1;
  int rc = 0;
  for (PyMethodDef* def : {&kFieldKinds, &kDecodeFailure, &kFailAllocation}) {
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
