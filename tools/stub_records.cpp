// The stub declarations of what the bridge builds by hand rather than from the registration
// lists: QuarnClient's constructor, BinaryPayload, the exception classes, the secret-URL
// functions, __version__, the fixed facade re-exports and the secret-URL accessors of
// FinancialReportDate. The docstrings are the runtime's own (doc_texts.h).
#include "doc_texts.h"
#include "stub_model.h"

namespace quarn::stubs {
namespace {

namespace texts = py::texts;

// These two strings serve as the defining module of a class, as the target recorded by class_ref
// and as the source of a re-export, so one spelling has to hold in all three places. kErrors
// spells out the kNative prefix again, so a rename must change both.
const char* const kNative = "quarn._native";
const char* const kErrors = "quarn._native.errors";

// Yields "typing.Optional[builtins.str]" with both builtins and typing in the import set:
// optional() keeps the imports of the inner type and adds its own.
TypeExpr opt_str() { return optional(builtin("str")); }

// The default is Python source text, not a value, and is set on every parameter built here, so a
// caller may leave any of them out. `def` must not be null, because it is turned into a
// std::string.
Param kw(const char* name, TypeExpr type, const char* def = "None") {
  return Param{name, std::move(type), std::string(def), ParamKind::KeywordOnly};
}

Class quarn_client() {
  Class c;
  c.module = kNative;
  c.name = "QuarnClient";
  c.doc = texts::kClientDoc;
  Method ctor;
  ctor.name = "__new__";
  ctor.kind = MethodKind::Constructor;
  ctor.ret = class_ref("QuarnClient", kNative);
  // The auth_mode choices are read as a pointer range over texts::kAuthModes, so entries "a" and
  // "b" would give typing.Optional[typing.Literal["a", "b"]]. Text passed to fixed() is taken as
  // it stands, which is why the Mapping entry has to list by hand each module it mentions.
  ctor.params = {
      kw("token", opt_str()),
      kw("base_url", opt_str()),
      kw("path_prefix", opt_str()),
      kw("auth_mode",
         optional(literal({texts::kAuthModes, texts::kAuthModes + texts::kAuthModeCount}))),
      kw("auth_name", opt_str()),
      kw("auth_prefix", opt_str()),
      kw("headers", fixed("typing.Optional[typing.Mapping[builtins.str, builtins.str]]", {"builtins", "typing"})),
      kw("timeout", optional(builtin("float"))),
      kw("connect_timeout", optional(builtin("float"))),
      kw("max_response_body_bytes", fixed("typing.Optional[builtins.int]", {"builtins", "typing"})),
      kw("danger_allow_insecure_authentication", builtin("bool"), "False"),
      kw("follow_redirects", optional(builtin("bool"))),
  };
  c.methods.push_back(std::move(ctor));
  return c;
}

Class binary_payload() {
  Class c;
  c.module = kNative;
  c.name = "BinaryPayload";
  c.doc = texts::kBinaryDoc;
  // No default text here: std::nullopt leaves the value unstated, which differs from the string
  // "None", a default that is written out.
  c.properties = {
      {"data", fixed("bytes"), texts::kBinaryDataDoc, std::nullopt},
      {"content_type", builtin("str"), texts::kBinaryContentTypeDoc, std::nullopt},
      {"content_disposition", opt_str(), texts::kBinaryContentDispositionDoc, std::nullopt},
      {"byte_len", builtin("int"), texts::kBinaryByteLenDoc, std::nullopt},
  };
  Method ctor;
  ctor.name = "__new__";
  ctor.kind = MethodKind::Constructor;
  ctor.ret = class_ref("BinaryPayload", kNative);
  // Callers may pass these by position, so their order is part of the interface as much as their
  // names. Python wants parameters without a default first, which keeps content_disposition last.
  ctor.params = {
      {"data", fixed("bytes"), std::nullopt, ParamKind::PositionalOrKeyword},
      {"content_type", builtin("str"), std::nullopt, ParamKind::PositionalOrKeyword},
      {"content_disposition", opt_str(), std::string("None"), ParamKind::PositionalOrKeyword},
  };
  c.methods.push_back(std::move(ctor));
  c.methods.push_back({"__len__", {}, builtin("int"), "", MethodKind::Instance});
  c.methods.push_back({"__repr__", {}, builtin("str"),
                       "Reports the size and media type only: the disposition is\n"
                       "provider-controlled text and the body is opaque.",
                       MethodKind::Instance});
  // Python's pickle and copy hand the returned tuple to __new__, so this method belongs with the
  // constructor parameters above.
  c.methods.push_back({"__getnewargs__", {}, fixed("tuple"), "", MethodKind::Instance});
  return c;
}

// With `base` set, the class derives from Python's Exception and declares the shared attributes;
// otherwise it derives from QuarnError and inherits them, so they are described once.
Class error_class(const char* name, const char* doc, bool base) {
  Class c;
  c.module = kErrors;
  c.name = name;
  c.doc = doc;
  c.flags = kSubclassable;
  if (base) {
    c.bases = {fixed("builtins.Exception", {"builtins"})};
    // Each attribute type admits None, so code that catches an error has to allow for a missing
    // value.
    c.attributes = {
        {"category", opt_str(),
         "The error category, such as \"status\" for a non-success HTTP status; None on the base class.",
         std::nullopt},
        {"endpoint", opt_str(), "The endpoint path the failing request targeted, when known.", std::nullopt},
        {"status", fixed("typing.Optional[builtins.int]", {"builtins", "typing"}),
         "The HTTP status code the provider returned, when known.", std::nullopt},
        {"body", opt_str(), "A redacted, size-bounded excerpt of the response body, when known.", std::nullopt},
        {"body_truncated", optional(builtin("bool")), "Whether `body` was cut short to stay within the excerpt bound.",
         std::nullopt},
    };
  } else {
    c.bases = {class_ref("QuarnError", kErrors)};
  }
  return c;
}

}  // namespace

// Only QuarnError passes true. A new exception also needs its name in the `errors` list of
// fixed_reexports(), or the facades will not offer it.
std::vector<Class> bridge_classes() {
  std::vector<Class> out;
  out.push_back(quarn_client());
  out.push_back(binary_payload());
  out.push_back(error_class("QuarnError", texts::kQuarnErrorDoc, true));
  out.push_back(error_class("QuarnValidationError", texts::kValidationErrorDoc, false));
  out.push_back(error_class("QuarnConfigError", texts::kConfigErrorDoc, false));
  out.push_back(error_class("QuarnTransportError", texts::kTransportErrorDoc, false));
  out.push_back(error_class("QuarnStatusError", texts::kStatusErrorDoc, false));
  out.push_back(error_class("QuarnDecodeError", texts::kDecodeErrorDoc, false));
  return out;
}

std::vector<Function> bridge_functions() {
  return {
      {kNative,
       "set_reveal_secret_urls",
       {{"enabled", builtin("bool"), std::nullopt, ParamKind::PositionalOrKeyword}},
       none_type(),
       texts::kSetRevealDoc},
      {kNative, "reveal_secret_urls", {}, builtin("bool"), texts::kRevealDoc},
  };
}

// Only the type is declared; Variable has no field for a value, so the version number itself stays
// out of the stub.
std::vector<Variable> bridge_variables() { return {{kNative, "__version__", fixed("builtins.str", {"builtins"})}}; }

// A ReExport has a single source, so `quarn` appears twice, once for each extension module it
// draws from. Every entry leaves `all` false and lists its names.
std::vector<ReExport> fixed_reexports() {
  // Shared by `quarn` and `quarn.errors`, so both offer the same exceptions in the same order.
  const std::vector<std::string> errors = {"QuarnError",          "QuarnValidationError", "QuarnConfigError",
                                           "QuarnTransportError", "QuarnStatusError",     "QuarnDecodeError"};
  return {
      {"quarn", kNative, false,
       {"QuarnClient", "BinaryPayload", "__version__", "reveal_secret_urls", "set_reveal_secret_urls"}},
      {"quarn", kErrors, false, errors},
      {"quarn.errors", kErrors, false, errors},
      {"quarn.client", kNative, false, {"QuarnClient"}},
  };
}

// The key is plain text that the compiler cannot check against the model, so renaming the module
// or the class means changing it here too.
std::map<std::pair<std::string, std::string>, std::vector<Method>> extra_model_methods() {
  return {
      {{"quarn._native.statements.reports", "FinancialReportDate"},
       {
           {"expose_secret_url_json", {}, builtin("str"), texts::kExposeJsonDoc, MethodKind::Instance},
           {"expose_secret_url_xlsx", {}, builtin("str"), texts::kExposeXlsxDoc, MethodKind::Instance},
           {"__repr__", {}, builtin("str"), texts::kSecretReprDoc, MethodKind::Instance},
       }},
  };
}

}  // namespace quarn::stubs
