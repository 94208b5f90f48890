// Python side of the technical-indicators domain: the bar models and
// `client.technical_indicators`.
#include "endpoints/technical_indicators.h"
#include "registry.h"
#include "responses/technical_indicators.h"

// Registers a top-level namespace, so unlike the statement children it names no parent class. The
// model list and the endpoint table share one module path, which must match in both registrations.
QUARN_REGISTER_MODELS("quarn._native.technical_indicators", QUARN_TECHNICAL_INDICATOR_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.technical_indicators", "TechnicalIndicatorsNamespace",
                         "Technical indicators endpoints for a single client, exposed as "
                         "`client.technical_indicators`.",
                         "technical_indicators", quarn::endpoints::kTechnicalIndicatorsEndpoints)
