// Python side of statement growth: `client.statements.growth`, whose module holds the
// namespace class and one child module per growth model.
#include "endpoints/statements.h"
#include "registry.h"
#include "responses/statements_growth.h"

QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.growth", "StatementsGrowthNamespace",
                            "Statements growth endpoints for a single client, exposed as `client.statements.growth`.",
                            "StatementsNamespace", "growth", quarn::endpoints::kStatementsGrowthEndpoints)
QUARN_REGISTER_MODELS("quarn._native.statements.growth.balance", QUARN_STATEMENTS_GROWTH_BALANCE_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.statements.growth.cash_flow", QUARN_STATEMENTS_GROWTH_CASH_FLOW_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.statements.growth.combined", QUARN_STATEMENTS_GROWTH_COMBINED_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.statements.growth.income", QUARN_STATEMENTS_GROWTH_INCOME_RECORDS)
