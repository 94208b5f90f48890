// Forex endpoints: the pair catalogue, quotes and charts.
#include "endpoints/table.h"
#include "endpoints/asset_chart.h"
#include "responses/forex.h"

namespace quarn::endpoints {
namespace {

constexpr ep::EndpointDecl kRows[] = {QUARN_ASSET_ENDPOINT_ROWS(
    "forex-list", ForexPair, "Lists the provider's documented forex pairs.", "US-only ", "forex pair", "forex")};

}  // namespace

extern const ep::EndpointTable kForexEndpoints{kRows};

}  // namespace quarn::endpoints
