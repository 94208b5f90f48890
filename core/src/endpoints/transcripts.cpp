#include "endpoints/transcripts.h"

#include "responses/transcripts.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kSymbol;
using namespace quarn::records;

// Unlike the news feeds, the latest transcripts take (and write) limit before page.
constexpr Param kLimitPage[] = {opt("limit", Arg::U32), opt("page", Arg::U32)};
constexpr Param kByQuarter[] = {req("symbol", Arg::Ticker), req("year", Arg::U32), req("quarter", Arg::Quarter),
                                opt("limit", Arg::U32)};

constexpr QueryDesc kLatestEarningsTranscriptsQuery{"LatestEarningsTranscriptsQuery", kLimitPage};
constexpr QueryDesc kEarningsTranscriptQuery{"EarningsTranscriptQuery", kByQuarter};
constexpr QueryDesc kEarningsTranscriptDatesQuery{"EarningsTranscriptDatesQuery", kSymbol};

// The paths say "earning", singular.
constexpr ep::EndpointDecl kRows[] = {
    {"latest", "earning-call-transcript-latest", &kLatestEarningsTranscriptsQuery, &LatestEarningsTranscript::desc,
     ResultKind::Records, "Retrieves the latest worldwide earnings-transcript metadata."},
    {"by_quarter", "earning-call-transcript", &kEarningsTranscriptQuery, &EarningsTranscript::desc,
     ResultKind::Records, "Retrieves complete worldwide earnings-call transcripts."},
    {"dates", "earning-call-transcript-dates", &kEarningsTranscriptDatesQuery, &EarningsTranscriptDate::desc,
     ResultKind::Records, "Retrieves available worldwide transcript dates for one ticker."},
};

}  // namespace

const ep::EndpointTable kTranscriptsEndpoints{kRows};

}  // namespace quarn::endpoints
