// Python side of the statement summaries: `client.statements.summaries` with its models.
#include "endpoints/statements.h"
#include "registry.h"
#include "responses/statements_summaries.h"

// Attaches one more child to the "StatementsNamespace" class from statements.cpp, with its models
// and its endpoint table registered on the same module path.
QUARN_REGISTER_MODELS("quarn._native.statements.summaries", QUARN_STATEMENTS_SUMMARIES_RECORDS)
QUARN_REGISTER_SUBNAMESPACE(
    "quarn._native.statements.summaries", "StatementsSummariesNamespace",
    "Statements summaries endpoints for a single client, exposed as `client.statements.summaries`.",
    "StatementsNamespace", "summaries", quarn::endpoints::kStatementsSummariesEndpoints)
