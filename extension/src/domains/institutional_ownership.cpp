// Python side of the institutional ownership domain: its models and
// `client.institutional_ownership`. Form13fFilingDate's model lives here only; the funds
// domain returns the same class.
#include "endpoints/institutional_ownership.h"
#include "registry.h"
#include "responses/institutional_ownership.h"

QUARN_REGISTER_MODELS("quarn._native.institutional_ownership", QUARN_INSTITUTIONAL_OWNERSHIP_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.institutional_ownership", "InstitutionalOwnershipNamespace",
                         "Institutional ownership endpoints for a single client, exposed as "
                         "`client.institutional_ownership`.",
                         "institutional_ownership", quarn::endpoints::kInstitutionalOwnershipEndpoints)
