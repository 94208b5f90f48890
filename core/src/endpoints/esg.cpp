#include "endpoints/esg.h"

#include "responses/esg.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kSymbol;
using namespace quarn::records;

// The benchmark year is the service's own text: any non-blank text without controls.
constexpr Param kBenchmarkYear[] = {opt("year", Arg::ValidatedText)};

constexpr QueryDesc kEsgSymbolQuery{"EsgSymbolQuery", kSymbol};
constexpr QueryDesc kEsgBenchmarkQuery{"EsgBenchmarkQuery", kBenchmarkYear};

constexpr ep::EndpointDecl kRows[] = {
    {"disclosures", "esg-disclosures", &kEsgSymbolQuery, &EsgDisclosure::desc, ResultKind::Records,
     "Retrieves ESG disclosure filings for one company."},
    {"ratings", "esg-ratings", &kEsgSymbolQuery, &EsgRating::desc, ResultKind::Records,
     "Retrieves ESG ratings for one company."},
    {"benchmark", "esg-benchmark", &kEsgBenchmarkQuery, &EsgBenchmark::desc, ResultKind::Records,
     "Retrieves sector ESG benchmarks, optionally for one provider year string."},
};

}  // namespace

const ep::EndpointTable kEsgEndpoints{kRows};

}  // namespace quarn::endpoints
