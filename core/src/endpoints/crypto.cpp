// Crypto endpoints: the cryptocurrency catalogue, quotes and charts.
#include "endpoints/table.h"
#include "endpoints/asset_chart.h"
#include "responses/crypto.h"

namespace quarn::endpoints {
namespace {

constexpr ep::EndpointDecl kRows[] = {QUARN_ASSET_ENDPOINT_ROWS(
    "cryptocurrency-list", CryptocurrencyListing, "Lists the provider's documented cryptocurrency catalog.", "",
    "cryptocurrency", "cryptocurrency")};

}  // namespace

extern const ep::EndpointTable kCryptoEndpoints{kRows};

}  // namespace quarn::endpoints
