// Key-metrics and financial-ratio endpoints.
#include "endpoints/table.h"
#include "endpoints/statements.h"
#include "responses/statements_metrics.h"

namespace quarn::endpoints {
namespace {

// Describes key metrics and ratios as two separate tables, each pairing a historical endpoint with
// its trailing-twelve-month counterpart. The historical queries take symbol, limit and period,
// while the trailing ones take the symbol alone.
constexpr ep::EndpointDecl kMetricsRows[] = {
    {"key_metrics", "key-metrics", &kKeyMetricsQuery, &KeyMetrics::desc,
     "Retrieves historical worldwide key metrics for one company."},
    {"key_metrics_ttm", "key-metrics-ttm", &kKeyMetricsTtmQuery, &KeyMetricsTtm::desc,
     "Retrieves worldwide trailing-twelve-month key metrics for one company."},
};

// Names and paths differ here: `financial_ratios` maps to the path `ratios`, so neither can be
// derived from the other.
constexpr ep::EndpointDecl kRatiosRows[] = {
    {"financial_ratios", "ratios", &kFinancialRatiosQuery, &FinancialRatios::desc,
     "Retrieves historical worldwide financial ratios for one company."},
    {"financial_ratios_ttm", "ratios-ttm", &kFinancialRatiosTtmQuery, &FinancialRatiosTtm::desc,
     "Retrieves trailing-twelve-month worldwide financial ratios for one company."},
};

}  // namespace

extern const ep::EndpointTable kStatementsMetricsEndpoints{kMetricsRows};
extern const ep::EndpointTable kStatementsRatiosEndpoints{kRatiosRows};

}  // namespace quarn::endpoints
