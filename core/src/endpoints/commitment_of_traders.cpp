#include "endpoints/commitment_of_traders.h"

#include "responses/commitment_of_traders.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using namespace quarn::records;

constexpr Param kSymbolRange[] = {opt("symbol", Arg::Ticker), opt("from_", "from", Arg::Date),
                                  opt("to", Arg::Date)};

// The report and the analysis share one query; the report list takes none.
constexpr QueryDesc kCotQuery{"CotQuery", kSymbolRange};

constexpr ep::EndpointDecl kRows[] = {
    {"report", "commitment-of-traders-report", &kCotQuery, &CotReport::desc, ResultKind::Records,
     "Retrieves detailed Commitment of Traders reports."},
    {"analysis", "commitment-of-traders-analysis", &kCotQuery, &CotAnalysis::desc, ResultKind::Records,
     "Retrieves derived Commitment of Traders market analysis."},
    {"report_list", "commitment-of-traders-list", nullptr, &CotReportListing::desc, ResultKind::Records,
     "Lists the Commitment of Traders reports available from the provider."},
};

}  // namespace

const ep::EndpointTable kCommitmentOfTradersEndpoints{kRows};

}  // namespace quarn::endpoints
