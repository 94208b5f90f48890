// Funds and ETF query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kFundsEndpoints;

}  // namespace quarn::endpoints
