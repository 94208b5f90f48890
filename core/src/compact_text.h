// The text a record field holds: 16 bytes, the text inline when it has at most 15 bytes (most
// of the service's texts: tickers, codes, dates, amounts written as strings), otherwise a heap
// copy of its own. Half the size of a std::string, and a short text is stored without touching
// the allocator or a copy loop.
//
// Inline: bytes 0..14 hold the text and zeros after it, byte 15 holds 15 - size (so a text of
// 15 bytes ends in a zero byte as well). Heap: bytes 0..7 the pointer, bytes 8..14 the size,
// byte 15 kHeapTag. Either way data() is followed by a zero byte.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quarn {

class CompactText {
 public:
  static constexpr size_t kInline = 15;

  CompactText() noexcept { clear_bytes(); }
  CompactText(std::string_view s) { init(s); }  // NOLINT: a text converts implicitly
  CompactText(const char* s) { init(std::string_view(s)); }
  CompactText(const std::string& s) { init(std::string_view(s)); }
  CompactText(const CompactText& o) { init(o.view()); }
  CompactText(CompactText&& o) noexcept {
    std::memcpy(b_, o.b_, 16);
    o.clear_bytes();
  }
  CompactText& operator=(const CompactText& o) {
    if (this != &o) assign(o.view());
    return *this;
  }
  CompactText& operator=(CompactText&& o) noexcept {
    if (this != &o) {
      release();
      std::memcpy(b_, o.b_, 16);
      o.clear_bytes();
    }
    return *this;
  }
  ~CompactText() { release(); }

  // Replaces the text; `s` may lie in this text's own storage (the old storage is given up
  // only once the new text has been copied out of it).
  void assign(std::string_view s) {
    if (s.size() <= kInline) {
      unsigned char t[16];
      inline_bytes(t, s.data(), s.size());
      release();
      std::memcpy(b_, t, 16);
      return;
    }
    CompactText fresh(s);
    *this = std::move(fresh);
  }

  bool on_heap() const noexcept { return b_[15] == kHeapTag; }
  size_t size() const noexcept {
    if (!on_heap()) return kInline - b_[15];
    uint64_t w;
    std::memcpy(&w, b_ + 8, 8);
    return static_cast<size_t>(w & kSizeMask);
  }
  bool empty() const noexcept { return size() == 0; }
  const char* data() const noexcept {
    if (!on_heap()) return reinterpret_cast<const char*>(b_);
    const char* p;
    std::memcpy(&p, b_, sizeof p);
    return p;
  }
  const char* c_str() const noexcept { return data(); }
  std::string_view view() const noexcept { return std::string_view(data(), size()); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  operator std::string() const { return std::string(view()); }   // NOLINT

  friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
    if (!a.on_heap() && !b.on_heap()) return std::memcmp(a.b_, b.b_, 16) == 0;
    return a.view() == b.view();
  }
  friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const CompactText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
  friend bool operator==(const CompactText& a, const std::string& b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const CompactText& t) { return os << t.view(); }

 private:
  static constexpr unsigned char kHeapTag = 0xFF;
  static constexpr uint64_t kSizeMask = (uint64_t(1) << 56) - 1;

  void clear_bytes() noexcept {
    std::memset(b_, 0, 16);
    b_[15] = static_cast<unsigned char>(kInline);
  }
  void release() noexcept {
    if (on_heap()) ::operator delete(const_cast<char*>(data()));
  }
  // The inline form of n <= 15 bytes, copied with at most two overlapping loads per width: no
  // call, no loop.
  static void inline_bytes(unsigned char (&t)[16], const char* s, size_t n) noexcept {
    std::memset(t, 0, 16);
    if (n >= 8) {
      std::memcpy(t, s, 8);
      std::memcpy(t + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(t, s, 4);
      std::memcpy(t + n - 4, s + n - 4, 4);
    } else if (n > 0) {
      t[0] = static_cast<unsigned char>(s[0]);
      t[n / 2] = static_cast<unsigned char>(s[n / 2]);
      t[n - 1] = static_cast<unsigned char>(s[n - 1]);
    }
    t[15] = static_cast<unsigned char>(kInline - n);
  }
  void init(std::string_view s) {
    if (s.size() <= kInline) {
      unsigned char t[16];
      inline_bytes(t, s.data(), s.size());
      std::memcpy(b_, t, 16);
      return;
    }
    if (s.size() > kSizeMask) throw std::bad_alloc();
    char* p = static_cast<char*>(::operator new(s.size() + 1));
    std::memcpy(p, s.data(), s.size());
    p[s.size()] = '\0';
    std::memcpy(b_, &p, sizeof p);
    const uint64_t w = static_cast<uint64_t>(s.size()) | (uint64_t(kHeapTag) << 56);
    std::memcpy(b_ + 8, &w, 8);
  }

  alignas(8) unsigned char b_[16];
};

static_assert(sizeof(CompactText) == 16);

// A list of texts equals a list of strings (or views) holding the same texts in order.
template <class S>
  requires std::is_convertible_v<const S&, std::string_view>
bool operator==(const std::vector<CompactText>& a, const std::vector<S>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].view() != std::string_view(b[i])) return false;
  return true;
}
static_assert(std::endian::native == std::endian::little, "the heap form keeps its tag in the size word's top byte");

}  // namespace quarn
