// Forex endpoints: the pair catalogue, quotes and charts.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kForexEndpoints;

}  // namespace quarn::endpoints
