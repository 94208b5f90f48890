// TipRanks readers where the stored form matters: exact numbers keep the reply's text (before
// the models canonicalise it), and the null-allowed point-in-time members.
#include <gtest/gtest.h>

#include <string>

#include "decode_json.h"
#include "responses/tipranks.h"

namespace {

using namespace quarn::records;

// The optional comes back empty when the body is refused as a list of R, which is how the tests
// below see a rejected reply.
template <class R>
std::optional<quarn::rec::RecordList> read(const std::string& body) {
  return quarn::decode_json<R>(quarn::make_body(body));
}

// The number is spliced in without quotes, so the caller picks the JSON token: 12.50 arrives as a
// number, "\"1.5\"" as a string, and 01 makes the whole body malformed.
std::string profile_with_success_rate(const char* number) {
  return std::string(R"([{"expertUID":"e","analystName":"","firmName":"","successRate":)") + number +
         R"(,"excessReturn":1,"totalRecommendations":0,"goodRecommendations":0,"analystRank":0,"numOfStars":0}])";
}

TEST(TipRanksReaders, ExactNumbersKeepTheReplyText) {
  // Digits stay as sent, so 12.50 keeps its zero, and 1e400 and the 30-digit integer, which a
  // double could not hold exactly, survive. Only the sign of -0 and the exponent's spelling
  // change: 1E5 becomes 1e+5.
  const std::pair<const char*, const char*> cases[] = {
      {"12.50", "12.50"},
      {"-0", "0"},
      {"-3", "-3"},
      {"1E5", "1e+5"},
      {"1E+2", "1e+2"},
      {"2.5e-3", "2.5e-3"},
      {"1e400", "1e+400"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (auto [number, held] : cases) {
    auto list = read<TipRanksAnalystProfile>(profile_with_success_rate(number));
    ASSERT_TRUE(list) << number;
    EXPECT_EQ(list->get<TipRanksAnalystProfile>(0).success_rate, held);
  }
  for (const char* bad : {"\"1.5\"", "null", "true", "[1]", "01"})
    EXPECT_FALSE(read<TipRanksAnalystProfile>(profile_with_success_rate(bad))) << bad;
}

TEST(TipRanksReaders, PointInTimeNullsInBothForms) {
  // The second row gives the same sixteen members by position, in the order of the first row's
  // keys.
  auto list = read<TipRanksPointInTimeRating>(R"([
    {"symbol":"A","date":"2024-05-01T00:00:00+02:00","expertUID":"e,1","analystName":"","stockSuccessRate":1.50,
     "firmName":"","lastRecommendation":"","lastRecommendationDate":"2024-04-30","articleTitle":"",
     "articleSite":"","priceTarget":null,"priceTargetCurrency":null,"url":"","lastAnalystAction":"",
     "stockReturn":null,"beatTarget":null},
    ["A","2024-05-01T00:00:00Z","e","",1,"","","2024-04-30","","",7.0," EUR ","","",-0,true]
  ])");
  ASSERT_TRUE(list);
  const auto& nulls = list->get<TipRanksPointInTimeRating>(0);
  EXPECT_EQ(nulls.date, "2024-05-01T00:00:00+02:00");
  EXPECT_EQ(nulls.stock_success_rate, "1.50");
  // One member holding a value is enough to fail this.
  EXPECT_FALSE(nulls.price_target || nulls.price_target_currency || nulls.stock_return || nulls.beat_target);
  const auto& values = list->get<TipRanksPointInTimeRating>(1);
  EXPECT_EQ(values.price_target, "7.0");
  EXPECT_EQ(values.price_target_currency, " EUR ");
  // The -0 sent in the array row loses its sign here too.
  EXPECT_EQ(values.stock_return, "0");
  EXPECT_EQ(values.beat_target, true);
}

}  // namespace
