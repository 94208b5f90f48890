// Quote query types and endpoints. QuoteQuery and QuoteShortQuery are shared with the
// indexes, forex, crypto and commodities endpoints.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::QueryDesc kQuoteQuery;
extern const ep::QueryDesc kQuoteShortQuery;
extern const ep::EndpointTable kQuoteEndpoints;

}  // namespace quarn::endpoints
