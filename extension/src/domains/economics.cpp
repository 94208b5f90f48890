// Python side of the economics domain: its models and `client.economics`.
#include "endpoints/economics.h"
#include "registry.h"
#include "responses/economics.h"

QUARN_REGISTER_MODELS("quarn._native.economics", QUARN_ECONOMICS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.economics", "EconomicsNamespace",
                         "Economics endpoints for a single client, exposed as `client.economics`.", "economics",
                         quarn::endpoints::kEconomicsEndpoints)
