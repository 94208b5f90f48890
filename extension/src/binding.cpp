// Argument binding with the interpreter's wording, and the typed argument extractors.
#include "binding.h"

#include <string>

#include "barrier.h"
#include "pyconv.h"

namespace quarn::py {

namespace {

// "'a'", "'a' and 'b'", "'a', 'b', and 'c'"
std::string name_list(const std::vector<const char*>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i != 0) {
      // The comma depends on how many names there are, the "and" on the position. With three
      // names, i == 1 adds ", " and i == 2 adds ", and "; with two, i == 1 adds " and " alone.
      if (names.size() > 2) out.push_back(',');
      out += (i == names.size() - 1) ? " and " : " ";
    }
    out.push_back('\'');
    out += names[i];
    out.push_back('\'');
  }
  return out;
}

// Counting stops at the first keyword-only parameter, so a signature must list its positional
// parameters before the keyword-only ones.
uint32_t positional_count(const Signature& sig) {
  uint32_t n = 0;
  while (n < sig.count && !sig.params[n].keyword_only) ++n;
  return n;
}

// The hint is the parameter after the last one matched, so keywords passed in declared order need
// one comparison each. Otherwise the rest is scanned. The hint may equal sig.count, hence the
// range check. -1 means an unknown name and sets no error.
int find_param(const Signature& sig, PyObject* key, uint32_t hint) {
  if (hint < sig.count && PyUnicode_CompareWithASCIIString(key, sig.params[hint].name) == 0)
    return static_cast<int>(hint);
  for (uint32_t i = 0; i < sig.count; ++i) {
    if (i != hint && PyUnicode_CompareWithASCIIString(key, sig.params[i].name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// The common part: positional values, then (name, value) keyword pairs.
int bind_common(const Signature& sig, PyObject* const* pos, Py_ssize_t npos, PyObject* const* kwn,
                PyObject* const* kwv, Py_ssize_t nkw, PyObject** out) {
  // out must have room for sig.count values. They are borrowed from the caller's arguments, and a
  // null entry means that the argument was not passed.
  const uint32_t npositional = positional_count(sig);
  if (npos > static_cast<Py_ssize_t>(npositional)) {
    uint32_t required = 0;
    // The count of required parameters serves the message. For BinaryPayload, with two of three
    // required, four values give "takes from 2 to 3 positional arguments but 4 were given".
    for (uint32_t i = 0; i < npositional; ++i) required += sig.params[i].required ? 1 : 0;
    const char* was = npos == 1 ? "was" : "were";
    if (required != npositional) {
      PyErr_Format(PyExc_TypeError, "%s() takes from %u to %u positional arguments but %zd %s given", sig.qualname,
                   required, npositional, npos, was);
    } else {
      PyErr_Format(PyExc_TypeError, "%s() takes %u positional arguments but %zd %s given", sig.qualname,
                   npositional, npos, was);
    }
    return -1;
  }
  // Each entry is written, so the caller need not clear out first. The checks below rely on null
  // for "not given yet". npos is at most sig.count here, so the cast and the reads of pos stay in
  // range.
  for (uint32_t i = 0; i < sig.count; ++i) out[i] = i < static_cast<uint32_t>(npos) ? pos[i] : nullptr;
  uint32_t hint = static_cast<uint32_t>(npos);
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = kwn[k];
    if (!PyUnicode_Check(key)) {
      PyErr_Format(PyExc_TypeError, "%s() keywords must be strings", sig.qualname);
      return -1;
    }
    int idx = find_param(sig, key, hint);
    if (idx < 0) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", sig.qualname, key);
      return -1;
    }
    // An entry already filled covers both a value passed by position and by keyword and a keyword
    // that occurs twice.
    if (out[idx] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", sig.qualname,
                   sig.params[idx].name);
      return -1;
    }
    out[idx] = kwv[k];
    hint = static_cast<uint32_t>(idx) + 1;
  }
  // Missing positional arguments are reported first, and keyword-only ones just when no positional
  // one is missing. BinaryPayload() gives "missing 2 required positional arguments: 'data' and
  // 'content_type'".
  std::vector<const char*> missing;
  for (uint32_t i = 0; i < npositional; ++i) {
    if (sig.params[i].required && out[i] == nullptr) missing.push_back(sig.params[i].name);
  }
  const char* kind = "positional";
  if (missing.empty()) {
    for (uint32_t i = npositional; i < sig.count; ++i) {
      if (sig.params[i].required && out[i] == nullptr) missing.push_back(sig.params[i].name);
    }
    kind = "keyword-only";
  }
  if (!missing.empty()) {
    PyErr_Format(PyExc_TypeError, "%s() missing %zu required %s argument%s: %s", sig.qualname, missing.size(), kind,
                 missing.size() == 1 ? "" : "s", name_list(missing).c_str());
    return -1;
  }
  return 0;
}

}  // namespace

