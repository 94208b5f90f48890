// Large temporary buffers taken from the system directly, as private anonymous mappings,
// instead of from the C heap. A reply's body, and its records laid out side by side, can be
// tens of megabytes and are made and dropped by whichever thread runs the call. From the heap,
// each such free would raise the allocator's threshold for mapping requests directly (glibc
// raises it to the size of a freed mapped chunk, up to 32 MiB) and the next ones would land in
// the calling thread's arena, whose free space goes back to the system only from the top of a
// heap and only past a trim threshold raised alike: with many threads, hundreds of megabytes
// that stay resident after every result is gone. A mapping goes back to the system when it is
// released, whichever thread releases it, and leaves the allocator's settings as they were.
#pragma once
#include <cstddef>
#include <new>

#include "workspace.h"

namespace quarn::pages {

// Buffers of this size or more are mapped; smaller ones stay on the heap, where they are cheaper.
inline constexpr size_t kMappedMin = size_t(1) << 20;

// A mapping and its length in bytes (whole pages).
struct Mapping {
  void* data;
  size_t length;
};

// `bytes` rounded up to whole pages (what a mapping of that size holds).
size_t round_up(size_t bytes) noexcept;

// Fresh zero-filled pages for `bytes` (> 0); throws std::bad_alloc when none can be had.
void* map(size_t bytes);
// The mapping at `p` of `old_bytes` resized to `new_bytes`, its content kept; it moves when it
// cannot grow in place (where the system can move pages between mappings, Linux's mremap, the
// pages themselves are moved, not copied; elsewhere the content is copied to a new mapping,
// remap_by_copy). Throws std::bad_alloc, leaving the old mapping as it was.
void* remap(void* p, size_t old_bytes, size_t new_bytes);
// The resize by copy that remap uses on systems without mremap (defined there, and in test
// builds everywhere so that it is tested beside mremap). Throws std::bad_alloc, leaving the old
// mapping as it was.
void* remap_by_copy(void* p, size_t old_bytes, size_t new_bytes);
// `m` resized to hold `bytes` (its content kept); when that fails, `m` is given back to the
// system and std::bad_alloc thrown.
void resize_or_unmap(Mapping& m, size_t bytes);
// Gives the mapping back to the system (nothing for null).
void unmap(void* p, size_t bytes) noexcept;

// A mapping given up but kept for the next large reply in a workspace slot (workspace.h), which
// destroys it after the idle time: its header is written into its own first bytes.
struct FreeMapping {
  size_t length;
  static void operator delete(FreeMapping* m, std::destroying_delete_t) noexcept;
};
using KeptMappings = workspace::Kept<FreeMapping>;

// A mapping of at least `bytes`: the one kept in `kept` when there is one (its pages already
// faulted in), resized to `bytes` unless it is large enough, else a new one. Throws std::bad_alloc.
Mapping take(KeptMappings& kept, size_t bytes);
// Gives the mapping up: kept in `kept` for the next call, in place of one kept already.
void give(KeptMappings& kept, Mapping m) noexcept;

// Test builds only: `probe` runs before each mapping is made or grown and may throw
// std::bad_alloc to fail it, as the fixture fails the library's other allocations.
void set_map_probe(void (*probe)());

}  // namespace quarn::pages
