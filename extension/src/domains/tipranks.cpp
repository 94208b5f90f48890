// Python side of the TipRanks domain: its models and `client.tipranks`.
#include "endpoints/tipranks.h"
#include "registry.h"
#include "responses/tipranks.h"

QUARN_REGISTER_MODELS("quarn._native.tipranks", QUARN_TIPRANKS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.tipranks", "TipranksNamespace",
                         "Tipranks endpoints for a single client, exposed as `client.tipranks`.", "tipranks",
                         quarn::endpoints::kTipranksEndpoints)
