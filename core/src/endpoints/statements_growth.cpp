// Statement growth endpoints.
#include "endpoints/table.h"
#include "endpoints/statements.h"
#include "responses/statements_growth.h"

namespace quarn::endpoints {
namespace {

// Declares the four growth endpoints as constant rows, each joining a name, a path, a query
// descriptor and the descriptor of its response record. The queries come from statements.h and
// share its symbol, limit and period list.
constexpr ep::EndpointDecl kGrowthRows[] = {
    {"income", "income-statement-growth", &kIncomeStatementGrowthQuery, &IncomeStatementGrowth::desc,
     "Retrieves worldwide income-statement growth for one company."},
    {"balance_sheet", "balance-sheet-statement-growth", &kBalanceSheetStatementGrowthQuery,
     &BalanceSheetStatementGrowth::desc, "Retrieves worldwide balance-sheet-statement growth for one company."},
    {"cash_flow", "cash-flow-statement-growth", &kCashFlowStatementGrowthQuery, &CashFlowStatementGrowth::desc,
     "Retrieves worldwide cash-flow-statement growth for one company."},
    {"financial", "financial-growth", &kFinancialStatementGrowthQuery, &FinancialStatementGrowth::desc,
     "Retrieves combined worldwide financial-statement growth for one company."},
};

}  // namespace

// Without `extern`, a const at namespace scope would have internal linkage and other source files
// could not link to it.
extern const ep::EndpointTable kStatementsGrowthEndpoints{kGrowthRows};

}  // namespace quarn::endpoints
