#include "endpoints/commodities.h"

#include "endpoints/asset_chart.h"
#include "responses/commodities.h"

namespace quarn::endpoints {
namespace {

constexpr ep::EndpointDecl kRows[] = {QUARN_ASSET_ENDPOINT_ROWS(
    "commodities-list", CommodityListing, "Lists the provider's documented commodity catalog.", "US-only ",
    "commodity", "commodity")};

}  // namespace

const ep::EndpointTable kCommoditiesEndpoints{kRows};

}  // namespace quarn::endpoints
