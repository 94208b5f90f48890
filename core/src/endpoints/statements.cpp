#include "endpoints/statements.h"

#include "responses/statements.h"

namespace quarn::endpoints {
namespace {

using ep::ResultKind;
using namespace quarn::records;

constexpr ep::EndpointDecl kIncomeRows[] = {
    {"statement", "income-statement", &kIncomeStatementQuery, &IncomeStatement::desc, ResultKind::Records,
     "Retrieves historical worldwide income statements for one company."},
    {"statement_ttm", "income-statement-ttm", &kIncomeStatementTtmQuery, &IncomeStatement::desc, ResultKind::Records,
     "Retrieves trailing-twelve-month worldwide income statements for one company."},
};

constexpr ep::EndpointDecl kBalanceRows[] = {
    {"statement", "balance-sheet-statement", &kBalanceSheetStatementQuery, &BalanceSheetStatement::desc,
     ResultKind::Records, "Retrieves historical worldwide balance sheets for one company."},
    {"statement_ttm", "balance-sheet-statement-ttm", &kBalanceSheetStatementTtmQuery, &BalanceSheetStatementTtm::desc,
     ResultKind::Records, "Retrieves trailing-twelve-month worldwide balance sheets for one company."},
};

constexpr ep::EndpointDecl kCashFlowRows[] = {
    {"statement", "cash-flow-statement", &kCashFlowStatementQuery, &CashFlowStatement::desc, ResultKind::Records,
     "Retrieves historical worldwide cash-flow statements for one company."},
    {"statement_ttm", "cash-flow-statement-ttm", &kCashFlowStatementTtmQuery, &CashFlowStatement::desc,
     ResultKind::Records, "Retrieves trailing-twelve-month worldwide cash-flow statements for one company."},
};

}  // namespace

// `client.statements` itself has no methods: it hands out the namespaces under it.
extern const ep::EndpointTable kStatementsEndpoints{};
const ep::EndpointTable kStatementsIncomeEndpoints{kIncomeRows};
const ep::EndpointTable kStatementsBalanceEndpoints{kBalanceRows};
const ep::EndpointTable kStatementsCashFlowEndpoints{kCashFlowRows};

}  // namespace quarn::endpoints
