// Statement summary endpoints: owner earnings, financial scores, enterprise values and the
// latest statement filings of all companies.
#include "endpoints/table.h"
#include "endpoints/statements.h"
#include "responses/statements_summaries.h"

namespace quarn::endpoints {
namespace {

// Groups four endpoints that have no query shape in common. The latest filings take page and limit
// with no symbol, scores take a symbol alone, owner earnings add a limit, and enterprise values
// add a period as well. Each row also names its own record descriptor.
constexpr ep::EndpointDecl kSummariesRows[] = {
    {"latest_financial_statements", "latest-financial-statements", &kLatestFinancialStatementsQuery,
     &LatestFinancialStatement::desc, "Retrieves the latest worldwide financial-statement filings."},
    {"financial_scores", "financial-scores", &kFinancialScoresQuery, &FinancialScore::desc,
     "Retrieves worldwide financial-health scores for one company."},
    {"owner_earnings", "owner-earnings", &kOwnerEarningsQuery, &OwnerEarnings::desc,
     "Retrieves worldwide owner earnings for one company."},
    {"enterprise_values", "enterprise-values", &kEnterpriseValuesQuery, &EnterpriseValue::desc,
     "Retrieves worldwide enterprise values for one company."},
};

}  // namespace

extern const ep::EndpointTable kStatementsSummariesEndpoints{kSummariesRows};

}  // namespace quarn::endpoints
