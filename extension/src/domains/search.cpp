// Python side of the search domain: its models and `client.search`.
#include "endpoints/search.h"
#include "registry.h"
#include "responses/search.h"

QUARN_REGISTER_MODELS("quarn._native.search", QUARN_SEARCH_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.search", "SearchNamespace",
                         "Search endpoints for a single client, exposed as `client.search`.", "search",
                         quarn::endpoints::kSearchEndpoints)
