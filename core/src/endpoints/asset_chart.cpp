#include "endpoints/asset_chart.h"

#include "endpoints/chart.h"

namespace quarn::endpoints {

const ep::QueryDesc kAssetChartQuery{"AssetChartQuery", chart_params::kRange};

}  // namespace quarn::endpoints
