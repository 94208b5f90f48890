// Index query types and endpoints: the index list, index quotes (the quote domain's query
// types and records), index charts and the current and historical constituents.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::QueryDesc kIndexChartQuery;
extern const ep::EndpointTable kIndexesEndpoints;

}  // namespace quarn::endpoints
