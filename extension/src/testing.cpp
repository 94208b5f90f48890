// The test suite's fixture for the conventions every model and method shares: records that
// hold every field kind, in the private module quarn._native._testing, and one method over
// every enumerated and boolean argument kind, reached as `client._testing`; with two helpers
// for tests, _field_kinds(cls) and _decode_failure(cls, body). None of it is in the stubs or
// in any __all__; nothing outside the tests uses it.
#include "testing.h"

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
constexpr quarn::ep::QueryDesc kSampleQuery{"KindSampleQuery", kSampleParams};
constexpr quarn::ep::EndpointDecl kRows[] = {
    {"samples", "testing-samples", &kSampleQuery, &quarn::records::KindSample::desc,
     quarn::ep::ResultKind::Records, "Rows holding every field kind."},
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
  PyObject* out = PyTuple_New(desc->field_count);
  if (out == nullptr) return nullptr;
  for (uint32_t i = 0; i < desc->field_count; ++i) {
    const quarn::rec::FieldDesc& f = desc->fields[i];
    const char* shape = f.shape == quarn::rec::Shape::Plain      ? "plain"
                        : f.shape == quarn::rec::Shape::Optional ? "optional"
                                                                 : "list";
    PyObject* nested = Py_None;
    if (f.nested != nullptr) {
      nested = reinterpret_cast<PyObject*>(quarn::py::model_type_of(*f.nested));
      if (nested == nullptr) {
        Py_DECREF(out);
        return nullptr;
      }
    }
    PyObject* row = Py_BuildValue("(sssOO)", f.py_name, quarn::rec::kind_name(f.kind), shape, nested,
                                  (f.flags & quarn::rec::kFieldHidden) ? Py_True : Py_False);
    if (row == nullptr) {
      Py_DECREF(out);
      return nullptr;
    }
    PyTuple_SetItem(out, i, row);
  }
  return out;
}

PyMethodDef kFieldKinds = {"_field_kinds", &field_kinds, METH_O, "_field_kinds(cls)\n--\n\n"};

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

PyMethodDef kDecodeFailure = {"_decode_failure", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&decode_failure)),
                              METH_FASTCALL, "_decode_failure(cls, body)\n--\n\n"};

}  // namespace

namespace quarn::py::testing {

int install(PyObject* root) {
  PyObject* module = PyObject_GetAttrString(root, "_testing");
  if (module == nullptr) return -1;
  int rc = 0;
  for (PyMethodDef* def : {&kFieldKinds, &kDecodeFailure}) {
    PyObject* fn = PyCFunction_New(def, nullptr);
    rc = fn ? PyObject_SetAttrString(module, def->ml_name, fn) : -1;
    Py_XDECREF(fn);
    if (rc < 0) break;
  }
  Py_DECREF(module);
  return rc;
}

}  // namespace quarn::py::testing

QUARN_REGISTER_MODELS("quarn._native._testing", QUARN_TESTING_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native._testing", "TestingNamespace", "Test fixture endpoints.", "_testing",
                         kTestingEndpoints)
