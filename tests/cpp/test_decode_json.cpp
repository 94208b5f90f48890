// The reply decoder and the generic record reader: the quote records for the reader rules,
// a test-only record for the other kinds, nesting, trailing data and malformed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode_json.h"
#include "field_codecs.h"
#include "json_value.h"
#include "responses/quote.h"
#include "workspace.h"

namespace quarn::records {

#define TEST_INNER_FIELDS(F, FR) \
  F(label, "label", Text)        \
  F(size, "size", U32)
QUARN_DECLARE_RECORD(TestInner, TEST_INNER_FIELDS)
QUARN_DEFINE_RECORD(TestInner, TEST_INNER_FIELDS)

#define TEST_SINGLE_FIELDS(F, FR) F(label, "label", Text)
QUARN_DECLARE_RECORD(TestSingle, TEST_SINGLE_FIELDS)
QUARN_DEFINE_RECORD(TestSingle, TEST_SINGLE_FIELDS)

// One field of every kind that the quote records do not exercise.
#define TEST_KINDS_FIELDS(F, FR)                       \
  F(exact, "exact", ExactNumber)                       \
  F(raw, "raw", RawJson)                               \
  F(opt_raw, "optRaw", Opt<RawJson>)                   \
  F(nullable_raw, "nullableRaw", Nullable<RawJson>)    \
  F(day, "day", Date)                                  \
  F(moment, "moment", DateTime)                        \
  F(us_day, "usDay", UsDate)                           \
  F(empty_day, "emptyDay", EmptyDate)                  \
  F(null_day, "nullDay", EmptyOrNullDate)              \
  F(small, "small", U8)                                \
  F(count, "count", U64)                               \
  F(quarter, "quarter", CalendarQuarter)               \
  F(flag, "flag", Bool)                                \
  F(title_flag, "titleFlag", TitleCaseBool)            \
  F(yn, "yn", YnFlag)                                  \
  F(period, "period", FiscalPeriod)                    \
  F(numeric, "numeric", NumericString)                 \
  F(percent, "percent", PercentString)                 \
  F(fiscal_year, "fiscalYear", FiscalYear)             \
  F(stamp, "stamp", IsoTimestamp)                      \
  F(tags, "tags", List<Text>)                          \
  F(inner, "inner", Nested<TestInner>)                 \
  F(inners, "inners", List<Nested<TestInner>>)         \
  F(maybe_inner, "maybeInner", Opt<Nested<TestInner>>) \
  FR(from_, "from_", "from", Opt<I64>)                 \
  F(kept, "kept", Opt<KeepExponent<ExactNumber>>)
QUARN_DECLARE_RECORD(TestKinds, TEST_KINDS_FIELDS)
QUARN_DEFINE_RECORD(TestKinds, TEST_KINDS_FIELDS)

// Keys that need escaping in JSON text: a trailing quote and a backslash.
#define TEST_QUOTED_KEYS_FIELDS(F, FR)  \
  F(stamp, "lastUpdated\"", Text)       \
  F(path, "a\\b", Text)                 \
  F(plain, "lastUpdated", Text)
QUARN_DECLARE_RECORD(TestQuotedKeys, TEST_QUOTED_KEYS_FIELDS)
QUARN_DEFINE_RECORD(TestQuotedKeys, TEST_QUOTED_KEYS_FIELDS)

// More fields than one word of the reader's seen-set holds.
#define TEST_WIDE_FIELDS(F, FR)                                                                  \
  F(f00, "f00", U32) F(f01, "f01", U32) F(f02, "f02", U32) F(f03, "f03", U32) F(f04, "f04", U32) \
  F(f05, "f05", U32) F(f06, "f06", U32) F(f07, "f07", U32) F(f08, "f08", U32) F(f09, "f09", U32) \
  F(f10, "f10", U32) F(f11, "f11", U32) F(f12, "f12", U32) F(f13, "f13", U32) F(f14, "f14", U32) \
  F(f15, "f15", U32) F(f16, "f16", U32) F(f17, "f17", U32) F(f18, "f18", U32) F(f19, "f19", U32) \
  F(f20, "f20", U32) F(f21, "f21", U32) F(f22, "f22", U32) F(f23, "f23", U32) F(f24, "f24", U32) \
  F(f25, "f25", U32) F(f26, "f26", U32) F(f27, "f27", U32) F(f28, "f28", U32) F(f29, "f29", U32) \
  F(f30, "f30", U32) F(f31, "f31", U32) F(f32, "f32", U32) F(f33, "f33", U32) F(f34, "f34", U32) \
  F(f35, "f35", U32) F(f36, "f36", U32) F(f37, "f37", U32) F(f38, "f38", U32) F(f39, "f39", U32) \
  F(f40, "f40", U32) F(f41, "f41", U32) F(f42, "f42", U32) F(f43, "f43", U32) F(f44, "f44", U32) \
  F(f45, "f45", U32) F(f46, "f46", U32) F(f47, "f47", U32) F(f48, "f48", U32) F(f49, "f49", U32) \
  F(f50, "f50", U32) F(f51, "f51", U32) F(f52, "f52", U32) F(f53, "f53", U32) F(f54, "f54", U32) \
  F(f55, "f55", U32) F(f56, "f56", U32) F(f57, "f57", U32) F(f58, "f58", U32) F(f59, "f59", U32) \
  F(f60, "f60", U32) F(f61, "f61", U32) F(f62, "f62", U32) F(f63, "f63", U32) F(f64, "f64", U32) \
  F(f65, "f65", U32) F(f66, "f66", U32) F(f67, "f67", U32) F(f68, "f68", U32) F(f69, "f69", U32)
QUARN_DECLARE_RECORD(TestWide, TEST_WIDE_FIELDS)
QUARN_DEFINE_RECORD(TestWide, TEST_WIDE_FIELDS)

// A JSON-object member, as the report bodies hold them.
#define TEST_OBJECT_FIELDS(F, FR) \
  F(name, "name", Text)           \
  F(data, "data", JsonObject)
QUARN_DECLARE_RECORD(TestObject, TEST_OBJECT_FIELDS)
QUARN_DEFINE_RECORD(TestObject, TEST_OBJECT_FIELDS)

// Three typed members and everything else.
#define TEST_REMAINDER_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)        \
  F(count, "count", U32)             \
  F(rest, "", Rest<JsonObject>)
QUARN_DECLARE_RECORD(TestRemainder, TEST_REMAINDER_FIELDS)
QUARN_DEFINE_RECORD(TestRemainder, TEST_REMAINDER_FIELDS)

}  // namespace quarn::records

