// glibc's string functions for a build with zig's toolchain (QUARN_GLIBC_STRING_CALLS, set by
// its CMake toolchain file). zig links its compiler runtime into the module as one object,
// which carries memcpy, memmove, memset, memcmp, bcmp and strlen of its own, built for the
// target's baseline CPU; once that object is linked (for a 128-bit division of the C++ library,
// say), its definitions take the place of glibc's, which pick the best code for the machine
// when they are loaded (vector widths, fast string moves, non-temporal stores for large
// copies). The definitions here come first and pass each call to glibc's own, named by its
// symbol version, so that the runtime's are never used.
#if defined(QUARN_GLIBC_STRING_CALLS) && defined(__linux__) && __has_include(<features.h>)
#include <features.h>  // __GLIBC__: another C library (musl) links its own string functions
#endif
#if defined(QUARN_GLIBC_STRING_CALLS) && defined(__linux__) && defined(__GLIBC__)

#include <cstddef>

#if defined(__x86_64__)
#define QUARN_GLIBC_BASE "GLIBC_2.2.5"
#define QUARN_GLIBC_MEMCPY "GLIBC_2.14"
#elif defined(__aarch64__)
#define QUARN_GLIBC_BASE "GLIBC_2.17"
#define QUARN_GLIBC_MEMCPY "GLIBC_2.17"
#else
#error "the symbol versions of glibc's string functions for this architecture are not known here"
#endif

extern "C" {
void* quarn_glibc_memcpy(void*, const void*, std::size_t);
void* quarn_glibc_memmove(void*, const void*, std::size_t);
void* quarn_glibc_memset(void*, int, std::size_t);
int quarn_glibc_memcmp(const void*, const void*, std::size_t);
int quarn_glibc_bcmp(const void*, const void*, std::size_t);
std::size_t quarn_glibc_strlen(const char*);
}

__asm__(".symver quarn_glibc_memcpy, memcpy@" QUARN_GLIBC_MEMCPY);
__asm__(".symver quarn_glibc_memmove, memmove@" QUARN_GLIBC_BASE);
__asm__(".symver quarn_glibc_memset, memset@" QUARN_GLIBC_BASE);
__asm__(".symver quarn_glibc_memcmp, memcmp@" QUARN_GLIBC_BASE);
__asm__(".symver quarn_glibc_bcmp, bcmp@" QUARN_GLIBC_BASE);
__asm__(".symver quarn_glibc_strlen, strlen@" QUARN_GLIBC_BASE);

extern "C" {
void* memcpy(void* d, const void* s, std::size_t n) { return quarn_glibc_memcpy(d, s, n); }
void* memmove(void* d, const void* s, std::size_t n) { return quarn_glibc_memmove(d, s, n); }
void* memset(void* d, int c, std::size_t n) { return quarn_glibc_memset(d, c, n); }
int memcmp(const void* a, const void* b, std::size_t n) { return quarn_glibc_memcmp(a, b, n); }
int bcmp(const void* a, const void* b, std::size_t n) { return quarn_glibc_bcmp(a, b, n); }
std::size_t strlen(const char* s) { return quarn_glibc_strlen(s); }
}

#endif
