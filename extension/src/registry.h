// Load-time registration of the domains: which model classes and which namespace class
// each submodule of quarn._native holds. The module start-up builds the submodule tree,
// the classes and the client's namespace attributes from these lists; the stub generator
// reads the same data.
#pragma once
#include <cstdint>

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
  const ep::EndpointDecl* endpoints;
  uint32_t endpoint_count;
  const NamespaceReg* next;
};

void register_model(ModelReg* node);
void register_namespace(NamespaceReg* node);
const ModelReg* model_list();
const NamespaceReg* namespace_list();

#define QUARN_PY_CAT2_(a, b) a##b
#define QUARN_PY_CAT_(a, b) QUARN_PY_CAT2_(a, b)

// QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::QuoteShort)
#define QUARN_REGISTER_MODEL(module, Record)                                                         \
  static ::quarn::py::ModelReg QUARN_PY_CAT_(quarn_model_reg_, __LINE__){module, &Record::desc, nullptr}; \
  [[maybe_unused]] static const bool QUARN_PY_CAT_(quarn_model_reg_done_, __LINE__) =                 \
      (::quarn::py::register_model(&QUARN_PY_CAT_(quarn_model_reg_, __LINE__)), true);

// QUARN_REGISTER_NAMESPACE("quarn._native.quote", "QuoteNamespace", "doc", "quote", kQuoteEndpoints)
#define QUARN_REGISTER_NAMESPACE(module, class_name, doc, client_attr, endpoints)                  \
  static ::quarn::py::NamespaceReg QUARN_PY_CAT_(quarn_ns_reg_, __LINE__){                          \
      module, class_name, doc, client_attr, nullptr, nullptr, endpoints,                            \
      static_cast<uint32_t>(sizeof(endpoints) / sizeof(endpoints[0])), nullptr};                    \
  [[maybe_unused]] static const bool QUARN_PY_CAT_(quarn_ns_reg_done_, __LINE__) =                  \
      (::quarn::py::register_namespace(&QUARN_PY_CAT_(quarn_ns_reg_, __LINE__)), true);

}  // namespace quarn::py
