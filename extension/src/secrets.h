// The process-wide switch that decides whether secret download links are printed in clear
// by repr(), and the repr helpers that model code uses for such links.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

namespace quarn::py::secrets {

// The switch; the first use in the process reads QUARN_REVEAL_SECRET_URLS once.
bool reveal();
void set_reveal(bool on);

// What a repr shows for a secret link: "[REDACTED URL]" while the switch is off, else the
// Python repr of the link text. New reference, or nullptr with a Python error.
PyObject* secret_repr(std::string_view link);
// The Python repr() of a str holding `text`. New reference, or nullptr with a Python error.
PyObject* python_repr(std::string_view text);

// The module functions set_reveal_secret_urls and reveal_secret_urls (new references).
PyObject* make_set_function(PyObject* module);
PyObject* make_get_function(PyObject* module);

}  // namespace quarn::py::secrets
