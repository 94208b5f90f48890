// BinaryPayload: the Python value of a binary endpoint reply (body bytes, content type and
// optional content disposition).
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "content_type.h"

namespace quarn::py::binary {

// The class object (borrowed), created on first use; nullptr with a Python error.
PyObject* type();

// A new payload holding a copy of the response body; the response is released. Called with
// the interpreter lock held. nullptr with a Python error (memory) on failure.
PyObject* from(BinaryResponse response);

}  // namespace quarn::py::binary
