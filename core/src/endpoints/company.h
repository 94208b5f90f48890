// Company query types and endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::EndpointDecl kCompanyEndpoints[17];

}  // namespace quarn::endpoints
