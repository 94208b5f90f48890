// Conversions between core values and Python objects. The limited API has no datetime C
// API: the datetime classes are imported once and called, and their fields read by name.
#include "pyconv.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "barrier.h"

namespace quarn::py {

// `text` must be UTF-8: other bytes raise UnicodeDecodeError and give nullptr. The length is
// passed along, so the view needs no terminating null.
PyObject* str_from(std::string_view text) {
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

// The view borrows the UTF-8 buffer cached inside `str` and is valid only while that object lives.
// A str with a lone surrogate has no UTF-8 form and gives -1 with the exception set.
int str_view(PyObject* str, std::string_view* out) {
  Py_ssize_t n = 0;
  const char* p = PyUnicode_AsUTF8AndSize(str, &n);
  if (p == nullptr) return -1;
  *out = std::string_view(p, static_cast<size_t>(n));
  return 0;
}

// Used while building error messages, so it never fails itself: an error on the way is cleared and
// the name falls back to "object".
std::string type_name(PyObject* obj) {
  std::string out = "object";
  Ref name(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(obj)), "__name__"));
  if (!name) {
    PyErr_Clear();
    return out;
  }
  std::string_view v;
  if (PyUnicode_Check(name.get()) && str_view(name.get(), &v) == 0) out.assign(v);
  else PyErr_Clear();
  return out;
}

// ---- JSON numbers ----------------------------------------------------------------------------

int py_to_number(PyObject* obj, std::string* out) {
  // bool is a subclass of int, so it has to be refused before the int test; otherwise True would
  // pass as a number.
  if (PyBool_Check(obj)) {
    PyErr_SetString(PyExc_TypeError, "expected int or float, got bool");
    return -1;
  }
  if (PyLong_Check(obj)) {
    // Converting to a plain int first makes a subclass with its own `__str__`, such as an enum,
    // come out as digits.
    PyObject* as_int = PyNumber_Long(obj);
    if (as_int == nullptr) return -1;
    Ref text(PyObject_Str(as_int));
    Py_DECREF(as_int);
    if (!text) return -1;
    std::string_view v;
    int rc = str_view(text.get(), &v);
    if (rc == 0) {
      if (json::is_json_number(v)) {
        out->assign(v);
      } else {
        PyErr_Format(PyExc_ValueError, "invalid integer: %U is not a JSON number", text.get());
        rc = -1;
      }
    }
    return rc;
  }
  if (PyFloat_Check(obj)) {
    double d = PyFloat_AsDouble(obj);
    // -1.0 is also a valid value, so only a pending exception marks it as a failure. The same test
    // guards int_attr().
    if (d == -1.0 && PyErr_Occurred()) return -1;
    // JSON has no spelling for NaN or the infinities.
    if (!std::isfinite(d)) {
      PyErr_SetString(PyExc_ValueError, "expected a finite float");
      return -1;
    }
    *out = json::format_double(d);
    return 0;
  }
  PyErr_Format(PyExc_TypeError, "expected int or float, got %s", type_name(obj).c_str());
  return -1;
}

std::string canonical_number(std::string_view text) { return json::canonical_number(text); }

// Tries the narrowest reading first: unsigned 64-bit, signed 64-bit, big integer, then double.
// "42" stops at the first, "-5" at the second because the unsigned parse takes no minus sign, and
// "18446744073709551616" (2^64) overflows both and becomes a big int. "1.5" leaves ".5" unread in
// the integer parses and ends as a float. `ptr == end` is what rejects such partial matches.
PyObject* number_to_py(std::string_view text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  uint64_t u = 0;
  auto ru = std::from_chars(begin, end, u);
  if (ru.ec == std::errc() && ru.ptr == end) return PyLong_FromUnsignedLongLong(u);
  int64_t s = 0;
  auto rs = std::from_chars(begin, end, s);
  if (rs.ec == std::errc() && rs.ptr == end) return PyLong_FromLongLong(s);
  if (json::is_integer_literal(text)) {
    // PyLong_FromString() needs a null-terminated string, which a view does not promise.
    std::string copy(text);
    return PyLong_FromString(copy.c_str(), nullptr, 10);
  }
  double d = 0;
  if (json::is_json_number(text) && json::read_finite_double(text, &d)) return PyFloat_FromDouble(d);
  PyObject* t = str_from(text);
  if (t == nullptr) return nullptr;
  PyErr_Format(PyExc_ValueError, "JSON number is not representable as a Python int or float: %U", t);
  Py_DECREF(t);
  return nullptr;
}

