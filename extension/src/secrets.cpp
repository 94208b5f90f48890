// The secret-URL switch (set_reveal_secret_urls / reveal_secret_urls) and the repr of secret links.
#include "secrets.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "barrier.h"
#include "binding.h"
#include "doc_texts.h"
#include "model.h"
#include "responses/statements_reports.h"
#include "values.h"

namespace quarn::py::secrets {
namespace {

// Holds the default of hidden links until ensure_init has read the environment, so access goes
// through reveal and set_reveal.
std::atomic<bool> g_reveal{false};
std::once_flag g_init;

// Strict check that also refuses overlong forms, surrogates and values above 0x10FFFF. The lead
// byte gives the length and the top bits, and each continuation byte adds six more: E2 82 AC gives
// 0x2000, then 0x80, then 0x2C, so 0x20AC.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Must come before the loop below, which would otherwise read past the end on a cut-off
    // sequence.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The bit patterns alone would let these through: C0 80 decodes to 0, below 0x80 for two
    // bytes, and ED A0 80 decodes to 0xD800, a surrogate.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// An unset or badly encoded variable leaves the switch off. Only ASCII letters are folded, so True
// and YES turn it on, while a value such as on does not.
void init_from_environment() {
  const char* raw = std::getenv("QUARN_REVEAL_SECRET_URLS");
  if (!raw || !valid_utf8(raw)) return;
  std::string v(trim_unicode_ws(raw));
  for (char& ch : v)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  g_reveal.store(v == "true" || v == "yes" || v == "1", std::memory_order_seq_cst);
}

// Concurrent first callers wait here until the environment has been read. If that read throws, the
// flag stays unset and the next call tries again.
void ensure_init() { std::call_once(g_init, init_from_environment); }

constexpr Param kEnabled[] = {{"enabled", false, true}};
constexpr Signature kSetSignature{"set_reveal_secret_urls", kEnabled, 1};

// The switch changes only after both binding and conversion succeed, so a bad call leaves it as it
// was.
PyObject* py_set(PyObject*, PyObject* args, PyObject* kwargs) {
  PyObject* enabled = nullptr;
  bool on = false;
  if (bind_tuple(kSetSignature, args, kwargs, &enabled) < 0 || arg_bool(enabled, "enabled", &on) < 0)
    return nullptr;
  set_reveal(on);
  Py_RETURN_NONE;
}

PyObject* py_get(PyObject*, PyObject*) { return PyBool_FromLong(reveal()); }

constexpr auto kSetDoc = texts::join(texts::kSetRevealSignature, texts::kSetRevealDoc);
constexpr auto kGetDoc = texts::join(texts::kRevealSignature, texts::kRevealDoc);

// Function objects keep a pointer to this definition and its doc text, so both need static
// storage.
PyMethodDef g_set_def = {"set_reveal_secret_urls", method<&py_set, "set_reveal_secret_urls">(),
                         METH_VARARGS | METH_KEYWORDS, kSetDoc.text};

PyMethodDef g_get_def = {"reveal_secret_urls", method<&py_get, "reveal_secret_urls">(), METH_NOARGS, kGetDoc.text};

// ---- the explicit link accessors of FinancialReportDate ------------------------------------
// Added to the model class through its extras; the generic repr already shows the links
// through secret_repr (installed by the module start-up).

const rec::RecordDesc& report_date() { return records::FinancialReportDate::desc(); }

// The accessors do not consult the switch: calling one is itself the explicit request for the
// link.
PyObject* expose_json(PyObject* self, PyObject*) { return model_field_text(self, report_date(), "link_json"); }
PyObject* expose_xlsx(PyObject* self, PyObject*) { return model_field_text(self, report_date(), "link_xlsx"); }

constexpr auto kExposeJsonDoc = texts::join(texts::kExposeJsonSignature, texts::kExposeJsonDoc);
constexpr auto kExposeXlsxDoc = texts::join(texts::kExposeXlsxSignature, texts::kExposeXlsxDoc);

const PyMethodDef g_report_date_methods[] = {
    {"expose_secret_url_json", method<&expose_json, "FinancialReportDate.expose_secret_url_json">(), METH_NOARGS,
     kExposeJsonDoc.text},
    {"expose_secret_url_xlsx", method<&expose_xlsx, "FinancialReportDate.expose_secret_url_xlsx">(), METH_NOARGS,
     kExposeXlsxDoc.text},
    {nullptr, nullptr, 0, nullptr},
};
const ModelExtras g_report_date_extras{g_report_date_methods, nullptr, nullptr, nullptr};

// The comma expression runs set_model_extras during static initialisation; the bool exists only to
// carry that call.
[[maybe_unused]] const bool g_report_date_registered =
    (set_model_extras(report_date(), &g_report_date_extras), true);

// The function takes its own reference to the module name, so the local one is released whether or
// not creation succeeded. Self is null, which is why py_set and py_get ignore their first
// argument.
PyObject* make_function(PyMethodDef* def, PyObject* module) {
  PyObject* modname = PyModule_GetNameObject(module);
  if (!modname) return nullptr;
  PyObject* fn = PyCFunction_NewEx(def, nullptr, modname);
  Py_DECREF(modname);
  return fn;
}

}  // namespace

bool reveal() {
  ensure_init();
  return g_reveal.load(std::memory_order_seq_cst);
}

void set_reveal(bool on) {
  // Without this, a later first read would load the environment and overwrite the caller's choice:
  // with the variable at 1, set_reveal(false) would be undone by the next reveal().
  ensure_init();
  g_reveal.store(on, std::memory_order_seq_cst);
}

// Needs the interpreter lock. Text that is not valid UTF-8 gives nullptr with the decoding error
// set.
PyObject* python_repr(std::string_view text) {
  PyObject* s = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  if (!s) return nullptr;
  PyObject* r = PyObject_Repr(s);
  Py_DECREF(s);
  return r;
}

// The switch is read on each call, so a change also affects models that already exist. The
// placeholder is returned without quotes, as finished repr text.
PyObject* secret_repr(std::string_view link) {
  if (reveal()) return python_repr(link);
  return PyUnicode_FromString("[REDACTED URL]");
}

PyObject* make_set_function(PyObject* module) { return make_function(&g_set_def, module); }
PyObject* make_get_function(PyObject* module) { return make_function(&g_get_def, module); }

}  // namespace quarn::py::secrets
