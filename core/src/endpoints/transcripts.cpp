// Earnings-call transcript query types and endpoints.
#include "endpoints/table.h"
#include "responses/transcripts.h"

namespace quarn::endpoints {
namespace {

// Unlike the news feeds, the latest transcripts take (and write) limit before page.
constexpr Param kLimitPage[] = {opt("limit", Arg::U32), opt("page", Arg::U32)};
constexpr Param kByQuarter[] = {req("symbol", Arg::Ticker), req("year", Arg::U32), req("quarter", Arg::Quarter),
                                opt("limit", Arg::U32)};

constexpr QueryDesc kLatestEarningsTranscriptsQuery{kLimitPage};
constexpr QueryDesc kEarningsTranscriptQuery{kByQuarter};
constexpr QueryDesc kEarningsTranscriptDatesQuery{kSymbol};

// The paths say "earning", singular.
constexpr ep::EndpointDecl kRows[] = {
    {"latest", "earning-call-transcript-latest", &kLatestEarningsTranscriptsQuery, &LatestEarningsTranscript::desc,
     "Retrieves the latest worldwide earnings-transcript metadata."},
    {"by_quarter", "earning-call-transcript", &kEarningsTranscriptQuery, &EarningsTranscript::desc,
     "Retrieves complete worldwide earnings-call transcripts."},
    {"dates", "earning-call-transcript-dates", &kEarningsTranscriptDatesQuery, &EarningsTranscriptDate::desc,
     "Retrieves available worldwide transcript dates for one ticker."},
};

}  // namespace

extern const ep::EndpointTable kTranscriptsEndpoints{kRows};

}  // namespace quarn::endpoints
