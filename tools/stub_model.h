// In-memory description of everything the package shows to a type checker: classes with
// their attributes, properties and methods, module functions and variables, and the facade
// modules' re-exports. The stub generator fills it from the registration lists and from the
// bridge's own declarations (stub_records.cpp), then writes the .pyi and facade files.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quarn::stubs {

// A type as written in a stub: its text, the modules the text needs imported, and, for
// classes of this package, a map from the bare class name used in the text to the module
// that defines it (the writer imports it from there unless it is the file's own module).
struct TypeExpr {
  std::string text;
  std::set<std::string> imports;
  std::map<std::string, std::string> refs;
};

inline TypeExpr builtin(const std::string& name) { return {"builtins." + name, {"builtins"}, {}}; }
// A constant text with a constant import set (`builtins`, `typing`, `datetime` or none).
inline TypeExpr fixed(const std::string& text, std::set<std::string> imports = {}) {
  return {text, std::move(imports), {}};
}
inline TypeExpr any_type() { return fixed("typing.Any", {"typing"}); }
inline TypeExpr none_type() { return fixed("None"); }
inline TypeExpr class_ref(const std::string& name, const std::string& module) {
  return {name, {}, {{name, module}}};
}

inline TypeExpr merge_(std::string text, const TypeExpr& a, const TypeExpr* b = nullptr) {
  TypeExpr out{std::move(text), a.imports, a.refs};
  if (b != nullptr) {
    out.imports.insert(b->imports.begin(), b->imports.end());
    out.refs.insert(b->refs.begin(), b->refs.end());
  }
  return out;
}
inline TypeExpr optional(const TypeExpr& t) {
  TypeExpr out = merge_("typing.Optional[" + t.text + "]", t);
  out.imports.insert("typing");
  return out;
}
// A sequence of T as a parameter.
inline TypeExpr sequence(const TypeExpr& t) {
  TypeExpr out = merge_("typing.Sequence[" + t.text + "]", t);
  out.imports.insert("typing");
  return out;
}
// A list of T as a result or attribute.
inline TypeExpr list_of(const TypeExpr& t) {
  TypeExpr out = merge_("builtins.list[" + t.text + "]", t);
  out.imports.insert("builtins");
  return out;
}
inline TypeExpr either(const TypeExpr& a, const TypeExpr& b) { return merge_(a.text + " | " + b.text, a, &b); }
// typing.Literal["m1", "m2", ...]
inline TypeExpr literal(const std::vector<std::string>& members) {
  std::string text = "typing.Literal[";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i) text += ", ";
    text += "\"" + members[i] + "\"";
  }
  text += "]";
  return fixed(text, {"typing"});
}

// An attribute, property or class attribute.
struct Member {
  std::string name;
  TypeExpr type;
  std::string doc;
  std::optional<std::string> default_text;  // Python text of the value (class attributes)
};

enum class ParamKind { PositionalOrKeyword, KeywordOnly };

struct Param {
  std::string name;
  TypeExpr type;
  std::optional<std::string> default_text;  // "None", "False", ...
  ParamKind kind = ParamKind::PositionalOrKeyword;
};

enum class MethodKind { Instance, Constructor };

struct Method {
  std::string name;
  std::vector<Param> params;  // without the receiver
  TypeExpr ret;
  std::string doc;
  MethodKind kind = MethodKind::Instance;
};

// Class flags.
inline constexpr unsigned kEquality = 1u << 0;      // instances compare with == and !=
inline constexpr unsigned kSubclassable = 1u << 1;  // Python code may derive from the class

struct Class {
  std::string module;  // "quarn._native", "quarn._native.errors", "quarn._native.quote", ...
  std::string name;
  std::string doc;
  std::vector<Member> attributes;        // stored instance attributes
  std::vector<Member> class_attributes;  // __hash__, __match_args__, ...
  std::vector<Member> properties;        // attributes computed by methods
  std::vector<Method> methods;
  std::vector<TypeExpr> bases;
  unsigned flags = 0;
};

struct Function {
  std::string module;
  std::string name;
  std::vector<Param> params;
  TypeExpr ret;
  std::string doc;
};

struct Variable {
  std::string module;
  std::string name;
  TypeExpr type;
};

// A facade module re-exporting members of an extension module: every public member of the
// source (`names` empty, `all` set) or the listed names in that order.
struct ReExport {
  std::string target;
  std::string source;
  bool all = false;
  std::vector<std::string> names;
};

// ---- the bridge's own declarations (stub_records.cpp) ------------------------------------
// QuarnClient (constructor only: its namespace properties come from the registrations),
// BinaryPayload and the six exception classes.
std::vector<Class> bridge_classes();
std::vector<Function> bridge_functions();
std::vector<Variable> bridge_variables();
// The fixed re-exports of `quarn`, `quarn.errors` and `quarn.client`; the generator adds one
// re-export of every public member per domain submodule.
std::vector<ReExport> fixed_reexports();
// Methods that a unit other than the model's own adds to a model class (the secret-URL
// accessors of FinancialReportDate): {module, class name} -> methods. A method given here
// replaces the generic one of the same name.
std::map<std::pair<std::string, std::string>, std::vector<Method>> extra_model_methods();

}  // namespace quarn::stubs
