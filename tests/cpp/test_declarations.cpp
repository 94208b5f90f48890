// The declaration helpers: counts come from the arrays, parameter rows say what they are.
#include <gtest/gtest.h>

#include "endpoint.h"
#include "endpoints/company.h"
#include "endpoints/quote.h"

namespace {

using namespace quarn::ep;

constexpr Param kRows[] = {req("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                           opt("limit", Arg::U32).written(0), fixed("short", "true")};
constexpr QueryDesc kQuery{"SampleQuery", kRows};

static_assert(kQuery.param_count == 4);
static_assert(kRows[0].required && !kRows[1].required && kRows[3].arg == Arg::Const);

TEST(Declarations, RowsAndRanks) {
  EXPECT_STREQ(kRows[1].py_name, "from_");
  EXPECT_STREQ(kRows[1].wire_name, "from");
  EXPECT_STREQ(kRows[0].wire_name, "symbol");
  EXPECT_STREQ(kRows[3].constant, "true");
  EXPECT_EQ(kRows[3].py_name, nullptr);
  // Position by default, the written rank where one is given.
  EXPECT_EQ(write_rank(kRows[0], 0), 0u);
  EXPECT_EQ(write_rank(kRows[1], 1), 1u);
  EXPECT_EQ(write_rank(kRows[2], 2), 0u);
  EXPECT_EQ(write_rank(kRows[3], 3), 3u);
}

TEST(Declarations, EndpointTablesCarryTheirCounts) {
  EXPECT_EQ(quarn::endpoints::kQuoteEndpoints.count, 16u);
  EXPECT_EQ(quarn::endpoints::kCompanyEndpoints.count, 17u);
  uint32_t n = 0;
  for (const EndpointDecl& e : quarn::endpoints::kQuoteEndpoints) n += e.method != nullptr;
  EXPECT_EQ(n, 16u);
}

}  // namespace
