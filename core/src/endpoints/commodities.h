// Commodities endpoints: the commodity catalogue, quotes and charts.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kCommoditiesEndpoints;

}  // namespace quarn::endpoints
