// Python side of the congressional domain: its models and `client.congressional`.
#include "endpoints/congressional.h"
#include "registry.h"
#include "responses/congressional.h"

QUARN_REGISTER_MODELS("quarn._native.congressional", QUARN_CONGRESSIONAL_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.congressional", "CongressionalNamespace",
                         "Congressional endpoints for a single client, exposed as `client.congressional`.",
                         "congressional", quarn::endpoints::kCongressionalEndpoints)
