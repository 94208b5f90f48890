// Fundraising query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kFundraisingEndpoints;

}  // namespace quarn::endpoints
