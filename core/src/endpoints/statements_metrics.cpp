// Key-metrics and financial-ratio endpoints.
#include "endpoints/statements.h"
#include "responses/statements_metrics.h"

namespace quarn::endpoints {
namespace {

using ep::ResultKind;
using namespace quarn::records;

constexpr ep::EndpointDecl kMetricsRows[] = {
    {"key_metrics", "key-metrics", &kKeyMetricsQuery, &KeyMetrics::desc, ResultKind::Records,
     "Retrieves historical worldwide key metrics for one company."},
    {"key_metrics_ttm", "key-metrics-ttm", &kKeyMetricsTtmQuery, &KeyMetricsTtm::desc, ResultKind::Records,
     "Retrieves worldwide trailing-twelve-month key metrics for one company."},
};

constexpr ep::EndpointDecl kRatiosRows[] = {
    {"financial_ratios", "ratios", &kFinancialRatiosQuery, &FinancialRatios::desc, ResultKind::Records,
     "Retrieves historical worldwide financial ratios for one company."},
    {"financial_ratios_ttm", "ratios-ttm", &kFinancialRatiosTtmQuery, &FinancialRatiosTtm::desc, ResultKind::Records,
     "Retrieves trailing-twelve-month worldwide financial ratios for one company."},
};

}  // namespace

const ep::EndpointTable kStatementsMetricsEndpoints{kMetricsRows};
const ep::EndpointTable kStatementsRatiosEndpoints{kRatiosRows};

}  // namespace quarn::endpoints