namespace {

using quarn::decode_json;
using quarn::make_body;
using quarn::rec::RecordDesc;
using quarn::rec::RecordList;
using namespace quarn::records;

std::optional<RecordList> decode(const RecordDesc& desc, std::string_view text) {
  return decode_json(desc, make_body(text));
}

bool decodes(const RecordDesc& desc, std::string_view text) { return decode(desc, text).has_value(); }

constexpr const char* kShort = R"({"symbol":"AAPL","price":1.5,"change":-0.25,"volume":1000})";

// A full quote object with one member replaced (or removed when `value` is null).
std::string quote_with(const std::string& key, const char* value) {
  const std::pair<const char*, const char*> fields[] = {
      {"symbol", "\"AAPL\""},  {"name", "\"Apple\""},     {"price", "1.5"},       {"changePercentage", "0.1"},
      {"change", "0.2"},       {"volume", "10"},          {"dayLow", "1"},        {"dayHigh", "2"},
      {"yearHigh", "3"},       {"yearLow", "0.5"},        {"marketCap", "1e12"},  {"priceAvg50", "1.4"},
      {"priceAvg200", "1.3"},  {"exchange", "\"NASDAQ\""}, {"open", "1.45"},       {"previousClose", "1.4"},
      {"timestamp", "1700000000"}};
  std::string out = "[{";
  bool first = true;
  for (auto& [k, v] : fields) {
    const char* val = k == key ? value : v;
    if (val == nullptr) continue;
    if (!first) out += ",";
    first = false;
    out += "\"" + std::string(k) + "\":" + val;
  }
  return out + "}]";
}

TEST(DecodeJson, ObjectFormInAnyOrderIgnoresUnknownKeys) {
  auto list = decode(QuoteShort::desc(),
                     R"([ {"volume":1000,"name":"Apple","change":-0.25,"exchange":{"deep":[1,{"x":[true,null]}]},
                        "price":1,"symbol":" AAPL ","extra":"x","extra":2} ] )");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  const auto& q = list->get<QuoteShort>(0);
  EXPECT_EQ(q.symbol, " AAPL ");
  EXPECT_EQ(q.price, 1.0);
  EXPECT_EQ(q.change, -0.25);
  EXPECT_EQ(q.volume, 1000.0);
}

TEST(DecodeJson, FloatsOfManyDigitsReadExactly) {
  // Past 19 significant digits the parser's own conversion went wrong for some numbers.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.234567890123456", 1.234567890123456},      // 17 characters
      {"0.30000000000000004", 0.1 + 0.2},            // 19: Python's repr of 0.1 + 0.2
      {"0.123456789012345678", 0.12345678901234568},  // 20
      {"0.123456789012345678901", 0.12345678901234568},
      {"0.3000000000000000444089209850062616169452667236328125", 0.30000000000000004},
      {"-0.2333333333333333333333333333333333333333333333333335e2", -23.333333333333332},
      {"1234567890123456789012345", 1.2345678901234568e24},
      {"1.5", 1.5},
  };
  // The number before a comma, before the white space that ends a pretty-printed object's
  // last member (as json.dumps(..., indent=2) writes it), before the closing brace, and before
  // every kind of white space and then a comma.
  const std::pair<const char*, const char*> around[] = {
      {R"([{"symbol":"A","price":)", R"(,"change":0,"volume":0}])"},
      {"[\n  {\n    \"symbol\": \"A\",\n    \"change\": 0,\n    \"volume\": 0,\n    \"price\": ", "\n  }\n]"},
      {R"([{"symbol":"A","change":0,"volume":0,"price":)", "}]"},
      {R"([{"symbol":"A","price":)", " \t\r\n,\"change\":0,\"volume\":0}]"},
  };
  for (const auto& [before, after] : around) {
    for (const auto& c : cases) {
      const std::string text = before + std::string(c.text) + after;
      auto list = decode(QuoteShort::desc(), text);
      EXPECT_TRUE(list) << text;
      if (list) EXPECT_EQ(list->get<QuoteShort>(0).price, c.value) << text;
    }
    // A long token is still checked as a JSON number, and an infinite value is refused.
    for (const char* bad : {"01234567890123456789012", "1.000000000000000000000e999", "\"123456789012345678901\""})
      EXPECT_FALSE(decode(QuoteShort::desc(), before + std::string(bad) + after)) << before << bad << after;
  }
}

TEST(DecodeJson, RepliesInOrderAndTopLevelRules) {
  auto list = decode(QuoteShort::desc(), std::string("[") + kShort + "," +
                                             R"(["MSFT",2,0,5])" + "]\n\r\t ");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ(list->get<QuoteShort>(0).symbol, "AAPL");
  EXPECT_EQ(list->get<QuoteShort>(1).symbol, "MSFT");
  EXPECT_EQ(list->get<QuoteShort>(1).volume, 5.0);

  auto empty = decode(QuoteShort::desc(), " [ ] ");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);

  // Refused by the typed reader and the untyped one alike, whatever the parser's release skips
  // or tolerates.
  const std::string_view refused[] = {
      "",                           // empty body
      "   ",                        // blanks only
      "{}",                         // object at the top
      "null", "1", "\"[]\"",        // other top-level values
      "[]x",                        // trailing data
      "[] []",                      // a second value
      "[]\f", "\f[]", "\v[]",        // form feed and vertical tab are no JSON white space
      "[]]",                        // stray bracket
      "[",                          // truncated
      "[1,]", "[,1]", "[1 2]",      // commas
      "[NaN]", "[+1]", "[.5]",      // tokens that start no JSON value
      "\xEF\xBB\xBF[]",              // a byte order mark before the text
      "\xEF\xBB\xBF[[\"AAPL\",1,2,3]]",
      "\xEF\xBB\xBF",                // nothing but one
      "\xEF\xBB\xBF\xEF\xBB\xBF[]",  // two
      " \xEF\xBB\xBF[]",             // after white space
      "\xEF\xBB[]",                  // a part of one
      "[]\xEF\xBB\xBF",              // after the text
      "[\xEF\xBB\xBF]",              // in the array
      "\xC2\xA0[]",                  // no-break space
      {"\0[]", 3}, {"[]\0", 3}, {"[] \0\0", 5},  // NUL bytes before or after
  };
  for (std::string_view text : refused) {
    EXPECT_FALSE(decodes(QuoteShort::desc(), text)) << text;
    EXPECT_FALSE(quarn::decode_json_values(make_body(text))) << text;
  }
  // Within a string a byte order mark is text like any other.
  auto text = quarn::decode_json_values(make_body("[\"\xEF\xBB\xBF\"]"));
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)[0].text, "\xEF\xBB\xBF");
  // Elements of the wrong type.
  for (const char* text : {"[1]", "[\"AAPL\"]", "[null]"}) EXPECT_FALSE(decodes(QuoteShort::desc(), text)) << text;
  // One bad element fails the whole reply.
  EXPECT_FALSE(decodes(QuoteShort::desc(), std::string("[") + kShort + "," + kShort + ",{}]"));
}

