// The six exception classes of quarn._native.errors and the conversions that raise them:
// core errors by category, and argument errors of the endpoint methods.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>
#include <string_view>

#include "error.h"
#include "values.h"

namespace quarn::py::errors {

// The class objects (borrowed; created on first use, never released). nullptr with a
// Python error set only when the interpreter cannot create the class.
PyObject* quarn_error();
PyObject* validation_error_type();
PyObject* config_error_type();
PyObject* transport_error_type();
PyObject* status_error_type();
PyObject* decode_error_type();
// The class of a core category.
PyObject* class_for(ErrorCategory category);

// Creates quarn._native.errors with the six classes and attaches it to `parent`.
int register_module(PyObject* parent);

}  // namespace quarn::py::errors

namespace quarn::py {

// The exception instance for a core error (not raised yet), or nullptr with the Python
// error of a failed step set. Needs the interpreter lock. The error is consumed.
PyObject* to_py_error(Error error);

// QuarnValidationError "<param>: <reason>" with category "validation" and the other
// attributes None (not raised yet); nullptr with a Python error on failure. Needs the lock.
PyObject* validation_error(std::string_view param, std::string_view reason);
PyObject* validation_error(std::string_view param, StringValueError reason);
PyObject* validation_error(std::string_view param, const InvalidTemporalValue& reason);

// Sets the five attributes of a validation exception instance. 0 or -1.
int set_validation_attributes(PyObject* exc);

// Raises `exc` (an exception instance, consumed) as the current Python error and returns
// nullptr; a nullptr `exc` leaves the error already set in place.
PyObject* raise(PyObject* exc);

// A configuration error of the bridge itself (reason Unspecified), converted and raised.
PyObject* raise_config(const char* message);

}  // namespace quarn::py
