// The extension module quarn._native: its single entry point and the execution step that
// fills the module and builds the submodule tree from the domain table (registry.h).
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "attach.h"
#include "barrier.h"
#include "binary.h"
#include "client.h"
#include "errors.h"
#include "model.h"
#include "namespace.h"
#include "registry.h"
#include "secrets.h"
#if QUARN_TEST_FIXTURES
#include "testing.h"
#endif

namespace quarn::py {
namespace {

// A null `cls` means its factory failed, so the -1 passes that failure on. The caller keeps its
// reference: add_models() releases its own afterwards, while borrowed classes from type_for() are
// left alone.
int add_class(PyObject* module, const char* name, PyObject* cls) {
  if (!cls) return -1;
  return add_to_module(module, name, cls);
}

// Takes over the caller's reference to `fn` and releases it on success and failure alike. The
// attribute name comes from the function's own `__name__`.
int add_function(PyObject* module, PyObject* fn) {
  if (!fn) return -1;
  PyObject* name = PyObject_GetAttrString(fn, "__name__");
  const char* text = name ? PyUnicode_AsUTF8AndSize(name, nullptr) : nullptr;
  int rc = text ? add_to_module(module, text, fn) : -1;
  // `text` points into the UTF-8 buffer owned by `name`, so `name` may go only after
  // add_to_module() has used it.
  Py_XDECREF(name);
  Py_DECREF(fn);
  return rc;
}

int add_models(PyObject* module, const ModuleNode& node) {
  for (const ModelReg* m : node.models) {
    const rec::RecordDesc& desc = m->record();
    PyObject* cls = model_type(desc, m->module);  // new reference
    int rc = add_class(module, desc.name, cls);
    Py_XDECREF(cls);
    if (rc < 0) return -1;
  }
  return 0;
}

// A node without a namespace is not an error and adds nothing. type_for() lends its class, so
// nothing is released here.
int add_namespace(PyObject* module, const ModuleNode& node) {
  if (!node.ns) return 0;
  return add_class(module, node.ns->class_name, ns::type_for(*node.ns));
}

// Builds one submodule with its classes and children, then attaches it to its parent.
int build_submodule(PyObject* parent, const ModuleNode& node) {
  Ref module(PyModule_New(node.short_name.c_str()));
  if (!module) return -1;
  int rc = 0;
  // A node with children adds its namespace class, then its models, then the children; a leaf adds
  // models before the namespace class. This fixes the order in which names enter the module.
  if (!node.children.empty()) {
    rc = add_namespace(module.get(), node);
    if (rc == 0) rc = add_models(module.get(), node);
    for (const ModuleNode& child : node.children) {
      if (rc < 0) break;
      rc = build_submodule(module.get(), child);
    }
  } else {
    rc = add_models(module.get(), node);
    if (rc == 0) rc = add_namespace(module.get(), node);
  }
  // Attached last, so a failure in a class or child leaves this module out of its parent.
  if (rc == 0) rc = add_submodule(parent, node.dotted.c_str(), module.get());
  return rc;
}

int register_namespaces(PyObject* root) {
  for (const ModuleNode& node : module_tree())
    if (build_submodule(root, node) < 0) return -1;
  return 0;
}

// Installs the secret-repr hook and the row layout before any class is built, then adds the
// top-level names and the submodule tree. The first failing step ends the import with -1.
int exec_module(PyObject* module) {
  set_secret_repr(&secrets::secret_repr);
  install_row_blocks();
  if (PyModule_AddStringConstant(module, "__version__", kLibraryVersion) < 0) return -1;
  if (add_class(module, "QuarnClient", client::type()) < 0) return -1;
  if (add_class(module, "BinaryPayload", binary::type()) < 0) return -1;
  if (errors::register_module(module) < 0) return -1;
  if (add_function(module, secrets::make_set_function(module)) < 0) return -1;
  if (add_function(module, secrets::make_get_function(module)) < 0) return -1;
  if (register_namespaces(module) < 0) return -1;
#if QUARN_TEST_FIXTURES
  if (testing::install(module) < 0) return -1;
#endif
  return 0;
}

PyModuleDef_Slot g_slots[] = {
    {Py_mod_exec, slot<&exec_module, "the module start-up">()},
    {0, nullptr},
};

// The zero is the per-module state size: multi-phase initialisation needs it non-negative, and the
// classes live in process-wide tables instead.
PyModuleDef g_def = {
    PyModuleDef_HEAD_INIT, "_native", "", 0, nullptr, g_slots, nullptr, nullptr, nullptr,
};

}  // namespace
}  // namespace quarn::py

// Returns the definition, not a module; the interpreter creates the module from it and then runs
// the exec slot.
PyMODINIT_FUNC PyInit__native(void) { return PyModuleDef_Init(&quarn::py::g_def); }
