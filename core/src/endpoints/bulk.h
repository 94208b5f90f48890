// Bulk query types and the endpoints of `client.bulk`: one whole-market dataset per method.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kBulkEndpoints;

}  // namespace quarn::endpoints
