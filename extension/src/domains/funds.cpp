// Python side of the funds domain: its models and `client.funds`. The disclosure dates come
// back as the institutional domain's Form13fFilingDate class, registered there only.
#include "endpoints/funds.h"
#include "registry.h"
#include "responses/funds.h"

QUARN_REGISTER_MODELS("quarn._native.funds", QUARN_FUNDS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.funds", "FundsNamespace",
                         "Funds endpoints for a single client, exposed as `client.funds`.", "funds",
                         quarn::endpoints::kFundsEndpoints)
