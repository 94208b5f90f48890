// Discounted-cash-flow query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kDcfEndpoints;

}  // namespace quarn::endpoints
