// Python side of key metrics and financial ratios: `client.statements.metrics` and
// `client.statements.ratios` with their models.
#include "endpoints/statements.h"
#include "registry.h"
#include "responses/statements_metrics.h"

// Registers two sibling namespaces, each with its models first and its endpoint table second on
// the same module path. Both name "StatementsNamespace" as parent, the class registered in
// statements.cpp, and the word after it is the attribute under which the child appears. The
// endpoint tables come from the shared statements header, the model lists from this domain's own.
QUARN_REGISTER_MODELS("quarn._native.statements.metrics", QUARN_STATEMENTS_METRICS_RECORDS)
QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.metrics", "StatementsMetricsNamespace",
                            "Statements metrics endpoints for a single client, exposed as `client.statements.metrics`.",
                            "StatementsNamespace", "metrics", quarn::endpoints::kStatementsMetricsEndpoints)

QUARN_REGISTER_MODELS("quarn._native.statements.ratios", QUARN_STATEMENTS_RATIOS_RECORDS)
QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.ratios", "StatementsRatiosNamespace",
                            "Statements ratios endpoints for a single client, exposed as `client.statements.ratios`.",
                            "StatementsNamespace", "ratios", quarn::endpoints::kStatementsRatiosEndpoints)
