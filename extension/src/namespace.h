// The generic namespace classes: one heap type per registered namespace, holding the
// shared configuration record, with one method per endpoint declaration and one property
// per sub-namespace.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "registry.h"
#include "runtime.h"

namespace quarn::py::ns {

// The layout of every object that holds a client's configuration record: QuarnClient and
// the namespace objects it hands out.
struct ConfigObject {
  PyObject_HEAD
  runtime::Config config;
};
inline const runtime::Config& config_of(PyObject* self) { return reinterpret_cast<ConfigObject*>(self)->config; }
// A new instance of `tp` (a type whose basicsize is sizeof(ConfigObject)) holding `config`;
// nullptr with a Python error.
PyObject* new_config_object(PyTypeObject* tp, runtime::Config config);
// Py_tp_dealloc of such types.
void config_object_dealloc(PyObject* self);

// The class object of a namespace (borrowed), created on first use; nullptr with a
// Python error.
PyObject* type_for(const NamespaceReg& reg);

// A new namespace object holding `config`; nullptr with a Python error (the reference is
// released then).
PyObject* for_client(const NamespaceReg& reg, runtime::Config config);

}  // namespace quarn::py::ns