// ---- untyped JSON values ---------------------------------------------------------------------

PyObject* dynamic_json_to_py(const json::Value& v) {
  switch (v.type) {
    case json::Type::Null:
      Py_RETURN_NONE;
    case json::Type::Bool:
      return PyBool_FromLong(v.boolean);
    case json::Type::Number:
      return number_to_py(v.text);
    case json::Type::String:
      return str_from(v.text);
    case json::Type::Array: {
      Ref list(PyList_New(static_cast<Py_ssize_t>(v.items.size())));
      if (!list) return nullptr;
      for (size_t i = 0; i < v.items.size(); ++i) {
        PyObject* item = dynamic_json_to_py(v.items[i]);
        if (item == nullptr) return nullptr;
        // PyList_SetItem() takes over the reference to `item`, so it is not released here. If a
        // later item fails, `list` frees the ones already stored.
        PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
      }
      return list.release();
    }
    case json::Type::Object:
      return dynamic_object_to_py(v);
  }
  Py_RETURN_NONE;
}

// Recurses through dynamic_json_to_py() for nested values. It reads only `members`, so callers
// check the type beforehand. Keys keep their member order, and a repeated key keeps its first
// position with its last value.
PyObject* dynamic_object_to_py(const json::Value& v) {
  Ref dict(PyDict_New());
  if (!dict) return nullptr;
  for (const json::Member& m : v.members) {
    Ref key(str_from(m.key));
    if (!key) return nullptr;
    Ref value(dynamic_json_to_py(m.value));
    if (!value || PyDict_SetItem(dict.get(), key.get(), value.get()) < 0) return nullptr;
  }
  return dict.release();
}

