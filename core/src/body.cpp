// ByteBuffer: a growable byte buffer that always keeps kBodyPadding zero bytes readable
// after its end, so the JSON reader can parse a body in place.
#include "body.h"

#include <cstdlib>
#include <new>

#include "pages.h"
#include "workspace.h"

namespace quarn {

ByteBuffer::~ByteBuffer() {
  if (mapped_)
    pages::unmap(data_, capacity_ + kBodyPadding);
  else
    std::free(data_);
}

void ByteBuffer::reserve(size_t n) {
  if (n <= capacity_ && data_ != nullptr) return;
  if (n > SIZE_MAX - kBodyPadding) throw std::bad_alloc();
  const size_t bytes = n + kBodyPadding;
  if (mapped_) {
    const size_t length = pages::round_up(bytes);
    data_ = static_cast<char*>(pages::remap(data_, capacity_ + kBodyPadding, length));
    capacity_ = length - kBodyPadding;
  } else if (bytes >= pages::kMappedMin) {
    const size_t length = pages::round_up(bytes);
    char* mapped = static_cast<char*>(pages::map(length));
    if (data_ != nullptr) std::memcpy(mapped, data_, size_);
    std::free(data_);
    data_ = mapped;
    capacity_ = length - kBodyPadding;
    mapped_ = true;
  } else {
    char* grown = static_cast<char*>(std::realloc(data_, bytes));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = n;
  }
  // Only the padding after the end needs zeroes; touching the whole capacity would cost a
  // pass over it and make every reserved page resident.
  std::memset(data_ + size_, 0, kBodyPadding);
}

void ByteBuffer::append(const char* bytes, size_t n) {
  if (n == 0) return;
  if (n > SIZE_MAX - kBodyPadding - size_) throw std::bad_alloc();
  size_t needed = size_ + n;
  if (needed > capacity_ || data_ == nullptr) {
    size_t next = capacity_ < 64 ? 64 : capacity_;
    while (next < needed) next = next > (SIZE_MAX - kBodyPadding) / 2 ? needed : next * 2;
    reserve(next);
  }
  std::memcpy(data_ + size_, bytes, n);
  size_ = needed;
  // The bytes after the end may hold older content after clear(); keep the padding zeroed.
  std::memset(data_ + size_, 0, kBodyPadding);
}

namespace {
constinit workspace::Kept<ByteBuffer> kept_body;
}

std::shared_ptr<ByteBuffer> large_body_buffer(size_t capacity) {
  std::unique_ptr<ByteBuffer> buf = kept_body.take();
  if (!buf) buf = std::make_unique<ByteBuffer>();
  buf->clear();
  buf->reserve(capacity);
  return std::shared_ptr<ByteBuffer>(buf.release(), [](ByteBuffer* b) { kept_body.give(std::unique_ptr<ByteBuffer>(b)); });
}

}  // namespace quarn
