// The technical-indicator query type and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kTechnicalIndicatorsEndpoints;

}  // namespace quarn::endpoints
