// Load-time registration of the domains: which model classes and which namespace class
// each submodule of quarn._native holds. The module start-up builds the submodule tree,
// the classes and the client's namespace attributes from these lists; the stub generator
// reads the same data. Nothing here depends on Python.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "endpoint.h"
#include "record.h"

namespace quarn::py {

// One model class: the record it mirrors and the dotted module that holds it.
struct ModelReg {
  const char* module;  // e.g. "quarn._native.quote"
  const rec::RecordDesc& (*record)();
  const ModelReg* next;
};

// One namespace class and its endpoint methods.
struct NamespaceReg {
  const char* module;        // e.g. "quarn._native.quote"
  const char* class_name;    // e.g. "QuoteNamespace"
  const char* doc;           // class docstring
  const char* client_attr;   // attribute of QuarnClient (e.g. "quote"), or nullptr for a sub-namespace
  const char* parent_class;  // for a sub-namespace: the namespace class whose property it is
  const char* parent_attr;   // ... and the property name there
  const ep::EndpointDecl* endpoints;  // in method order
  uint32_t endpoint_count;
  const NamespaceReg* next;
};

// Lock-free push-front; called only by the load-time initialisers below.
void register_model(ModelReg* node);
void register_namespace(NamespaceReg* node);
// Heads of the lists (most recent registration first; the order carries no meaning).
const ModelReg* model_list();
const NamespaceReg* namespace_list();

// ---- the submodule tree ------------------------------------------------------------------
// One submodule of quarn._native as the registrations describe it. Modules that only appear
// as the parent of registered modules exist too (with no classes of their own).
struct ModuleNode {
  std::string dotted;      // "quarn._native.statements.growth"
  std::string short_name;  // "growth"
  std::vector<const ModelReg*> models;  // code-point order of the class names
  const NamespaceReg* ns = nullptr;     // the module's namespace class, if any
  std::vector<ModuleNode> children;     // code-point order of the short names
};

// The submodules hanging directly on quarn._native, in code-point order of their short
// names, each with its classes and children sorted as above.
std::vector<ModuleNode> module_tree();

// Namespaces that QuarnClient hands out (client_attr set), in code-point order of the attribute.
std::vector<const NamespaceReg*> client_namespaces();
// Sub-namespaces whose property lives on the namespace class `parent_class`, in
// code-point order of the property name.
std::vector<const NamespaceReg*> sub_namespaces(const char* parent_class);
// The dotted path of a namespace as reached from a client: "quote", "statements.income".
std::string client_path(const NamespaceReg& ns);
// The doc text a model class carries after its text signature (the stub's class doc): one
// line per secret-URL field, "NOTE: field `link_json` is a secret URL: ...", joined by line
// feeds; empty for a record without such fields.
std::string model_doc_notes(const rec::RecordDesc& desc);
// The docstring of the property that hands a namespace out:
// "The `statements.income` endpoints, reached as `client.statements.income`."
std::string property_doc(const NamespaceReg& ns);

#define QUARN_PY_CAT2_(a, b) a##b
#define QUARN_PY_CAT_(a, b) QUARN_PY_CAT2_(a, b)

// ---- registration macros ------------------------------------------------------------------
// A domain's registration file names each module once:
//
//   QUARN_REGISTER_MODELS("quarn._native.quote", QUARN_QUOTE_RECORDS)
//   QUARN_REGISTER_NAMESPACE("quarn._native.quote", "QuoteNamespace", "doc", "quote",
//                            quarn::endpoints::kQuoteEndpoints)
//
// QUARN_QUOTE_RECORDS is the domain header's list of its records, R(Name, FIELDS) per record
// (declared in quarn::records); a module may take several lists, or a list defined just for
// it. Endpoint tables are ep::EndpointTable values, which carry their own count.

using RecordFn = const rec::RecordDesc& (*)();
void register_models(const char* module, const RecordFn* records, uint32_t count);
void register_namespace(const char* module, const char* class_name, const char* doc, const char* client_attr,
                        const char* parent_class, const char* parent_attr, const ep::EndpointTable* endpoints);

#define QUARN_REG_RECORD_FN_(Name, FIELDS) &::quarn::records::Name::desc,

#define QUARN_REGISTER_MODELS(module, RECORDS)                                                             \
  static const ::quarn::py::RecordFn QUARN_PY_CAT_(quarn_models_, __LINE__)[] = {                          \
      RECORDS(QUARN_REG_RECORD_FN_)};                                                                      \
  [[maybe_unused]] static const bool QUARN_PY_CAT_(quarn_models_done_, __LINE__) =                         \
      (::quarn::py::register_models(module, QUARN_PY_CAT_(quarn_models_, __LINE__),                        \
                                    sizeof(QUARN_PY_CAT_(quarn_models_, __LINE__)) / sizeof(::quarn::py::RecordFn)), \
       true);

// The general form: a namespace handed out by QuarnClient (client_attr) or reached as the
// property `parent_attr` of the namespace class `parent_class`; `endpoints` may be nullptr.
#define QUARN_REGISTER_NAMESPACE_EX(module, class_name, doc, client_attr, parent_class, parent_attr, endpoints) \
  [[maybe_unused]] static const bool QUARN_PY_CAT_(quarn_ns_reg_done_, __LINE__) =                             \
      (::quarn::py::register_namespace(module, class_name, doc, client_attr, parent_class, parent_attr,         \
                                       endpoints),                                                             \
       true);

// QUARN_REGISTER_NAMESPACE("quarn._native.quote", "QuoteNamespace", "doc", "quote", kQuoteEndpoints)
#define QUARN_REGISTER_NAMESPACE(module, class_name, doc, client_attr, endpoints) \
  QUARN_REGISTER_NAMESPACE_EX(module, class_name, doc, client_attr, nullptr, nullptr, &(endpoints))

// A namespace reached as a property of another namespace class:
// QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.income", "StatementsIncomeNamespace",
//                             "doc", "StatementsNamespace", "income", kIncomeEndpoints)
#define QUARN_REGISTER_SUBNAMESPACE(module, class_name, doc, parent_class, parent_attr, endpoints) \
  QUARN_REGISTER_NAMESPACE_EX(module, class_name, doc, nullptr, parent_class, parent_attr, &(endpoints))

}  // namespace quarn::py
