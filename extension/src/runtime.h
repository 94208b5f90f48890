// The process runtime behind every endpoint call: one record per process (replaced in a
// forked child) holding the cache of core clients, keyed by the identity of a QuarnClient's
// configuration record, and the blocking call that runs one request on the calling thread
// with the interpreter lock released.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "core_client.h"

namespace quarn::py::runtime {

// The immutable configuration record shared by a QuarnClient and its namespace objects.
using Config = std::shared_ptr<const ClientBuilder>;

// A failure of the runtime machinery itself, made without the interpreter lock and holding
// no Python object: its exception is made when it is raised.
class Failure {
 public:
  static Failure base(const char* message) { return Failure(message, false); }
  // A core error, raised as its Python exception.
  static Failure error(Error error) {
    Failure f(nullptr, false);
    f.error_.emplace(std::move(error));
    return f;
  }
  static Failure memory() { return Failure(nullptr, true); }

  Failure(Failure&&) noexcept = default;
  Failure& operator=(Failure&&) = delete;
  Failure(const Failure&) = delete;

  // With the interpreter lock held: sets the Python error and returns nullptr.
  PyObject* raise();

 private:
  Failure(const char* message, bool memory) : message_(message), memory_(memory) {}
  std::optional<Error> error_;
  const char* message_;
  bool memory_;
};

// A non-owning reference to a callable taking the core client.
class RequestRef {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, RequestRef>>>
  RequestRef(F& f) : obj_(&f), call_([](void* o, const Client& c) { (*static_cast<F*>(o))(c); }) {}
  void operator()(const Client& c) const { call_(obj_, c); }

 private:
  void* obj_;
  void (*call_)(void*, const Client&);
};

// Must be called WITHOUT the interpreter lock, and takes it at no point. Refuses a call from a
// thread that is already inside the runtime, obtains the process runtime and the core client
// cached for `config` (building it on first use), then runs `request` with that client on the
// calling thread inside the runtime context. Returns the bridge's own failure, if any; the
// request's own outcome travels through the callable. Throws nothing.
std::optional<Failure> block_on(const Config& config, RequestRef request);

}  // namespace quarn::py::runtime
