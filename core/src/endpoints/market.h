// Market query types and endpoints: the movers, and sector and industry snapshots and histories.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kMarketEndpoints;

}  // namespace quarn::endpoints
