// The exception barrier. No C++ exception may unwind through the interpreter's frames, so
// every function the interpreter calls into the extension (type slots, methods, getters,
// module functions, the module's execution step) is handed over wrapped, never bare:
//
//   {Py_tp_repr, py::slot<&py_repr, "BinaryPayload.__repr__">()}
//   {"to_dict", py::method<&model_to_dict, "a model's to_dict">(), METH_NOARGS, doc}
//   {"data", py::guarded<&get_data, "BinaryPayload.data">, nullptr, doc, nullptr}
//
// guarded<Fn, "what"> is a function of Fn's own signature that runs Fn and, when a C++
// exception leaves it, sets the Python error and returns the interpreter's failure value
// (nullptr, or -1; a function without one, tp_dealloc, reports it as unraisable):
// std::bad_alloc becomes MemoryError, anything else SystemError "unexpected internal failure
// in <what>" (so <what> names the operation only, never a value).
// A function that maps exceptions to texts of its own catches them itself; the barrier
// only sees what is left.
//
// One unwind is let through: the forced unwind (abi::__forced_unwind) by which the C library
// ends a thread. Before 3.14 the interpreter ends a daemon thread that takes the interpreter
// lock back while it finalizes with pthread_exit, wherever the thread is: in the extension's
// call path, or in Python code that the extension's functions run. That unwind must run to the
// thread's start, as it does through the interpreter's own frames: a handler that keeps it, or
// a noexcept frame on its way, ends the process with std::terminate instead. So the entries
// and the handlers they call are not noexcept, and the handlers rethrow the forced unwind (in
// one place, not in every entry).
// The destructors of the frames it passes run without the interpreter lock, so the call path,
// where a thread takes the lock back after each request, holds C++ values only there
// (namespace.cpp).
//
// Functions behind the barrier keep any new reference they hold across C++ code that can
// throw in a Ref, so that an exception releases it.
#pragma once
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace quarn::py {

// The operation's name as a template argument: py::guarded<&f, "a model repr">.
template <size_t N>
struct OpName {
  char text[N];
  constexpr OpName(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Sets the Python error for the C++ exception being handled, or rethrows a forced unwind. Call
// only inside a catch block.
void set_error_from_exception(const char* what);

// Reports the C++ exception being handled as unraisable, for a function without a failure
// value (tp_dealloc). An exception already in flight (a deallocation while one unwinds) is
// kept as it was. Rethrows a forced unwind. Call only inside a catch block.
void report_unraisable(const char* what);

#if QUARN_TEST_FIXTURES
// The test fixture's fault injection (testing.cpp). Every function behind the barrier is listed
// with its name when the library is loaded, so the fixture can check the interpreter's tables
// against the list. Every entry with a failure value is a point the fixture can make fail
// before the function runs (as an allocation failure of the calling thread, or as an
// exception of another kind); a deallocation is one it can make fail once the function has run
// (the object is gone as always: the failure is the report alone).
bool fixture_list_entry(void* entry, const char* what) noexcept;
void fixture_entry(const char* what);
void fixture_after_deallocation(const char* what);
#endif

namespace detail {

template <auto Fn, OpName What, class Sig = std::remove_pointer_t<decltype(Fn)>>
struct Barrier;

template <auto Fn, OpName What, class R, class... A>
struct Barrier<Fn, What, R(A...)> {
  static R call(A... args) {
    try {
#if QUARN_TEST_FIXTURES
      (void)listed;
      if constexpr (std::is_void_v<R>) {
        Fn(args...);
        fixture_after_deallocation(What.text);
        return;
      } else {
        fixture_entry(What.text);
      }
#endif
      return Fn(args...);
    } catch (...) {  // the handlers rethrow a forced unwind (see above)
      if constexpr (std::is_void_v<R>) {
        report_unraisable(What.text);  // a slot without a failure value (tp_dealloc)
      } else {
        set_error_from_exception(What.text);
        if constexpr (std::is_pointer_v<R>) {
          return nullptr;
        } else {
          return R(-1);
        }
      }
    }
  }
#if QUARN_TEST_FIXTURES
  static inline const bool listed = fixture_list_entry(reinterpret_cast<void*>(&call), What.text);
#endif
};

}  // namespace detail

// Fn behind the barrier, as a function pointer of Fn's own type.
template <auto Fn, OpName What>
inline constexpr auto guarded = &detail::Barrier<Fn, What>::call;

// A PyType_Slot's pointer.
template <auto Fn, OpName What>
void* slot() {
  return reinterpret_cast<void*>(guarded<Fn, What>);
}

// A PyMethodDef's function, of any calling convention (the flags say which).
template <auto Fn, OpName What>
PyCFunction method() {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(guarded<Fn, What>));
}

// An owned reference: released when it goes out of scope, unless released to the caller.
class Ref {
 public:
  Ref() = default;
  explicit Ref(PyObject* p) : p_(p) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).swap(*this);
    return *this;
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Py_XDECREF(p_); }

  PyObject* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  PyObject* release() { return std::exchange(p_, nullptr); }
  void reset(PyObject* p = nullptr) { Ref(p).swap(*this); }
  void swap(Ref& o) noexcept { std::swap(p_, o.p_); }

 private:
  PyObject* p_ = nullptr;
};

}  // namespace quarn::py
