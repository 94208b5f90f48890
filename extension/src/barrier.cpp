// The exception barrier's handlers: a C++ exception caught at the interpreter's edge becomes a Python error.
#include "barrier.h"

#include <exception>
#include <new>

namespace quarn::py {

void set_error_from_exception(const char* what) {
  // Only a C++ exception has an exception_ptr: what has none is the forced unwind that ends the
  // thread (barrier.h), which goes on. (Caught as abi::__forced_unwind&, it would bind the
  // reference to no object: the C++ runtime has none for it.)
  if (!std::current_exception()) throw;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (...) {
    PyErr_Format(PyExc_SystemError, "unexpected internal failure in %s", what);
  }
}

void report_unraisable(const char* what) {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  set_error_from_exception(what);
  PyErr_WriteUnraisable(nullptr);
  PyErr_Restore(type, value, traceback);
}

}  // namespace quarn::py
