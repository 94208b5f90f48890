// Text blocks: the long texts of a large reply's records, laid out side by side in mappings of
// their own (pages.h) instead of one heap allocation each. The records of a large reply are
// made on whichever thread runs the call and become model objects that the program drops one by
// one; from the heap, their texts would be tens of thousands of small chunks in that thread's
// allocator arena, whose free space the allocator gives back to the system only from the top
// of a heap. Once the last text in a block is gone, whichever thread drops it, the block goes
// back to the system, or to the workspace (workspace.h) for the next large reply while that
// keeps something already. The rows of wide models lie in the same blocks (row_blocks.h).
//
// Texts come from a block only inside a TextBlockScope on the calling thread (the reading of a
// large body); everywhere else, and for a text copied later, from the heap as before. Each text
// holds its block: a program that keeps a few rows of a large reply keeps the touched pages of
// their blocks (kTextBlockSize each at most).
#pragma once
#include <cstddef>

namespace quarn {

inline constexpr size_t kTextBlockSize = size_t(1) << 20;

// While alive, the calling thread's long record texts come from text blocks.
class TextBlockScope {
 public:
  TextBlockScope() noexcept;
  ~TextBlockScope();
  TextBlockScope(const TextBlockScope&) = delete;
  TextBlockScope& operator=(const TextBlockScope&) = delete;

 private:
  bool was_active_;
};

namespace text_blocks {
// Room for `bytes` in the calling thread's open block, or null outside a TextBlockScope.
// Throws std::bad_alloc when a new block is needed and cannot be mapped.
char* allocate(size_t bytes);
// Gives up a text of a block (from any thread); the last one unmaps it.
void release(const char* text) noexcept;
}  // namespace text_blocks

}  // namespace quarn
