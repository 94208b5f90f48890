// Adding names and submodules to the extension's modules, with __all__ and sys.modules kept in step.
#include "attach.h"

#include <cstring>

namespace quarn::py {

// The name goes into __all__ before the attribute is set, and a failed append skips the attribute.
// Each early return releases the references taken so far.
int add_to_module(PyObject* module, const char* name, PyObject* object) {
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (!all) {
    // AttributeError just means that the module has no list yet. Another error from the lookup
    // goes to the caller unchanged.
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyErr_Clear();
    all = PyList_New(0);
    if (!all) return -1;
    if (PyObject_SetAttrString(module, "__all__", all) < 0) {
      Py_DECREF(all);
      return -1;
    }
  } else if (!PyList_Check(all)) {
    Py_DECREF(all);
    PyErr_SetString(PyExc_TypeError, "__all__ must be a list");
    return -1;
  }
  PyObject* key = PyUnicode_FromString(name);
  if (!key) {
    Py_DECREF(all);
    return -1;
  }
  int rc = PyList_Append(all, key);
  Py_DECREF(all);
  if (rc == 0) rc = PyObject_SetAttr(module, key, object);
  Py_DECREF(key);
  return rc;
}

int add_submodule(PyObject* parent, const char* dotted_name, PyObject* child) {
  PyObject* name = PyObject_GetAttrString(child, "__name__");
  if (!name) return -1;
  const char* text = PyUnicode_AsUTF8AndSize(name, nullptr);
  if (!text) {
    Py_DECREF(name);
    return -1;
  }
  // A child named "a.b.c" is attached as "c"; a name without a dot is used whole.
  const char* last = std::strrchr(text, '.');
  const char* short_name = last ? last + 1 : text;
  // A private submodule is an attribute, never listed in __all__.
  int rc = short_name[0] == '_' ? PyObject_SetAttrString(parent, short_name, child)
                                : add_to_module(parent, short_name, child);
  // short_name points into the text owned by name, so name is released only once the attribute is
  // set.
  Py_DECREF(name);
  if (rc < 0) return -1;

  PyObject* sys = PyImport_ImportModule("sys");
  if (!sys) return -1;
  PyObject* modules = PyObject_GetAttrString(sys, "modules");
  Py_DECREF(sys);
  if (!modules) return -1;
  // An import statement looks in sys.modules first, so this entry lets the dotted name be imported
  // although no finder could locate it.
  rc = PyMapping_SetItemString(modules, dotted_name, child);
  Py_DECREF(modules);
  return rc;
}

}  // namespace quarn::py
