// The income, balance-sheet and cash-flow endpoints, and `client.statements` itself.
#include "endpoints/table.h"
#include "endpoints/statements.h"

#include "responses/statements.h"

namespace quarn::endpoints {
namespace {

// Yearly or quarterly statements and the trailing-twelve-month ones share the IncomeStatement
// record, so a field added for one appears in both.
constexpr ep::EndpointDecl kIncomeRows[] = {
    {"statement", "income-statement", &kIncomeStatementQuery, &IncomeStatement::desc,
     "Retrieves historical worldwide income statements for one company."},
    {"statement_ttm", "income-statement-ttm", &kIncomeStatementTtmQuery, &IncomeStatement::desc,
     "Retrieves trailing-twelve-month worldwide income statements for one company."},
};

// Here the trailing-twelve-month method has a record type of its own, BalanceSheetStatementTtm,
// unlike income and cash flow. A field wanted in both balance-sheet results has to be added to
// both records.
constexpr ep::EndpointDecl kBalanceRows[] = {
    {"statement", "balance-sheet-statement", &kBalanceSheetStatementQuery, &BalanceSheetStatement::desc,
     "Retrieves historical worldwide balance sheets for one company."},
    {"statement_ttm", "balance-sheet-statement-ttm", &kBalanceSheetStatementTtmQuery, &BalanceSheetStatementTtm::desc,
     "Retrieves trailing-twelve-month worldwide balance sheets for one company."},
};

constexpr ep::EndpointDecl kCashFlowRows[] = {
    {"statement", "cash-flow-statement", &kCashFlowStatementQuery, &CashFlowStatement::desc,
     "Retrieves historical worldwide cash-flow statements for one company."},
    {"statement_ttm", "cash-flow-statement-ttm", &kCashFlowStatementTtmQuery, &CashFlowStatement::desc,
     "Retrieves trailing-twelve-month worldwide cash-flow statements for one company."},
};

}  // namespace

// `client.statements` itself has no methods: it hands out the namespaces under it.
extern const ep::EndpointTable kStatementsEndpoints{};
// Each statement family has a separate table because all three use the method names statement and
// statement_ttm, which would collide in one list. A new family needs its own row array and table
// in the same way.
extern const ep::EndpointTable kStatementsIncomeEndpoints{kIncomeRows};
extern const ep::EndpointTable kStatementsBalanceEndpoints{kBalanceRows};
extern const ep::EndpointTable kStatementsCashFlowEndpoints{kCashFlowRows};

}  // namespace quarn::endpoints
