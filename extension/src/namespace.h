// The generic namespace classes: one heap type per registered namespace, holding the
// shared configuration record, with one method per endpoint declaration and one property
// per sub-namespace.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "registry.h"
#include "runtime.h"

namespace quarn::py::ns {

// The class object of a namespace (borrowed), created on first use; nullptr with a
// Python error.
PyObject* type_for(const NamespaceReg& reg);

// A new namespace object holding `config`; nullptr with a Python error (the reference is
// released then).
PyObject* for_client(const NamespaceReg& reg, runtime::Config config);

}  // namespace quarn::py::ns