// For the vectorcall layout: args holds nargs positional values followed by one value for each
// name in kwnames, so the keyword values start at args + nargs. nargs must be the plain count,
// without flag bits.
int bind(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, PyObject** out) {
  Py_ssize_t nkw = kwnames ? PyTuple_Size(kwnames) : 0;
  if (nkw == 0) return bind_common(sig, args, nargs, nullptr, nullptr, 0, out);
  PyObject* inline_names[16];
  std::vector<PyObject*> heap_names;
  PyObject** names = inline_names;
  // Up to 16 keywords use the array on the stack, so an ordinary call allocates nothing for them.
  // The names are borrowed, and the kwnames tuple keeps them alive.
  if (nkw > 16) {
    heap_names.resize(static_cast<size_t>(nkw));
    names = heap_names.data();
  }
  for (Py_ssize_t k = 0; k < nkw; ++k) names[k] = PyTuple_GetItem(kwnames, k);
  return bind_common(sig, args, nargs, names, args + nargs, nkw, out);
}

// For the tuple and dict layout of tp_new. The vectors hold borrowed pointers, so args and kwargs
// must outlive the use of out. Either may be null.
int bind_tuple(const Signature& sig, PyObject* args, PyObject* kwargs, PyObject** out) {
  Py_ssize_t npos = args ? PyTuple_Size(args) : 0;
  std::vector<PyObject*> pos(static_cast<size_t>(npos));
  for (Py_ssize_t i = 0; i < npos; ++i) pos[static_cast<size_t>(i)] = PyTuple_GetItem(args, i);
  std::vector<PyObject*> names, values;
  if (kwargs != nullptr) {
    Py_ssize_t at = 0;
    PyObject *key, *value;
    // PyDict_Next needs a dict that does not change meanwhile; the loop body runs no Python code
    // that could change it.
    while (PyDict_Next(kwargs, &at, &key, &value)) {
      names.push_back(key);
      values.push_back(value);
    }
  }
  return bind_common(sig, pos.data(), npos, names.data(), values.data(), static_cast<Py_ssize_t>(names.size()), out);
}

// ---- notes and type errors ---------------------------------------------------------------------

void add_note(const char* name) {
  // The pending exception is set aside so that the calls below start without one, and is put back
  // at the end. With nothing pending there is nothing to annotate.
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  if (type == nullptr) return;
  // A fetched value may be null or still a bare message; normalising makes it an exception
  // instance, which can hold attributes.
  PyErr_NormalizeException(&type, &value, &tb);
  if (value != nullptr) {
    PyObject* note = PyUnicode_FromFormat("while processing '%s'", name);
    if (note != nullptr) {
      PyObject* notes = PyObject_GetAttrString(value, "__notes__");
      // The first note creates the list, later ones append to it, so notes stay in the order they
      // were added. A __notes__ that is not a list is left alone.
      if (notes == nullptr) {
        PyErr_Clear();
        notes = PyList_New(0);
        if (notes != nullptr && PyObject_SetAttrString(value, "__notes__", notes) < 0) Py_CLEAR(notes);
      }
      if (notes != nullptr && PyList_Check(notes)) PyList_Append(notes, note);
      Py_XDECREF(notes);
      Py_DECREF(note);
    }
    PyErr_Clear();  // a failure to add the note must not replace the exception itself
    // Normalising does not put the traceback on the instance, so it is set here.
    if (tb != nullptr) PyException_SetTraceback(value, tb);
  }
  PyErr_Restore(type, value, tb);
}

