// Text checks, dates and date-times.
#include <gtest/gtest.h>

#include "values.h"

namespace {

using quarn::StringValueError;

TEST(ValidateStringValue, RulesInOrder) {
  using R = std::optional<StringValueError>;
  struct Case {
    const char* text;
    bool refuse_commas;
    R result;
  } cases[] = {
      {"AAPL", true, std::nullopt},
      {" AAPL ", true, std::nullopt},
      {"", true, StringValueError::Blank},
      {"   ", true, StringValueError::Blank},
      {"\t\n", true, StringValueError::Blank},
      {"\xC2\xA0\xC2\xA0", true, StringValueError::Blank},               // U+00A0
      {"\xC2\x85", true, StringValueError::Blank},                       // U+0085 is white space ...
      {"AAPL\xC2\x85", true, StringValueError::ControlCharacter},        // ... and a control character
      {"\xE3\x80\x80\xE2\x80\xAF\xE1\x9A\x80", false, StringValueError::Blank},  // U+3000 U+202F U+1680
      {"AAPL\n", true, StringValueError::ControlCharacter},
      {"A\x7F", false, StringValueError::ControlCharacter},
      {"A\xC2\x9F", false, StringValueError::ControlCharacter},         // U+009F
      {"A\xC2\xA0" "B", false, std::nullopt},                            // U+00A0 inside is fine
      {"AAPL,MSFT", true, StringValueError::Comma},
      {"AAPL,MSFT", false, std::nullopt},
      {",\n", true, StringValueError::ControlCharacter},                 // control before comma
      {"\xE2\x80\x8B", false, std::nullopt},                             // U+200B is not white space
  };
  for (const auto& c : cases) EXPECT_EQ(quarn::validate_string_value(c.text, c.refuse_commas), c.result) << c.text;
  // The control check covers the whole text, an embedded NUL included.
  EXPECT_EQ(quarn::validate_string_value(std::string_view("A\0B", 3), true), R(StringValueError::ControlCharacter));
}

TEST(ValidateStringValue, DisplayTexts) {
  EXPECT_STREQ(quarn::display(StringValueError::Blank), "value must not be empty or whitespace-only");
  EXPECT_STREQ(quarn::display(StringValueError::ControlCharacter), "value must not contain control characters");
  EXPECT_STREQ(quarn::display(StringValueError::Comma), "ticker must not contain a comma");
  EXPECT_EQ((quarn::InvalidTemporalValue{"YYYY-MM-DD date"}).display(), "value must be a valid YYYY-MM-DD date");
}

TEST(TrimUnicodeWs, BothEndsOnly) {
  EXPECT_EQ(quarn::trim_unicode_ws("\xE3\x80\x80 a b\t\xC2\xA0"), "a b");
  EXPECT_EQ(quarn::trim_unicode_ws("\xC2\xA0"), "");
  EXPECT_EQ(quarn::trim_unicode_ws("x\xE2\x80\xA8"), "x");  // U+2028
  EXPECT_EQ(quarn::trim_unicode_ws("\xA0x"), "\xA0x");      // a stray byte is not white space
  EXPECT_TRUE(quarn::is_blank(""));
  EXPECT_FALSE(quarn::is_blank("\xE2\x80\x8B"));
}

TEST(DateParse, Table) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"2024-02-29", true},  {"2000-02-29", true},  {"0000-01-01", true},   {"9999-12-31", true},
      {"2023-02-29", false}, {"1900-02-29", false}, {"2024-13-01", false},  {"2024-00-10", false},
      {"2024-04-31", false}, {"2024-01-00", false}, {"2024-1-01", false},   {"2024/01/01", false},
      {"20240101", false},   {"2024-01-01 ", false}, {"\xEF\xBC\x92" "024-01-01", false}, {"", false},
      {"+024-01-01", false}, {"2024-01-0a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(quarn::Date::parse(c.text).has_value(), c.ok) << c.text;
  auto d = quarn::Date::parse("2024-02-29");
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (quarn::Date{2024, 2, 29}));
}

TEST(DateParse, UsForm) {
  EXPECT_EQ(quarn::Date::parse_us("02-29-2024"), (quarn::Date{2024, 2, 29}));
  for (const char* bad : {"02-29-2023", "13-01-2024", "2024-02-01", "2-1-2024", "02/01/2024", "02-01-2024 "})
    EXPECT_FALSE(quarn::Date::parse_us(bad)) << bad;
}

TEST(DateDisplay, ZeroPadded) {
  EXPECT_EQ((quarn::Date{7, 1, 1}).to_string(), "0007-01-01");
  EXPECT_EQ((quarn::Date{1, 1, 1}).to_string(), "0001-01-01");
  EXPECT_EQ((quarn::Date{9999, 12, 31}).to_string(), "9999-12-31");
  EXPECT_EQ(quarn::Date::parse("2024-03-05")->to_string(), "2024-03-05");
}

