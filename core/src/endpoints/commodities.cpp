// Commodities endpoints: the commodity catalogue, quotes and charts.
#include "endpoints/table.h"
#include "endpoints/asset_chart.h"
#include "responses/commodities.h"

namespace quarn::endpoints {
namespace {

constexpr ep::EndpointDecl kRows[] = {QUARN_ASSET_ENDPOINT_ROWS(
    "commodities-list", CommodityListing, "Lists the provider's documented commodity catalog.", "US-only ",
    "commodity", "commodity")};

}  // namespace

extern const ep::EndpointTable kCommoditiesEndpoints{kRows};

}  // namespace quarn::endpoints