// Rows in blocks of their own (the model classes' layout): every block is given back exactly
// once, whether the reply is read, refused part-way, or a row is handed over.
int g_blocks = 0;
void* count_alloc(size_t n) {
  ++g_blocks;
  return std::malloc(n);
}
void count_free(void* p) {
  --g_blocks;
  std::free(p);
}
constexpr quarn::rec::RowLayout kCountedRows{32, &count_alloc, &count_free};
const quarn::rec::RowLayout* short_rows_only(const RecordDesc& d) {
  return &d == &QuoteShort::desc() ? &kCountedRows : nullptr;
}

TEST(DecodeJson, RowBlocksHoldOneRecordEach) {
  quarn::rec::set_row_layout(&short_rows_only);
  {
    auto list = decode(QuoteShort::desc(), std::string("[") + kShort + "," + R"(["MSFT",2,0,5])" + "]");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->layout(), &kCountedRows);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(g_blocks, 2);
    EXPECT_EQ(list->get<QuoteShort>(0).symbol, "AAPL");
    EXPECT_EQ(list->get<QuoteShort>(1).volume, 5.0);
    auto* rec = static_cast<QuoteShort*>(list->at(1));
    void* block = list->release_row(1);
    EXPECT_EQ(reinterpret_cast<char*>(rec) - static_cast<char*>(block), 32);
    rec->~QuoteShort();
    count_free(block);
    EXPECT_EQ(g_blocks, 1);
  }
  EXPECT_EQ(g_blocks, 0);
  EXPECT_FALSE(decodes(QuoteShort::desc(), std::string("[") + kShort + "," + kShort + ",{}]"));
  EXPECT_EQ(g_blocks, 0);
  // Other records stay contiguous.
  auto quotes = decode(Quote::desc(), quote_with("name", "\"x\""));
  ASSERT_TRUE(quotes);
  EXPECT_EQ(quotes->layout(), nullptr);
  quarn::rec::set_row_layout(nullptr);
  EXPECT_EQ(decode(QuoteShort::desc(), std::string("[") + kShort + "]")->layout(), nullptr);
}

TEST(DecodeJson, FieldRulesOfTheQuoteRecords) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: key removed
    bool ok;
  } cases[] = {
      {"marketCap", nullptr, true},       {"marketCap", "null", true},
      {"marketCap", "0", true},           {"timestamp", "1700000000", true},
      {"timestamp", "-9223372036854775808", true},
      {"timestamp", "1700000000.0", false}, {"timestamp", "1.7e9", false},
      {"timestamp", "\"1700000000\"", false}, {"timestamp", "9223372036854775808", false},
      {"timestamp", "null", false},       {"price", "100", true},
      {"price", "-0", true},              {"price", "12345678901234567890123", true},
      {"price", "null", false},           {"price", "\"1.5\"", false},
      {"price", "true", false},           {"price", nullptr, false},
      {"price", "1e400", false},          {"price", "1e-400", true},
      {"name", "\"\"", true},             {"name", "\"a\\u0000b\"", true},
      {"exchange", "\"NYSE,ARCA\"", true}, {"exchange", "\"\"", false},
      {"exchange", "\"   \"", false},     {"exchange", "\"\\t\"", false},
      {"exchange", "\"NY\\tSE\"", false}, {"symbol", "\" AAPL \"", true},
      {"symbol", "\"AAPL,MSFT\"", false}, {"symbol", "\"\"", false},
      {"symbol", "\"  \"", false},        {"symbol", "\"AAPL\\n\"", false},
      {"symbol", "\"\\u00a0\"", false},   {"symbol", "17", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodes(Quote::desc(), quote_with(c.key, c.value)), c.ok)
        << c.key << " = " << (c.value ? c.value : "(missing)");
  }
  auto list = decode(Quote::desc(), quote_with("marketCap", nullptr));
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->get<Quote>(0).market_cap.has_value());
  list = decode(Quote::desc(), quote_with("timestamp", "-9223372036854775808"));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get<Quote>(0).timestamp, INT64_MIN);
  EXPECT_EQ(*list->get<Quote>(0).market_cap, 1e12);
}

