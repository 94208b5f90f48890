// Commitment of traders query type and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kCommitmentOfTradersEndpoints;

}  // namespace quarn::endpoints
