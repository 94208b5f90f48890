// Bulk query types and the endpoints of `client.bulk`: one whole-market dataset per method.
#include "endpoints/table.h"
#include "responses/bulk.h"
#include "responses/company.h"

namespace quarn::endpoints {
namespace {

// Takes a datetime.date or a string and writes it as YYYY-MM-DD, so date(2024, 3, 1) becomes
// date=2024-03-01.
constexpr Param kDate[] = {req("date", Arg::Date)};
// The part is text, not a number: a caller passes "0" rather than 0, and it goes through the
// validated-text rule, which allows commas.
constexpr Param kPart[] = {req("part", Arg::ValidatedText)};
// The check is the plain U32 range, 0 through 4294967295, with no calendar limits of its own.
constexpr Param kYear[] = {req("year", Arg::U32)};
// The period is one of the fiscal codes Q1 to Q4 or FY, matched in any ASCII case and written as
// listed: 2023 with "q1" gives year=2023, then period=Q1. Unlike StatementPeriod, this kind has no
// "annual" or "quarter", so both are refused.
constexpr Param kYearPeriod[] = {req("year", Arg::U32), req("period", Arg::FiscalPeriod)};

// Only the eod row uses this query, and its date is required.
constexpr QueryDesc kBulkEodQuery{kDate};
// Shared by company_profiles and etf_holdings, so a parameter added to kPart would change the
// signature of both methods. Each call names one part.
constexpr QueryDesc kBulkPartQuery{kPart};
// Used by earnings_surprises, which takes a year without a period.
constexpr QueryDesc kBulkYearQuery{kYear};
// Shared by the six statement and statement-growth rows, which therefore keep the same signature
// and checks. The rows that take no arguments have nullptr in place of a query.
constexpr QueryDesc kBulkStatementQuery{kYearPeriod};

// The paths are the service's own: not derived from the method names.
constexpr ep::EndpointDecl kRows[] = {
    {"company_profiles", "profile-bulk", &kBulkPartQuery, &CompanyProfile::desc,
     "Retrieves one provider partition of worldwide company profiles."},
    {"stock_ratings", "rating-bulk", nullptr, &BulkStockRating::desc,
     "Retrieves worldwide stock ratings in one provider bulk response."},
    {"dcf_valuations", "dcf-bulk", nullptr, &BulkDcfValuation::desc,
     "Retrieves worldwide discounted-cash-flow valuations in one provider bulk response."},
    {"financial_scores", "scores-bulk", nullptr, &BulkFinancialScore::desc,
     "Retrieves worldwide financial scores in one provider bulk response."},
    {"price_target_summaries", "price-target-summary-bulk", nullptr, &BulkPriceTargetSummary::desc,
     "Retrieves US price-target summaries in one provider bulk response."},
    {"etf_holdings", "etf-holder-bulk", &kBulkPartQuery, &BulkEtfHolding::desc,
     "Retrieves one provider partition of worldwide ETF holdings."},
    {"upgrades_downgrades_consensus", "upgrades-downgrades-consensus-bulk", nullptr,
     &BulkUpgradesDowngradesConsensus::desc,
     "Retrieves worldwide upgrades/downgrades consensus in one provider bulk response."},
    {"key_metrics_ttm", "key-metrics-ttm-bulk", nullptr, &BulkKeyMetricsTtm::desc,
     "Retrieves worldwide trailing-twelve-month key metrics in one bulk response."},
    {"financial_ratios_ttm", "ratios-ttm-bulk", nullptr, &BulkFinancialRatiosTtm::desc,
     "Retrieves worldwide trailing-twelve-month financial ratios in one bulk response."},
    {"stock_peers", "peers-bulk", nullptr, &BulkStockPeer::desc,
     "Retrieves worldwide stock peers in one provider bulk response."},
    {"earnings_surprises", "earnings-surprises-bulk", &kBulkYearQuery, &BulkEarningsSurprise::desc,
     "Retrieves worldwide annual earnings surprises for one required provider year."},
    {"income_statements", "income-statement-bulk", &kBulkStatementQuery, &BulkIncomeStatement::desc,
     "Retrieves worldwide bulk income statements for one year and fiscal period."},
    {"income_statement_growth", "income-statement-growth-bulk", &kBulkStatementQuery, &BulkIncomeStatementGrowth::desc,
     "Retrieves worldwide bulk income-statement growth for one year and fiscal period."},
    {"balance_sheet_statements", "balance-sheet-statement-bulk", &kBulkStatementQuery, &BulkBalanceSheetStatement::desc,
     "Retrieves worldwide bulk balance sheets for one year and fiscal period."},
    {"balance_sheet_statement_growth", "balance-sheet-statement-growth-bulk", &kBulkStatementQuery,
     &BulkBalanceSheetStatementGrowth::desc,
     "Retrieves worldwide bulk balance-sheet growth for one year and fiscal period."},
    {"cash_flow_statements", "cash-flow-statement-bulk", &kBulkStatementQuery, &BulkCashFlowStatement::desc,
     "Retrieves worldwide bulk cash-flow statements for one year and fiscal period."},
    {"cash_flow_statement_growth", "cash-flow-statement-growth-bulk", &kBulkStatementQuery,
     &BulkCashFlowStatementGrowth::desc, "Retrieves worldwide bulk cash-flow growth for one year and fiscal period."},
    {"eod", "eod-bulk", &kBulkEodQuery, &BulkEodBar::desc,
     "Retrieves worldwide bulk end-of-day prices for one required date."},
};

}  // namespace

// Without extern this const table would be private to the unit and the domain table could not link
// to it. The rows stay in the unnamed namespace and are reached through the stored pointer; their
// count, 18, follows the array when a row is added or removed.
extern const ep::EndpointTable kBulkEndpoints{kRows};

}  // namespace quarn::endpoints
