// Rethrowing the forced unwind by which glibc ends a thread, under libc++.
//
// glibc ends a thread (pthread_exit, as the interpreter does with a daemon thread that takes
// its lock back while it finalizes) by unwinding the thread's stack with an exception foreign
// to C++. A catch (...) on the way catches it and rethrows it, and the rethrow must go on with
// that forced unwind. libstdc++'s rethrow does; libc++abi's raises the exception anew as an
// ordinary one, which finds no handler above and ends the process. Builds with libc++ on glibc
// (the wheels) link with -Wl,--wrap=__cxa_rethrow (scripts/zig-env.sh), so every rethrow comes
// here first: a foreign exception goes on unwinding as it was, a C++ one to the runtime's own
// rethrow. Elsewhere this unit is empty.
#include <cstddef>  // which C++ and C libraries these are
#include <cstdint>

#if defined(_LIBCPP_VERSION) && defined(__GLIBC__)
#include <unwind.h>

#include <exception>

extern "C" [[noreturn]] void __real___cxa_rethrow();
extern "C" void* __cxa_get_globals();  // the C++ ABI's, which libc++abi's header leaves out

namespace {

// The C++ ABI's per-thread exception state (the ABI fixes its layout).
struct EhGlobals {
  void* caught;
  unsigned int uncaught;
};

EhGlobals* eh_globals() { return static_cast<EhGlobals*>(__cxa_get_globals()); }

// libc++abi's own exceptions ("CLNGC++" and a last byte for the kind).
constexpr std::uint64_t kNativeClass = 0x434C4E47432B2B00;

// How far the unwind header of a caught exception lies from the record the runtime lists as
// caught: measured once, while the library loads, with a foreign exception of its own.
std::ptrdiff_t measure_header_offset() {
  static _Unwind_Exception probe;
  probe.exception_class = 0x5155524E50524F42;  // "QURNPROB"
  probe.exception_cleanup = [](_Unwind_Reason_Code, _Unwind_Exception*) {};
  std::ptrdiff_t offset = 0;
  try {
    _Unwind_RaiseException(&probe);
  } catch (...) {
    offset = reinterpret_cast<char*>(&probe) - static_cast<char*>(eh_globals()->caught);
  }
  return offset;
}

const std::ptrdiff_t kHeaderOffset = measure_header_offset();

}  // namespace

extern "C" [[noreturn]] void __wrap___cxa_rethrow() {
  EhGlobals* g = eh_globals();
  if (g->caught != nullptr) {
    auto* ue = reinterpret_cast<_Unwind_Exception*>(static_cast<char*>(g->caught) + kHeaderOffset);
    if ((ue->exception_class & ~std::uint64_t{0xFF}) != kNativeClass) {
      // As the runtime does for a foreign exception: no longer caught, then on its way.
      g->caught = nullptr;
      _Unwind_Resume_or_Rethrow(ue);
      std::terminate();
    }
  }
  __real___cxa_rethrow();
}
#endif
