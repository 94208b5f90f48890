#include "endpoints/tipranks.h"

#include "responses/tipranks.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using namespace quarn::records;

// No query checks how its optional filters combine: the service decides.
constexpr Param kSearch[] = {opt("expert_uid", "expertUID", Arg::ValidatedText),
                             opt("symbol", Arg::Ticker),
                             opt("from_", "from", Arg::Date),
                             opt("to", Arg::Date),
                             opt("limit", Arg::U32),
                             opt("page", Arg::U32),
                             opt("nonadjusted", Arg::Bool)};
constexpr Param kPointInTimeBySymbol[] = {req("symbol", Arg::Ticker), opt("date", Arg::Date), opt("limit", Arg::U32),
                                          opt("page", Arg::U32), opt("nonadjusted", Arg::Bool)};
constexpr Param kPointInTimeByAnalyst[] = {opt("expert_uid", "expertUID", Arg::ValidatedText),
                                           opt("analyst_name", "analystName", Arg::SearchTerm),
                                           opt("date", Arg::Date),
                                           opt("limit", Arg::U32),
                                           opt("page", Arg::U32),
                                           opt("nonadjusted", Arg::Bool)};
constexpr Param kSymbolSummary[] = {req("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                                    opt("to", Arg::Date)};
constexpr Param kAnalystSummary[] = {req("expert_uid", "expertUID", Arg::ValidatedText),
                                     opt("from_", "from", Arg::Date), opt("to", Arg::Date)};
constexpr Param kFirmSummary[] = {req("firm_name", "firmName", Arg::SearchTerm), opt("from_", "from", Arg::Date),
                                  opt("to", Arg::Date)};
// The directory sends its counts before its two name filters.
constexpr Param kAnalysts[] = {opt("page", Arg::U32), opt("limit", Arg::U32),
                               opt("firm_name", "firmName", Arg::SearchTerm),
                               opt("analyst_name", "analystName", Arg::SearchTerm)};

constexpr QueryDesc kTipRanksSearchQuery{"TipRanksSearchQuery", kSearch};
constexpr QueryDesc kPointInTimeRatingsBySymbolQuery{"PointInTimeRatingsBySymbolQuery", kPointInTimeBySymbol};
constexpr QueryDesc kPointInTimeRatingsByAnalystQuery{"PointInTimeRatingsByAnalystQuery", kPointInTimeByAnalyst};
constexpr QueryDesc kTipRanksSymbolSummaryQuery{"TipRanksSymbolSummaryQuery", kSymbolSummary};
constexpr QueryDesc kTipRanksAnalystSummaryQuery{"TipRanksAnalystSummaryQuery", kAnalystSummary};
constexpr QueryDesc kTipRanksFirmSummaryQuery{"TipRanksFirmSummaryQuery", kFirmSummary};
constexpr QueryDesc kTipRanksAnalystsQuery{"TipRanksAnalystsQuery", kAnalysts};

constexpr ep::EndpointDecl kRows[] = {
    {"search_ratings", "tipranks-search", &kTipRanksSearchQuery, &TipRanksRatingSearchResult::desc,
     ResultKind::Records, "Retrieves individual analyst ratings from the TipRanks add-on."},
    {"point_in_time_ratings_by_symbol", "tipranks-pit-symbol", &kPointInTimeRatingsBySymbolQuery,
     &TipRanksPointInTimeRating::desc, ResultKind::Records,
     "Retrieves a ticker's analyst ratings as of an optional snapshot date."},
    {"point_in_time_ratings_by_analyst", "tipranks-pit-analyst", &kPointInTimeRatingsByAnalystQuery,
     &TipRanksPointInTimeRating::desc, ResultKind::Records,
     "Retrieves an analyst's active coverage as of an optional snapshot date."},
    {"symbol_summary", "tipranks-symbol-summary", &kTipRanksSymbolSummaryQuery, &TipRanksSymbolSummary::desc,
     ResultKind::Records, "Retrieves a ticker's aggregate TipRanks ratings summary."},
    {"analyst_summary", "tipranks-analyst-summary", &kTipRanksAnalystSummaryQuery, &TipRanksAnalystSummary::desc,
     ResultKind::Records, "Retrieves an analyst's aggregate TipRanks ratings summary."},
    {"firm_summary", "tipranks-firm-summary", &kTipRanksFirmSummaryQuery, &TipRanksFirmSummary::desc,
     ResultKind::Records, "Retrieves a firm's aggregate TipRanks ratings summary."},
    {"analysts", "tipranks-analysts", &kTipRanksAnalystsQuery, &TipRanksAnalystProfile::desc, ResultKind::Records,
     "Retrieves analyst profiles from the TipRanks directory."},
};

}  // namespace

const ep::EndpointTable kTipranksEndpoints{kRows};

}  // namespace quarn::endpoints