TEST(DecodeJson, KeysMatchExactlyOnceAfterUnescaping) {
  // A key written with escapes is the same key.
  EXPECT_TRUE(decodes(QuoteShort::desc(), R"([{"\u0073ymbol":"A","pri\u0063e":1,"change":2,"volume":3}])"));
  // A known key twice fails, even with the same value and for an optional field.
  EXPECT_FALSE(decodes(QuoteShort::desc(), R"([{"symbol":"A","price":1,"price":1,"change":2,"volume":3}])"));
  EXPECT_FALSE(decodes(QuoteShort::desc(), R"([{"symbol":"A","pr\u0069ce":1,"price":1,"change":2,"volume":3}])"));
  EXPECT_FALSE(decodes(Quote::desc(), quote_with("marketCap", "null,\"marketCap\":null")));
  // A key is matched whole: one that differs in its last byte, in its first eight, or that
  // is the expected key cut short or run on is unknown, and the expected field is missing.
  const std::string quote = quote_with("symbol", "\"AAPL\"");
  const std::string short_quote = R"([{"symbol":"A","price":1,"change":2,"volume":3}])";
  ASSERT_TRUE(decodes(Quote::desc(), quote));
  ASSERT_TRUE(decodes(QuoteShort::desc(), short_quote));
  const std::pair<const char*, const char*> wrong_keys[] = {
      {"changePercentage", "changePercentagE"}, {"changePercentage", "chaNgePercentage"},
      {"changePercentage", "changePercentag"},  {"changePercentage", "changePercentages"},
      {"price", "pricE"}, {"price", "Price"}, {"price", "pric"}, {"price", "prices"},
      {"dayHigh", "dayHigH"}, {"dayHigh", "dayHig"}, {"dayHigh", "dayHighs"}};
  for (const auto& [key, wrong] : wrong_keys) {
    const std::string quoted = std::string("\"") + key + "\"";
    const bool wide = short_quote.find(quoted) == std::string::npos;
    std::string row = wide ? quote : short_quote;
    row.replace(row.find(quoted), quoted.size(), std::string("\"") + wrong + "\"");
    EXPECT_FALSE(decodes(wide ? Quote::desc() : QuoteShort::desc(), row)) << wrong;
  }
  // Keys are case-sensitive: "1d" is unknown, so "1D" is missing.
  const char* change = R"([{"symbol":"A","1d":1,"5D":1,"1M":1,"3M":1,"6M":1,"ytd":1,"1Y":1,"3Y":1,"5Y":1,"10Y":1,"max":1}])";
  EXPECT_FALSE(decodes(StockPriceChange::desc(), change));
  std::string fixed(change);
  fixed.replace(fixed.find("1d"), 2, "1D");
  auto list = decode(StockPriceChange::desc(), fixed);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->get<StockPriceChange>(0).max, 1.0);
}

TEST(DecodeJson, KeysWithQuoteOrBackslashMatchOnlyUnescaped) {
  // Each escape of the quote and the backslash names the declared key; the raw bytes of the
  // escape never do, in table order (where the reader guesses the next key) or out of it.
  const char* bodies[] = {
      R"([{"lastUpdated\"":"s","a\\b":"p","lastUpdated":"x"}])",
      R"([{"lastUpdated\u0022":"s","a\u005cb":"p","lastUpdated":"x"}])",
      R"([{"lastUpdated":"x","a\u005Cb":"p","lastUpdated\"":"s"}])",
  };
  for (const char* body : bodies) {
    auto list = decode(TestQuotedKeys::desc(), body);
    ASSERT_TRUE(list) << body;
    const auto& r = list->get<TestQuotedKeys>(0);
    EXPECT_EQ(r.stamp, "s");
    EXPECT_EQ(r.path, "p");
    EXPECT_EQ(r.plain, "x");
  }
  // The key without its quote is another field. Written "a\\\\b" (two backslashes) or "a\b" (a
  // backspace escape, whose raw bytes equal the declared key), the key is an unknown one.
  EXPECT_FALSE(decodes(TestQuotedKeys::desc(), R"([{"lastUpdated":"s","a\\b":"p"}])"));
  EXPECT_FALSE(decodes(TestQuotedKeys::desc(), R"([{"lastUpdated\"":"s","a\\\\b":"p","lastUpdated":"x"}])"));
  EXPECT_FALSE(decodes(TestQuotedKeys::desc(), R"([{"lastUpdated\"":"s","a\b":"p","lastUpdated":"x"}])"));
  EXPECT_FALSE(decodes(TestQuotedKeys::desc(), R"([{"lastUpdated\"":"s","lastUpdated\u0022":"t","a\\b":"p","lastUpdated":"x"}])"));
}

TEST(DecodeJson, EachFieldOnceInAnyOrder) {
  // Members in table order, out of it, and falling out of it after a prefix that spans more
  // than one word of fields: every field once is a record, a field twice or never is not.
  auto row = [](std::vector<int> order) {
    std::string out = "[{";
    for (size_t k = 0; k < order.size(); ++k) {
      char key[8];
      std::snprintf(key, sizeof key, "f%02d", order[k]);
      out += (k ? ",\"" : "\"") + std::string(key) + "\":" + std::to_string(order[k]);
    }
    return out + "}]";
  };
  auto range = [](int from, int to) {  // [from, to)
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
  };
  auto with = [](std::vector<int> v, std::initializer_list<int> more) {
    v.insert(v.end(), more);
    return v;
  };
  std::vector<int> reversed = range(0, 70);
  std::reverse(reversed.begin(), reversed.end());
  struct Case {
    std::vector<int> order;
    const char* failure;  // nullptr: decodes
    const char* field;
  } cases[] = {
      {range(0, 70), nullptr, ""},
      {reversed, nullptr, ""},
      {with(range(0, 66), {67, 66, 68, 69}), nullptr, ""},
      {with(range(0, 66), {67, 3}), "duplicate field", "f03"},
      {with(range(0, 66), {67, 64}), "duplicate field", "f64"},
      {with(range(0, 66), {67, 67}), "duplicate field", "f67"},
      {with(range(0, 70), {0}), "duplicate field", "f00"},
      {with(range(0, 70), {69}), "duplicate field", "f69"},
      {range(0, 69), "missing field", "f69"},
      {range(1, 70), "missing field", "f00"},
      {with(range(0, 64), {65, 66, 67, 68, 69}), "missing field", "f64"},
  };
  for (const Case& c : cases) {
    const std::string body = row(c.order);
    SCOPED_TRACE(body);
    auto list = decode(TestWide::desc(), body);
    EXPECT_EQ(list.has_value(), c.failure == nullptr);
    if (list) EXPECT_EQ(list->get<TestWide>(0).f69, 69u);
    auto f = quarn::decode_failure(TestWide::desc(), make_body(body));
    ASSERT_EQ(f.has_value(), c.failure != nullptr);
    if (!f) continue;
    EXPECT_EQ(f->reason, c.failure);
    EXPECT_EQ(f->field, c.field);
  }
}

TEST(DecodeJson, ArrayFormHasExactlyOneValuePerField) {
  EXPECT_TRUE(decodes(AftermarketTrade::desc(), R"([["AAPL",1.5,100,1700000000]])"));
  EXPECT_FALSE(decodes(AftermarketTrade::desc(), R"([["AAPL",1.5,100]])"));
  EXPECT_FALSE(decodes(AftermarketTrade::desc(), R"([["AAPL",1.5,100,1700000000,1]])"));
  EXPECT_FALSE(decodes(AftermarketTrade::desc(), R"([[]])"));
  EXPECT_FALSE(decodes(AftermarketTrade::desc(), R"([["AAPL",1.5,100,1.5]])"));
  // An optional field keeps its place in the array form; null is allowed there.
  std::string quote = R"(["AAPL","Apple",1,1,1,1,1,1,1,1,null,1,1,"NASDAQ",1,1,1700000000])";
  auto list = decode(Quote::desc(), "[" + quote + "]");
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->get<Quote>(0).market_cap.has_value());
}

