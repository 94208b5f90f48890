// Python side of the commitment of traders domain: its models and
// `client.commitment_of_traders`.
#include "endpoints/commitment_of_traders.h"
#include "registry.h"
#include "responses/commitment_of_traders.h"

QUARN_REGISTER_MODELS("quarn._native.commitment_of_traders", QUARN_COMMITMENT_OF_TRADERS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.commitment_of_traders", "CommitmentOfTradersNamespace",
                         "Commitment of traders endpoints for a single client, exposed as "
                         "`client.commitment_of_traders`.",
                         "commitment_of_traders", quarn::endpoints::kCommitmentOfTradersEndpoints)
