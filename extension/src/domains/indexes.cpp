// Python side of the indexes domain: its models and `client.indexes`. Index quotes and charts
// return the quote and chart classes.
#include "endpoints/indexes.h"
#include "registry.h"
#include "responses/indexes.h"

QUARN_REGISTER_MODELS("quarn._native.indexes", QUARN_INDEXES_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.indexes", "IndexesNamespace",
                         "Indexes endpoints for a single client, exposed as `client.indexes`.", "indexes",
                         quarn::endpoints::kIndexesEndpoints)