namespace {
// None is named as a value and other objects by their type: "'None' is not an instance of 'str'",
// but "'int' object is not an instance of 'str'" for 5.
std::string not_instance_text(PyObject* obj, const char* expected) {
  std::string out;
  if (obj == Py_None) {
    out.append("'None' is not an instance of '");
  } else {
    out.push_back('\'');
    out += type_name(obj);
    out += "' object is not an instance of '";
  }
  out += expected;
  out += "'";
  return out;
}

// The message of the pending exception as "TypeName: message" (and clears it).
std::string take_error_text() {
  PyObject *type, *value, *tb;
  PyErr_Fetch(&type, &value, &tb);
  PyErr_NormalizeException(&type, &value, &tb);
  // Fetching handed over three references, which these release on return. They are wrapped after
  // normalising, since that may replace the pointers.
  Ref held[3] = {Ref(type), Ref(value), Ref(tb)};
  std::string out = "error";
  if (value != nullptr) {
    out = type_name(value);
    Ref s(PyObject_Str(value));
    std::string_view text;
    // The view does not own its text, so it is appended while s is alive. If the message cannot be
    // read, the type name stands alone and the new error is cleared below.
    if (s && str_view(s.get(), &text) == 0) {
      out += ": ";
      out += text;
    }
    PyErr_Clear();
  }
  return out;
}
}  // namespace

void raise_not_instance(PyObject* obj, const char* expected) {
  PyErr_SetString(PyExc_TypeError, not_instance_text(obj, expected).c_str());
}

// ---- extractors ------------------------------------------------------------------------------

int arg_str(PyObject* obj, const char* name, std::string_view* out) {
  // The object must already be a str; nothing is converted. str_view() can still fail for a str,
  // and that error gets the argument's name too.
  if (!PyUnicode_Check(obj)) {
    raise_not_instance(obj, "str");
    add_note(name);
    return -1;
  }
  if (str_view(obj, out) < 0) {
    add_note(name);
    return -1;
  }
  return 0;
}

int arg_f64(PyObject* obj, const char* name, double* out) {
  // Takes what Python can turn into a float, so an int passes. -1.0 is also a valid result, so it
  // counts as failure only with an error pending.
  double d = PyFloat_AsDouble(obj);
  if (d == -1.0 && PyErr_Occurred()) {
    add_note(name);
    return -1;
  }
  *out = d;
  return 0;
}

int arg_i64(PyObject* obj, const char* name, int64_t* out) {
  // Integers and objects with __index__ pass, while a float such as 3.0 is refused instead of
  // being truncated.
  PyObject* index = PyNumber_Index(obj);
  if (index == nullptr) {
    add_note(name);
    return -1;
  }
  // A value outside 64 signed bits, such as 2**63, raises OverflowError. As -1 is a valid value,
  // the error state decides.
  long long v = PyLong_AsLongLong(index);
  Py_DECREF(index);
  if (v == -1 && PyErr_Occurred()) {
    add_note(name);
    return -1;
  }
  *out = v;
  return 0;
}

int arg_u64(PyObject* obj, const char* name, uint64_t* out) {
  PyObject* index = PyNumber_Index(obj);
  if (index == nullptr) {
    add_note(name);
    return -1;
  }
  // Negative numbers and those from 2**64 up raise OverflowError. The failure value equals 2**64 -
  // 1, a valid argument, so the error state is checked as well.
  unsigned long long v = PyLong_AsUnsignedLongLong(index);
  Py_DECREF(index);
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    add_note(name);
    return -1;
  }
  *out = v;
  return 0;
}

