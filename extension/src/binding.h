// The argument binder shared by model constructors and namespace methods, and the typed
// extractors that read one bound argument.
//
// Binding. A callable declares its parameters in order: positional-or-keyword ones first,
// then keyword-only ones, each required or optional. bind() matches the vectorcall
// arguments (or an args tuple and kwargs dict) to them and raises the interpreter-style
// TypeError texts, prefixed with the callable's name and "()":
//   "QuoteNamespace.full() missing 1 required positional argument: 'symbol'"
//   "QuoteShort.__new__() missing 2 required keyword-only arguments: 'change' and 'volume'"
//   "QuoteNamespace.full() takes 1 positional arguments but 2 were given"
//   "QuoteNamespace.full() got an unexpected keyword argument 'ticker'"
//   "QuoteNamespace.full() got multiple values for argument 'symbol'"
//
// Extraction. Each extractor reads one argument as a plain type. A wrong Python type raises
// TypeError ("'int' object is not an instance of 'str'", "'None' is not an instance of 'str'")
// and every failure of an extractor carries the note "while processing '<name>'" (added to
// the exception's __notes__). The optional forms treat a missing argument (nullptr) and None
// as absent.
//
// Every function needs the interpreter lock and returns 0, or -1 with a Python exception set.
//
// Example, a namespace method `full($self, symbol)` under METH_FASTCALL | METH_KEYWORDS:
//
//   static const quarn::py::Param kParams[] = {{"symbol", false, true}};
//   static const quarn::py::Signature kSig{"QuoteNamespace.full", kParams, 1};
//   PyObject* bound[1];
//   if (quarn::py::bind(kSig, args, nargs, kwnames, bound) < 0) return nullptr;
//   std::string_view symbol;
//   if (quarn::py::arg_str(bound[0], "symbol", &symbol) < 0) return nullptr;
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values.h"

namespace quarn::py {

struct Param {
  const char* name;
  bool keyword_only;  // false: positional-or-keyword
  bool required;
};

struct Signature {
  const char* qualname;  // "QuoteNamespace.full", "QuoteShort.__new__"
  const Param* params;   // positional-or-keyword parameters first
  uint32_t count;
};

// Binds vectorcall arguments. `out` receives `sig.count` borrowed references, nullptr for a
// parameter that was not given.
int bind(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** out);
// The same for an args tuple and an optional kwargs dict (tp_new, tp_call).
int bind_tuple(const Signature& sig, PyObject* args, PyObject* kwargs, PyObject** out);

// Adds the note "while processing '<name>'" to the exception being raised.
void add_note(const char* name);
// Raises TypeError "'<type>' object is not an instance of '<expected>'" (or
// "'None' is not an instance of '<expected>'"), without a note.
void raise_not_instance(PyObject* obj, const char* expected);

// ---- extractors ------------------------------------------------------------------------------
// str (subclasses accepted) as UTF-8; the view lives as long as the argument object.
int arg_str(PyObject* obj, const char* name, std::string_view* out);
// Anything the interpreter converts to a float (float, int, bool, __float__, __index__).
int arg_f64(PyObject* obj, const char* name, double* out);
// Any object with __index__ (a float is refused); OverflowError beyond the signed 64 bits.
int arg_i64(PyObject* obj, const char* name, int64_t* out);
// As arg_i64 for 0 through 2^64 - 1 (OverflowError outside).
int arg_u64(PyObject* obj, const char* name, uint64_t* out);
// A bool, or NumPy's boolean scalar by its truth value; nothing else (0 and 1 refused).
int arg_bool(PyObject* obj, const char* name, bool* out);

int arg_opt_str(PyObject* obj, const char* name, std::optional<std::string_view>* out);
int arg_opt_f64(PyObject* obj, const char* name, std::optional<double>* out);
int arg_opt_i64(PyObject* obj, const char* name, std::optional<int64_t>* out);
int arg_opt_u64(PyObject* obj, const char* name, std::optional<uint64_t>* out);
int arg_opt_bool(PyObject* obj, const char* name, std::optional<bool>* out);

// One ticker text or a sequence of texts (a str is never read as a sequence). A value that
// fits neither raises TypeError whose message begins "failed to extract enum SymbolsArg"
// and names why each form did not fit.
struct SymbolsArg {
  bool many = false;               // false: `items` holds the one text
  std::vector<std::string> items;  // owned copies
};
int arg_symbols(PyObject* obj, const char* name, SymbolsArg* out);

// A datetime.date (datetime.datetime included: only its date is read) or a text. A value
// that fits neither raises TypeError beginning "failed to extract enum DateArg".
struct DateArg {
  bool is_date = false;
  Date date;         // when is_date
  std::string text;  // otherwise
};
int arg_date(PyObject* obj, const char* name, DateArg* out);
int arg_opt_date(PyObject* obj, const char* name, std::optional<DateArg>* out);

}  // namespace quarn::py
