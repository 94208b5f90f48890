// Python side of the commodities domain: its catalogue model and `client.commodities`. Its quotes and
// charts return the quote and chart classes.
#include "endpoints/commodities.h"
#include "registry.h"
#include "responses/commodities.h"

QUARN_REGISTER_MODELS("quarn._native.commodities", QUARN_COMMODITIES_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.commodities", "CommoditiesNamespace",
                         "Commodities endpoints for a single client, exposed as `client.commodities`.", "commodities",
                         quarn::endpoints::kCommoditiesEndpoints)
