// The registry: the domain table (domains.def) read into the model classes and namespace
// classes that each submodule of quarn._native holds. The module start-up builds the
// submodule tree, the classes and the client's namespace attributes from these lists; the
// stub generator, the decode probe and the record fuzzer read the same lists. Nothing here
// depends on Python.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "endpoint.h"
#include "record.h"

// The endpoint tables the domain table names (each defined in core/src/endpoints/<d>.cpp).
namespace quarn::endpoints {
#define QUARN_NAMESPACE(path, RECORDS, table) extern const ::quarn::ep::EndpointTable table;
#include "domains.def"
}  // namespace quarn::endpoints

namespace quarn::py {

using RecordFn = const rec::RecordDesc& (*)();

// One model class: the record it mirrors and the dotted module that holds it.
struct ModelReg {
  const char* module;  // e.g. "quarn._native.quote"
  RecordFn record;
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
};

// One row of the table as the registry reads it: the module below quarn._native, its
// records, and for a namespace its endpoint table (nullptr: models only) and, when it is not
// the one derived from the path, its docstring.
struct DomainRow {
  const char* path;  // "statements.income"
  std::vector<RecordFn> records;
  const ep::EndpointTable* endpoints = nullptr;
  const char* doc = nullptr;
};

#if QUARN_TEST_FIXTURES
namespace testing {
// The fixture module's row, which the extension built with its test fixtures adds to the
// table (testing.cpp).
DomainRow fixture_row();
}  // namespace testing
#endif

// Every model class and every namespace class, in table order, built on first use and kept
// for the life of the process.
const std::vector<ModelReg>& models();
const std::vector<NamespaceReg>& namespaces();

// What the table derives from a path: the class name ("statements.cash_flow" ->
// "StatementsCashFlowNamespace") and the docstring ("Statements cash flow endpoints for a
// single client, exposed as `client.statements.cash_flow`.").
std::string namespace_class_name(const std::string& path);
std::string namespace_doc(const std::string& path);

// ---- the submodule tree ------------------------------------------------------------------
// One submodule of quarn._native as the table describes it. Modules that only appear as the
// parent of listed modules exist too (with no classes of their own).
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

}  // namespace quarn::py
