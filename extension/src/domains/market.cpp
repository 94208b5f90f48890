// Python side of the market domain: its models and `client.market`.
#include "endpoints/market.h"
#include "registry.h"
#include "responses/market.h"

QUARN_REGISTER_MODELS("quarn._native.market", QUARN_MARKET_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.market", "MarketNamespace",
                         "Market endpoints for a single client, exposed as `client.market`.", "market",
                         quarn::endpoints::kMarketEndpoints)
