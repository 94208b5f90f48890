// Commitment of traders query type and endpoints.
#include "endpoints/table.h"
#include "responses/commitment_of_traders.h"

namespace quarn::endpoints {
namespace {

constexpr Param kSymbolRange[] = {opt("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                                  opt("to", Arg::Date)};

// The report and the analysis share one query; the report list takes none.
constexpr QueryDesc kCotQuery{kSymbolRange};

constexpr ep::EndpointDecl kRows[] = {
    {"report", "commitment-of-traders-report", &kCotQuery, &CotReport::desc,
     "Retrieves detailed Commitment of Traders reports."},
    {"analysis", "commitment-of-traders-analysis", &kCotQuery, &CotAnalysis::desc,
     "Retrieves derived Commitment of Traders market analysis."},
    {"report_list", "commitment-of-traders-list", nullptr, &CotReportListing::desc,
     "Lists the Commitment of Traders reports available from the provider."},
};

}  // namespace

extern const ep::EndpointTable kCommitmentOfTradersEndpoints{kRows};

}  // namespace quarn::endpoints
