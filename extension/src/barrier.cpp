// The exception barrier's handlers: a C++ exception caught at the interpreter's edge becomes a Python error.
#include "barrier.h"

#include <cxxabi.h>

#include <new>

namespace quarn::py {

void set_error_from_exception(const char* what) {
  try {
    throw;
  } catch (abi::__forced_unwind&) {
    throw;  // the thread is being ended (barrier.h)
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
