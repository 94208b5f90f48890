// Mapped storage for large buffers: a kept mapping handed out holds the size asked for, a
// mapping whose resize fails goes back to the system, and contiguous record storage of a
// megabyte and more is a mapping whose whole length goes back once the workspace is released,
// whatever sizes of reply it served and on either side of the boundary.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode_json.h"
#include "pages.h"
#include "record.h"
#include "responses/quote.h"
#include "workspace.h"

namespace quarn::records {

// 64 bytes: 16,384 of them fill exactly the size from which record storage is mapped.
#define TEST_EIGHT_FLOATS_FIELDS(F, FR)                                                       \
  F(a, "a", F64) F(b, "b", F64) F(c, "c", F64) F(d, "d", F64) F(e, "e", F64) F(f, "f", F64) \
  F(g, "g", F64) F(h, "h", F64)
QUARN_DECLARE_RECORD(TestEightFloats, TEST_EIGHT_FLOATS_FIELDS)
QUARN_DEFINE_RECORD(TestEightFloats, TEST_EIGHT_FLOATS_FIELDS)
static_assert(sizeof(TestEightFloats) == 64);

}  // namespace quarn::records

namespace {

using namespace quarn;
namespace pages = quarn::pages;

constexpr size_t kMiB = size_t(1) << 20;

// The mappings of this process, as the kernel lists them: [start, end) of each.
std::vector<std::pair<uintptr_t, uintptr_t>> mappings() {
  std::vector<std::pair<uintptr_t, uintptr_t>> out;
  if (FILE* f = std::fopen("/proc/self/maps", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long start = 0, end = 0;
      if (std::sscanf(line, "%lx-%lx", &start, &end) == 2) out.emplace_back(start, end);
      if (std::strchr(line, '\n') == nullptr) {  // a path longer than the buffer: skip its rest
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
        }
      }
    }
    std::fclose(f);
  }
  return out;
}

// Whether any page of [p, p + bytes) is mapped.
bool mapped(const void* p, size_t bytes) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  for (auto [start, end] : mappings())
    if (start < a + bytes && end > a) return true;
  return false;
}

// What the first bytes of each page of [p, p + bytes) hold, taken to tell later whether that
// memory is still there. A look at the process's mappings cannot tell: once a mapping is given
// back, the system may put another at the same address at any moment (the sanitizers' own
// allocations map memory whenever they need it, the look's own reading of /proc/self/maps too).
struct Heads {
  const unsigned char* at = nullptr;
  std::vector<std::array<unsigned char, 16>> heads;
};

size_t page_size() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

Heads heads_of(const void* p, size_t bytes) {
  Heads h{static_cast<const unsigned char*>(p), {}};
  for (size_t at = 0; at < bytes; at += page_size()) {
    h.heads.emplace_back();
    std::memcpy(h.heads.back().data(), h.at + at, 16);
  }
  return h;
}

// Writes a head of its own (a constant and the page's address) into each page of [p, p + bytes),
// which no other mapping at that address holds.
Heads marked(void* p, size_t bytes) {
  for (size_t at = 0; at < bytes; at += page_size()) {
    auto* page = static_cast<unsigned char*>(p) + at;
    const uint64_t words[2] = {0x216b6d6e72617551u, reinterpret_cast<uintptr_t>(page)};
    std::memcpy(page, words, sizeof words);
  }
  return heads_of(p, bytes);
}

// Whether some page of what `h` took is still mapped and holds its head: the memory not given
// back. A head of zeros tells nothing (a new mapping reads as zeros) and is passed over. Each
// page is read through a pipe, so that one unmapped or unreadable reads as gone rather than
// faulting.
bool still_there(const Heads& h) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "no pipe";
    return true;
  }
  bool found = false;
  static constexpr std::array<unsigned char, 16> kZeros{};
  for (size_t i = 0; i < h.heads.size() && !found; ++i) {
    if (h.heads[i] == kZeros) continue;
    unsigned char now[16];
    if (write(pipe_ends[1], h.at + i * page_size(), sizeof now) == ssize_t(sizeof now) &&
        read(pipe_ends[0], now, sizeof now) == ssize_t(sizeof now))
      found = std::memcmp(now, h.heads[i].data(), sizeof now) == 0;
  }
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  return found;
}

