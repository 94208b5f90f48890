// Python side of the chart domain: the chart bar models and `client.chart`. The bars are
// registered here only; the index and asset charts return these same classes.
#include "endpoints/chart.h"
#include "registry.h"
#include "responses/chart.h"

QUARN_REGISTER_MODELS("quarn._native.chart", QUARN_CHART_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.chart", "ChartNamespace",
                         "Chart endpoints for a single client, exposed as `client.chart`.", "chart",
                         quarn::endpoints::kChartEndpoints)