TEST(DecodeJson, MalformedJsonFailsEvenInsideSkippedValues) {
  const char* skipped[] = {
      R"("x":[1,})",       R"("x":{"a":1])",   R"("x":tru)",      R"("x":nul)",     R"("x":01)",
      R"("x":1.)",         R"("x":"\q")",      R"("x":"\ud800")", R"("x":[1 2])",   R"("x":{"a" 1})",
      R"("x":{1:2})",      R"("x":-)",         R"("x":+1)",       R"("x":.5)",      R"("x":NaN)",
      R"("x":[1,])",       R"("x":{"a":1,})",  R"("x":truex)",
  };
  for (const char* member : skipped) {
    std::string text = std::string(R"([{"symbol":"A","price":1,"change":2,"volume":3,)") + member + "}]";
    EXPECT_FALSE(decodes(QuoteShort::desc(), text)) << member;
  }
  // Invalid UTF-8 anywhere.
  EXPECT_FALSE(decodes(QuoteShort::desc(), "[{\"symbol\":\"A\xff\",\"price\":1,\"change\":2,\"volume\":3}]"));
}

TEST(DecodeJson, StringsReadAsWrittenOrUnescaped) {
  auto label = [](const std::string& json_text) -> std::optional<std::string> {
    auto list = decode(TestSingle::desc(), "[{\"label\":" + json_text + "}]");
    if (!list) return std::nullopt;
    return list->get<TestSingle>(0).label;
  };
  // Texts without escapes, of every length around the reader's 8-byte steps and with
  // multi-byte characters, read as written.
  for (size_t n = 0; n <= 20; ++n) {
    std::string t(n, 'x');
    if (n >= 4) t.replace(n / 2, 2, "\xc3\xa9");
    EXPECT_EQ(label("\"" + t + "\""), t) << n;
  }
  // Escapes at the start, past the first word and at the end read unescaped.
  const std::pair<const char*, const char*> escaped[] = {
      {R"("\"")", "\""},
      {R"("abcdefghij\\k")", "abcdefghij\\k"},
      {R"("abcdefgh\u00e9\n")", "abcdefgh\xc3\xa9\n"},
      {R"("\/abcdefghijklmnop\ud83d\ude00")", "/abcdefghijklmnop\xf0\x9f\x98\x80"},
  };
  for (const auto& [json_text, text] : escaped) EXPECT_EQ(label(json_text), text) << json_text;
  // A raw control character or invalid UTF-8 refuses the reply, in a string that is read and
  // in one that is skipped (an unknown key's, at the top or nested).
  const char* bad[] = {"a\x01",  "abcdefghij\x1f", "tab\there",  "\n",
                       "a\xff",  "abcdefghij\xc3", "\xc0\x80", "\xed\xa0\x80"};
  for (const char* b : bad) {
    const std::string quoted = std::string("\"") + b + "\"";
    EXPECT_FALSE(label(quoted)) << quoted;
    const std::string row = R"([{"symbol":"A","price":1,"change":2,"volume":3,"x":)";
    EXPECT_FALSE(decodes(QuoteShort::desc(), row + quoted + "}]")) << quoted;
    EXPECT_FALSE(decodes(QuoteShort::desc(), row + R"(["ok",{"y":)" + quoted + "}]}]")) << quoted;
  }
}

// Arrays nested `levels` deep (levels >= 1) around the number 1.
std::string nested_arrays(int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

TEST(DecodeJson, NestingStopsAt127Levels) {
  // The reply's array is level 1 and the record object level 2, so a field can hold 125 more.
  auto with_unknown = [](int levels) {
    return std::string(R"([{"symbol":"A","price":1,"change":2,"volume":3,"x":)") + nested_arrays(levels) + "}]";
  };
  EXPECT_TRUE(decodes(QuoteShort::desc(), with_unknown(125)));
  EXPECT_FALSE(decodes(QuoteShort::desc(), with_unknown(126)));
  EXPECT_FALSE(decodes(QuoteShort::desc(), with_unknown(100000)));

  auto values = [](int levels) { return quarn::decode_json_values(make_body("[" + nested_arrays(levels) + "]")); };
  auto ok = values(126);
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->size(), 1u);
  EXPECT_EQ(quarn::json::to_json((*ok)[0]), nested_arrays(126));
  EXPECT_FALSE(values(127));
}

// A TestKinds object with every field set; `replace` swaps in other members (by key).
std::string kinds(std::initializer_list<std::pair<const char*, const char*>> replace = {}, bool array_form = false) {
  std::vector<std::pair<std::string, std::string>> fields = {
      {"exact", "12.50"},
      {"raw", R"({"b":1,"a":[true,null],"b":-0})"},
      {"optRaw", "[1E5]"},
      {"nullableRaw", "null"},
      {"day", "\"2024-02-29\""},
      {"moment", "\"2024-03-01 23:59:60\""},
      {"usDay", "\"02-29-2024\""},
      {"emptyDay", "\"\""},
      {"nullDay", "null"},
      {"small", "255"},
      {"count", "18446744073709551615"},
      {"quarter", "4"},
      {"flag", "false"},
      {"titleFlag", "\"False\""},
      {"yn", "\"Y\""},
      {"period", "\"FY\""},
      {"numeric", "\"1e400\""},
      {"percent", "\"-3%\""},
      {"fiscalYear", "\"0099\""},
      {"stamp", "\"2024-03-01t14:30:00.123456789+05:30\""},
      {"tags", R"(["a","",""])"},
      {"inner", R"({"label":"x","size":1})"},
      {"inners", R"([["y",2],{"size":3,"label":"z"}])"},
      {"maybeInner", "null"},
      {"from", "-5"},
      {"kept", "1E5"},
  };
  for (auto& [k, v] : replace) {
    bool found = false;
    for (auto& f : fields) {
      if (f.first == k) {
        found = true;
        if (v) f.second = v; else f.first.clear();
      }
    }
    if (!found && v) fields.emplace_back(k, v);
  }
  std::string out = array_form ? "[[" : "[{";
  bool first = true;
  for (auto& [k, v] : fields) {
    if (k.empty()) continue;
    if (!first) out += ",";
    first = false;
    out += array_form ? v : "\"" + k + "\":" + v;
  }
  return out + (array_form ? "]]" : "}]");
}

