// Python side of the market-hours domain: its models and `client.market_hours`.
#include "endpoints/market_hours.h"
#include "registry.h"
#include "responses/market_hours.h"

QUARN_REGISTER_MODELS("quarn._native.market_hours", QUARN_MARKET_HOURS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.market_hours", "MarketHoursNamespace",
                         "Market hours endpoints for a single client, exposed as `client.market_hours`.",
                         "market_hours", quarn::endpoints::kMarketHoursEndpoints)
