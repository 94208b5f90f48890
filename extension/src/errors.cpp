// The exception classes of quarn._native.errors and the raising of core and argument errors.
#include "errors.h"

#include <atomic>

#include "attach.h"
#include "doc_texts.h"

namespace quarn::py::errors {
namespace {

// Turns core errors and rejected arguments into Python exceptions. A table describes one base
// class and five subclasses, which are created on first use and kept in atomic slots, so every
// lookup yields the same class object. Module registration sets class-level defaults and exposes
// the classes, while the conversion functions build an instance and fill in its own attributes.
// Builders return a new reference, or nullptr with a Python error pending, and raise() consumes
// that result either way.
struct ClassSpec {
  const char* qualified_name;
  const char* doc;
  const char* category;  // class value of `category`; nullptr for the base
};

// The position in this table is the class index used by kNames, g_slots, the accessor functions
// and class_for, so entries must be reordered in all of them at once. Index 0 has to stay the base
// class.
constexpr ClassSpec kSpecs[6] = {
    {"quarn.errors.QuarnError", texts::kQuarnErrorDoc, nullptr},
    {"quarn.errors.QuarnValidationError", texts::kValidationErrorDoc, "validation"},
    {"quarn.errors.QuarnConfigError", texts::kConfigErrorDoc, "configuration"},
    {"quarn.errors.QuarnTransportError", texts::kTransportErrorDoc, "transport"},
    {"quarn.errors.QuarnStatusError", texts::kStatusErrorDoc, "status"},
    {"quarn.errors.QuarnDecodeError", texts::kDecodeErrorDoc, "decode"},
};
constexpr const char* kNames[6] = {"QuarnError",        "QuarnValidationError", "QuarnConfigError",
                                   "QuarnTransportError", "QuarnStatusError",     "QuarnDecodeError"};

// Once-only slots. Creation runs with the interpreter lock held; if two threads ever raced
// (the lock can change hands inside the interpreter), the first stored class wins and the
// other is dropped before anyone sees it.
std::atomic<PyObject*> g_slots[6];

// Returns a borrowed reference, since the slot keeps the owning one and is never cleared. Callers
// must not release it.
PyObject* get(int index) {
  PyObject* have = g_slots[index].load(std::memory_order_acquire);
  if (have) return have;
  // A subclass request creates the base first through get(0), so the order in which classes are
  // asked for does not matter.
  PyObject* base = index == 0 ? PyExc_Exception : get(0);
  if (!base) return nullptr;
  PyObject* made = PyErr_NewExceptionWithDoc(kSpecs[index].qualified_name, kSpecs[index].doc, base, nullptr);
  if (!made) {
    PyErr_SetString(PyExc_RuntimeError, "Failed to initialize new exception type.");
    return nullptr;
  }
  PyObject* expected = nullptr;
  // On failure the exchange writes the class already stored into expected, so the loser returns
  // the winner's class and both callers see one identity.
  if (!g_slots[index].compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    Py_DECREF(made);
    return expected;
  }
  return made;
}

}  // namespace

PyObject* quarn_error() { return get(0); }
PyObject* validation_error_type() { return get(1); }
PyObject* config_error_type() { return get(2); }
PyObject* transport_error_type() { return get(3); }
PyObject* status_error_type() { return get(4); }
PyObject* decode_error_type() { return get(5); }

PyObject* class_for(ErrorCategory category) {
  auto index = static_cast<int>(category);
  // Categories 0 to 4 map to slots 1 to 5, so value 2 gives slot 3, QuarnTransportError. A value
  // outside that range becomes 1 and ends up as QuarnConfigError.
  if (index < 0 || index > 4) index = 1;  // the core has exactly five categories
  return get(index + 1);
}

int register_module(PyObject* parent) {
  PyObject* base = quarn_error();
  if (!base) return -1;
  // Subclasses inherit these None defaults, so the attributes can be read even on an instance that
  // Python code created itself.
  for (const char* attr : {"category", "endpoint", "status", "body", "body_truncated"})
    if (PyObject_SetAttrString(base, attr, Py_None) < 0) return -1;
  // Starts at 1 because the base has a null category word and keeps None. This pass also creates
  // all the classes, so get(i) in the later loop finds filled slots.
  for (int i = 1; i < 6; ++i) {
    PyObject* cls = get(i);
    if (!cls) return -1;
    PyObject* word = PyUnicode_FromString(kSpecs[i].category);
    if (!word) return -1;
    int rc = PyObject_SetAttrString(cls, "category", word);
    Py_DECREF(word);
    if (rc < 0) return -1;
  }
  PyObject* module = PyModule_New("errors");
  if (!module) return -1;
  for (int i = 0; i < 6; ++i) {
    if (add_to_module(module, kNames[i], get(i)) < 0) {
      Py_DECREF(module);
      return -1;
    }
  }
  int rc = add_submodule(parent, "quarn._native.errors", module);
  Py_DECREF(module);
  return rc;
}

}  // namespace quarn::py::errors

