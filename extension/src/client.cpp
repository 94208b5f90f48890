// QuarnClient: the constructor's argument checks, the configuration it builds, and its namespace properties.
#include "client.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <deque>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "barrier.h"
#include "binding.h"
#include "doc_texts.h"
#include "errors.h"
#include "pyconv.h"
#include "namespace.h"
#include "registry.h"

namespace quarn::py::client {
namespace {


// ---- argument reading ------------------------------------------------------------------

bool utf8_of(PyObject* s, std::string& out) {
  std::string_view view;
  if (str_view(s, &view) < 0) return false;
  // The view points into memory owned by the Python string, so the bytes are copied and the result
  // can outlive that object.
  out.assign(view);
  return true;
}

// None or absent -> nullopt; a str -> its UTF-8 text; anything else -> the binder's TypeError.
bool read_text(const char* param, PyObject* obj, std::optional<std::string>& out) {
  std::optional<std::string_view> view;
  if (arg_opt_str(obj, param, &view) < 0) return false;
  // `out` is written only for a real str, so an absent argument leaves the caller's nullopt in
  // place and build_config keeps the builder's default.
  if (view) out.emplace(*view);
  return true;
}

// The return value says whether the check could be made, with false meaning a Python error is set;
// the answer itself goes into `result`. A dict is accepted without importing anything, and other
// objects are tested against collections.abc.Mapping, which also accepts classes registered with
// it.
bool is_mapping(PyObject* obj, bool& result) {
  if (PyDict_Check(obj)) {
    result = true;
    return true;
  }
  PyObject* abc = PyImport_ImportModule("collections.abc");
  if (!abc) return false;
  PyObject* mapping = PyObject_GetAttrString(abc, "Mapping");
  Py_DECREF(abc);
  if (!mapping) return false;
  int rc = PyObject_IsInstance(obj, mapping);
  Py_DECREF(mapping);
  // An __instancecheck__ or __class__ lookup may raise, so -1 is kept apart from a plain "no".
  if (rc < 0) return false;
  result = rc == 1;
  return true;
}

// ---- the configuration steps -----------------------------------------------------------

// The authentication modes, named as doc_texts.h lists them.
#define QUARN_AUTH_MODE_ENUM_(mode) mode,
// The same macro list generates texts::kAuthModes, so an index into that array is also the
// enumerator's value. auth_mode_named relies on this for its cast.
enum class AuthMode { QUARN_AUTH_MODES(QUARN_AUTH_MODE_ENUM_) };
#undef QUARN_AUTH_MODE_ENUM_

// The match is exact and case-sensitive: "bearer" is index 3 and yields AuthMode::bearer, while
// "Bearer" yields nullopt.
std::optional<AuthMode> auth_mode_named(const std::string& name) {
  for (std::size_t i = 0; i < texts::kAuthModeCount; ++i)
    if (name == texts::kAuthModes[i]) return static_cast<AuthMode>(i);
  return std::nullopt;
}

// "auth_mode must be one of: none, quarn_header, ..."
const char* auth_mode_refusal() {
  // Built once and kept in a static, because the returned pointer must stay valid after the
  // function returns.
  static const std::string text = [] {
    std::string t = "auth_mode must be one of: ";
    for (std::size_t i = 0; i < texts::kAuthModeCount; ++i) t += std::string(i ? ", " : "") + texts::kAuthModes[i];
    return t;
  }();
  return text.c_str();
}

// Whole seconds and nanoseconds, the fraction rounded to the nearest nanosecond with ties
// to even, computed exactly from the binary value. Durations beyond the core's range
// saturate (they are far beyond any deadline that could pass).
std::chrono::nanoseconds to_duration(double seconds) {
  // Expects the positive, finite value that positive_duration has let through. For 1.5, mant is
  // 0.75 and exp is 1, so m is 3 * 2^51 and e is -52; the shift by 52 gives 1 whole second, and
  // the remainder 2^51 scales to 500000000 nanoseconds.
  int exp = 0;
  double mant = std::frexp(seconds, &exp);  // seconds = mant * 2^exp, 0.5 <= mant < 1
  auto m = static_cast<uint64_t>(std::ldexp(mant, 53));  // exact 53-bit integer
  int e = exp - 53;                                       // seconds = m * 2^e
  unsigned __int128 secs = 0;
  uint64_t nanos = 0;
  if (e >= 0) {
    // This bounds the shift on the next line so the 53-bit m always fits in 128 bits.
    if (e >= 64) return std::chrono::nanoseconds::max();
    secs = static_cast<unsigned __int128>(m) << e;
  } else {
    int shift = -e;
    uint64_t frac;
    // Shifting a 64-bit integer by 64 or more is undefined. As m has only 53 bits, such a shift
    // would leave no whole seconds anyway, so all of m is fraction.
    if (shift >= 64) {
      secs = 0;
      frac = m;
    } else {
      secs = m >> shift;
      frac = m & ((uint64_t{1} << shift) - 1);
    }
    // From a shift of 100 on, the product is below 2^83 and half a nanosecond is at least 2^99, so
    // the result rounds to 0. Skipping the block also keeps the 128-bit shifts within their width.
    if (shift < 100) {
      unsigned __int128 prod = static_cast<unsigned __int128>(frac) * 1000000000u;
      unsigned __int128 q = prod >> shift;
      unsigned __int128 r = prod - (q << shift);
      unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
      // Ties do occur: 2^-10 seconds is 976562.5 ns, where q is even and stays 976562, while 3 *
      // 2^-10 seconds is 2929687.5 ns, where q is odd and becomes 2929688.
      if (r > half || (r == half && (q & 1))) ++q;
      nanos = static_cast<uint64_t>(q);
      // Rounding up can reach a full second: 0.9999999999 gives 1000000000 nanoseconds, which is
      // carried so that nanos stays below one second.
      if (nanos == 1000000000u) {
        nanos = 0;
        ++secs;
      }
    }
  }
  // The limit is 9223372036 seconds, about 292 years, so a timeout of 1e10 returns
  // nanoseconds::max().
  constexpr int64_t kMaxSecs = std::numeric_limits<int64_t>::max() / 1000000000;
  if (secs > static_cast<unsigned __int128>(kMaxSecs)) return std::chrono::nanoseconds::max();
  return std::chrono::seconds(static_cast<int64_t>(secs)) + std::chrono::nanoseconds(static_cast<int64_t>(nanos));
}

bool positive_duration(const char* name, double seconds, std::chrono::nanoseconds& out) {
  // The comparisons are negated so that NaN, for which both are false, is refused too. The upper
  // bound is 2^64, which also refuses infinity.
  if (!(seconds > 0.0) || !(seconds < 18446744073709551616.0)) {
    raise_config(std::string_view(name) == "timeout" ? "timeout must be a finite number greater than zero"
                                                     : "connect_timeout must be a finite number greater than zero");
    return false;
  }
  out = to_duration(seconds);
  return true;
}

// The constructor's arguments after type checking but before their values are judged. An empty
// optional or nullptr means omitted or None. The two borrowed objects are kept alive by the
// caller's args and kwargs, so this record must not outlive the py_new call.
struct Arguments {
  std::optional<std::string> token, base_url, path_prefix, auth_mode, auth_name, auth_prefix;
  PyObject* headers = nullptr;  // borrowed; a Mapping
  std::optional<double> timeout, connect_timeout;
  PyObject* max_body = nullptr;  // borrowed; an int
  bool danger = false;
  std::optional<bool> follow;
};

// Chooses the authentication; false with the Python error set.
bool decide_authentication(const Arguments& a, Authentication& out) {
  // An unknown mode name and an omitted one both give nullopt here; the check on a.auth_mode below
  // tells them apart. The environment is consulted only when no token was passed and the mode is
  // not an explicit "none".
  const std::optional<AuthMode> named = a.auth_mode ? auth_mode_named(*a.auth_mode) : std::nullopt;
  std::optional<std::string> credential;
  if (a.token)
    credential = a.token;
  else if (!(named && *named == AuthMode::none))
    credential = quarn_api_key_from_env();

  auto fail = [](const char* message) {
    raise_config(message);
    return false;
  };
  // This has to precede the choice of mode, or a misspelt name would be treated as if auth_mode
  // had been omitted.
  if (a.auth_mode && !named) return fail(auth_mode_refusal());
  // With no auth_mode, a token or environment key selects quarn_header, and having neither selects
  // none.
  const AuthMode mode = named ? *named : (credential ? AuthMode::quarn_header : AuthMode::none);
  if (mode == AuthMode::none) {
    // auth_name or auth_prefix given without a mode or any credential ends up here as well, since
    // the mode then defaults to none.
    if (a.token || a.auth_name || a.auth_prefix)
      return fail("auth_mode='none' cannot be combined with token, auth_name, or auth_prefix");
    out = Authentication::none();
    return true;
  }
  if (mode == AuthMode::quarn_header || mode == AuthMode::quarn_query || mode == AuthMode::bearer) {
    // These three modes take nothing but a credential. The check also applies when quarn_header
    // was picked by default, so token plus auth_name needs an explicit custom mode.
    if (a.auth_name || a.auth_prefix)
      return fail("the selected authentication mode cannot be combined with auth_name or auth_prefix");
    if (!credential) return fail("the selected authentication mode requires token");
    if (mode == AuthMode::quarn_header)
      out = Authentication::quarn_header(std::move(*credential));
    else if (mode == AuthMode::quarn_query)
      out = Authentication::quarn_query(std::move(*credential));
    else
      out = Authentication::bearer(std::move(*credential));
    return true;
  }
  if (mode == AuthMode::custom_header) {
    // A missing auth_name is reported before a missing credential. The prefix is optional and is
    // passed on even when absent.
    if (!a.auth_name) return fail("auth_mode='custom_header' requires auth_name");
    if (!credential) return fail("the selected authentication mode requires token");
    out = Authentication::custom_header(*a.auth_name, a.auth_prefix, std::move(*credential));
    return true;
  }
  // custom_query
  if (a.auth_prefix) return fail("auth_mode='custom_query' cannot be combined with auth_prefix");
  // Every other enumerator has returned by now, so a mode added to QUARN_AUTH_MODES needs its own
  // branch above or it would be handled as custom_query.
  if (!a.auth_name) return fail("auth_mode='custom_query' requires auth_name");
  if (!credential) return fail("the selected authentication mode requires token");
  out = Authentication::custom_query(*a.auth_name, std::move(*credential));
  return true;
}

// Appends the pairs to the builder in the order items() yields them. A failure midway leaves
// earlier pairs in `b`, which does no harm because build_config then discards its local builder.
bool read_headers(PyObject* mapping, ClientBuilder& b) {
  Ref items(PyMapping_Items(mapping));
  if (!items) return false;
  Py_ssize_t n = PyList_Size(items.get());
  bool ok = n >= 0;
  for (Py_ssize_t i = 0; ok && i < n; ++i) {
    PyObject* item = PyList_GetItem(items.get(), i);  // borrowed
    // A dict always yields pairs, but another Mapping supplies its own items(), so the shape is
    // checked before the tuple is indexed.
    if (!PyTuple_Check(item) || PyTuple_Size(item) != 2) {
      PyErr_SetString(PyExc_TypeError, "each item of a mapping's items() must be a (name, value) pair");
      add_note("headers");
      ok = false;
      break;
    }
    PyObject* name = PyTuple_GetItem(item, 0);
    PyObject* value = PyTuple_GetItem(item, 1);
    // A wrong element type is a configuration error here, not a TypeError: {"X-Id": 5} is refused
    // with this message.
    if (!PyUnicode_Check(name) || !PyUnicode_Check(value)) {
      raise_config("headers must map str names to str values");
      ok = false;
      break;
    }
    std::string n8, v8;
    ok = utf8_of(name, n8) && utf8_of(value, v8);
    if (ok) b.headers.emplace_back(std::move(n8), std::move(v8));
  }
  return ok;
}

// The work of the constructor once the arguments are read: the configuration record, or
// nullptr with the Python error set.
std::shared_ptr<const ClientBuilder> build_config(const Arguments& a) {
  // Authentication is settled first, so its errors are reported ahead of those for headers,
  // timeouts or the body limit.
  Authentication auth;
  if (!decide_authentication(a, auth)) return nullptr;
  ClientBuilder b = ClientBuilder::make_default();
  b.authentication(std::move(auth));
  if (a.base_url) b.base_url = *a.base_url;
  if (a.path_prefix) b.path_prefix = *a.path_prefix;
  if (a.headers && !read_headers(a.headers, b)) return nullptr;
  if (a.timeout && !positive_duration("timeout", *a.timeout, b.timeout)) return nullptr;
  if (a.connect_timeout && !positive_duration("connect_timeout", *a.connect_timeout, b.connect_timeout))
    return nullptr;
  if (a.max_body) {
    unsigned long long v = PyLong_AsUnsignedLongLong(a.max_body);
    // The all-ones result is both the error marker and the valid value 2^64 - 1, so only a pending
    // exception proves failure. OverflowError covers negative numbers as well as those too large,
    // and is replaced by the configuration error; other exceptions pass through.
    if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
      if (!PyErr_ExceptionMatches(PyExc_OverflowError)) return nullptr;
      PyErr_Clear();
      raise_config("max_response_body_bytes must be a non-negative integer that fits in usize");
      return nullptr;
    }
    b.max_response_body_bytes = v;
  }
  b.danger_allow_insecure_authentication = a.danger;
  if (a.follow) b.follow_redirects = *a.follow;

