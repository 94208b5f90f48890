// The quote query types that the indexes, forex, crypto and commodities endpoints share with
// the quote domain: QuoteQuery and QuoteShortQuery.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

extern const ep::QueryDesc kQuoteQuery;
extern const ep::QueryDesc kQuoteShortQuery;

}  // namespace quarn::endpoints
