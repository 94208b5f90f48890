// SEC filings query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kSecFilingsEndpoints;

}  // namespace quarn::endpoints
