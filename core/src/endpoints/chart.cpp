// Stock chart query types and endpoints.
#include "endpoints/table.h"
#include "endpoints/chart.h"

#include "responses/chart.h"

namespace quarn::endpoints {
namespace {

// Serves the four historical-price-eod rows. The kind of adjustment is chosen by the path and not
// by a parameter, so the query carries just the symbol and the optional dates.
constexpr QueryDesc kStockChartEodQuery{chart_params::kRange};
// Serves the six historical-chart rows. The bar length is part of the path: one_hour with a symbol
// and both dates asks historical-chart/1hour for symbol, from, to, and adds nonadjusted or
// extended after them when given.
constexpr QueryDesc kStockChartIntradayQuery{chart_params::kIntraday};

// The response descriptor has to match the path, not the query. Light and full share a query yet
// have different bars, the two adjustment variants share StockChartAdjustedBar, and all intraday
// lengths share one bar type.
constexpr ep::EndpointDecl kRows[] = {
    {"light", "historical-price-eod/light", &kStockChartEodQuery, &StockChartLightBar::desc,
     "Retrieves compact worldwide end-of-day stock chart rows."},
    {"full", "historical-price-eod/full", &kStockChartEodQuery, &StockChartFullBar::desc,
     "Retrieves detailed worldwide end-of-day stock chart rows."},
    {"non_split_adjusted", "historical-price-eod/non-split-adjusted", &kStockChartEodQuery,
     &StockChartAdjustedBar::desc, "Retrieves split-unadjusted worldwide end-of-day stock chart rows."},
    {"dividend_adjusted", "historical-price-eod/dividend-adjusted", &kStockChartEodQuery, &StockChartAdjustedBar::desc,
     "Retrieves dividend-adjusted worldwide end-of-day stock chart rows."},
    {"one_minute", "historical-chart/1min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves one-minute worldwide intraday stock chart rows."},
    {"five_minutes", "historical-chart/5min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves five-minute worldwide intraday stock chart rows."},
    {"fifteen_minutes", "historical-chart/15min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves fifteen-minute worldwide intraday stock chart rows."},
    {"thirty_minutes", "historical-chart/30min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves thirty-minute worldwide intraday stock chart rows."},
    {"one_hour", "historical-chart/1hour", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves one-hour worldwide intraday stock chart rows."},
    {"four_hours", "historical-chart/4hour", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     "Retrieves four-hour worldwide intraday stock chart rows."},
};

}  // namespace

// Needs extern here because a namespace-scope const would otherwise be local to this translation
// unit, and the included endpoints/chart.h declares just the parameter lists.
extern const ep::EndpointTable kChartEndpoints{kRows};

}  // namespace quarn::endpoints