TEST(DecodeJson, EveryKindReadsItsForm) {
  auto list = decode(TestKinds::desc(), kinds());
  ASSERT_TRUE(list);
  const auto& r = list->get<TestKinds>(0);
  EXPECT_EQ(r.exact, "12.50");
  ASSERT_TRUE(r.raw);
  EXPECT_EQ(quarn::json::to_json(*r.raw), R"({"a":[true,null],"b":0})");
  ASSERT_TRUE(r.opt_raw);
  EXPECT_EQ(quarn::json::to_json(*r.opt_raw), "[1E5]");  // raw values keep the number's text
  EXPECT_FALSE(r.nullable_raw);
  EXPECT_EQ(r.day, (quarn::Date{2024, 2, 29}));
  EXPECT_EQ(r.moment.second, 59);
  EXPECT_TRUE(r.moment.leap_second);
  EXPECT_EQ(r.us_day, (quarn::Date{2024, 2, 29}));
  EXPECT_FALSE(r.empty_day);
  EXPECT_FALSE(r.null_day);
  EXPECT_EQ(r.small, 255);
  EXPECT_EQ(r.count, UINT64_MAX);
  EXPECT_EQ(r.quarter, 4);
  EXPECT_FALSE(r.flag);
  EXPECT_EQ(r.title_flag, "False");
  EXPECT_EQ(r.yn, "Y");
  EXPECT_EQ(r.period, "FY");
  EXPECT_EQ(r.numeric, "1e400");
  EXPECT_EQ(r.percent, "-3%");
  EXPECT_EQ(r.fiscal_year, "0099");
  EXPECT_EQ(r.tags, (std::vector<std::string>{"a", "", ""}));
  EXPECT_EQ(r.inner.label, "x");
  ASSERT_EQ(r.inners.size(), 2u);
  EXPECT_EQ(r.inners[1].label, "z");
  EXPECT_EQ(r.inners[1].size, 3u);
  EXPECT_FALSE(r.maybe_inner);
  EXPECT_EQ(r.from_, -5);

  // Optional members: absent when missing, except for Nullable<>, whose key is required.
  list = decode(TestKinds::desc(), kinds({{"optRaw", nullptr}, {"maybeInner", R"({"label":"m","size":0})"},
                                          {"from", nullptr}, {"raw", "null"}, {"emptyDay", "\"2024-01-31\""}}));
  ASSERT_TRUE(list);
  const auto& s = list->get<TestKinds>(0);
  EXPECT_FALSE(s.opt_raw);
  ASSERT_TRUE(s.maybe_inner);
  EXPECT_EQ(s.maybe_inner->label, "m");
  EXPECT_FALSE(s.from_);
  ASSERT_TRUE(s.raw);  // a plain raw field keeps a present null
  EXPECT_TRUE(s.raw->is_null());
  EXPECT_EQ(s.empty_day, (quarn::Date{2024, 1, 31}));
  EXPECT_FALSE(decodes(TestKinds::desc(), kinds({{"nullableRaw", nullptr}})));

  // The array form reads the same values in declaration order.
  auto as_array = decode(TestKinds::desc(), kinds({}, true));
  ASSERT_TRUE(as_array);
  EXPECT_TRUE(quarn::rec::records_equal(TestKinds::desc(), as_array->at(0), decode(TestKinds::desc(), kinds())->at(0)));
  EXPECT_FALSE(decodes(TestKinds::desc(), kinds({{"from", nullptr}}, true)));
}

TEST(DecodeJson, KindsRefuseWhatTheirFormsDoNotAllow) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  } cases[] = {
      // exact numbers: any JSON number, never a string
      {"exact", "1e400", true},            {"exact", "-0", true},
      {"exact", "\"1\"", false},           {"exact", "null", false},
      // dates: real dates, years 0001-9999
      {"day", "\"0000-01-01\"", false},    {"day", "\"0001-01-01\"", true},
      {"day", "\"2023-02-29\"", false},    {"day", "\"2024-1-01\"", false},
      {"day", "null", false},              {"moment", "\"0000-01-01 00:00:00\"", false},
      {"moment", "\"2024-03-01T14:30:00\"", false}, {"moment", "\"2024-03-01 24:00:00\"", false},
      {"usDay", "\"01-01-0000\"", false},  {"usDay", "\"02-29-2023\"", false},
      {"usDay", "\"2024-02-01\"", false},  {"emptyDay", "\"0000-01-01\"", false},
      {"emptyDay", "null", false},         {"emptyDay", "\"  \"", false},
      {"nullDay", "\"\"", true},           {"nullDay", "\"2024-01-31\"", true},
      {"nullDay", "\"0000-12-31\"", false}, {"nullDay", "nul", false},
      // integers
      {"small", "256", false},             {"small", "-1", false},
      {"small", "1.0", false},             {"count", "18446744073709551616", false},
      {"count", "-1", false},              {"count", "1e3", false},
      {"quarter", "0", false},             {"quarter", "5", false},
      {"quarter", "\"1\"", false},         {"quarter", "1.5", false},
      {"from", "null", true},              {"from", "2.0", false},
      // flags and enumerations: exact texts
      {"flag", "\"true\"", false},         {"flag", "1", false},
      {"titleFlag", "\"true\"", false},    {"titleFlag", "\"TRUE\"", false},
      {"yn", "\"y\"", false},              {"yn", "\"Yes\"", false},
      {"yn", "\"\"", false},               {"period", "\"q1\"", false},
      {"period", "\"Q5\"", false},         {"period", "\"FY \"", false},
      // texts holding numbers
      {"numeric", "1.5", false},           {"numeric", "\" 1\"", false},
      {"percent", "\"12.5\"", false},      {"percent", "\"12.5%%\"", false},
      {"fiscalYear", "2024", false},       {"fiscalYear", "\"FY2024\"", false},
      {"stamp", "\"2024-03-01T14:30:00\"", false},
      // lists and nested records
      {"tags", "\"a\"", false},            {"tags", "[1]", false},
      {"tags", "null", false},             {"tags", "[]", true},
      {"inner", "null", false},            {"inner", R"({"label":"x"})", false},
      {"inner", R"(["x",1,2])", false},    {"inners", R"([{"label":"x","size":-1}])", false},
      {"maybeInner", R"({"label":"x","size":1,"size":1})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodes(TestKinds::desc(), kinds({{c.key, c.value}})), c.ok) << c.key << " = " << c.value;
  }
}

