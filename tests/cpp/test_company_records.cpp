// Company readers where the storage matters: raw JSON executive fields, irregular keys, and the
// wide integer and numeric-text kinds.
#include <gtest/gtest.h>

#include <string>

#include "decode_json.h"
#include "json_value.h"
#include "responses/company.h"

namespace {

using namespace quarn::records;

// Feeds literal JSON through the record readers and checks both what they keep and what they
// refuse. Each test names a record type R, and read wraps the text as a body and decodes it into a
// RecordList. An empty optional means the body was refused, so tests assert the list before
// calling get on it. Fields held as raw JSON are compared by writing them back out with to_json.
template <class R>
std::optional<quarn::rec::RecordList> read(const std::string& body) {
  return quarn::decode_json<R>(quarn::make_body(body));
}

TEST(CompanyExecutiveReader, RawFieldsAbsentNullOrKept) {
  auto list = read<CompanyExecutive>(R"([
    {"title":"CEO","name":"A","currencyPay":" USD ","gender":"","active":true},
    {"titleSince":null,"pay":null,"yearBorn":null,"title":"CEO","name":"A","currencyPay":" USD ",
     "gender":"","active":true,"other":[1,{"x":2}]},
    {"title":"CFO","name":"B","pay":1.5e6,"currencyPay":"EUR","gender":"m","yearBorn":-0,
     "titleSince":{"b":1,"a":[true,null],"b":"last"},"active":false}
  ])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  // Row 0 omits the three raw keys and row 1 sends them as null, in another order and beside an
  // unknown key; both must read the same.
  for (size_t i = 0; i < 2; ++i) {
    const auto& e = list->get<CompanyExecutive>(i);
    EXPECT_FALSE(e.pay);
    EXPECT_FALSE(e.year_born);
    EXPECT_FALSE(e.title_since);
    EXPECT_EQ(e.currency_pay, " USD ");
  }
  const auto& cfo = list->get<CompanyExecutive>(2);
  ASSERT_TRUE(cfo.pay && cfo.year_born && cfo.title_since);
  // The number keeps its source spelling, so it is not rewritten as 1500000.
  EXPECT_EQ(quarn::json::to_json(*cfo.pay), "1.5e6");
  EXPECT_EQ(quarn::json::to_json(*cfo.year_born), "0");
  // The repeated key b keeps its last value, and a is written first although b came first in the
  // input.
  EXPECT_EQ(quarn::json::to_json(*cfo.title_since), R"({"a":[true,null],"b":"last"})");
  EXPECT_FALSE(cfo.active);
}

TEST(CompanyExecutiveReader, RefusesWhatTheRecordCannotHold) {
  const char* bad[] = {
      // a raw key counts as seen even when its first value was null
      R"([{"title":"t","name":"n","pay":null,"pay":1,"currencyPay":"USD","gender":"","active":true}])",
      R"([{"title":"t","name":"n","gender":"","active":true}])",
      R"([{"title":"t","name":"n","currencyPay":"  ","gender":"","active":true}])",
      R"([{"title":"t","name":"n","currencyPay":"USD","gender":null,"active":true}])",
      R"([["t","n",null,"USD","",null,null]])",
  };
  for (const char* body : bad) EXPECT_FALSE(read<CompanyExecutive>(body)) << body;
  // A row may also be an array in field order. Here all eight places are filled; the refused array
  // above stops at seven, without active.
  auto list = read<CompanyExecutive>(R"([["t","n",null,"USD","",[1],null,true]])");
  ASSERT_TRUE(list);
  const auto& e = list->get<CompanyExecutive>(0);
  EXPECT_FALSE(e.pay);
  ASSERT_TRUE(e.year_born);
  EXPECT_EQ(quarn::json::to_json(*e.year_born), "[1]");
}

TEST(CompanyReaders, MarketCapKeysDifferBetweenPeersAndCapitalization) {
  // Both spellings are sent with different numbers, so the result shows which key is read: 2 from
  // mktCap here, 3 from marketCap below.
  auto peers = read<StockPeer>(R"([{"symbol":"MSFT","companyName":"","price":1,"marketCap":9,"mktCap":2}])");
  ASSERT_TRUE(peers);
  EXPECT_EQ(peers->get<StockPeer>(0).market_cap, 2.0);
  EXPECT_FALSE(read<StockPeer>(R"([{"symbol":"MSFT","companyName":"","price":1,"marketCap":9}])"));

  auto caps = read<CompanyMarketCapitalization>(R"([{"symbol":"A","date":"2024-01-05","mktCap":9,"marketCap":3}])");
  ASSERT_TRUE(caps);
  EXPECT_EQ(caps->get<CompanyMarketCapitalization>(0).market_cap, 3.0);
  EXPECT_FALSE(read<CompanyMarketCapitalization>(R"([{"symbol":"A","date":"2024-01-05","mktCap":9}])"));
}

TEST(CompanyReaders, EmployeeCountIsUnsigned64) {
  // Splices count in unquoted, so a case can supply any JSON token, even a string.
  auto row = [](const char* count) {
    return std::string(R"([{"symbol":"A","cik":"1","acceptanceTime":"2023-11-02 18:08:27",)") +
           R"("periodOfReport":"2023-09-30","companyName":"","formType":"","filingDate":"2023-11-03",)" +
           R"("employeeCount":)" + count + R"(,"source":""}])";
  };
  auto max = read<EmployeeCount>(row("18446744073709551615"));
  ASSERT_TRUE(max);
  EXPECT_EQ(max->get<EmployeeCount>(0).employee_count, UINT64_MAX);
  // One past 2^64-1 overflows; a sign, fraction, exponent or quotes are refused even where the
  // value is whole.
  for (const char* count : {"18446744073709551616", "-1", "12.0", "1e3", "\"12\""})
    EXPECT_FALSE(read<EmployeeCount>(row(count))) << count;
}

}  // namespace