namespace {
// NumPy's boolean scalar, recognised by its type's module and name ("bool_", or "bool" since
// NumPy 2) without importing NumPy.
bool is_numpy_bool(PyObject* obj) {
  PyObject* type = reinterpret_cast<PyObject*>(Py_TYPE(obj));
  bool match = false;
  PyObject* module = PyObject_GetAttrString(type, "__module__");
  PyObject* name = module ? PyObject_GetAttrString(type, "__name__") : nullptr;
  if (module && name && PyUnicode_Check(module) && PyUnicode_Check(name)) {
    match = PyUnicode_CompareWithASCIIString(module, "numpy") == 0 &&
            (PyUnicode_CompareWithASCIIString(name, "bool_") == 0 || PyUnicode_CompareWithASCIIString(name, "bool") == 0);
  }
  Py_XDECREF(module);
  Py_XDECREF(name);
  // A failed attribute lookup just means no match. Clearing would also lose an error pending
  // before the call, so callers must have none.
  PyErr_Clear();
  return match;
}
}  // namespace

// No truth testing of arbitrary objects: 1, 0 and "" are refused with TypeError, and just bool and
// NumPy's boolean pass.
int arg_bool(PyObject* obj, const char* name, bool* out) {
  if (PyBool_Check(obj)) {
    *out = obj == Py_True;
    return 0;
  }
  if (is_numpy_bool(obj)) {
    int truth = PyObject_IsTrue(obj);
    if (truth < 0) {
      add_note(name);
      return -1;
    }
    *out = truth != 0;
    return 0;
  }
  raise_not_instance(obj, "bool");
  add_note(name);
  return -1;
}

namespace {
// An argument left out (null, as bind leaves it) and an explicit None both give an empty optional.
// When read fails, its error stands and *out keeps its earlier value.
template <class T, class Fn>
int optional_arg(PyObject* obj, const char* name, std::optional<T>* out, Fn&& read) {
  if (obj == nullptr || obj == Py_None) {
    out->reset();
    return 0;
  }
  T v{};
  if (read(obj, name, &v) < 0) return -1;
  *out = std::move(v);
  return 0;
}
}  // namespace

int arg_opt_str(PyObject* obj, const char* name, std::optional<std::string_view>* out) {
  return optional_arg(obj, name, out, arg_str);
}
int arg_opt_f64(PyObject* obj, const char* name, std::optional<double>* out) {
  return optional_arg(obj, name, out, arg_f64);
}
int arg_opt_i64(PyObject* obj, const char* name, std::optional<int64_t>* out) {
  return optional_arg(obj, name, out, arg_i64);
}
int arg_opt_u64(PyObject* obj, const char* name, std::optional<uint64_t>* out) {
  return optional_arg(obj, name, out, arg_u64);
}
int arg_opt_bool(PyObject* obj, const char* name, std::optional<bool>* out) {
  return optional_arg(obj, name, out, arg_bool);
}

