// Python side of the DCF domain: its models and `client.dcf`.
#include "endpoints/dcf.h"
#include "registry.h"
#include "responses/dcf.h"

QUARN_REGISTER_MODELS("quarn._native.dcf", QUARN_DCF_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.dcf", "DcfNamespace",
                         "Dcf endpoints for a single client, exposed as `client.dcf`.", "dcf",
                         quarn::endpoints::kDcfEndpoints)
