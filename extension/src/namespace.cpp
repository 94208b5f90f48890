// The namespace classes built from the registry: one method per endpoint row, one property per sub-namespace.
#include "namespace.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "barrier.h"
#include "binary.h"
#include "binding.h"
#include "coercion.h"
#include "content_type.h"
#include "decode_json.h"
#include "errors.h"
#include "model.h"
#include "pyconv.h"

namespace quarn::py::ns {
namespace {

// ---- namespace objects -------------------------------------------------------------------

// ---- one endpoint method -----------------------------------------------------------------

constexpr size_t kMaxParams = 64;

// Everything a method call needs, prepared once when the class is made.
struct Method {
  const NamespaceReg* reg = nullptr;
  const ep::EndpointDecl* decl = nullptr;
  std::string qualname;                  // "QuoteNamespace.short", for the binder's texts
  std::string doc;                       // text signature, separator and docstring
  std::vector<const ep::Param*> params;  // Python parameters, declaration (= check) order
  std::vector<const ep::Param*> writes;  // every parameter, in the order its pair is written
  std::vector<Param> bound;              // the binder's view: required ones first
  std::vector<size_t> bound_to_param;    // index in `params` of each entry of `bound`
  Signature signature{};
};

// The plain value of one argument, as the binder reads it.
struct Plain {
  bool present = false;
  std::string text;
  int64_t integer = 0;
  double number = 0;
  bool flag = false;
  SymbolsArg symbols;
  DateArg date;
};

int extract(const ep::Param& p, PyObject* obj, Plain& out) {
  const char* name = p.py_name;
  switch (p.arg) {
    case ep::Arg::Symbols:
      return arg_symbols(obj, name, &out.symbols);
    case ep::Arg::Date:
      return arg_date(obj, name, &out.date);
    case ep::Arg::U32:
    case ep::Arg::I64:
    case ep::Arg::U64:
    case ep::Arg::Quarter:
    case ep::Arg::PeriodLength:
      return arg_i64(obj, name, &out.integer);
    case ep::Arg::F64:
      return arg_f64(obj, name, &out.number);
    case ep::Arg::Bool:
      return arg_bool(obj, name, &out.flag);
    case ep::Arg::Const:
      return 0;
    case ep::Arg::Ticker:
    case ep::Arg::ValidatedText:
    case ep::Arg::SearchTerm:
    case ep::Arg::PlainText:
    case ep::Arg::EconomicIndicator:
    case ep::Arg::FiscalPeriod:
    case ep::Arg::ChartTimeframe:
    case ep::Arg::StatementPeriod:
    case ep::Arg::RetrievalFrequency:
    case ep::Arg::SegmentationStructure: {
      std::string_view view;
      if (arg_str(obj, name, &view) < 0) return -1;
      out.text.assign(view);
      return 0;
    }
  }
  return 0;
}

// Checks one value and turns it into the text its pair carries.
bool coerce_value(const ep::Param& p, Plain& v, std::string& out) {
  const char* n = p.py_name;
  switch (p.arg) {
    case ep::Arg::Ticker: return coerce::ticker(n, std::move(v.text), out);
    case ep::Arg::Symbols: return coerce::ticker_list(n, std::move(v.symbols), out);
    case ep::Arg::ValidatedText: return coerce::validated_text(n, std::move(v.text), out);
    case ep::Arg::SearchTerm: return coerce::search_term(n, std::move(v.text), out);
    case ep::Arg::PlainText: return coerce::plain_text(n, std::move(v.text), out);
    case ep::Arg::Date: return coerce::date(n, v.date, out);
    case ep::Arg::U32: return coerce::u32(n, v.integer, out);
    case ep::Arg::I64: return coerce::i64(n, v.integer, out);
    case ep::Arg::U64: return coerce::u64(n, v.integer, out);
    case ep::Arg::F64: return coerce::finite_f64(n, v.number, out);
    case ep::Arg::Bool: out = format_bool(v.flag); return true;
    case ep::Arg::Quarter: return coerce::quarter(n, v.integer, out);
    case ep::Arg::PeriodLength: return coerce::period_length(n, v.integer, out);
    case ep::Arg::EconomicIndicator: return coerce::economic_indicator(n, v.text, out);
    case ep::Arg::FiscalPeriod:
    case ep::Arg::ChartTimeframe:
    case ep::Arg::StatementPeriod:
    case ep::Arg::RetrievalFrequency:
    case ep::Arg::SegmentationStructure: return coerce::choice(n, *ep::choice_set(p.arg), v.text, out);
    case ep::Arg::Const: out = p.constant ? p.constant : ""; return true;
  }
  return true;
}

// Runs one request without the interpreter lock and hands back its outcome with the lock
// held again: the Python result, or nullptr with the exception set.
// The lock is taken back by a plain call, not by a destructor: at interpreter exit a daemon
// thread is ended inside PyEval_RestoreThread by a forced unwind (barrier.h), which cannot leave
// a destructor (noexcept) and runs the destructors of every frame up to the interpreter's
// without the lock. So what is alive here and in call() is C++ values only (block_on's failure
// holds a core error, made into a Python exception once the lock is held).
template <class R, class Convert>
PyObject* run(const runtime::Config& config, const EndpointSpec<R>& spec, Convert convert) {
  std::optional<Result<R>> outcome;
  auto request = [&](const Client& client) { outcome.emplace(client.execute(spec)); };
  PyThreadState* saved = PyEval_SaveThread();
  std::optional<runtime::Failure> failure = runtime::block_on(config, request);
  PyEval_RestoreThread(saved);
  if (failure) return failure->raise();
  if (!outcome) return PyErr_NoMemory();
  if (!outcome->ok()) return raise(to_py_error(std::move(*outcome).error()));
  return convert(std::move(*outcome).value());
}

PyObject* call(const Method& m, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // 1. Bind positional and keyword arguments to the parameters.
  PyObject* bound[kMaxParams] = {};
  if (bind(m.signature, args, nargs, kwnames, bound) < 0) return nullptr;
  PyObject* slots[kMaxParams] = {};
  for (size_t k = 0; k < m.bound.size(); ++k) slots[m.bound_to_param[k]] = bound[k];

  // 2. Read every argument as its plain Python type first.
  std::vector<Plain> values(m.params.size());
  for (size_t i = 0; i < m.params.size(); ++i) {
    PyObject* obj = slots[i];
    if (!obj || (obj == Py_None && !m.params[i]->required)) continue;
    if (extract(*m.params[i], obj, values[i]) < 0) return nullptr;
    values[i].present = true;
  }

  // 3. Check the values in parameter order; the first refusal ends the call.
  std::vector<std::string> texts(m.params.size());
  for (size_t i = 0; i < m.params.size(); ++i) {
    if (!values[i].present) continue;
    if (!coerce_value(*m.params[i], values[i], texts[i])) return nullptr;
  }

  // 4. The query pairs, in writing order.
  Query query;
  for (const ep::Param* p : m.writes) {
    if (p->arg == ep::Arg::Const) {
      query.add(p->wire_name, p->constant ? p->constant : "");
      continue;
    }
    size_t i = static_cast<size_t>(std::find(m.params.begin(), m.params.end(), p) - m.params.begin());
    if (i < values.size() && values[i].present) query.add(p->wire_name, std::move(texts[i]));
  }

  // The call holds its own reference to the configuration for as long as it runs.
  runtime::Config config = config_of(self);
  const ep::EndpointDecl& d = *m.decl;
  const Query* q = d.query ? &query : nullptr;
  switch (d.result) {
    case ep::ResultKind::Records: {
      const rec::RecordDesc* desc = &d.record();
      EndpointSpec<rec::RecordList> spec;
      spec.name = d.path;
      spec.path = d.path;
      spec.query = q;
      spec.decode = [desc](const BodyBuffer& body, const DecodeContext&) { return decode_json(*desc, body); };
      return run(config, spec, [](rec::RecordList&& list) { return records_to_list(std::move(list)); });
    }
    case ep::ResultKind::Binary: {
      EndpointSpec<BinaryResponse> spec;
      spec.name = d.path;
      spec.path = d.path;
      spec.query = q;
      spec.decode = &decode_binary;
      spec.expected_content_type = ExpectedContentType::exact(kSpreadsheetContentTypes, 2);
      return run(config, spec, [](BinaryResponse&& r) { return binary::from(std::move(r)); });
    }
    case ep::ResultKind::Dicts: {
      using Values = std::vector<json::Value>;
      EndpointSpec<Values> spec;
      spec.name = d.path;
      spec.path = d.path;
      spec.query = q;
      spec.decode = [](const BodyBuffer& body, const DecodeContext&) -> std::optional<Values> {
        auto values = decode_json_values(body);
        if (!values) return std::nullopt;
        for (const json::Value& item : *values)
          if (item.type != json::Type::Object) return std::nullopt;
        return values;
      };
      return run(config, spec, [](Values&& values) -> PyObject* {
        Ref list(PyList_New(static_cast<Py_ssize_t>(values.size())));
        if (!list) return nullptr;
        for (size_t i = 0; i < values.size(); ++i) {
          PyObject* item = dynamic_object_to_py(values[i]);
          if (!item) return nullptr;
          PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
        }
        return list.release();
      });
    }
  }
  Py_RETURN_NONE;
}

// ---- method thunks -----------------------------------------------------------------------
// The interpreter calls a method with (self, args, nargs, kwnames) only, so each method
// gets a small function of its own that knows its declaration by index.

using FastWithKeywords = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
constexpr size_t kMaxMethods = 768;
const Method* g_methods[kMaxMethods];
size_t g_method_count = 0;

template <size_t K>
PyObject* thunk(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  return call(*g_methods[K], self, args, nargs, kwnames);
}

template <size_t... K>
constexpr std::array<FastWithKeywords, sizeof...(K)> make_thunks(std::index_sequence<K...>) {
  return {guarded<&thunk<K>, "an endpoint method">...};
}
constexpr auto kThunks = make_thunks(std::make_index_sequence<kMaxMethods>{});

// ---- the text signature ------------------------------------------------------------------

std::string method_doc(const Method& m) {
  std::string sig = std::string(m.decl->method) + "($self";
  for (const ep::Param* p : m.params)
    if (p->required) sig += std::string(", ") + p->py_name;
  bool star = false;
  for (const ep::Param* p : m.params) {
    if (p->required) continue;
    if (!star) {
      sig += ", *";
      star = true;
    }
    sig += std::string(", ") + p->py_name + "=None";
  }
  sig += ")\n--\n\n";
  return sig + (m.decl->doc ? m.decl->doc : "");
}

// ---- the classes -------------------------------------------------------------------------

struct TypeEntry {
  std::string spec_name;  // "quarn._native.quote.QuoteNamespace" (tp_name points here)
  std::vector<PyMethodDef> methods;
  std::vector<PyGetSetDef> getset;
  std::deque<std::string> docs;
  PyObject* type = nullptr;
};

std::map<const NamespaceReg*, TypeEntry>& entries() {
  static auto* m = new std::map<const NamespaceReg*, TypeEntry>();
  return *m;
}

PyObject* get_sub_namespace(PyObject* self, void* closure) {
  return for_client(*static_cast<const NamespaceReg*>(closure), config_of(self));
}

// Builds the class into `e`. The methods take thunk slots from g_method_count on, but the
// slots and the Method records are committed only once the class exists: a failure on the
// way releases every Method made and leaves the slots free.
PyObject* make_type(const NamespaceReg& reg, TypeEntry& e) {
  e.spec_name = std::string(reg.module) + "." + reg.class_name;
  const size_t first = g_method_count;
  std::vector<std::unique_ptr<Method>> made;
  made.reserve(reg.endpoint_count);
  for (uint32_t i = 0; i < reg.endpoint_count; ++i) {
    const size_t index = first + made.size();
    if (index >= kMaxMethods) {
      PyErr_SetString(PyExc_RuntimeError, "too many endpoint methods for the method table");
      return nullptr;
    }
    auto m = std::make_unique<Method>();
    m->reg = &reg;
    m->decl = &reg.endpoints[i];
    m->qualname = std::string(reg.class_name) + "." + m->decl->method;
    if (const ep::QueryDesc* q = m->decl->query) {
      for (uint32_t k = 0; k < q->param_count; ++k) {
        const ep::Param* p = &q->params[k];
        m->writes.push_back(p);
        if (p->arg != ep::Arg::Const) m->params.push_back(p);
      }
    }
    if (const ep::QueryDesc* q = m->decl->query) {
      auto rank = [q](const ep::Param* p) { return ep::write_rank(*p, static_cast<uint32_t>(p - q->params)); };
      std::stable_sort(m->writes.begin(), m->writes.end(),
                       [&](const ep::Param* a, const ep::Param* b) { return rank(a) < rank(b); });
    }
    if (m->params.size() > kMaxParams) {
      PyErr_SetString(PyExc_RuntimeError, "too many parameters for an endpoint method");
      return nullptr;
    }
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t k = 0; k < m->params.size(); ++k) {
        const ep::Param* p = m->params[k];
        if (p->required != (pass == 0)) continue;
        m->bound.push_back({p->py_name, !p->required, p->required});
        m->bound_to_param.push_back(k);
      }
    }
    m->signature = Signature{m->qualname.c_str(), m->bound.data(), static_cast<uint32_t>(m->bound.size())};
    m->doc = method_doc(*m);
    e.methods.push_back({m->decl->method, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(kThunks[index])),
                         METH_FASTCALL | METH_KEYWORDS, m->doc.c_str()});
    made.push_back(std::move(m));
  }
  e.methods.push_back({nullptr, nullptr, 0, nullptr});
  for (const NamespaceReg* child : sub_namespaces(reg.class_name)) {
    e.docs.push_back(property_doc(*child));
    e.getset.push_back({child->parent_attr, guarded<&get_sub_namespace, "a namespace attribute">, nullptr,
                        e.docs.back().c_str(), const_cast<NamespaceReg*>(child)});
  }
  e.getset.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
  PyType_Slot slots[] = {
      {Py_tp_dealloc, slot<&config_object_dealloc, "namespace deallocation">()},
      {Py_tp_methods, e.methods.data()},
      {Py_tp_getset, e.getset.data()},
      {Py_tp_doc, const_cast<char*>(reg.doc ? reg.doc : "")},
      {0, nullptr},
  };
  PyType_Spec spec = {e.spec_name.c_str(), sizeof(ConfigObject), 0,
                      Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, slots};
  PyObject* type = PyType_FromSpec(&spec);
  if (!type) return nullptr;
  for (size_t k = 0; k < made.size(); ++k) g_methods[first + k] = made[k].release();  // for good
  g_method_count = first + made.size();
  return type;
}

}  // namespace

