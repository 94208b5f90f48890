// QuarnClient: the Python client class. It keeps one immutable, shared configuration
// record (a core ClientBuilder, validated once at construction) and hands out the
// namespace objects, each holding another reference to the same record.
//
// Including this header also brings in the core's client header (see core_client.h).
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "core_client.h"
#include "runtime.h"

namespace quarn::py::client {

// The class object (borrowed), created on first use; nullptr with a Python error.
PyObject* type();

}  // namespace quarn::py::client