TEST(DecodeJson, ExactNumbersKeepTheReplyText) {
  struct Case {
    const char* in;
    const char* kept;
  } cases[] = {{"12.50", "12.50"}, {"-0", "0"}, {"1E5", "1e+5"}, {"1e-5", "1e-5"},
               {"2E+10", "2e+10"}, {"123456789012345678901234567890", "123456789012345678901234567890"}};
  for (const Case& c : cases) {
    auto list = decode(TestKinds::desc(), kinds({{"exact", c.in}}));
    ASSERT_TRUE(list) << c.in;
    EXPECT_EQ(list->get<TestKinds>(0).exact, c.kept);
  }
  // A field declared KeepExponent<ExactNumber> keeps the exponent as written.
  struct Kept {
    const char* in;
    const char* kept;
  } kept[] = {{"1E400", "1E400"}, {"2e+10", "2e+10"}, {"1e5", "1e5"}, {"12.50", "12.50"}, {"-0", "0"}};
  for (const Kept& c : kept) {
    auto list = decode(TestKinds::desc(), kinds({{"kept", c.in}}));
    ASSERT_TRUE(list) << c.in;
    EXPECT_EQ(list->get<TestKinds>(0).kept, std::optional<std::string>(c.kept)) << c.in;
    quarn::json::Value v;
    ASSERT_TRUE(quarn::json::parse(c.in, v));
    const quarn::rec::FieldDesc& f = TestKinds::desc().fields[quarn::rec::find_field(TestKinds::desc(), "kept")];
    std::optional<std::string> held;
    ASSERT_TRUE(quarn::codec::read_value(f, v, &held)) << c.in;
    EXPECT_EQ(held, std::optional<std::string>(c.kept)) << c.in;
  }
}

TEST(DecodeJson, RecordsCompareFieldByField) {
  auto a = decode(TestKinds::desc(), kinds());
  auto b = decode(TestKinds::desc(), kinds({{"raw", R"({"a":[true,null],"b":0})"}}));
  auto c = decode(TestKinds::desc(), kinds({{"inners", R"([["y",2],["z",4]])"}}));
  ASSERT_TRUE(a && b && c);
  const RecordDesc& d = TestKinds::desc();
  EXPECT_TRUE(quarn::rec::records_equal(d, a->at(0), b->at(0)));
  EXPECT_FALSE(quarn::rec::records_equal(d, a->at(0), c->at(0)));
  auto nan = decode(QuoteShort::desc(), R"([["A",1,2,3]])");
  ASSERT_TRUE(nan);
  nan->get<QuoteShort>(0).price = std::nan("");
  EXPECT_FALSE(quarn::rec::records_equal(QuoteShort::desc(), nan->at(0), nan->at(0)));
  nan->get<QuoteShort>(0).price = -0.0;
  auto zero = decode(QuoteShort::desc(), R"([["A",0,2,3]])");
  EXPECT_TRUE(quarn::rec::records_equal(QuoteShort::desc(), nan->at(0), zero->at(0)));
}

TEST(DecodeJson, DescriptorTexts) {
  EXPECT_STREQ(Quote::desc().expecting, "struct Quote");
  EXPECT_STREQ(Quote::desc().expecting_len, "struct Quote with 17 elements");
  EXPECT_STREQ(QuoteShort::desc().expecting_len, "struct QuoteShort with 4 elements");
  EXPECT_STREQ(TestInner::desc().expecting_len, "struct TestInner with 2 elements");
  EXPECT_STREQ(TestSingle::desc().expecting_len, "struct TestSingle with 1 element");
  EXPECT_STREQ(TestKinds::desc().fields[24].py_name, "from_");
  EXPECT_EQ(quarn::rec::find_field(TestKinds::desc(), "from"), 24);
  EXPECT_EQ(quarn::rec::find_field(TestKinds::desc(), "from_"), -1);
}

TEST(DecodeJson, JsonObjectTakesObjectsOnlyWithCanonicalExponents) {
  for (const char* data : {"null", "[]", "1", "\"{}\"", "true"})
    EXPECT_FALSE(decodes(TestObject::desc(), std::string(R"([{"name":"a","data":)") + data + "}]")) << data;
  auto list = decode(TestObject::desc(),
                     R"([{"name":"a","data":{"b":1E2,"a":[-0,1.50,{"x":2e-3,"y":1e400}],"b":-1.5E+2,"c":100}}])");
  ASSERT_TRUE(list);
  const quarn::json::Value& v = *list->get<TestObject>(0).data;
  EXPECT_EQ(quarn::json::to_json(v), R"({"a":[0,1.50,{"x":2e-3,"y":1e+400}],"b":-1.5e+2,"c":100})");

  // The parsed-value reader applies the same rules.
  quarn::json::Value parsed;
  ASSERT_TRUE(quarn::json::parse(R"({"name":"a","data":{"k":[1E5]}})", parsed));
  TestObject rec;
  ASSERT_TRUE(quarn::codec::read_record(TestObject::desc(), parsed, &rec));
  EXPECT_EQ(quarn::json::to_json(*rec.data), R"({"k":[1e+5]})");
  ASSERT_TRUE(quarn::json::parse(R"({"name":"a","data":[]})", parsed));
  TestObject other;
  EXPECT_FALSE(quarn::codec::read_record(TestObject::desc(), parsed, &other));
}

TEST(DecodeJson, ParseObjectRefusesOtherValuesWithTheirPosition) {
  quarn::json::Value v;
  std::string error;
  EXPECT_FALSE(quarn::json::parse_object("\n  [1]", v, &error));
  EXPECT_EQ(error, "expected a JSON object at line 2 column 3");
  EXPECT_FALSE(quarn::json::parse_object("null", v, &error));
  EXPECT_EQ(error, "expected a JSON object at line 1 column 1");
  EXPECT_FALSE(quarn::json::parse_object("{} x", v, &error));
  EXPECT_NE(error.find("line 1 column 4"), std::string::npos) << error;
  EXPECT_FALSE(quarn::json::parse_object("", v, &error));
  ASSERT_TRUE(quarn::json::parse_object(" {\"a\": 1E2, \"b\": 100, \"c\": 1e2} ", v, &error));
  EXPECT_EQ(quarn::json::to_json(v), R"({"a":1e+2,"b":100,"c":1e+2})");
  quarn::json::Value w;
  ASSERT_TRUE(quarn::json::parse_object(R"({"a":1e+2,"b":100.0,"c":1e2})", w));
  EXPECT_EQ(v.find("a")->text, w.find("a")->text);
  EXPECT_NE(v.find("b")->text, w.find("b")->text);
}

