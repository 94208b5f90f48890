// The record text type: inline up to 15 bytes, a heap copy beyond, the same text either way.
#include "compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

}  // namespace
}  // namespace quarn