namespace {

PyObject* g_sequence_abc = nullptr;  // collections.abc.Sequence

// 1 when obj is a sequence by the interpreter's check or by registration, 0 if not, -1 on error.
int is_sequence(PyObject* obj) {
  // The interpreter's check passes classes that merely define __getitem__, so a type can pass here
  // and still fail on its size or items in read_many. The import is needed just for objects that
  // fail this check.
  if (PySequence_Check(obj)) return 1;
  if (g_sequence_abc == nullptr) {
    PyObject* mod = PyImport_ImportModule("collections.abc");
    if (mod == nullptr) return -1;
    g_sequence_abc = PyObject_GetAttrString(mod, "Sequence");
    Py_DECREF(mod);
    if (g_sequence_abc == nullptr) return -1;
  }
  return PyObject_IsInstance(obj, g_sequence_abc);
}

// Reads the Many form; on refusal returns 1 and describes why in `why` (no exception set).
int read_many(PyObject* obj, std::vector<std::string>& items, std::string& why) {
  // Three results: 0 when items is filled, 1 when the object is refused, and -1 with an exception
  // set when the sequence check itself failed. After 1, items may hold the part read so far.
  int seq = is_sequence(obj);
  if (seq < 0) return -1;
  if (seq == 0) {
    why.assign("TypeError: ").append(not_instance_text(obj, "Sequence"));
    return 1;
  }
  Py_ssize_t n = PySequence_Size(obj);
  // A class with __getitem__ but no __len__ ends here. Its exception becomes text for the combined
  // message in arg_symbols.
  if (n < 0) {
    why = take_error_text();
    return 1;
  }
  items.clear();
  items.reserve(static_cast<size_t>(n));
  for (Py_ssize_t i = 0; i < n; ++i) {
    // The size was read once. If the object shrinks while its items are read, this fails and
    // counts as a refusal; items added meanwhile are not read.
    Ref item(PySequence_GetItem(obj, i));
    if (!item) {
      why = take_error_text();
      return 1;
    }
    std::string_view text;
    if (!PyUnicode_Check(item.get())) {
      why.assign("TypeError: ").append(not_instance_text(item.get(), "str"));
      return 1;
    }
    if (str_view(item.get(), &text) < 0) {
      why = take_error_text();
      return 1;
    }
    // Copied, because the item's reference is dropped at the end of each round.
    items.emplace_back(text);
  }
  return 0;
}

}  // namespace

int arg_symbols(PyObject* obj, const char* name, SymbolsArg* out) {
  // str is tested first because a str is a sequence too: "AB" would otherwise be read as the two
  // items "A" and "B".
  if (PyUnicode_Check(obj)) {
    std::string_view text;
    if (str_view(obj, &text) < 0) {
      add_note(name);
      return -1;
    }
    out->many = false;
    out->items.assign(1, std::string(text));
    return 0;
  }
  std::string why;
  int rc = read_many(obj, out->items, why);
  // The sequence check raised; that exception is passed on with a note instead of the message
  // about the two variants.
  if (rc < 0) {
    add_note(name);
    return -1;
  }
  if (rc == 0) {
    out->many = true;
    return 0;
  }
  // Neither form fits, so the message gives a reason for each. For ["A", 5] the One line names
  // 'list', and the Many line names 'int', the item that stopped the reading.
  std::string msg = "failed to extract enum SymbolsArg ('str' | 'list[str]')\n- variant One ('str'): TypeError: ";
  msg += not_instance_text(obj, "str");
  msg += "\n- variant Many ('list[str]'): ";
  msg += why;
  PyErr_SetString(PyExc_TypeError, msg.c_str());
  add_note(name);
  return -1;
}

int arg_date(PyObject* obj, const char* name, DateArg* out) {
  // -1 is an error from the check, not "no", so it must not fall through to the str test.
  int d = is_date(obj);
  if (d < 0) {
    add_note(name);
    return -1;
  }
  if (d == 1) {
    out->is_date = true;
    if (date_fields(obj, &out->date) < 0) {
      add_note(name);
      return -1;
    }
    return 0;
  }
  if (PyUnicode_Check(obj)) {
    std::string_view text;
    if (str_view(obj, &text) < 0) {
      add_note(name);
      return -1;
    }
    // The text is kept as given; its format is not checked here, so a str that is no date is
    // accepted too.
    out->is_date = false;
    out->text.assign(text);
    return 0;
  }
  // As in arg_symbols, one TypeError lists why each form was refused, followed by the note with
  // the argument's name.
  std::string msg = "failed to extract enum DateArg ('datetime.date' | 'str')\n- variant Date ('datetime.date'): ";
  msg += "TypeError: ";
  msg += not_instance_text(obj, "date");
  msg += "\n- variant Text ('str'): TypeError: ";
  msg += not_instance_text(obj, "str");
  PyErr_SetString(PyExc_TypeError, msg.c_str());
  add_note(name);
  return -1;
}

int arg_opt_date(PyObject* obj, const char* name, std::optional<DateArg>* out) {
  // The DateArg is filled in a temporary, so a date that fails halfway never shows in *out.
  return optional_arg(obj, name, out, arg_date);
}

}  // namespace quarn::py
