// Response bodies: one immutable, shared, reference-counted buffer, always followed by
// kBodyPadding readable bytes so the JSON reader can parse it in place without a copy.
#pragma once
#include <cstddef>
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
  ~ByteBuffer() { std::free(data_); }

  const char* data() const { return data_ ? data_ : kEmpty; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }  // excluding padding
  std::string_view view() const { return {data(), size_}; }

  // Appends bytes, growing geometrically; keeps padding zeroed after the end.
  void append(const char* bytes, size_t n);
  void reserve(size_t n);
  void clear() { size_ = 0; }

 private:
  static constexpr char kEmpty[kBodyPadding] = {};
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // excluding padding
};

using BodyBuffer = std::shared_ptr<const ByteBuffer>;

}  // namespace quarn
