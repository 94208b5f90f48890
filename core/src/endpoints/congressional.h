// Congressional query types and endpoints. A Senate endpoint and its House twin share one
// query type.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kCongressionalEndpoints;

}  // namespace quarn::endpoints
