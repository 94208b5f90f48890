// Statement growth endpoints.
#include "endpoints/statements.h"
#include "responses/statements_growth.h"

namespace quarn::endpoints {
namespace {

using ep::ResultKind;
using namespace quarn::records;

constexpr ep::EndpointDecl kGrowthRows[] = {
    {"income", "income-statement-growth", &kIncomeStatementGrowthQuery, &IncomeStatementGrowth::desc,
     ResultKind::Records, "Retrieves worldwide income-statement growth for one company."},
    {"balance_sheet", "balance-sheet-statement-growth", &kBalanceSheetStatementGrowthQuery,
     &BalanceSheetStatementGrowth::desc, ResultKind::Records,
     "Retrieves worldwide balance-sheet-statement growth for one company."},
    {"cash_flow", "cash-flow-statement-growth", &kCashFlowStatementGrowthQuery, &CashFlowStatementGrowth::desc,
     ResultKind::Records, "Retrieves worldwide cash-flow-statement growth for one company."},
    {"financial", "financial-growth", &kFinancialStatementGrowthQuery, &FinancialStatementGrowth::desc,
     ResultKind::Records, "Retrieves combined worldwide financial-statement growth for one company."},
};

}  // namespace

const ep::EndpointTable kStatementsGrowthEndpoints{kGrowthRows};

}  // namespace quarn::endpoints
