// Earnings-call transcript query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kTranscriptsEndpoints;

}  // namespace quarn::endpoints
