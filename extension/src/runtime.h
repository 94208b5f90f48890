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

// A failure of the runtime machinery itself. The exception is either ready (made by
// to_py_error, which takes the interpreter lock itself) or made lazily when raised.
class Failure {
 public:
  static Failure base(const char* message) { return Failure(nullptr, message, false); }
  // A ready exception; nullptr means its making failed and that Python error is pending.
  static Failure exception(PyObject* exc) { return Failure(exc, nullptr, false, true); }
  static Failure memory() { return Failure(nullptr, nullptr, true); }

  Failure(Failure&& o) noexcept
      : exc_(std::exchange(o.exc_, nullptr)), message_(o.message_), memory_(o.memory_), ready_(o.ready_) {}
  Failure& operator=(Failure&&) = delete;
  Failure(const Failure&) = delete;
  ~Failure();

  // With the interpreter lock held: sets the Python error and returns nullptr.
  PyObject* raise();

 private:
  Failure(PyObject* exc, const char* message, bool memory, bool ready = false)
      : exc_(exc), message_(message), memory_(memory), ready_(ready) {}
  PyObject* exc_;
  const char* message_;
  bool memory_;
  bool ready_;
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

// Must be called WITHOUT the interpreter lock. Refuses a call from a thread that is already
// inside the runtime, obtains the process runtime and the core client cached for `config`
// (building it on first use), then runs `request` with that client on the calling thread
// inside the runtime context. Returns the bridge's own failure, if any; the request's own
// outcome travels through the callable.
std::optional<Failure> block_on(const Config& config, RequestRef request);

}  // namespace quarn::py::runtime
