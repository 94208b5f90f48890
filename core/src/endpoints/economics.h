// Economics query types and endpoints: treasury rates, economic indicators, the economic
// calendar and the market risk premium.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::QueryDesc kTreasuryRatesQuery;
extern const ep::QueryDesc kEconomicIndicatorsQuery;
extern const ep::QueryDesc kEconomicCalendarQuery;
extern const ep::EndpointTable kEconomicsEndpoints;

}  // namespace quarn::endpoints
