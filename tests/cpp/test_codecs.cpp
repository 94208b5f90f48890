// Field codecs as text checks, the untyped JSON value (parser, writer, equality) and the
// number-text rules the models rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "field_codecs.h"
#include "json_value.h"
#include "compact_text.h"
#include "values.h"
#include "responses/quote.h"

namespace {

using namespace quarn;

// The check covers the form of the text and not its range: "1e400" and a thirty-digit integer
// pass, though a double cannot hold the first and rounds the second.
TEST(Codecs, NumericAndPercentStrings) {
  for (const char* ok : {"123", "-0", "1.5", "1e-5", "2E+10", "123456789012345678901234567890", "1e400", "0"})
    EXPECT_TRUE(codec::valid_numeric_string(ok)) << ok;
  for (const char* bad : {"+1", "01", ".5", "5.", "1e", "NaN", "Infinity", "0x10", "1 2", " 1", "1 ", "", "-", "1e+"})
    EXPECT_FALSE(codec::valid_numeric_string(bad)) << bad;
  // A percent text is a number followed by one "%" at its very end. "%" alone fails because no
  // number is left before it, and "12.5 %" because the space is not part of a number.
  for (const char* ok : {"12.5%", "-3%", "0%"}) EXPECT_TRUE(codec::valid_percent_string(ok)) << ok;
  for (const char* bad : {"12.5", "%", "12.5 %", "%12.5", "12.5%%", ""})
    EXPECT_FALSE(codec::valid_percent_string(bad)) << bad;
}

TEST(NumberText, FastPathAgreesWithTheGrammarScan) {
  // is_json_number answers plain integers itself and passes the rest to the scan: the two
  // must agree on every text, and is_integer_literal, a word at a time, with its definition. Each text sits in an allocation of exactly its size, so that a
  // read past it is caught under the address sanitizer.
  size_t mismatches = 0;
  // Compares both checks on one text. The counter rises on each disagreement, but just the first
  // five are printed, so that a broken check does not flood the log.
  auto check = [&](std::string_view text) {
    // The empty text gets one byte that is not read, since the view over it has length zero.
    std::unique_ptr<char[]> exact(new char[text.size() + (text.empty() ? 1 : 0)]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view t(exact.get(), text.size());
    if (json::is_json_number(t) != json::is_json_number_scan(t) && ++mismatches <= 5)
      ADD_FAILURE() << "fast path disagrees on \"" << text << "\" (" << text.size() << " bytes)";
    // An integer literal: an optional "-", then one or more digits and nothing else.
    const size_t lead = (!t.empty() && t[0] == '-') ? 1 : 0;
    // Leading zeros are allowed here, unlike in a JSON number: "-07" is an integer literal but
    // is_json_number refuses it. The size test refuses "" and "-", which have no digit after the
    // optional sign.
    const bool integer = t.size() > lead && t.find_first_not_of("0123456789", lead) == std::string_view::npos;
    if (json::is_integer_literal(t) != integer && ++mismatches <= 5)
      ADD_FAILURE() << "integer check disagrees on \"" << text << "\" (" << text.size() << " bytes)";
  };
  check("");
  // Every text of one and two bytes.
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) check(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  // Every text of three and four bytes over the digits' neighbours and the grammar's bytes.
  const char edge[] = {'0', '1', '9', '-', '.', 'e', '+', '/', ':', ' ', '\0', '\x80', '\xb9', '\xba', '\xf6', '\xff'};
  for (char a : edge)
    for (char b : edge)
      for (char c : edge) {
        check(std::string{a, b, c});
        for (char d : edge) check(std::string{a, b, c, d});
      }
  // Integers of 1 to 20 digits around the fast path's 16, signed or not, with a leading zero
  // or not, and each with every byte value at each position.
  for (size_t n = 1; n <= 20; ++n) {
    for (const char* prefix : {"", "-", "0", "-0"}) {
      std::string base = std::string(prefix) + std::string(n, '7');
      check(base);
      for (size_t i = 0; i < base.size(); ++i) {
        for (int c = 0; c < 256; ++c) {
          std::string t = base;
          // Position 0 is replaced too, so the sign or the leading zero also turns into every
          // other byte.
          t[i] = static_cast<char>(c);
          check(t);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(Codecs, TextChecksAgreeWithTheStringRules) {
  // Validated texts and tickers take the string rules' answer (not blank, no control
  // character, a ticker no comma), checked a word at a time: over every length around the
  // word sizes, with each edge byte at each position and texts of spaces but one byte. Each
  // text sits in an allocation of exactly its size, so a read past it is caught under the
  // address sanitizer.
  size_t mismatches = 0;
  auto check = [&](const std::string& text) {
    std::unique_ptr<char[]> exact(new char[text.size() + (text.empty() ? 1 : 0)]);
    std::memcpy(exact.get(), text.data(), text.size());
    const std::string_view t(exact.get(), text.size());
    // The two kinds differ in the comma, which a ticker refuses and a validated text allows.
    for (const auto kind : {rec::Kind::Ticker, rec::Kind::ValidatedText}) {
      CompactText out;
      // validate_string_value returns something true when it objects to the text, hence the
      // negation.
      const bool want = !validate_string_value(t, kind == rec::Kind::Ticker);
      if (codec::store_string(kind, t, &out) != want && ++mismatches <= 5)
        ADD_FAILURE() << "text check disagrees on \"" << text << "\" (" << text.size() << " bytes)";
    }
  };
  // The bytes come in pairs around the limits of the rules: 0x1f and the space, '~' and 0x7f, the
  // comma and its neighbour '-'.
  const char edge[] = {'\0', '\t', '\x1f', ' ', '!', ',', '-', '~', '\x7f', '\x80', '\xc3', '\xff'};
  for (size_t n = 0; n <= 26; ++n) {
    // Over 'A' the changed byte can make a good text bad. Over spaces it can make a blank text
    // good: eight spaces and then '-' is not blank, and the check sees that only if it reads past
    // the first eight bytes.
    for (char fill : {'A', ' '}) {
      const std::string base(n, fill);
      check(base);
      for (size_t i = 0; i < n; ++i) {
        for (char c : edge) {
          std::string t = base;
          t[i] = c;
          check(t);
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// These texts are matched exactly: no trimming and no change of letter case.
TEST(Codecs, FiscalYearsFlagsAndPeriods) {
  EXPECT_TRUE(codec::valid_fiscal_year("2024"));
  EXPECT_TRUE(codec::valid_fiscal_year("0099"));
  for (const char* bad : {"", "FY2024", "2024 ", "-2024"}) EXPECT_FALSE(codec::valid_fiscal_year(bad)) << bad;

  // The value is a position and not a truth value: "True" and "Y" are 0, "False" and "N" are 1.
  // Casting it to bool would turn the meaning round. A refusal is an empty result, which differs
  // from 0.
  EXPECT_EQ(codec::parse_title_case_bool("True"), 0);
  EXPECT_EQ(codec::parse_title_case_bool("False"), 1);
  EXPECT_FALSE(codec::parse_title_case_bool("true"));
  EXPECT_FALSE(codec::parse_title_case_bool("TRUE"));
  EXPECT_STREQ(codec::title_case_bool_text(1), "False");
  EXPECT_EQ(codec::parse_yn_flag("Y"), 0);
  EXPECT_EQ(codec::parse_yn_flag("N"), 1);
  for (const char* bad : {"y", "Yes", ""}) EXPECT_FALSE(codec::parse_yn_flag(bad)) << bad;
  EXPECT_STREQ(codec::yn_flag_text(1), "N");

  EXPECT_EQ(codec::parse_fiscal_period("Q1"), FiscalPeriod::Q1);
  EXPECT_EQ(codec::parse_fiscal_period("Q4"), FiscalPeriod::Q4);
  EXPECT_EQ(codec::parse_fiscal_period("FY"), FiscalPeriod::FY);
  for (const char* bad : {"q1", "Q5", "Q0", "FY ", "annual", ""}) EXPECT_FALSE(codec::parse_fiscal_period(bad)) << bad;
}

TEST(Codecs, Dates) {
  // The order is month, day, year with fixed widths, and the day is checked against the calendar:
  // February 29 exists in 2024 but not in 2023.
  EXPECT_EQ(codec::parse_record_us_date("02-29-2024"), (Date{2024, 2, 29}));
  for (const char* bad : {"02-29-2023", "13-01-2024", "2024-02-01", "2-1-2024", "01-01-0000"})
    EXPECT_FALSE(codec::parse_record_us_date(bad)) << bad;
  // Records refuse year 0000, which the text rule alone accepts.
  EXPECT_TRUE(Date::parse("0000-01-01"));
  EXPECT_FALSE(codec::parse_record_date("0000-01-01"));
  EXPECT_EQ(codec::parse_record_date("0001-01-01"), (Date{1, 1, 1}));
  EXPECT_EQ(codec::parse_record_date("9999-12-31"), (Date{9999, 12, 31}));
  EXPECT_FALSE(codec::parse_record_datetime("0000-01-01 00:00:00"));
  EXPECT_TRUE(codec::parse_record_datetime("0001-01-01 00:00:00"));

  // The date starts out set so that the next check can see it cleared. An empty text is accepted
  // and means no date, whereas two spaces are refused.
  std::optional<Date> d = Date{1, 1, 1};
  EXPECT_TRUE(codec::parse_empty_date("", d));
  EXPECT_FALSE(d);
  EXPECT_TRUE(codec::parse_empty_date("2024-01-31", d));
  EXPECT_EQ(d, (Date{2024, 1, 31}));
  for (const char* bad : {"  ", "2024-1-31", "0000-01-01"}) EXPECT_FALSE(codec::parse_empty_date(bad, d)) << bad;
}

TEST(Codecs, IsoTimestamps) {
  // The zone is required, as "Z", "z" or an offset with a colon. A second of 60 is allowed, and
  // U+2212 may stand for the minus sign. Its literal is split before "05:00" because a hex escape
  // would otherwise take in the digits after it.
  for (const char* ok : {"2024-03-01T14:30:00Z", "2024-03-01t14:30:00.123456789+05:30", "2024-03-01 14:30:00+00:00",
                         "2024-03-01T23:59:60z", "2024-03-01T14:30:00\xE2\x88\x92" "05:00", "2024-03-01T14:30:00-23:59"})
    EXPECT_TRUE(codec::valid_iso_timestamp(ok)) << ok;
  for (const char* bad : {"2024-03-01T14:30:00", "2024-03-01T14:30Z", "2024-03-01T14:30:00+0530",
                          "2024-03-01T14:30:00Z ", "2024-02-30T14:30:00Z", "2024-03-01T24:00:00Z",
                          "2024-03-01T14:60:00Z", "2024-03-01T14:30:61Z", "2024-03-01T14:30:00.Z",
                          "2024-03-01T14:30:00+24:00", "2024-03-01X14:30:00Z", ""})
    EXPECT_FALSE(codec::valid_iso_timestamp(bad)) << bad;
}

TEST(JsonValue, ParsesStrictlyWithPositions) {
  json::Value v;
  std::string err;
  // The second "b" replaces the first, the keys are written in sorted order, and -0 becomes 0. The
  // surrogate pair is joined into one four-byte UTF-8 character.
  ASSERT_TRUE(json::parse(R"( {"b":1,"a":[true,null],"b":-0,"c":"\u00e9\ud83d\ude00\n"} )", v, &err)) << err;
  EXPECT_EQ(json::to_json(v), "{\"a\":[true,null],\"b\":0,\"c\":\"\xC3\xA9\xF0\x9F\x98\x80\\n\"}");
  ASSERT_NE(v.find("a"), nullptr);
  EXPECT_EQ(v.find("a")->items.size(), 2u);
  EXPECT_EQ(v.find("z"), nullptr);

  ASSERT_TRUE(json::parse(" 42 ", v));
  EXPECT_EQ(v.text, "42");
  // A number keeps its spelling, including the trailing zero and the "+" of the exponent.
  ASSERT_TRUE(json::parse("1.50e+3", v));
  EXPECT_EQ(v.text, "1.50e+3");
  ASSERT_TRUE(json::parse("null", v));
  EXPECT_TRUE(v.is_null());

  const char* bad[] = {"", "{", "42 x", "tru", "nul", "01", "[1,]", "{\"a\":1,}", "{a:1}", "\"\\x\"",
                       "\"\\ud800\"", "\"a\nb\"", "[1 2]", "'a'", "-", "1.", "\xff"};
  for (const char* text : bad) {
    EXPECT_FALSE(json::parse(text, v, &err)) << text;
    EXPECT_NE(err.find(" at line "), std::string::npos) << err;
  }
  EXPECT_FALSE(json::parse("[1,\n  x]", v, &err));
  // Lines and columns count from 1: "x" follows two spaces on the second line, so it stands at
  // column 3.
  EXPECT_NE(err.find("line 2 column 3"), std::string::npos) << err;
}

TEST(JsonValue, NestingLimitCountsTheOutermostContainer) {
  json::Value v;
  std::string err;
  // With the default limit, 127 nested containers pass and 128 are refused.
  EXPECT_TRUE(json::parse(std::string(127, '[') + std::string(127, ']'), v));
  EXPECT_FALSE(json::parse(std::string(128, '[') + std::string(128, ']'), v, &err));
  // The limit has to stop input like this early; a recursive reader without one would run out of
  // stack.
  EXPECT_FALSE(json::parse(std::string(100000, '['), v));
  // Objects count like arrays: 63 arrays, one object and 63 more arrays make exactly 127.
  EXPECT_TRUE(json::parse(std::string(63, '[') + "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}" +
                              std::string(63, ']'),
                          v));
}

TEST(JsonValue, EqualityIsStructural) {
  json::Value a, b, c;
  ASSERT_TRUE(json::parse(R"({"x":[1,"s",{"k":null}],"y":true})", a));
  ASSERT_TRUE(json::parse(R"({"y":true,"x":[1,"s",{"k":null}]})", b));
  ASSERT_TRUE(json::parse(R"({"y":true,"x":[1.0,"s",{"k":null}]})", c));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);  // numbers compare by text
  EXPECT_NE(json::Value::null(), json::Value::from_bool(false));
  // Both hold the text "1", so equality has to compare the type as well.
  EXPECT_NE(json::Value::string("1"), json::Value::number("1"));
}

TEST(JsonValue, WriterEscapesOnlyWhatJsonRequires) {
  json::Value v = json::Value::string(std::string("q\"b\\c\x01\x1f\t/\xC3\xA9", 11));
  EXPECT_EQ(json::to_json(v), "\"q\\\"b\\\\c\\u0001\\u001f\\t/\xC3\xA9\"");
  json::Value back;
  ASSERT_TRUE(json::parse(json::to_json(v), back));
  EXPECT_EQ(back, v);
}

TEST(NumberText, FormatDouble) {
  // A whole number gets ".0" so that it still reads as a double. The exponent form starts between
  // 1e15, written out in full, and 1e16; among the small values 0.0001 is written out and 1.5e-7
  // is not.
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1.0, "1.0"},       {100.0, "100.0"},   {0.0, "0.0"},      {-0.0, "-0.0"},     {1.5, "1.5"},
               {-0.25, "-0.25"},   {1e21, "1e21"},     {1e16, "1e16"},    {1e15, "1000000000000000.0"},
               {0.0001, "0.0001"}, {1.5e-7, "1.5e-7"}, {0.1, "0.1"},      {123456.789, "123456.789"},
               {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e308"}};
  for (const Case& c : cases) EXPECT_EQ(json::format_double(c.v), c.text);
}

TEST(NumberText, CanonicalAndReadBack) {
  // Integer texts keep all their digits, and "-000" shrinks to "0". A fraction or an exponent
  // sends the text through a double, so "15e-1" gives "1.5" and "1E2" gives "100.0". What
  // overflows a double keeps its text, while what underflows becomes zero with its sign.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"1.50", "1.5"},   {"15e-1", "1.5"},        {"1.5", "1.5"},  {"-0", "0"},       {"0", "0"},
               {"-000", "0"},     {"1", "1"},              {"1.0", "1.0"},  {"-0.0", "-0.0"},  {"1e400", "1e400"},
               {"1e-400", "0.0"}, {"-1e-400", "-0.0"},     {"1E2", "100.0"},
               {"123456789012345678901234567890", "123456789012345678901234567890"}};
  for (const Case& c : cases) EXPECT_EQ(json::canonical_number(c.in), c.out) << c.in;

  double d = 0;
  // Underflow succeeds and gives zero, but overflow fails.
  EXPECT_TRUE(json::read_finite_double("1e-400", &d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(json::read_finite_double("1e400", &d));
  EXPECT_FALSE(json::read_finite_double("-1e400", &d));
  EXPECT_TRUE(json::read_finite_double("123456789012345678901234567890", &d));
  EXPECT_EQ(d, 1.2345678901234568e29);

  // The exact form rewrites the exponent with a small "e" and an explicit sign; the raw form
  // leaves it alone. Both turn "-0" into "0".
  EXPECT_EQ(json::exact_number_text("1E5"), "1e+5");
  EXPECT_EQ(json::exact_number_text("1e-5"), "1e-5");
  EXPECT_EQ(json::exact_number_text("-0"), "0");
  EXPECT_EQ(json::raw_number_text("1E5"), "1E5");
  EXPECT_EQ(json::raw_number_text("-0"), "0");
}

TEST(ReadValue, ParsedValuesFollowTheReaderRules) {
  using records::Quote;
  json::Value v;
  ASSERT_TRUE(json::parse(R"({"symbol":"AAPL","name":"","price":1,"changePercentage":0,"change":0,"volume":0,
    "dayLow":0,"dayHigh":0,"yearHigh":0,"yearLow":0,"priceAvg50":0,"priceAvg200":0,"exchange":"X",
    "open":0,"previousClose":0,"timestamp":5})",
                          v));
  // The integer 1 is accepted for a floating-point price, and the market value, absent from the
  // text, stays empty.
  Quote q;
  EXPECT_TRUE(codec::read_record(Quote::desc(), v, &q));
  EXPECT_EQ(q.price, 1.0);
  EXPECT_EQ(q.timestamp, 5);
  EXPECT_FALSE(q.market_cap);

  // Fields are picked by their position in the description, so a field inserted before this one
  // shifts the index. The index and the member passed below must belong together, because the
  // reader stores through that address.
  const rec::FieldDesc& ts = Quote::desc().fields[16];
  json::Value n;
  ASSERT_TRUE(json::parse("5.0", n));
  // An integer field goes by the spelling: "5.0" is refused although it equals 5.
  EXPECT_FALSE(codec::read_value(ts, n, &q.timestamp));
  const rec::FieldDesc& sym = Quote::desc().fields[0];
  ASSERT_TRUE(json::parse("\"A,B\"", n));
  EXPECT_FALSE(codec::read_value(sym, n, &q.symbol));
}

}  // namespace