// Whether every page of [p, p + bytes) is mapped.
bool all_mapped(const void* p, size_t bytes) {
  uintptr_t next = reinterpret_cast<uintptr_t>(p);
  const uintptr_t end = next + bytes;
  for (auto [start, stop] : mappings()) {  // in address order
    if (start > next) break;
    if (stop > next) next = stop;
    if (next >= end) return true;
  }
  return false;
}

// Whether a mapping starts at `p` (a mapping of its own, not a block inside the C heap's).
bool mapping_starts_at(const void* p) {
  for (auto [start, end] : mappings())
    if (start == reinterpret_cast<uintptr_t>(p)) return true;
  return false;
}

constinit pages::KeptMappings g_kept;

void fail_mapping() { throw std::bad_alloc(); }

struct FailingMappings {
  FailingMappings() { pages::set_map_probe(&fail_mapping); }
  ~FailingMappings() { pages::set_map_probe(nullptr); }
};

TEST(Pages, TakeHandsOutAMappingOfTheSizeAsked) {
  struct Case {
    size_t kept;  // 0: nothing kept
    size_t asked;
  } cases[] = {
      {0, kMiB},
      {3 * kMiB, kMiB},          // the kept one, as large as it is
      {kMiB, 3 * kMiB + 1},      // the kept one, grown
      {kMiB + 1, kMiB + 4097},   // grown by a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kept " << c.kept << ", asked " << c.asked);
    void* kept_at = nullptr;
    if (c.kept) {
      kept_at = pages::map(c.kept);
      pages::give(g_kept, {kept_at, pages::round_up(c.kept)});
    }
    pages::Mapping m = pages::take(g_kept, c.asked);
    EXPECT_EQ(g_kept.take(), nullptr);
    ASSERT_GE(m.length, c.asked);
    ASSERT_TRUE(all_mapped(m.data, c.asked));
    if (c.kept >= c.asked) {
      EXPECT_EQ(m.data, kept_at);
      EXPECT_EQ(m.length, pages::round_up(c.kept));
    }
    auto* bytes = static_cast<unsigned char*>(m.data);
    bytes[0] = 1;
    bytes[c.asked - 1] = 2;
    EXPECT_EQ(bytes[c.asked - 1], 2);
    const Heads was = marked(m.data, m.length);
    pages::unmap(m.data, m.length);
    EXPECT_FALSE(still_there(was));
  }
  workspace::release_kept_workspace();
}

TEST(Pages, MappingIsGivenBackWhenItsResizeFails) {
  workspace::release_kept_workspace();
  {
    pages::Mapping m{pages::map(kMiB), kMiB};
    const Heads was = marked(m.data, m.length);
    FailingMappings failing;
    EXPECT_THROW(pages::resize_or_unmap(m, 4 * kMiB), std::bad_alloc);
    EXPECT_FALSE(still_there(was));
  }
  {
    // Taken from the workspace: the kept one, too small, is not handed out nor kept again.
    void* kept_at = pages::map(kMiB);
    const Heads was = marked(kept_at, kMiB);
    pages::give(g_kept, {kept_at, kMiB});
    FailingMappings failing;
    EXPECT_THROW(pages::take(g_kept, 4 * kMiB), std::bad_alloc);
    EXPECT_FALSE(still_there(was));
    EXPECT_EQ(g_kept.take(), nullptr);
  }
  EXPECT_FALSE(workspace::workspace_kept());
}

// `rows` short quotes, all of one length (so that the reader's guess of the count, and the
// storage reserved from it, are the same on every run), volumes from 100000.
std::string quotes(size_t rows) {
  std::string out = "[";
  for (size_t i = 0; i < rows; ++i) {
    const std::string n = std::to_string(100000 + i);
    if (i) out += ',';
    out += R"({"symbol":"S)" + n + R"(","price":1.5,"change":-2,"volume":)" + n + "}";
  }
  return out + "]";
}

