// Response bodies: one immutable, shared, reference-counted buffer, always followed by
// kBodyPadding readable bytes so the JSON reader can parse it in place without a copy. A buffer
// of pages::kMappedMin or more is a mapping of its own (pages.h), grown in place or by moving
// its pages, and given back to the system with the buffer.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace quarn {

inline constexpr size_t kBodyPadding = 64;  // >= SIMDJSON_PADDING

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  const char* data() const { return data_ ? data_ : kEmpty; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }  // excluding padding
  std::string_view view() const { return {data(), size_}; }

  // Appends bytes, growing geometrically; keeps padding zeroed after the end.
  void append(const char* bytes, size_t n);
  void reserve(size_t n);
  void clear() {
    size_ = 0;
    if (data_ != nullptr) std::memset(data_, 0, kBodyPadding);
  }

 private:
  static constexpr char kEmpty[kBodyPadding] = {};
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // excluding padding
  bool mapped_ = false;  // data_ is a mapping of capacity_ + kBodyPadding bytes, else from malloc
};

using BodyBuffer = std::shared_ptr<const ByteBuffer>;

// Bodies expected to reach this size are read into the process's kept large body buffer.
inline constexpr size_t kKeptBodyMin = size_t(8) << 20;

// An empty buffer with room for `capacity` bytes for a large body: the one kept from an
// earlier reply when no other call holds it, else a new one. Whichever it is goes back to the
// keeper (workspace.h) when its last owner drops it.
std::shared_ptr<ByteBuffer> large_body_buffer(size_t capacity);

}  // namespace quarn
