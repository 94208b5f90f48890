// Python side of the ESG domain: its models and `client.esg`.
#include "endpoints/esg.h"
#include "registry.h"
#include "responses/esg.h"

QUARN_REGISTER_MODELS("quarn._native.esg", QUARN_ESG_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.esg", "EsgNamespace",
                         "Esg endpoints for a single client, exposed as `client.esg`.", "esg",
                         quarn::endpoints::kEsgEndpoints)