PyObject* type_for(const NamespaceReg& reg) {
  TypeEntry& e = entries()[&reg];
  if (e.type) return e.type;
  PyObject* made = nullptr;
  try {
    made = make_type(reg, e);
  } catch (...) {
    entries().erase(&reg);
    throw;
  }
  if (!made) {
    entries().erase(&reg);  // a later attempt starts afresh
    return nullptr;
  }
  e.type = made;
  return made;
}

PyObject* new_config_object(PyTypeObject* tp, runtime::Config config) {
  auto alloc_fn = reinterpret_cast<allocfunc>(PyType_GetSlot(tp, Py_tp_alloc));
  PyObject* self = alloc_fn(tp, 0);
  if (!self) return nullptr;
  new (&reinterpret_cast<ConfigObject*>(self)->config) runtime::Config(std::move(config));
  return self;
}

void config_object_dealloc(PyObject* self) {
  PyTypeObject* tp = Py_TYPE(self);
  reinterpret_cast<ConfigObject*>(self)->config.~shared_ptr();
  auto free_fn = reinterpret_cast<freefunc>(PyType_GetSlot(tp, Py_tp_free));
  free_fn(self);
  Py_DECREF(tp);
}

PyObject* for_client(const NamespaceReg& reg, runtime::Config config) {
  PyObject* cls = type_for(reg);
  if (!cls) return nullptr;
  return new_config_object(reinterpret_cast<PyTypeObject*>(cls), std::move(config));
}

}  // namespace quarn::py::ns
