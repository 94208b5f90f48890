// Text blocks (text_blocks.h): a block is one mapping, a header with the count of its live
// texts (plus one while it is the calling thread's open block), then the texts, each after a
// pointer back to its block.
#include "text_blocks.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "pages.h"
#include "row_blocks.h"

namespace quarn {

namespace {

struct Block {
  std::atomic<size_t> refs;
  size_t length;  // of the mapping
  size_t used;    // bytes handed out, header included
};

constexpr size_t kHeader = (sizeof(Block) + 7) & ~size_t(7);

thread_local bool t_active = false;
thread_local Block* t_open = nullptr;

// Blocks whose texts are all gone, kept for the next large reply while the workspace is in use
// (a program reading large replies back to back then faults in no new pages for them).
constinit pages::KeptMappings kept_blocks;
constexpr size_t kKeptBlocksMost = size_t(64) << 20;

void drop(Block* b) noexcept {
  if (b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
    pages::give(kept_blocks, {b, b->length}, kKeptBlocksMost, true);
}

// Closes the thread's open block: its texts alone keep it from now on.
void close_open() noexcept {
  if (Block* b = t_open) {
    t_open = nullptr;
    drop(b);
  }
}

// An entry of `bytes` aligned to `align` (8 or 16) after its pointer back to the block.
char* entry(size_t bytes, size_t align) {
  if (!t_active) return nullptr;
  if (bytes > SIZE_MAX / 2) throw std::bad_alloc();
  const size_t need = (sizeof(Block*) + bytes + align - 1) & ~(align - 1);
  Block* b = t_open;
  const auto gap = [&] { return (align - (b->used + sizeof(Block*)) % align) % align; };
  if (b == nullptr || b->length - b->used < need + gap()) {
    const size_t length = pages::round_up(need + kHeader > kTextBlockSize ? need + kHeader : kTextBlockSize);
    if (length == 0) throw std::bad_alloc();
    const pages::Mapping m = pages::take(kept_blocks, length);
    close_open();
    b = new (m.data) Block{{1}, m.length, kHeader};
    t_open = b;
  }
  b->used += gap();
  char* at = reinterpret_cast<char*>(b) + b->used;
  b->used += need;
  b->refs.fetch_add(1, std::memory_order_relaxed);
  *reinterpret_cast<Block**>(at) = b;
  return at + sizeof(Block*);
}

}  // namespace

TextBlockScope::TextBlockScope() noexcept : was_active_(t_active) { t_active = true; }

TextBlockScope::~TextBlockScope() {
  if (was_active_) return;
  t_active = false;
  close_open();
}

namespace text_blocks {

char* allocate(size_t bytes) { return entry(bytes, 8); }

void* allocate_aligned(size_t bytes) { return entry(bytes, 16); }

void release(const char* text) noexcept {
  drop(*reinterpret_cast<Block* const*>(text - sizeof(Block*)));
}

}  // namespace text_blocks

}  // namespace quarn
