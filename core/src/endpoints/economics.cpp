// Economics query types and endpoints: treasury rates, economic indicators, the economic
// calendar and the market risk premium.
#include "endpoints/table.h"
#include "responses/economics.h"

namespace quarn::endpoints {
namespace {

// Every economics query ends with the optional date range.
#define QUARN_ECONOMICS_DATE_RANGE opt("from_", "from", Arg::Date), opt("to", Arg::Date)

constexpr Param kTreasuryRates[] = {QUARN_ECONOMICS_DATE_RANGE};
constexpr Param kEconomicIndicators[] = {req("name", Arg::EconomicIndicator), QUARN_ECONOMICS_DATE_RANGE};
constexpr Param kEconomicCalendar[] = {opt("country", Arg::ValidatedText), QUARN_ECONOMICS_DATE_RANGE};

#undef QUARN_ECONOMICS_DATE_RANGE

constexpr QueryDesc kTreasuryRatesQuery{kTreasuryRates};
constexpr QueryDesc kEconomicIndicatorsQuery{kEconomicIndicators};
constexpr QueryDesc kEconomicCalendarQuery{kEconomicCalendar};

constexpr ep::EndpointDecl kRows[] = {
    {"treasury_rates", "treasury-rates", &kTreasuryRatesQuery, &TreasuryRate::desc,
     "Retrieves Treasury-rate observations."},
    {"indicators", "economic-indicators", &kEconomicIndicatorsQuery, &EconomicIndicatorObservation::desc,
     "Retrieves observations for one economic indicator."},
    {"calendar", "economic-calendar", &kEconomicCalendarQuery, &EconomicCalendarEvent::desc,
     "Retrieves economic-calendar events."},
    {"market_risk_premium", "market-risk-premium", nullptr, &MarketRiskPremium::desc,
     "Retrieves the provider's queryless country risk-premium rows."},
};

}  // namespace

extern const ep::EndpointTable kEconomicsEndpoints{kRows};

}  // namespace quarn::endpoints