// Smaller replies after a larger one get the larger one's kept storage as it is, all of it: the
// storage's capacity must cover its whole mapping each time, or part of it is never given back.
// The records are 40 bytes, and the first reply's storage (about 337,500 records) ends short of
// its mapping's end: the capacity rounds up to the mapping, it is not the mapping's length.
TEST(Pages, RecordStorageGoesBackWholeAfterRepliesOfDifferentSizes) {
  static_assert(sizeof(records::QuoteShort) == 40);
  workspace::release_kept_workspace();
  std::vector<std::pair<const void*, size_t>> storage;
  for (size_t rows : {300000, 120000, 200000}) {
    SCOPED_TRACE(rows);
    std::optional<rec::RecordList> list = decode_json<records::QuoteShort>(make_body(quotes(rows)));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), rows);
    ASSERT_EQ(list->layout(), nullptr);
    EXPECT_EQ(list->get<records::QuoteShort>(rows - 1).volume, double(100000 + rows - 1));
    storage.emplace_back(list->at(0), rows * sizeof(records::QuoteShort));
    EXPECT_EQ(storage.back().first, storage.front().first);
    EXPECT_TRUE(all_mapped(storage.front().first, storage.front().second));
  }
  EXPECT_TRUE(workspace::workspace_kept());
  std::vector<Heads> was;  // the records it holds (the workspace's own header in it, untouched)
  for (auto [at, bytes] : storage) was.push_back(heads_of(at, bytes));
  workspace::release_kept_workspace();
  for (const Heads& h : was) EXPECT_FALSE(still_there(h)) << "storage at " << static_cast<const void*>(h.at) << " still mapped";
}

// The child's exit code: 0, or the check that failed (10 + case: where the storage came from,
// 20 + case: whether it was kept once the list went).
int storage_at_the_boundary() {
  struct Case {
    size_t records;
    bool mapping;
  } cases[] = {{16383, false}, {16384, true}, {16385, true}};
  for (int i = 0; i < 3; ++i) {
    workspace::release_kept_workspace();
    {
      rec::RecordList list(&records::TestEightFloats::desc());
      list.reserve(cases[i].records);
      if (mapping_starts_at(list.at(0)) != cases[i].mapping) return 10 + i;
    }
    // Freed as it was allocated: a mapping is kept for the next large reply, heap storage
    // (freed to the heap) is not.
    if (workspace::workspace_kept() != cases[i].mapping) return 20 + i;
  }
  workspace::release_kept_workspace();
  return 0;
}

// Storage of exactly a megabyte is a mapping, for its allocation and for its free alike. A free
// that takes another path than the allocation corrupts the heap or crashes: it runs in a child.
TEST(Pages, RecordStorageOfAMegabyteIsAMapping) {
  ASSERT_EQ(16384 * records::TestEightFloats::desc().size, pages::kMappedMin);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(storage_at_the_boundary());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "cases 16383, 16384, 16385 records; 1x: storage from the wrong place, "
                                       "2x: kept or not kept against its kind";
}

constinit workspace::Kept<int> g_other;

// Two mappings given in a row: the second is kept in place of the first, which goes back to the
// system, and the next take hands out the second as it is. The reaper is started and waiting
// before the mappings are made, so that no thread of it starting maps memory where the first
// was (as under the thread sanitizer, whose state for a new thread is mapped by that thread).
TEST(Pages, TheNewerOfTwoMappingsGivenIsKept) {
  workspace::release_kept_workspace();
  workspace::test_use_manual_clock(true);
  g_other.give(std::make_unique<int>(0));
  workspace::test_advance_clock(std::chrono::milliseconds(0));
  void* first = pages::map(kMiB);
  void* second = pages::map(3 * kMiB);
  const Heads was = marked(first, kMiB);
  pages::give(g_kept, {first, kMiB});
  pages::give(g_kept, {second, 3 * kMiB});
  EXPECT_FALSE(still_there(was)) << "the first mapping is still mapped";
  pages::Mapping m = pages::take(g_kept, 2 * kMiB);
  EXPECT_EQ(m.data, second);
  EXPECT_EQ(m.length, 3 * kMiB);
  EXPECT_TRUE(all_mapped(m.data, m.length));
  pages::unmap(m.data, m.length);
  EXPECT_EQ(g_kept.take(), nullptr);
  workspace::release_kept_workspace();
  workspace::test_use_manual_clock(false);
}

}  // namespace

