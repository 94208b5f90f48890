// Analyst query types and endpoints.
#include "endpoints/table.h"
#include "responses/analyst.h"

namespace quarn::endpoints {
namespace {

// Every estimates request names its period.
constexpr Param kEstimates[] = {req("symbol", Arg::Ticker), req("period", Arg::RetrievalFrequency),
                                opt("page", Arg::U32), opt("limit", Arg::U32)};

// The required period takes "annual" or "quarter" in any ASCII case and "quarterly" as an alias,
// so "Quarterly" is written as period=quarter. No parameter sets a write rank, so pairs go out in
// list order: symbol, period, page, limit.
constexpr QueryDesc kFinancialEstimatesQuery{kEstimates};
// QueryDesc keeps a pointer to the shared list, not a copy, so an edit to kSymbol reaches every
// query built on it.
constexpr QueryDesc kRatingsSnapshotQuery{kSymbol};
// The limit is keyword-only, and its U32 kind accepts 0 through 4294967295.
constexpr QueryDesc kHistoricalRatingsQuery{kSymbolLimit};
constexpr QueryDesc kPriceTargetSummaryQuery{kSymbol};
constexpr QueryDesc kPriceTargetConsensusQuery{kSymbol};
constexpr QueryDesc kStockGradesQuery{kSymbol};
constexpr QueryDesc kHistoricalStockGradesQuery{kSymbolLimit};
constexpr QueryDesc kStockGradesSummaryQuery{kSymbol};

// The five-value form of a row sets ResultKind::Records. Paths are spelled out because they can
// differ from the method: stock_grades_summary requests grades-consensus.
constexpr ep::EndpointDecl kRows[] = {
    {"financial_estimates", "analyst-estimates", &kFinancialEstimatesQuery, &FinancialEstimate::desc,
     "Retrieves worldwide analyst financial estimates for one ticker."},
    {"ratings_snapshot", "ratings-snapshot", &kRatingsSnapshotQuery, &RatingSnapshot::desc,
     "Retrieves the worldwide financial-rating snapshot for one ticker."},
    {"historical_ratings", "ratings-historical", &kHistoricalRatingsQuery, &HistoricalRating::desc,
     "Retrieves worldwide historical financial ratings for one ticker."},
    {"price_target_summary", "price-target-summary", &kPriceTargetSummaryQuery, &PriceTargetSummary::desc,
     "Retrieves the US-only price-target summary for one ticker."},
    {"price_target_consensus", "price-target-consensus", &kPriceTargetConsensusQuery, &PriceTargetConsensus::desc,
     "Retrieves the US-only price-target consensus for one ticker."},
    {"stock_grades", "grades", &kStockGradesQuery, &StockGrade::desc,
     "Retrieves current worldwide stock-grade actions for one ticker."},
    {"historical_stock_grades", "grades-historical", &kHistoricalStockGradesQuery, &HistoricalStockGrade::desc,
     "Retrieves worldwide historical stock-grade counts for one ticker."},
    {"stock_grades_summary", "grades-consensus", &kStockGradesSummaryQuery, &StockGradesSummary::desc,
     "Retrieves the worldwide stock-grades summary for one ticker."},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern lets other units link
// to it. The count, 8, is deduced from the array.
extern const ep::EndpointTable kAnalystEndpoints{kRows};

}  // namespace quarn::endpoints
