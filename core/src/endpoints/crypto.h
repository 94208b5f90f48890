// Crypto endpoints: the cryptocurrency catalogue, quotes and charts.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointTable kCryptoEndpoints;

}  // namespace quarn::endpoints