  // Validation build: the client (and its HTTP client) is dropped at once.
  {
    // Every setting is in place by now, so build() judges the final combination. `b` itself is
    // kept, as it becomes the stored record below.
    Result<Client> built = b.build();
    if (!built.ok()) {
      Error err = std::move(built).error();
      // Without auth_mode, the missing credential is what led to no authentication, so the message
      // names the variable that could supply it. With an explicit mode the core's own error is
      // passed on.
      if (!a.auth_mode && err.reason() == ConfigReason::AuthenticationRequired) {
        raise_config("no token given and QUARN_API_KEY is not set");
      } else {
        raise(to_py_error(std::move(err)));
      }
      return nullptr;
    }
  }
  // The record is const because the client and its namespace objects share it; a later change
  // would bypass the validation just done.
  return std::make_shared<const ClientBuilder>(std::move(b));
}

// The order is a contract with py_new, which reads v[0] through v[11] by position. All are
// keyword-only and optional, so any slot may be nullptr.
constexpr Param kParams[] = {
    {"token", true, false},
    {"base_url", true, false},
    {"path_prefix", true, false},
    {"auth_mode", true, false},
    {"auth_name", true, false},
    {"auth_prefix", true, false},
    {"headers", true, false},
    {"timeout", true, false},
    {"connect_timeout", true, false},
    {"max_response_body_bytes", true, false},
    {"danger_allow_insecure_authentication", true, false},
    {"follow_redirects", true, false},
};
// The count must equal the number of kParams entries and the size of `v` in py_new, since
// bind_tuple fills that many slots.
constexpr Signature kSignature{"QuarnClient", kParams, 12};

PyObject* py_new(PyTypeObject* cls, PyObject* args, PyObject* kwargs) {
  PyObject* v[12] = {};
  if (bind_tuple(kSignature, args, kwargs, v) < 0) return nullptr;
  // Every argument is read as its Python type first, in parameter order.
  Arguments a;
  // The chain stops at the first failure, so the leftmost bad argument is the one reported and no
  // further call runs with an error pending.
  if (!read_text("token", v[0], a.token) || !read_text("base_url", v[1], a.base_url) ||
      !read_text("path_prefix", v[2], a.path_prefix) || !read_text("auth_mode", v[3], a.auth_mode) ||
      !read_text("auth_name", v[4], a.auth_name) || !read_text("auth_prefix", v[5], a.auth_prefix))
    return nullptr;
  if (v[6] && v[6] != Py_None) {
    bool mapping = false;
    if (!is_mapping(v[6], mapping)) return nullptr;
    if (!mapping) {
      raise_not_instance(v[6], "Mapping");
      add_note("headers");
      return nullptr;
    }
    a.headers = v[6];
  }
  if (arg_opt_f64(v[7], "timeout", &a.timeout) < 0 || arg_opt_f64(v[8], "connect_timeout", &a.connect_timeout) < 0)
    return nullptr;
  if (v[9] && v[9] != Py_None) {
    // bool is a subclass of int in Python, so True passes and later reads as 1. The range is
    // checked in build_config.
    if (!PyLong_Check(v[9])) {
      raise_not_instance(v[9], "int");
      add_note("max_response_body_bytes");
      return nullptr;
    }
    a.max_body = v[9];
  }
  // Only omission gives the default here: an explicit None reaches arg_bool and raises TypeError,
  // whereas follow_redirects accepts None.
  if (v[10] && arg_bool(v[10], "danger_allow_insecure_authentication", &a.danger) < 0) return nullptr;
  if (arg_opt_bool(v[11], "follow_redirects", &a.follow) < 0) return nullptr;

  // The Python object is created only after the configuration is accepted, so no failure above has
  // a half-built instance to release.
  std::shared_ptr<const ClientBuilder> config = build_config(a);
  if (!config) return nullptr;

  return ns::new_config_object(cls, std::move(config));
}

PyObject* get_namespace(PyObject* self, void* closure) {
  // The closure is the registry entry that make_type stored in the property table, which lets one
  // getter serve every namespace attribute.
  return ns::for_client(*static_cast<const NamespaceReg*>(closure), ns::config_of(self));
}

// The text signature, then the docstring the stubs carry as well.
constexpr auto kDoc = texts::join(texts::kClientSignature, texts::kClientDoc);

// Holds the class's reference for the life of the process. It stays nullptr if creation fails, so
// the next type() call tries again.
PyObject* g_type = nullptr;

PyObject* make_type() {
  // The property table lives as long as the type (the descriptors point into it).
  static std::deque<std::string> docs;
  static std::vector<PyGetSetDef> getset;
  // A retry after a failed creation must not add the properties twice.
  getset.clear();
  for (const NamespaceReg* reg : client_namespaces()) {
    // A deque does not move its elements on push_back, so the c_str() pointers taken below stay
    // valid; a growing vector could move short strings and leave them dangling.
    docs.push_back(property_doc(*reg));
    getset.push_back({reg->client_attr, guarded<&get_namespace, "a QuarnClient namespace attribute">, nullptr,
                      docs.back().c_str(),
                      const_cast<NamespaceReg*>(reg)});
  }
  // The all-null entry ends the table for Python. data() is taken only after this last push,
  // because growth may reallocate the vector.
  getset.push_back({nullptr, nullptr, nullptr, nullptr, nullptr});
  PyType_Slot slots[] = {
      {Py_tp_new, slot<&py_new, "QuarnClient.__new__">()},
      {Py_tp_dealloc, slot<&ns::config_object_dealloc, "QuarnClient deallocation">()},
      {Py_tp_getset, getset.data()},
      {Py_tp_doc, const_cast<char*>(kDoc.text)},
      {0, nullptr},
  };
  // The flags leave out Py_TPFLAGS_BASETYPE, so Python code cannot subclass QuarnClient.
  PyType_Spec spec = {"quarn._native.QuarnClient", sizeof(ns::ConfigObject), 0, Py_TPFLAGS_DEFAULT, slots};
  return PyType_FromSpec(&spec);
}

}  // namespace

PyObject* type() {
  if (!g_type) g_type = make_type();
  return g_type;
}


}  // namespace quarn::py::client