TEST(ApiDateTimeParse, Table) {
  auto t = quarn::ApiDateTime::parse("2024-03-01 14:30:05");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->date, (quarn::Date{2024, 3, 1}));
  EXPECT_EQ(t->hour, 14);
  EXPECT_EQ(t->minute, 30);
  EXPECT_EQ(t->second, 5);
  EXPECT_FALSE(t->leap_second);

  auto leap = quarn::ApiDateTime::parse("2024-03-01 23:59:60");
  ASSERT_TRUE(leap);
  EXPECT_EQ(leap->second, 59);
  EXPECT_TRUE(leap->leap_second);

  for (const char* bad : {"2024-03-01T14:30:00", "2024-03-01 24:00:00", "2024-03-01 14:60:00",
                          "2024-03-01 14:30:61", "2024-03-01 14:30", "2024-03-01 14:30:00.5",
                          "2023-02-29 00:00:00", "2024-03-01  4:30:00", "2024-03-01 14:30:00Z"})
    EXPECT_FALSE(quarn::ApiDateTime::parse(bad)) << bad;
}

TEST(FiscalPeriodDisplay, Texts) {
  EXPECT_STREQ(quarn::display(quarn::FiscalPeriod::Q1), "Q1");
  EXPECT_STREQ(quarn::display(quarn::FiscalPeriod::Q4), "Q4");
  EXPECT_STREQ(quarn::display(quarn::FiscalPeriod::FY), "FY");
}

TEST(EconomicIndicator, KnownNamesMatchExactly) {
  using quarn::EconomicIndicator;
  using quarn::KnownEconomicIndicator;
  for (uint32_t i = 0; i < quarn::kKnownEconomicIndicatorCount; ++i) {
    const char* name = quarn::kEconomicIndicatorNames[i];
    auto made = EconomicIndicator::make(std::string_view(name));
    ASSERT_TRUE(std::holds_alternative<EconomicIndicator>(made)) << name;
    const auto& ind = std::get<EconomicIndicator>(made);
    EXPECT_EQ(ind.known(), std::optional(static_cast<KnownEconomicIndicator>(i))) << name;
    EXPECT_EQ(ind.text(), name);
  }
  EXPECT_STREQ(quarn::display(KnownEconomicIndicator::Gdp), "GDP");
  EXPECT_STREQ(quarn::display(KnownEconomicIndicator::ThirtyYearFixedRateMortgageAverage),
               "30YearFixedRateMortgageAverage");
  EXPECT_STREQ(quarn::display(KnownEconomicIndicator::TradeBalanceGoodsAndServices), "tradeBalanceGoodsAndServices");
  // Near misses are open names that keep their text; the owned form agrees with the borrowed one.
  const std::string long_name(200, 'x');
  for (std::string text : {std::string("gdp"), std::string("Gdp"), std::string("GDP "), std::string(" GDP"),
                           std::string("RealGDP"), std::string("inflationRates"), std::string("GDP,CPI"),
                           std::string("45YearFixedRateMortgageAverage"), std::string("HDP"), std::string("GDQ"),
                           long_name}) {
    auto borrowed = EconomicIndicator::make(std::string_view(text));
    ASSERT_TRUE(std::holds_alternative<EconomicIndicator>(borrowed)) << text;
    EXPECT_FALSE(std::get<EconomicIndicator>(borrowed).known()) << text;
    EXPECT_EQ(std::get<EconomicIndicator>(borrowed).text(), text);
    std::string copy = text;
    auto owned = EconomicIndicator::make(std::move(copy));
    ASSERT_TRUE(std::holds_alternative<EconomicIndicator>(owned)) << text;
    EXPECT_EQ(std::get<EconomicIndicator>(owned), std::get<EconomicIndicator>(borrowed));
  }
  auto inflation = EconomicIndicator::make(std::string("inflation"));
  EXPECT_EQ(std::get<EconomicIndicator>(inflation).known(), std::optional(KnownEconomicIndicator::Inflation));
}

TEST(EconomicIndicator, RefusalsFollowTheTextRule) {
  using quarn::EconomicIndicator;
  struct Case {
    std::string text;
    StringValueError reason;
  } cases[] = {
      {"", StringValueError::Blank},
      {"   ", StringValueError::Blank},
      {"\t", StringValueError::Blank},
      {"\xC2\x85", StringValueError::Blank},  // U+0085 alone counts as white space
      {"GDP\n", StringValueError::ControlCharacter},
      {"GDP\xC2\x85", StringValueError::ControlCharacter},
  };
  for (const Case& c : cases) {
    auto made = EconomicIndicator::make(std::string_view(c.text));
    ASSERT_TRUE(std::holds_alternative<StringValueError>(made)) << c.text;
    EXPECT_EQ(std::get<StringValueError>(made), c.reason) << c.text;
  }
  // Made directly, an open name may spell a known one.
  auto open = quarn::OpenEconomicIndicator::make("GDP");
  ASSERT_TRUE(std::holds_alternative<quarn::OpenEconomicIndicator>(open));
  EconomicIndicator ind(std::get<quarn::OpenEconomicIndicator>(open));
  EXPECT_FALSE(ind.known());
  EXPECT_EQ(ind.text(), "GDP");
}

}  // namespace
