// Validated value types shared by queries and records, and the errors whose texts become
// the reasons of argument errors.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quarn {

// ---- errors with fixed display texts -------------------------------------------------------
enum class StringValueError : uint8_t { Blank = 0, ControlCharacter = 1, Comma = 2 };
const char* display(StringValueError e);  // "value must not be empty or whitespace-only", ...

inline constexpr const char* kEmptyTickerList = "ticker list must contain at least one ticker";
inline constexpr const char* kInvalidCalendarQuarter = "calendar quarter must be an integer from 1 through 4";
inline constexpr const char* kNonFiniteDecimal = "decimal value must be finite";
inline constexpr const char* kInvalidNumericString = "value must be a JSON numeric string";
inline constexpr const char* kInvalidFiscalYear = "fiscal year must contain only ASCII digits";

// "value must be a valid " + expected
struct InvalidTemporalValue {
  const char* expected;  // "YYYY-MM-DD date", "YYYY-MM-DD HH:MM:SS datetime", "RFC 3339 timestamp", "MM-DD-YYYY date"
  std::string display() const;
};

// ---- text checks -----------------------------------------------------------------------------
// Blank (after trimming Unicode White_Space), then control characters (U+0000-U+001F,
// U+007F-U+009F) anywhere, then, when asked, a comma. The text is valid UTF-8.
std::optional<StringValueError> validate_string_value(std::string_view text, bool refuse_commas);
// True when the text is empty after trimming Unicode White_Space from both ends.
bool is_blank(std::string_view text);
// Trims Unicode White_Space from both ends.
std::string_view trim_unicode_ws(std::string_view text);
// True for U+0000-U+001F and U+007F-U+009F.
bool has_control_character(std::string_view text);

// ---- dates -----------------------------------------------------------------------------------
struct Date {
  int16_t year = 1;
  uint8_t month = 1;
  uint8_t day = 1;
  friend bool operator==(const Date&, const Date&) = default;

  // Exactly YYYY-MM-DD naming a real Gregorian date, years 0000-9999. The record readers
  // refuse year 0000 on top of this (Python cannot represent it).
  static std::optional<Date> parse(std::string_view text);
  // MM-DD-YYYY.
  static std::optional<Date> parse_us(std::string_view text);
  std::string to_string() const;  // YYYY-MM-DD
};

struct ApiDateTime {
  Date date;
  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;  // 0..59; a leap second 60 is stored as 59
  bool leap_second = false;
  // Never read from a reply (the service writes whole seconds); a value built from a Python
  // datetime keeps its microseconds.
  uint32_t microsecond = 0;
  friend bool operator==(const ApiDateTime&, const ApiDateTime&) = default;

  // Exactly "YYYY-MM-DD HH:MM:SS".
  static std::optional<ApiDateTime> parse(std::string_view text);
};

bool is_leap_year(int year);
int days_in_month(int year, int month);

// ---- enumerations ----------------------------------------------------------------------------
enum class FiscalPeriod : uint8_t { Q1 = 0, Q2, Q3, Q4, FY };
const char* display(FiscalPeriod p);  // "Q1" ... "FY"

// ---- economic indicators ---------------------------------------------------------------------
// The indicators the service names, in this order; each is matched exactly (case included,
// nothing trimmed) and written back as listed.
enum class KnownEconomicIndicator : uint8_t {
  Gdp,
  RealGdp,
  NominalPotentialGdp,
  RealGdpPerCapita,
  FederalFunds,
  Cpi,
  InflationRate,
  Inflation,
  RetailSales,
  ConsumerSentiment,
  DurableGoods,
  UnemploymentRate,
  TotalNonfarmPayroll,
  InitialClaims,
  IndustrialProductionTotalIndex,
  NewPrivatelyOwnedHousingUnitsStartedTotalUnits,
  TotalVehicleSales,
  RetailMoneyFunds,
  SmoothedUsRecessionProbabilities,
  ThreeMonthOr90DayRatesAndYieldsCertificatesOfDeposit,
  CommercialBankInterestRateOnCreditCardPlansAllAccounts,
  ThirtyYearFixedRateMortgageAverage,
  FifteenYearFixedRateMortgageAverage,
  TradeBalanceGoodsAndServices,
};
inline constexpr const char* kEconomicIndicatorNames[] = {
    "GDP",
    "realGDP",
    "nominalPotentialGDP",
    "realGDPPerCapita",
    "federalFunds",
    "CPI",
    "inflationRate",
    "inflation",
    "retailSales",
    "consumerSentiment",
    "durableGoods",
    "unemploymentRate",
    "totalNonfarmPayroll",
    "initialClaims",
    "industrialProductionTotalIndex",
    "newPrivatelyOwnedHousingUnitsStartedTotalUnits",
    "totalVehicleSales",
    "retailMoneyFunds",
    "smoothedUSRecessionProbabilities",
    "3MonthOr90DayRatesAndYieldsCertificatesOfDeposit",
    "commercialBankInterestRateOnCreditCardPlansAllAccounts",
    "30YearFixedRateMortgageAverage",
    "15YearFixedRateMortgageAverage",
    "tradeBalanceGoodsAndServices",
};
inline constexpr uint32_t kKnownEconomicIndicatorCount =
    sizeof(kEconomicIndicatorNames) / sizeof(kEconomicIndicatorNames[0]);
static_assert(kKnownEconomicIndicatorCount == static_cast<uint32_t>(KnownEconomicIndicator::TradeBalanceGoodsAndServices) + 1);
const char* display(KnownEconomicIndicator k);

// An indicator name outside the known ones: any text that passes the validated-text rule
// (commas allowed), kept whole and untrimmed. Made directly, it may spell a known name.
class OpenEconomicIndicator {
 public:
  static std::variant<OpenEconomicIndicator, StringValueError> make(std::string text);
  const std::string& text() const { return text_; }
  friend bool operator==(const OpenEconomicIndicator&, const OpenEconomicIndicator&) = default;

 private:
  explicit OpenEconomicIndicator(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// A known indicator, or an open name for any other accepted text. Every accepted text is
// displayed exactly as it was given.
class EconomicIndicator {
 public:
  EconomicIndicator(KnownEconomicIndicator k) : v_(k) {}
  EconomicIndicator(OpenEconomicIndicator o) : v_(std::move(o)) {}
  static std::variant<EconomicIndicator, StringValueError> make(std::string_view text);
  static std::variant<EconomicIndicator, StringValueError> make(std::string&& text);

  // The known indicator, or none for an open name.
  std::optional<KnownEconomicIndicator> known() const;
  // The text the query writes: the wire name, or the open name's text.
  std::string_view text() const;
  friend bool operator==(const EconomicIndicator&, const EconomicIndicator&) = default;

 private:
  std::variant<KnownEconomicIndicator, OpenEconomicIndicator> v_;
};

}  // namespace quarn
