// ESG query types and endpoints.
#include "endpoints/table.h"
#include "responses/esg.h"

namespace quarn::endpoints {
namespace {

// The benchmark year is the service's own text: any non-blank text without controls.
constexpr Param kBenchmarkYear[] = {opt("year", Arg::ValidatedText)};

constexpr QueryDesc kEsgSymbolQuery{kSymbol};
constexpr QueryDesc kEsgBenchmarkQuery{kBenchmarkYear};

constexpr ep::EndpointDecl kRows[] = {
    {"disclosures", "esg-disclosures", &kEsgSymbolQuery, &EsgDisclosure::desc,
     "Retrieves ESG disclosure filings for one company."},
    {"ratings", "esg-ratings", &kEsgSymbolQuery, &EsgRating::desc, "Retrieves ESG ratings for one company."},
    {"benchmark", "esg-benchmark", &kEsgBenchmarkQuery, &EsgBenchmark::desc,
     "Retrieves sector ESG benchmarks, optionally for one provider year string."},
};

}  // namespace

extern const ep::EndpointTable kEsgEndpoints{kRows};

}  // namespace quarn::endpoints
