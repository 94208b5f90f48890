// TipRanks query types and endpoints.
#include "endpoints/table.h"
#include "responses/tipranks.h"

namespace quarn::endpoints {
namespace {

// No query checks how its optional filters combine: the service decides.
constexpr Param kSearch[] = {opt("expert_uid", "expertUID", Arg::ValidatedText),
                             opt("symbol", Arg::Ticker),
                             opt("from_", "from", Arg::Date),
                             opt("to", Arg::Date),
                             opt("limit", Arg::U32),
                             opt("page", Arg::U32),
                             opt("nonadjusted", Arg::Bool)};
// Takes one `date` for the snapshot, unlike the search above, which takes a from/to range. The
// symbol is required here but optional in the search.
constexpr Param kPointInTimeBySymbol[] = {req("symbol", Arg::Ticker), opt("date", Arg::Date), opt("limit", Arg::U32),
                                          opt("page", Arg::U32), opt("nonadjusted", Arg::Bool)};
// Both ways of naming the analyst are optional, so this list does not reject a query that gives
// neither or both. The UID is typed ValidatedText and the name SearchTerm.
constexpr Param kPointInTimeByAnalyst[] = {opt("expert_uid", "expertUID", Arg::ValidatedText),
                                           opt("analyst_name", "analystName", Arg::SearchTerm),
                                           opt("date", Arg::Date),
                                           opt("limit", Arg::U32),
                                           opt("page", Arg::U32),
                                           opt("nonadjusted", Arg::Bool)};
// The two range ends are independent: either may be given without the other.
constexpr Param kSymbolSummary[] = {req("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                                    opt("to", Arg::Date)};
// The expert UID is required here, whereas the search and the point-in-time analyst list leave it
// optional.
constexpr Param kAnalystSummary[] = {req("expert_uid", "expertUID", Arg::ValidatedText),
                                     opt("from_", "from", Arg::Date), opt("to", Arg::Date)};
// The firm is identified by name, with the same SearchTerm type that the analyst directory uses
// for its optional firm filter.
constexpr Param kFirmSummary[] = {req("firm_name", "firmName", Arg::SearchTerm), opt("from_", "from", Arg::Date),
                                  opt("to", Arg::Date)};
// The directory sends its counts before its two name filters.
constexpr Param kAnalysts[] = {opt("page", Arg::U32), opt("limit", Arg::U32),
                               opt("firm_name", "firmName", Arg::SearchTerm),
                               opt("analyst_name", "analystName", Arg::SearchTerm)};

// Where a parameter has two strings, the first is its declared name and the second the spelling
// used in the query, as with `expert_uid` and `expertUID`.
constexpr QueryDesc kTipRanksSearchQuery{kSearch};
constexpr QueryDesc kPointInTimeRatingsBySymbolQuery{kPointInTimeBySymbol};
constexpr QueryDesc kPointInTimeRatingsByAnalystQuery{kPointInTimeByAnalyst};
constexpr QueryDesc kTipRanksSymbolSummaryQuery{kSymbolSummary};
constexpr QueryDesc kTipRanksAnalystSummaryQuery{kAnalystSummary};
constexpr QueryDesc kTipRanksFirmSummaryQuery{kFirmSummary};
constexpr QueryDesc kTipRanksAnalystsQuery{kAnalysts};

// The two point-in-time rows share one record descriptor, so a change to TipRanksPointInTimeRating
// reaches both the by-symbol and the by-analyst results. The other five rows have a record type of
// their own, and each of the seven rows has its own query.
constexpr ep::EndpointDecl kRows[] = {
    {"search_ratings", "tipranks-search", &kTipRanksSearchQuery, &TipRanksRatingSearchResult::desc,
     "Retrieves individual analyst ratings from the TipRanks add-on."},
    {"point_in_time_ratings_by_symbol", "tipranks-pit-symbol", &kPointInTimeRatingsBySymbolQuery,
     &TipRanksPointInTimeRating::desc, "Retrieves a ticker's analyst ratings as of an optional snapshot date."},
    {"point_in_time_ratings_by_analyst", "tipranks-pit-analyst", &kPointInTimeRatingsByAnalystQuery,
     &TipRanksPointInTimeRating::desc, "Retrieves an analyst's active coverage as of an optional snapshot date."},
    {"symbol_summary", "tipranks-symbol-summary", &kTipRanksSymbolSummaryQuery, &TipRanksSymbolSummary::desc,
     "Retrieves a ticker's aggregate TipRanks ratings summary."},
    {"analyst_summary", "tipranks-analyst-summary", &kTipRanksAnalystSummaryQuery, &TipRanksAnalystSummary::desc,
     "Retrieves an analyst's aggregate TipRanks ratings summary."},
    {"firm_summary", "tipranks-firm-summary", &kTipRanksFirmSummaryQuery, &TipRanksFirmSummary::desc,
     "Retrieves a firm's aggregate TipRanks ratings summary."},
    {"analysts", "tipranks-analysts", &kTipRanksAnalystsQuery, &TipRanksAnalystProfile::desc,
     "Retrieves analyst profiles from the TipRanks directory."},
};

}  // namespace

// Spelled `Tipranks`, unlike the `TipRanks` in the query and record names; code that refers to
// this table must use this exact form.
extern const ep::EndpointTable kTipranksEndpoints{kRows};

}  // namespace quarn::endpoints
