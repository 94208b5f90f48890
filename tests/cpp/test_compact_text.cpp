// The record text type: inline up to 15 bytes, a heap copy beyond, the same text either way.
#include "compact_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "text_blocks.h"
#include "workspace.h"

namespace quarn {
namespace {

// Every length around the inline limit and the widths the inline copy switches between.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (size_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 14, 15, 16, 17, 40}) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    out.push_back(s);
  }
  out.push_back(std::string("a\0b", 3));  // an embedded zero byte
  return out;
}

TEST(CompactText, HoldsEveryLengthExactly) {
  for (const std::string& s : texts()) {
    SCOPED_TRACE(s.size());
    CompactText t(s);
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(t.view(), s);
    EXPECT_EQ(t.on_heap(), s.size() > CompactText::kInline);
    EXPECT_EQ(t.c_str()[s.size()], '\0');
    EXPECT_EQ(std::string(t), s);
  }
}

TEST(CompactText, CopyMoveAndAssignAcrossBothForms) {
  const std::vector<std::string> all = texts();
  for (const std::string& a : all) {
    for (const std::string& b : all) {
      SCOPED_TRACE(a.size() * 100 + b.size());
      CompactText x(a), y(b);
      CompactText copy(x);
      EXPECT_EQ(copy, x);
      y = x;  // copy-assign over either form
      EXPECT_EQ(y.view(), a);
      EXPECT_EQ(x.view(), a);
      CompactText moved(std::move(copy));
      EXPECT_EQ(moved.view(), a);
      EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from text is empty
      CompactText z(b);
      z = std::move(moved);
      EXPECT_EQ(z.view(), a);
      z.assign(b);
      EXPECT_EQ(z.view(), b);
      EXPECT_EQ(z == x, a == b);
      EXPECT_EQ(z == CompactText(b), true);
    }
  }
}

TEST(CompactText, SelfAssignmentAndAssignFromOwnText) {
  for (const std::string& s : texts()) {
    CompactText t(s);
    const CompactText& same = t;
    t = same;
    EXPECT_EQ(t.view(), s);
    t.assign(t.view());  // the new copy is made before the old storage goes
    EXPECT_EQ(t.view(), s);
    t.assign(t.view().substr(t.size() / 2));  // a part of its own text, either form
    EXPECT_EQ(t.view(), s.substr(s.size() / 2));
  }
}

TEST(CompactText, ComparesWithStringsAndLists) {
  CompactText t("AAPL");
  EXPECT_TRUE(t == "AAPL");
  EXPECT_TRUE(t == std::string("AAPL"));
  EXPECT_TRUE(t == std::string_view("AAPL"));
  EXPECT_FALSE(t == "AAP");
  EXPECT_TRUE(t != "MSFT");
  std::vector<CompactText> list = {"a", "", "a long text beyond the inline limit"};
  EXPECT_EQ(list, (std::vector<std::string>{"a", "", "a long text beyond the inline limit"}));
  EXPECT_FALSE(list == (std::vector<std::string>{"a", ""}));
  EXPECT_FALSE(list == (std::vector<std::string>{"a", "x", "a long text beyond the inline limit"}));
}

// Whether the address lies in one of the process's mappings.
bool mapped(const void* p) {
  const auto a = reinterpret_cast<uintptr_t>(p);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const size_t dash = line.find('-');
    const uintptr_t lo = std::stoull(line.substr(0, dash), nullptr, 16);
    const uintptr_t hi = std::stoull(line.substr(dash + 1), nullptr, 16);
    if (a >= lo && a < hi) return true;
  }
  return false;
}

TEST(TextBlocks, LongTextsOfAScopeShareABlockThatOutlivesNoneOfThem) {
  const std::string text(40, 'x');
  const std::string huge(kTextBlockSize + 1, 'y');  // beyond a block: a block of its own
  std::vector<CompactText> kept;
  std::vector<CompactText> huge_kept;
  {
    TextBlockScope scope;
    for (int i = 0; i < 100; ++i) kept.emplace_back(text + std::to_string(i));
    CompactText dropped(text);
    huge_kept.emplace_back(huge);
    kept.emplace_back("short");  // inline as ever
  }
  EXPECT_EQ(text_blocks::allocate(8), nullptr);  // outside a scope: texts come from the heap
  for (int i = 0; i < 100; ++i) ASSERT_EQ(kept[i].view(), text + std::to_string(i));
  EXPECT_EQ(huge_kept[0].view(), huge);
  EXPECT_LT(static_cast<size_t>(kept[99].data() - kept[0].data()), kTextBlockSize);  // one block

  const CompactText copy = kept[0];  // a copy made later is a heap copy of its own
  const void* block = kept[0].data();
  std::thread([&] { kept.erase(kept.begin(), kept.begin() + 50); }).join();  // dropped elsewhere
  EXPECT_TRUE(mapped(block));
  CompactText moved = std::move(kept[10]);  // the 61st text
  kept.clear();
  EXPECT_TRUE(mapped(block));  // the moved text still holds it
  EXPECT_EQ(moved.view(), text + "60");
  moved = CompactText("gone");  // the last text: the block is kept while the workspace is in use
  EXPECT_EQ(copy.view(), text + "0");
  const void* huge_block = huge_kept[0].data();
  huge_kept.clear();
  workspace::release_kept_workspace();
  EXPECT_FALSE(mapped(block));
  EXPECT_FALSE(mapped(huge_block));
}

}  // namespace
}  // namespace quarn
