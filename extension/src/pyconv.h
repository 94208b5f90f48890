// Conversions between core values and Python objects, shared by the model classes and the
// namespace methods: texts, JSON numbers and untyped JSON values, dates and date-times, and
// the repr text of models. All functions need the interpreter lock; those returning
// PyObject* give a new reference or nullptr with a Python exception set, those returning int
// give 0 or -1 with an exception set.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>
#include <string_view>

#include "json_value.h"
#include "values.h"

namespace quarn::py {

// A str from UTF-8 text.
PyObject* str_from(std::string_view text);
// The UTF-8 text of a str (subclasses included); the view lives as long as the object.
// Fails with the interpreter's error (e.g. for lone surrogates).
int str_view(PyObject* str, std::string_view* out);
// The name of an object's type, as `type(obj).__name__` gives it.
std::string type_name(PyObject* obj);

// ---- JSON numbers --------------------------------------------------------------------------
// A Python int or float as a JSON number text: ints exactly (any size), floats by
// json::format_double. bool, NaN, infinities and other types are refused with the texts
// "expected int or float, got bool", "expected a finite float" and
// "expected int or float, got <type name>".
int py_to_number(PyObject* obj, std::string* out);
// The canonical text of an exact number (json::canonical_number).
std::string canonical_number(std::string_view text);
// A JSON number text as int (u64, then i64, then any integer literal) or finite float, else
// ValueError "JSON number is not representable as a Python int or float: <text>".
PyObject* number_to_py(std::string_view text);

// ---- untyped JSON values -------------------------------------------------------------------
PyObject* dynamic_json_to_py(const json::Value& v);
// A new dict of the object's members in their (ascending key) order.
PyObject* dynamic_object_to_py(const json::Value& v);
// Compact JSON text as a str; a failure raises ValueError "failed to serialize field `name`: ...".
PyObject* json_to_text(const json::Value& v, const char* field);
// Parses the JSON text of a raw-JSON argument (at most 127 levels; with `object_only`, one
// JSON object with canonical exponents, json::parse_object); a failure raises ValueError
// "invalid JSON for field `name`: <reason>".
int parse_json_field(std::string_view text, const char* field, json::Value* out, bool object_only = false);

// ---- dates -----------------------------------------------------------------------------------
// datetime.date(y, m, d) and datetime.datetime(y, m, d, H, M, S) (a leap second shows as 59).
PyObject* date_to_py(const Date& d);
PyObject* datetime_to_py(const ApiDateTime& dt);
// 1 when obj is a datetime.date (datetime.datetime included), 0 when not, -1 on error.
int is_date(PyObject* obj);
int is_datetime(PyObject* obj);
// Reads year, month and day of a datetime.date; the caller checked is_date.
int date_fields(PyObject* obj, Date* out);
// Reads a naive datetime.datetime (the caller checked is_datetime); an aware one raises
// TypeError "expected a datetime without tzinfo". Microseconds are dropped.
int datetime_fields(PyObject* obj, ApiDateTime* out);

// ---- repr ------------------------------------------------------------------------------------
// "Name(a=repr(v0), b=repr(v1))". A failing repr of a value ends it with that failure.
PyObject* render_repr(const char* class_name, const char* const* names, PyObject* const* values, size_t n);
// The same with every value already rendered as a str (used for texts that must not be
// quoted, such as a redacted link).
PyObject* render_repr_rendered(const char* class_name, const char* const* names, PyObject* const* reprs, size_t n);

}  // namespace quarn::py