// When the text cannot become a str, the decoding error is replaced by a ValueError that names the
// field and quotes the original message.
PyObject* json_to_text(const json::Value& v, const char* field) {
  std::string text = json::to_json(v);
  PyObject* s = str_from(text);
  if (s == nullptr) {
    PyObject *type, *value, *tb;
    // Fetching clears the pending exception, so PyObject_Str() can run, and hands over three
    // references that are released below.
    PyErr_Fetch(&type, &value, &tb);
    PyErr_NormalizeException(&type, &value, &tb);
    PyObject* msg = value ? PyObject_Str(value) : nullptr;
    if (msg) {
      PyErr_Format(PyExc_ValueError, "failed to serialize field `%s`: %U", field, msg);
      Py_DECREF(msg);
    } else {
      PyErr_Clear();
      PyErr_Format(PyExc_ValueError, "failed to serialize field `%s`: the text is not valid UTF-8", field);
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
  }
  return s;
}

// With `object_only`, the text goes through parse_object() instead of parse(). A refusal from
// either becomes a ValueError with the parser's own message.
int parse_json_field(std::string_view text, const char* field, json::Value* out, bool object_only) {
  std::string error;
  if (object_only ? json::parse_object(text, *out, &error) : json::parse(text, *out, &error)) return 0;
  PyErr_Format(PyExc_ValueError, "invalid JSON for field `%s`: %s", field, error.c_str());
  return -1;
}

// ---- dates -----------------------------------------------------------------------------------

namespace {

PyObject* g_date = nullptr;      // datetime.date
PyObject* g_datetime = nullptr;  // datetime.datetime

// `g_datetime` doubles as the "loaded" mark. Both globals are set only after both lookups succeed,
// so a failed import leaves them null and the next call tries again.
int load_datetime() {
  if (g_datetime != nullptr) return 0;
  PyObject* mod = PyImport_ImportModule("datetime");
  if (mod == nullptr) return -1;
  PyObject* date = PyObject_GetAttrString(mod, "date");
  PyObject* datetime = date ? PyObject_GetAttrString(mod, "datetime") : nullptr;
  Py_DECREF(mod);
  if (datetime == nullptr) {
    Py_XDECREF(date);
    return -1;
  }
  g_date = date;  // kept for the life of the process
  g_datetime = datetime;
  return 0;
}

// On failure `*out` may hold -1, so callers must check the return value before using it.
int int_attr(PyObject* obj, const char* name, long* out) {
  PyObject* v = PyObject_GetAttrString(obj, name);
  if (v == nullptr) return -1;
  *out = PyLong_AsLong(v);
  Py_DECREF(v);
  return (*out == -1 && PyErr_Occurred()) ? -1 : 0;
}

}  // namespace

// datetime.date does the range checks, so a month of 0 raises ValueError.
PyObject* date_to_py(const Date& d) {
  if (load_datetime() < 0) return nullptr;
  return PyObject_CallFunction(g_date, "iii", int(d.year), int(d.month), int(d.day));
}

// `dt.second` is passed as held and `leap_second` is not consulted; datetime.datetime accepts 0 to
// 59, so a 60 would raise ValueError. The casts match the format exactly, since "i" reads an int
// and "l" a long from the variable arguments.
PyObject* datetime_to_py(const ApiDateTime& dt) {
  if (load_datetime() < 0) return nullptr;
  return PyObject_CallFunction(g_datetime, "iiiiiil", int(dt.date.year), int(dt.date.month), int(dt.date.day),
                               int(dt.hour), int(dt.minute), int(dt.second), long(dt.microsecond));
}

// Returns 1, 0 or -1 with an exception. datetime.datetime derives from datetime.date, so a
// datetime counts as a date too; to tell them apart, ask is_datetime() first.
int is_date(PyObject* obj) {
  if (load_datetime() < 0) return -1;
  return PyObject_IsInstance(obj, g_date);
}

int is_datetime(PyObject* obj) {
  if (load_datetime() < 0) return -1;
  return PyObject_IsInstance(obj, g_datetime);
}

// Does no type check of its own. Python dates run from year 1 to 9999, so the narrowing casts keep
// their values, and `out` is written only once all three attributes are read.
int date_fields(PyObject* obj, Date* out) {
  long y, m, d;
  if (int_attr(obj, "year", &y) < 0 || int_attr(obj, "month", &m) < 0 || int_attr(obj, "day", &d) < 0) return -1;
  *out = Date{static_cast<int16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
  return 0;
}

int datetime_fields(PyObject* obj, ApiDateTime* out) {
  PyObject* tz = PyObject_GetAttrString(obj, "tzinfo");
  if (tz == nullptr) return -1;
  // Any tzinfo object counts as aware, whatever offset it reports.
  bool aware = tz != Py_None;
  Py_DECREF(tz);
  if (aware) {
    PyErr_SetString(PyExc_TypeError, "expected a datetime without tzinfo");
    return -1;
  }
  long h, mi, s, us;
  // `out->date` is filled before the time fields are read, so a later failure leaves `out` partly
  // written.
  if (date_fields(obj, &out->date) < 0 || int_attr(obj, "hour", &h) < 0 || int_attr(obj, "minute", &mi) < 0 ||
      int_attr(obj, "second", &s) < 0 || int_attr(obj, "microsecond", &us) < 0)
    return -1;
  out->hour = static_cast<uint8_t>(h);
  out->minute = static_cast<uint8_t>(mi);
  out->second = static_cast<uint8_t>(s);
  // A Python datetime has no second 60, so a value read from one is never a leap second.
  out->leap_second = false;
  out->microsecond = static_cast<uint32_t>(us);
  return 0;
}

// ---- repr ------------------------------------------------------------------------------------

PyObject* render_repr_rendered(const char* class_name, const char* const* names, PyObject* const* reprs, size_t n) {
  std::string out(class_name);
  out.push_back('(');
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += names[i];
    out.push_back('=');
    std::string_view r;
    if (str_view(reprs[i], &r) < 0) return nullptr;
    out += r;
  }
  out.push_back(')');
  return str_from(out);
}

// Names x and y with values 1 and 'a' under class P give "P(x=1, y='a')"; with `n` 0 the result is
// "P()".
PyObject* render_repr(const char* class_name, const char* const* names, PyObject* const* values, size_t n) {
  std::string out(class_name);
  out.push_back('(');
  for (size_t i = 0; i < n; ++i) {
    if (i) out += ", ";
    out += names[i];
    out.push_back('=');
    Ref r(PyObject_Repr(values[i]));
    if (!r) return nullptr;
    std::string_view text;
    if (str_view(r.get(), &text) < 0) return nullptr;
    // Copies the text before `r` releases the str that owns it at the end of the pass.
    out += text;
  }
  out.push_back(')');
  return str_from(out);
}

}  // namespace quarn::py