namespace quarn::py {
namespace {

// The text is decoded as strict UTF-8, so malformed bytes yield nullptr with a decoding error
// pending instead of an exception object.
PyObject* new_instance(PyObject* cls, std::string_view text) {
  PyObject* message = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  if (!message) return nullptr;
  PyObject* exc = PyObject_CallFunctionObjArgs(cls, message, nullptr);
  Py_DECREF(message);
  return exc;
}

// Sets exc.name = value (value consumed; nullptr means a failed conversion).
int set_owned(PyObject* exc, const char* name, PyObject* value) {
  if (!value) return -1;
  int rc = PyObject_SetAttrString(exc, name, value);
  Py_DECREF(value);
  return rc;
}

}  // namespace

// Borrows exc and leaves it to the caller to release when -1 comes back.
int set_validation_attributes(PyObject* exc) {
  if (set_owned(exc, "category", PyUnicode_FromString("validation")) < 0) return -1;
  for (const char* attr : {"endpoint", "status", "body", "body_truncated"})
    if (PyObject_SetAttrString(exc, attr, Py_None) < 0) return -1;
  return 0;
}

// Each step runs only if the previous one succeeded, because Python calls should not continue with
// an error pending. A failure drops the half-filled exception.
PyObject* to_py_error(Error error) {
  PyObject* cls = errors::class_for(error.category());
  if (!cls) return nullptr;
  std::string text = error.display();
  PyObject* exc = new_instance(cls, text);
  if (!exc) return nullptr;
  bool ok = set_owned(exc, "category", PyUnicode_FromString(category_word(error.category()))) == 0;
  if (ok) {
    PyObject* endpoint = error.endpoint() ? PyUnicode_FromString(error.endpoint()) : Py_NewRef(Py_None);
    ok = set_owned(exc, "endpoint", endpoint) == 0;
  }
  if (ok) {
    PyObject* status = error.status() ? PyLong_FromLong(*error.status()) : Py_NewRef(Py_None);
    ok = set_owned(exc, "status", status) == 0;
  }
  if (ok) {
    const auto& body = error.body();
    PyObject* text_obj = body ? PyUnicode_FromStringAndSize(body->text.data(), static_cast<Py_ssize_t>(body->text.size()))
                              : Py_NewRef(Py_None);
    ok = set_owned(exc, "body", text_obj) == 0;
    // Without a body this is None rather than False, which keeps "no body" distinct from "complete
    // body".
    if (ok) ok = set_owned(exc, "body_truncated", body ? PyBool_FromLong(body->truncated) : Py_NewRef(Py_None)) == 0;
  }
  if (!ok) {
    Py_DECREF(exc);
    return nullptr;
  }
  return exc;
}

PyObject* validation_error(std::string_view param, std::string_view reason) {
  PyObject* cls = errors::validation_error_type();
  if (!cls) return nullptr;
  std::string text;
  // The 2 covers the ": " separator: "limit" with "must be positive" needs 5 + 2 + 16 = 23 bytes.
  text.reserve(param.size() + 2 + reason.size());
  text.append(param).append(": ").append(reason);
  PyObject* exc = new_instance(cls, text);
  if (!exc) return nullptr;
  if (set_validation_attributes(exc) < 0) {
    Py_DECREF(exc);
    return nullptr;
  }
  return exc;
}

PyObject* validation_error(std::string_view param, StringValueError reason) {
  return validation_error(param, std::string_view(display(reason)));
}

PyObject* validation_error(std::string_view param, const InvalidTemporalValue& reason) {
  return validation_error(param, std::string_view(reason.display()));
}

// Takes over the caller's reference and returns nullptr in every case, so a caller can write
// return raise(...). A null argument passes through, leaving the error set by the failed builder
// in place. PyErr_SetObject takes its own references, hence both releases.
PyObject* raise(PyObject* exc) {
  if (!exc) return nullptr;
  PyObject* type = PyObject_Type(exc);
  PyErr_SetObject(type, exc);
  Py_DECREF(type);
  Py_DECREF(exc);
  return nullptr;
}

// Goes through a core Error so that the exception gets the same class lookup and attributes as one
// coming from the core.
PyObject* raise_config(const char* message) {
  return raise(to_py_error(Error::config(message, ConfigReason::Unspecified)));
}

}  // namespace quarn::py
