// Python side of the forex domain: its catalogue model and `client.forex`. Its quotes and
// charts return the quote and chart classes.
#include "endpoints/forex.h"
#include "registry.h"
#include "responses/forex.h"

QUARN_REGISTER_MODELS("quarn._native.forex", QUARN_FOREX_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.forex", "ForexNamespace",
                         "Forex endpoints for a single client, exposed as `client.forex`.", "forex",
                         quarn::endpoints::kForexEndpoints)
