#include "endpoints/analyst.h"

#include "responses/analyst.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kSymbol;
using ep::params::kSymbolLimit;
using namespace quarn::records;

// Every estimates request names its period.
constexpr Param kEstimates[] = {req("symbol", Arg::Ticker), req("period", Arg::RetrievalFrequency),
                                opt("page", Arg::U32), opt("limit", Arg::U32)};

constexpr QueryDesc kFinancialEstimatesQuery{"FinancialEstimatesQuery", kEstimates};
constexpr QueryDesc kRatingsSnapshotQuery{"RatingsSnapshotQuery", kSymbol};
constexpr QueryDesc kHistoricalRatingsQuery{"HistoricalRatingsQuery", kSymbolLimit};
constexpr QueryDesc kPriceTargetSummaryQuery{"PriceTargetSummaryQuery", kSymbol};
constexpr QueryDesc kPriceTargetConsensusQuery{"PriceTargetConsensusQuery", kSymbol};
constexpr QueryDesc kStockGradesQuery{"StockGradesQuery", kSymbol};
constexpr QueryDesc kHistoricalStockGradesQuery{"HistoricalStockGradesQuery", kSymbolLimit};
constexpr QueryDesc kStockGradesSummaryQuery{"StockGradesSummaryQuery", kSymbol};

constexpr ep::EndpointDecl kRows[] = {
    {"financial_estimates", "analyst-estimates", &kFinancialEstimatesQuery, &FinancialEstimate::desc,
     ResultKind::Records, "Retrieves worldwide analyst financial estimates for one ticker."},
    {"ratings_snapshot", "ratings-snapshot", &kRatingsSnapshotQuery, &RatingSnapshot::desc, ResultKind::Records,
     "Retrieves the worldwide financial-rating snapshot for one ticker."},
    {"historical_ratings", "ratings-historical", &kHistoricalRatingsQuery, &HistoricalRating::desc,
     ResultKind::Records, "Retrieves worldwide historical financial ratings for one ticker."},
    {"price_target_summary", "price-target-summary", &kPriceTargetSummaryQuery, &PriceTargetSummary::desc,
     ResultKind::Records, "Retrieves the US-only price-target summary for one ticker."},
    {"price_target_consensus", "price-target-consensus", &kPriceTargetConsensusQuery, &PriceTargetConsensus::desc,
     ResultKind::Records, "Retrieves the US-only price-target consensus for one ticker."},
    {"stock_grades", "grades", &kStockGradesQuery, &StockGrade::desc, ResultKind::Records,
     "Retrieves current worldwide stock-grade actions for one ticker."},
    {"historical_stock_grades", "grades-historical", &kHistoricalStockGradesQuery, &HistoricalStockGrade::desc,
     ResultKind::Records, "Retrieves worldwide historical stock-grade counts for one ticker."},
    {"stock_grades_summary", "grades-consensus", &kStockGradesSummaryQuery, &StockGradesSummary::desc,
     ResultKind::Records, "Retrieves the worldwide stock-grades summary for one ticker."},
};

}  // namespace

const ep::EndpointTable kAnalystEndpoints{kRows};

}  // namespace quarn::endpoints