TEST(DecodeJson, RemainderTakesWhatTheTypedFieldsLeave) {
  const RecordDesc& d = TestRemainder::desc();
  EXPECT_TRUE(d.traits & quarn::rec::kRecordHasRemainder);
  auto list = decode(d, R"([{"z":{"q":1E3},"symbol":"A","b":1,"count":7,"b":2,"symbol":" B","":0},)"
                        R"({"symbol":"C","count":0}])");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  const auto& first = list->get<TestRemainder>(0);
  EXPECT_EQ(first.symbol, " B");  // a repeated key keeps its last value
  EXPECT_EQ(first.count, 7u);
  EXPECT_EQ(quarn::json::to_json(*first.rest), R"({"":0,"b":2,"z":{"q":1e+3}})");
  EXPECT_EQ(quarn::json::to_json(*list->get<TestRemainder>(1).rest), "{}");
  for (const char* element : {R"(["A",1,{}])", R"({"count":1})", R"({"symbol":"A,B","count":1})",
                              R"({"symbol":"A","count":-1})", R"({"symbol":"A","count":1,"x":[1,}])", "null"})
    EXPECT_FALSE(decodes(d, std::string("[") + element + "]")) << element;

  quarn::json::Value parsed;
  ASSERT_TRUE(quarn::json::parse(R"({"count":3,"symbol":"D","x":null})", parsed));
  TestRemainder rec;
  ASSERT_TRUE(quarn::codec::read_record(d, parsed, &rec));
  EXPECT_EQ(rec.symbol, "D");
  EXPECT_EQ(quarn::json::to_json(*rec.rest), R"({"x":null})");
}

}  // namespace

namespace {

// The developers' diagnosis names the row, the field path, its kind and the byte offset.
// A large reply's records lie in one mapping, kept once the list goes and reused by the next
// large reply (its pages already faulted in) until the workspace is released.
TEST(DecodeJson, LargeRepliesReuseTheKeptRecordMapping) {
  const std::string row = quote_with("name", "\"A company name beyond the inline limit\"");
  const std::string one = row.substr(1, row.size() - 2);
  std::string body = "[" + one;
  for (int i = 1; i < 20000; ++i) body += "," + one;
  body += "]";
  quarn::workspace::release_kept_workspace();
  std::optional<RecordList> first = decode(Quote::desc(), body);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 20000u);
  EXPECT_EQ(first->get<Quote>(19999).name.view(), "A company name beyond the inline limit");
  const void* storage = first->at(0);
  first.reset();
  EXPECT_TRUE(quarn::workspace::workspace_kept());
  std::optional<RecordList> second = decode(Quote::desc(), body);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->at(0), storage);
  EXPECT_EQ(second->get<Quote>(0).name.view(), "A company name beyond the inline limit");
  second.reset();
  quarn::workspace::release_kept_workspace();
  EXPECT_FALSE(quarn::workspace::workspace_kept());
}

TEST(DecodeFailure, SaysWhere) {
  using quarn::rec::Kind;
  const std::string good = R"({"symbol":"A","price":1,"change":1,"volume":1})";
  struct Case {
    const RecordDesc* desc;
    std::string body;
    bool in_row;
    size_t row;
    const char* field;
    int kind;                // -1: none
    std::string offset_of;   // the failure's offset is the first occurrence of this text
    const char* reason;
  } cases[] = {
      {&QuoteShort::desc(), "[" + good + R"(,{"symbol":"A","price":"x","change":1,"volume":1}])", true, 1, "price",
       int(Kind::F64), R"("x")", "value refused by the field's kind"},
      {&QuoteShort::desc(), R"([{"symbol":"A","price":1,"change":1}])", true, 0, "volume", int(Kind::F64),
       R"({"symbol")", "missing field"},
      {&QuoteShort::desc(), R"([{"symbol":"A","price":1,"price":2,"change":1,"volume":1}])", true, 0, "price",
       int(Kind::F64), "2,", "duplicate field"},
      {&QuoteShort::desc(), R"([["A",1,2]])", true, 0, "", -1, R"(["A")", "struct QuoteShort with 4 elements"},
      {&QuoteShort::desc(), "[" + good + ",1]", true, 1, "", -1, "1]", "neither an object nor an array"},
      {&TestKinds::desc(), kinds({{"inners", R"([["y",2],{"size":-1,"label":"z"}])"}}), true, 0, "inners[1].size",
       int(Kind::U32), "-1", "value refused by the field's kind"},
      {&TestKinds::desc(), kinds({{"tags", R"(["a",7])"}}), true, 0, "tags[1]", int(Kind::Text), "7]",
       "value refused by the field's kind"},
      {&TestKinds::desc(), kinds({{"moment", R"("2024-13-01 00:00:00")"}}), true, 0, "moment",
       int(Kind::DateTime), "\"2024-13", "value refused by the field's kind"},
      {&QuoteShort::desc(), "{}", false, 0, "", -1, "", ""},
      {&QuoteShort::desc(), "[" + good + "] x", false, 0, "", -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_FALSE(decode(*c.desc, c.body));  // the decoder fails as before
    auto f = quarn::decode_failure(*c.desc, make_body(c.body));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->record, c.desc->name);
    EXPECT_EQ(f->in_row, c.in_row);
    EXPECT_EQ(f->row, c.row);
    if (!c.in_row) continue;
    EXPECT_EQ(f->field, c.field);
    EXPECT_EQ(f->has_kind, c.kind >= 0);
    if (c.kind >= 0) EXPECT_EQ(int(f->kind), c.kind);
    EXPECT_EQ(f->offset, c.body.find(c.offset_of));
    EXPECT_EQ(f->reason, c.reason);
  }
  EXPECT_FALSE(quarn::decode_failure(QuoteShort::desc(), make_body("[" + good + "]")));
  EXPECT_FALSE(quarn::decode_failure(TestKinds::desc(), make_body(kinds())));
}

}  // namespace
