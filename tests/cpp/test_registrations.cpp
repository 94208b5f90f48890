// Every domain's registrations, walked as a whole: names the Python side shows are snake_case
// and unique where they share a scope, and every method and namespace has a docstring.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "../../extension/src/registry.h"

namespace {

using quarn::ep::Arg;
using quarn::py::ModelReg;
using quarn::py::NamespaceReg;

// Lower-case words of letters and digits joined by single underscores; one trailing underscore
// is allowed for a name that would be a Python keyword ("from_").
bool snake_case(const char* name) {
  // The null test must come first because py_name may be null. Requiring a leading letter also
  // rejects "", "_private" and "9lives".
  if (name == nullptr || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  size_t n = std::strlen(name);
  if (n >= 2 && name[n - 1] == '_' && name[n - 2] == '_') return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    // An underscore may not be followed by another: "a__b" fails at index 1. The bound on i lets
    // the single trailing underscore of "from_" through.
    if (!ok || (c == '_' && i + 1 < n && name[i + 1] == '_')) return false;
  }
  return true;
}

// Tests the helper itself, since the walks below are worth no more than this rule.
TEST(Registrations, SnakeCaseRule) {
  for (const char* good : {"full", "from_", "price_avg_50", "batch_aftermarket_trade", "q1"})
    EXPECT_TRUE(snake_case(good)) << good;
  for (const char* bad : {"", "Full", "fromDate", "_private", "a__b", "from__", "9lives", "a-b"})
    EXPECT_FALSE(snake_case(bad)) << bad;
}

TEST(Registrations, NamespacesAndMethods) {
  int namespaces = 0;
  std::set<std::string> classes;
  for (const NamespaceReg& reg : quarn::py::namespaces()) {
    const NamespaceReg* ns = &reg;
    ++namespaces;
    // Adds the class name to failures in this iteration, which would otherwise not say which
    // namespace they came from.
    SCOPED_TRACE(ns->class_name);
    // insert().second is false when the name was already in the set, which is how duplicates are
    // found throughout these tests.
    EXPECT_TRUE(classes.insert(ns->class_name).second) << "namespace class registered twice";
    EXPECT_TRUE(ns->doc && *ns->doc) << "namespace without a docstring";
    if (ns->client_attr) EXPECT_TRUE(snake_case(ns->client_attr)) << ns->client_attr;
    if (ns->parent_attr) EXPECT_TRUE(snake_case(ns->parent_attr)) << ns->parent_attr;
    // Created anew for each namespace, so two namespaces may both have a method of the same name.
    std::set<std::string> methods;
    for (uint32_t i = 0; i < ns->endpoint_count; ++i) {
      const quarn::ep::EndpointDecl& e = ns->endpoints[i];
      EXPECT_TRUE(snake_case(e.method)) << e.method;
      EXPECT_TRUE(methods.insert(e.method).second) << "duplicate method " << e.method;
      EXPECT_TRUE(e.doc && *e.doc) << e.method << " has no docstring";
      EXPECT_TRUE(e.path && *e.path) << e.method << " has no path";
      if (!e.query) continue;
      std::set<std::string> params;
      for (uint32_t k = 0; k < e.query->param_count; ++k) {
        const quarn::ep::Param& p = e.query->params[k];
        // Const parameters are skipped before py_name is read, so neither the naming rule nor
        // uniqueness applies to them.
        if (p.arg == Arg::Const) continue;
        EXPECT_TRUE(snake_case(p.py_name)) << e.method << "(" << (p.py_name ? p.py_name : "?") << ")";
        EXPECT_TRUE(params.insert(p.py_name ? p.py_name : "").second) << e.method << " repeats " << p.py_name;
      }
    }
  }
  // Without a minimum count, an empty table would pass because the loop body never ran.
  EXPECT_GE(namespaces, 2);
}

TEST(Registrations, ModelFields) {
  std::set<std::string> records;
  for (const ModelReg& reg : quarn::py::models()) {
    const ModelReg* m = &reg;
    const quarn::rec::RecordDesc& r = m->record();
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(records.insert(r.name).second) << "model registered twice";
    // Looks at the first letter alone; the rest of the name is not checked.
    EXPECT_TRUE(r.name[0] >= 'A' && r.name[0] <= 'Z') << "a class name is CamelCase";
    std::set<std::string> names;
    for (uint32_t i = 0; i < r.field_count; ++i) {
      const char* name = r.fields[i].py_name;
      EXPECT_TRUE(snake_case(name)) << name;
      EXPECT_TRUE(names.insert(name).second) << "duplicate field " << name;
      // "to_dict" is valid snake_case, so it has to be ruled out by name.
      EXPECT_STRNE(name, "to_dict");
    }
  }
  EXPECT_GE(records.size(), 2u);
}

}  // namespace

namespace {

// What the table derives from a row's path: the class name, the docstring and where the
// namespace hangs (a client attribute for one word, else a property of the parent module's
// namespace).
TEST(Registrations, DerivedFromThePath) {
  using quarn::py::namespace_class_name;
  using quarn::py::namespace_doc;
  // Dots and underscores both split words, each word is capitalised and "Namespace" is added. The
  // leading underscore of "_testing" leaves no trace.
  EXPECT_EQ(namespace_class_name("tipranks"), "TipranksNamespace");
  EXPECT_EQ(namespace_class_name("statements.cash_flow"), "StatementsCashFlowNamespace");
  EXPECT_EQ(namespace_class_name("_testing"), "TestingNamespace");
  // The sentence turns separators into spaces and capitalises the first word, while the quoted
  // path keeps its dots and underscores.
  EXPECT_EQ(namespace_doc("sec_filings"), "Sec filings endpoints for a single client, exposed as `client.sec_filings`.");
  EXPECT_EQ(namespace_doc("statements.as_reported"),
            "Statements as reported endpoints for a single client, exposed as `client.statements.as_reported`.");

  // Names are collected in a pass of their own so that a child may be registered ahead of its
  // parent.
  std::set<std::string> classes;
  for (const NamespaceReg& ns : quarn::py::namespaces()) classes.insert(ns.class_name);
  int subs = 0;
  for (const NamespaceReg& ns : quarn::py::namespaces()) {
    SCOPED_TRACE(ns.class_name);
    // Comparing the two null tests with NE works as an exclusive or: having both places set fails,
    // and so does having neither.
    EXPECT_NE(ns.client_attr == nullptr, ns.parent_class == nullptr) << "hangs in exactly one place";
    if (ns.client_attr) {
      EXPECT_EQ(std::string(ns.module), std::string("quarn._native.") + ns.client_attr);
      continue;
    }
    ++subs;
    EXPECT_TRUE(classes.count(ns.parent_class)) << "the parent module has no namespace";
    // A nested namespace has no client_attr, so its module name is checked against the full dotted
    // path instead.
    EXPECT_EQ(std::string(ns.module), "quarn._native." + quarn::py::client_path(ns));
  }
  // Makes sure the nested branch above ran at least once.
  EXPECT_GE(subs, 1);
}

}  // namespace
