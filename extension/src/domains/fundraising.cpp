// Python side of the fundraising domain: its models and `client.fundraising`.
#include "endpoints/fundraising.h"
#include "registry.h"
#include "responses/fundraising.h"

QUARN_REGISTER_MODELS("quarn._native.fundraising", QUARN_FUNDRAISING_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.fundraising", "FundraisingNamespace",
                         "Fundraising endpoints for a single client, exposed as `client.fundraising`.",
                         "fundraising", quarn::endpoints::kFundraisingEndpoints)