// Both ways of resizing a mapping: remap (mremap's on Linux) and the copy that systems without
// mremap use. The content is kept up to the smaller length, the pages added read as zero, and
// what the old mapping held outside the new one goes back to the system.
namespace {

using Resize = void* (*)(void*, size_t, size_t);
const struct Path {
  const char* name;
  Resize resize;
} kPaths[] = {{"remap", &pages::remap}, {"remap_by_copy", &pages::remap_by_copy}};

unsigned char pattern(size_t i) { return static_cast<unsigned char>(i * 131 + (i >> 12) + 1); }

TEST(Pages, ResizeKeepsTheContentOnEitherPath) {
  const struct Case {
    size_t from, to;
  } cases[] = {
      {kMiB, 3 * kMiB + 1},  // grown, mostly moved
      {kMiB, kMiB + 4096},   // grown by a page
      {3 * kMiB, kMiB},      // shrunk
      {kMiB + 1, kMiB + 2},  // the same pages
  };
  for (const Path& path : kPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << path.name << " from " << c.from << " to " << c.to);
      const size_t from = pages::round_up(c.from), to = pages::round_up(c.to);
      auto* p = static_cast<unsigned char*>(pages::map(c.from));
      for (size_t i = 0; i < from; ++i) p[i] = pattern(i);
      const Heads old = heads_of(p, from), past_end = heads_of(p + std::min(to, from), from - std::min(to, from));
      auto* q = static_cast<unsigned char*>(path.resize(p, c.from, c.to));
      ASSERT_TRUE(all_mapped(q, to));
      size_t wrong = 0;
      for (size_t i = 0; i < to; ++i) wrong += q[i] != (i < from ? pattern(i) : 0);
      EXPECT_EQ(wrong, 0u) << "bytes not kept (or added pages not zero)";
      if (q != p)
        EXPECT_FALSE(still_there(old)) << "the old mapping is still there";
      else if (to < from)
        EXPECT_FALSE(still_there(past_end)) << "the pages past the new end are still there";
      pages::unmap(q, to);
    }
  }
}

// A resize the system refuses (more than the address space), to no pages, or to a size whose
// rounding to pages overflows, leaves the old mapping as it was.
TEST(Pages, FailedResizeLeavesTheMappingOnEitherPath) {
  for (const Path& path : kPaths) {
    for (size_t to : {SIZE_MAX / 2, size_t(0), SIZE_MAX, SIZE_MAX - 1}) {
      SCOPED_TRACE(testing::Message() << path.name << " to " << to);
      auto* p = static_cast<unsigned char*>(pages::map(kMiB));
      p[0] = 7;
      p[kMiB - 1] = 9;
      EXPECT_THROW(path.resize(p, kMiB, to), std::bad_alloc);
      if (!all_mapped(p, kMiB)) {
        ADD_FAILURE() << "the mapping was given back";
        continue;
      }
      EXPECT_EQ(p[0], 7);
      EXPECT_EQ(p[kMiB - 1], 9);
      pages::unmap(p, kMiB);
    }
  }
}

// The pages of [p, p + bytes) that are resident.
size_t resident_pages(const void* p, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((bytes + page - 1) / page);
  if (mincore(const_cast<void*>(p), bytes, in.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (unsigned char c : in) n += c & 1;
  return n;
}

// Where the system moves pages between mappings, a grow moves them: with free address space
// behind it the mapping grows where it is, and pages never touched stay untouched (a copy would
// write every one of them, the old mapping and the new both resident meanwhile).
TEST(Pages, GrowingMovesThePagesInsteadOfCopyingThem) {
#if defined(MREMAP_MAYMOVE)
  const size_t length = 8 * kMiB;
  // Mapped at its full size, then shrunk: the address space behind it is free.
  auto* p = static_cast<unsigned char*>(pages::map(2 * length));
  ASSERT_EQ(pages::remap(p, 2 * length, length), p);
  madvise(p, length, MADV_NOHUGEPAGE);  // one page touched is one page resident
  p[0] = 7;
  p[length - 1] = 9;
  auto* q = static_cast<unsigned char*>(pages::remap(p, length, 2 * length));
  // Another thread may have mapped into the free space meanwhile; then the mapping had to move.
  if (q != p) EXPECT_TRUE(mapped(p + length, length)) << "moved away from free space behind it";
  EXPECT_EQ(q[0], 7);
  EXPECT_EQ(q[length - 1], 9);
  EXPECT_LE(resident_pages(q, 2 * length), 8u) << "the pages were copied";
  pages::unmap(q, 2 * length);
#else
  GTEST_SKIP() << "pages are copied where the system cannot move them";
#endif
}

}  // namespace
