// Python side of the analyst domain: its models and `client.analyst`.
#include "endpoints/analyst.h"
#include "registry.h"
#include "responses/analyst.h"

QUARN_REGISTER_MODELS("quarn._native.analyst", QUARN_ANALYST_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.analyst", "AnalystNamespace",
                         "Analyst endpoints for a single client, exposed as `client.analyst`.", "analyst",
                         quarn::endpoints::kAnalystEndpoints)
