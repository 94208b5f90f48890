// The machine's limit for one reply, measured beside quarn on the same bytes: simdjson's
// on-demand parser walking every value of the body with no records built, and the cost of
// building N empty instances of a class. Built by bench/limits.py with the compiler flags of
// the library itself; not part of quarn.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <simdjson.h>

#include <string_view>

namespace od = simdjson::ondemand;

namespace {

// Reads every value under `v`: numbers as doubles (integers too, as the typed readers do),
// strings unescaped, booleans and nulls checked; keys left raw. Returns false on malformed JSON.
bool walk(od::value& v, size_t& count) {
  od::json_type t;
  if (v.type().get(t)) return false;
  ++count;
  switch (t) {
    case od::json_type::array: {
      od::array a;
      if (v.get_array().get(a)) return false;
      for (auto child : a) {
        od::value e;
        if (child.get(e) || !walk(e, count)) return false;
      }
      return true;
    }
    case od::json_type::object: {
      od::object o;
      if (v.get_object().get(o)) return false;
      for (auto child : o) {
        if (child.error()) return false;
        // The key is taken as it stands (a reader compares it with its own keys in place).
        od::field& f = child.value_unsafe();
        if (!walk(f.value(), count)) return false;
      }
      return true;
    }
    case od::json_type::number: {
      double d;
      return !v.get_double().get(d);
    }
    case od::json_type::string: {
      std::string_view s;
      return !v.get_string().get(s);
    }
    case od::json_type::boolean: {
      bool b;
      return !v.get_bool().get(b);
    }
    case od::json_type::null: {
      bool n = false;
      return !v.is_null().get(n) && n;
    }
    default:  // simdjson 4's `unknown`: a token that starts no JSON value
      return false;
  }
  return false;
}

thread_local od::parser tl_parser;
thread_local simdjson::padded_string tl_copy;

// walk(body: bytes) -> int: values read. The body is copied into a padded buffer first, as
// the transport of any client leaves it padded in place; the copy is not timed by the caller
// separately, so it counts against the limit.
PyObject* py_walk(PyObject*, PyObject* arg) {
  char* data;
  Py_ssize_t len;
  if (PyBytes_AsStringAndSize(arg, &data, &len) < 0) return nullptr;
  size_t count = 0;
  bool ok;
  Py_BEGIN_ALLOW_THREADS
  if (tl_copy.size() < static_cast<size_t>(len) || tl_copy.size() > 2 * static_cast<size_t>(len) + 4096)
    tl_copy = simdjson::padded_string(static_cast<size_t>(len));
  std::memcpy(tl_copy.data(), data, static_cast<size_t>(len));
  std::memset(tl_copy.data() + len, ' ', tl_copy.size() - static_cast<size_t>(len));
  od::document doc;
  ok = !tl_parser.iterate(tl_copy.data(), tl_copy.size(), tl_copy.size() + simdjson::SIMDJSON_PADDING).get(doc);
  if (ok) {
    // A reply is an array of rows: its elements are walked from the document's own array.
    od::array rows;
    ok = !doc.get_array().get(rows);
    for (auto child : rows) {
      if (!ok) break;
      od::value e;
      ok = !child.get(e) && walk(e, count);
    }
  }
  Py_END_ALLOW_THREADS
  if (!ok) {
    PyErr_SetString(PyExc_ValueError, "malformed JSON");
    return nullptr;
  }
  return PyLong_FromSize_t(count);
}

// empty(cls, n) -> list: n instances of `cls` straight from its allocator, no field set.
PyObject* py_empty(PyObject*, PyObject* args) {
  PyObject* cls;
  Py_ssize_t n;
  if (!PyArg_ParseTuple(args, "O!n", &PyType_Type, &cls, &n)) return nullptr;
  auto* type = reinterpret_cast<PyTypeObject*>(cls);
  PyObject* list = PyList_New(n);
  if (list == nullptr) return nullptr;
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* o = type->tp_alloc(type, 0);
    if (o == nullptr) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, i, o);
  }
  return list;
}

PyMethodDef g_methods[] = {
    {"walk", py_walk, METH_O, "walk(body) -> int"},
    {"empty", py_empty, METH_VARARGS, "empty(cls, n) -> list"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef g_def = {PyModuleDef_HEAD_INIT, "_bench_limits", nullptr, -1, g_methods,
                     nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__bench_limits(void) { return PyModule_Create(&g_def); }
