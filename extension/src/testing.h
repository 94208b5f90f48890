// The test fixture module quarn._native._testing (testing.cpp).
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace quarn::py::testing {

// Adds the fixture's functions to the module `root._testing`, built from the registrations.
int install(PyObject* root);

}  // namespace quarn::py::testing
