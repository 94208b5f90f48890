#include "endpoints/economics.h"

#include "responses/economics.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::req;
using ep::ResultKind;
using namespace quarn::records;

// Every economics query ends with the optional date range.
#define QUARN_ECONOMICS_DATE_RANGE opt("from_", "from", Arg::Date), opt("to", Arg::Date)

constexpr Param kTreasuryRates[] = {QUARN_ECONOMICS_DATE_RANGE};
constexpr Param kEconomicIndicators[] = {req("name", Arg::EconomicIndicator), QUARN_ECONOMICS_DATE_RANGE};
constexpr Param kEconomicCalendar[] = {opt("country", Arg::ValidatedText), QUARN_ECONOMICS_DATE_RANGE};

#undef QUARN_ECONOMICS_DATE_RANGE

}  // namespace

const ep::QueryDesc kTreasuryRatesQuery{"TreasuryRatesQuery", kTreasuryRates};
const ep::QueryDesc kEconomicIndicatorsQuery{"EconomicIndicatorsQuery", kEconomicIndicators};
const ep::QueryDesc kEconomicCalendarQuery{"EconomicCalendarQuery", kEconomicCalendar};

namespace {

constexpr ep::EndpointDecl kRows[] = {
    {"treasury_rates", "treasury-rates", &kTreasuryRatesQuery, &TreasuryRate::desc, ResultKind::Records,
     "Retrieves Treasury-rate observations."},
    {"indicators", "economic-indicators", &kEconomicIndicatorsQuery, &EconomicIndicatorObservation::desc,
     ResultKind::Records, "Retrieves observations for one economic indicator."},
    {"calendar", "economic-calendar", &kEconomicCalendarQuery, &EconomicCalendarEvent::desc, ResultKind::Records,
     "Retrieves economic-calendar events."},
    {"market_risk_premium", "market-risk-premium", nullptr, &MarketRiskPremium::desc, ResultKind::Records,
     "Retrieves the provider's queryless country risk-premium rows."},
};

}  // namespace

const ep::EndpointTable kEconomicsEndpoints{kRows};

}  // namespace quarn::endpoints
