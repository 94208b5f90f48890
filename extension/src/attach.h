// Putting names on the extension's modules: every addition is also recorded in the
// module's __all__, and submodules are entered in sys.modules under their dotted names.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace quarn::py {

// Sets module.name = object (a new reference is taken; the caller keeps its own) and
// appends name to module.__all__, creating the list on the first addition. Returns 0, or
// -1 with a Python error set (an __all__ that is not a list is refused).
int add_to_module(PyObject* module, const char* name, PyObject* object);

// Attaches `child` to `parent` under the last component of the child's __name__ (with the
// add operation above; a name beginning with "_" is set but not listed) and sets
// sys.modules[dotted_name] = child. Returns 0 or -1.
int add_submodule(PyObject* parent, const char* dotted_name, PyObject* child);

}  // namespace quarn::py
