// Python side of the core statements: `client.statements`, which hands out the statement
// namespaces registered under it, and its income, balance-sheet and cash-flow namespaces.
#include "endpoints/statements.h"
#include "registry.h"
#include "responses/statements.h"

// Builds a two-level namespace: a parent class, then three children that each pair a model list
// with an endpoint table on one shared module path. The parent goes through the EX macro with
// nullptr in the place where the plain macro takes an endpoint table, so no endpoints are listed
// for it here. Children find their parent by the string "StatementsNamespace", which the growth,
// metrics, reports and summaries sources repeat, so a rename has to be made in all of them
// together.
QUARN_REGISTER_NAMESPACE_EX("quarn._native.statements", "StatementsNamespace",
                            "Statements endpoints for a single client, exposed as `client.statements`.", "statements",
                            nullptr, nullptr, nullptr)

QUARN_REGISTER_MODELS("quarn._native.statements.income", QUARN_STATEMENTS_INCOME_RECORDS)
QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.income", "StatementsIncomeNamespace",
                            "Statements income endpoints for a single client, exposed as `client.statements.income`.",
                            "StatementsNamespace", "income", quarn::endpoints::kStatementsIncomeEndpoints)

QUARN_REGISTER_MODELS("quarn._native.statements.balance", QUARN_STATEMENTS_BALANCE_RECORDS)
QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.balance", "StatementsBalanceNamespace",
                            "Statements balance endpoints for a single client, exposed as `client.statements.balance`.",
                            "StatementsNamespace", "balance", quarn::endpoints::kStatementsBalanceEndpoints)

QUARN_REGISTER_MODELS("quarn._native.statements.cash_flow", QUARN_STATEMENTS_CASH_FLOW_RECORDS)
QUARN_REGISTER_SUBNAMESPACE(
    "quarn._native.statements.cash_flow", "StatementsCashFlowNamespace",
    "Statements cash flow endpoints for a single client, exposed as `client.statements.cash_flow`.",
    "StatementsNamespace", "cash_flow", quarn::endpoints::kStatementsCashFlowEndpoints)
