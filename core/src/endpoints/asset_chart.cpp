// The asset chart query, shared by the forex, crypto and commodities charts (asset_chart.h).
#include "endpoints/table.h"
#include "endpoints/asset_chart.h"

#include "endpoints/chart.h"

namespace quarn::endpoints {

const ep::QueryDesc kAssetChartQuery{chart_params::kRange};

}  // namespace quarn::endpoints
