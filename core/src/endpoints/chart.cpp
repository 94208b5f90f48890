#include "endpoints/chart.h"

#include "responses/chart.h"

namespace quarn::endpoints {

const ep::QueryDesc kStockChartEodQuery{"StockChartEodQuery", chart_params::kRange};
const ep::QueryDesc kStockChartIntradayQuery{"StockChartIntradayQuery", chart_params::kIntraday};

namespace {

using ep::ResultKind;
using namespace quarn::records;

constexpr ep::EndpointDecl kRows[] = {
    {"light", "historical-price-eod/light", &kStockChartEodQuery, &StockChartLightBar::desc, ResultKind::Records,
     "Retrieves compact worldwide end-of-day stock chart rows."},
    {"full", "historical-price-eod/full", &kStockChartEodQuery, &StockChartFullBar::desc, ResultKind::Records,
     "Retrieves detailed worldwide end-of-day stock chart rows."},
    {"non_split_adjusted", "historical-price-eod/non-split-adjusted", &kStockChartEodQuery,
     &StockChartAdjustedBar::desc, ResultKind::Records,
     "Retrieves split-unadjusted worldwide end-of-day stock chart rows."},
    {"dividend_adjusted", "historical-price-eod/dividend-adjusted", &kStockChartEodQuery,
     &StockChartAdjustedBar::desc, ResultKind::Records,
     "Retrieves dividend-adjusted worldwide end-of-day stock chart rows."},
    {"one_minute", "historical-chart/1min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves one-minute worldwide intraday stock chart rows."},
    {"five_minutes", "historical-chart/5min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves five-minute worldwide intraday stock chart rows."},
    {"fifteen_minutes", "historical-chart/15min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves fifteen-minute worldwide intraday stock chart rows."},
    {"thirty_minutes", "historical-chart/30min", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves thirty-minute worldwide intraday stock chart rows."},
    {"one_hour", "historical-chart/1hour", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves one-hour worldwide intraday stock chart rows."},
    {"four_hours", "historical-chart/4hour", &kStockChartIntradayQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves four-hour worldwide intraday stock chart rows."},
};

}  // namespace

const ep::EndpointTable kChartEndpoints{kRows};

}  // namespace quarn::endpoints
