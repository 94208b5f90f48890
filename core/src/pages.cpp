// Private anonymous mappings for large temporary buffers (pages.h).
#include "pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace quarn::pages {

namespace {

std::atomic<void (*)()> g_probe{nullptr};

size_t page_size() noexcept {
  static const size_t size = [] {
    long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? static_cast<size_t>(n) : size_t(4096);
  }();
  return size;
}

void probe() {
  if (void (*fn)() = g_probe.load(std::memory_order_acquire)) fn();
}

}  // namespace

size_t round_up(size_t bytes) noexcept {
  const size_t page = page_size();
  if (bytes > SIZE_MAX - page) return 0;
  return (bytes + page - 1) & ~(page - 1);
}

void* map(size_t bytes) {
  probe();
  const size_t length = round_up(bytes);
  if (length == 0) throw std::bad_alloc();
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  return p;
}

void* remap(void* p, size_t old_bytes, size_t new_bytes) {
  probe();
  const size_t old_length = round_up(old_bytes);
  const size_t new_length = round_up(new_bytes);
  if (new_length == 0) throw std::bad_alloc();
  if (new_length == old_length) return p;
#if defined(MREMAP_MAYMOVE)
  void* q = mremap(p, old_length, new_length, MREMAP_MAYMOVE);
  if (q == MAP_FAILED) throw std::bad_alloc();
  return q;
#else
  return remap_by_copy(p, old_length, new_length);
#endif
}

#if !defined(MREMAP_MAYMOVE) || defined(QUARN_TEST_HOOKS)
// Where the system cannot move pages from one mapping to another: a smaller one gives back its
// last pages in place; a larger one is a new mapping, the content copied, the old one given back
// (it stays as it was until the new one exists).
void* remap_by_copy(void* p, size_t old_bytes, size_t new_bytes) {
  const size_t old_length = round_up(old_bytes);
  const size_t new_length = round_up(new_bytes);
  if (new_length == 0) throw std::bad_alloc();
  if (new_length == old_length) return p;
  if (new_length < old_length) {
    munmap(static_cast<char*>(p) + new_length, old_length - new_length);
    return p;
  }
  void* q = mmap(nullptr, new_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (q == MAP_FAILED) throw std::bad_alloc();
  std::memcpy(q, p, old_length);
  munmap(p, old_length);
  return q;
}
#endif

void resize_or_unmap(Mapping& m, size_t bytes) {
  try {
    m.data = remap(m.data, m.length, bytes);
  } catch (...) {
    unmap(m.data, m.length);
    throw;
  }
  m.length = round_up(bytes);
}

void unmap(void* p, size_t bytes) noexcept {
  if (p != nullptr) munmap(p, round_up(bytes));
}

void FreeMapping::operator delete(FreeMapping* m, std::destroying_delete_t) noexcept {
  unmap(m, m->length);
}

Mapping take(KeptMappings& kept, size_t bytes) {
  std::unique_ptr<FreeMapping> kept_one = kept.take();
  if (!kept_one) return {map(bytes), round_up(bytes)};
  Mapping out{kept_one.get(), kept_one->length};
  kept_one.release();  // from here `out` owns the pages
  if (out.length < bytes) resize_or_unmap(out, bytes);
  return out;
}

void give(KeptMappings& kept, Mapping m) noexcept {
  if (m.data == nullptr) return;
  auto* fm = new (m.data) FreeMapping{m.length};
  kept.take();  // the one kept before goes back to the system: the newest is kept
  kept.give(std::unique_ptr<FreeMapping>(fm));
}

void set_map_probe(void (*fn)()) { g_probe.store(fn, std::memory_order_release); }

}  // namespace quarn::pages
