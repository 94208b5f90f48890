// The rows of a large reply's large model objects, each a block of its own that becomes its
// object (extension/src/model.cpp), come from the same blocks as the reply's long texts
// (text_blocks.h) while it is read, and go back with the last of them: from the heap they would
// be as many chunks of the calling thread's arena, left there once the rows are dropped.
#pragma once
#include <cstddef>

namespace quarn::text_blocks {

// Room for `bytes` aligned to 16 in the calling thread's open block, or null outside a
// TextBlockScope; release() gives it up. Throws std::bad_alloc when no block can be mapped.
void* allocate_aligned(size_t bytes);

}  // namespace quarn::text_blocks
