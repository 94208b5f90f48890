// Price-chart bars: end-of-day bars (light, full, adjusted) and intraday bars. The light, full
// and intraday bars are also the replies of the index, forex, crypto and commodities charts.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_STOCK_CHART_LIGHT_BAR_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                     \
  F(date, "date", Date)                           \
  F(price, "price", F64)                          \
  F(volume, "volume", F64)

// The percentage is "changePercent" here, not the quotes' "changePercentage".
#define QUARN_STOCK_CHART_FULL_BAR_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                    \
  F(date, "date", Date)                          \
  F(open, "open", F64)                           \
  F(high, "high", F64)                           \
  F(low, "low", F64)                             \
  F(close, "close", F64)                         \
  F(volume, "volume", F64)                       \
  F(change, "change", F64)                       \
  F(change_percent, "changePercent", F64)        \
  F(vwap, "vwap", F64)

// Dividend-adjusted and split-unadjusted series share this bar.
#define QUARN_STOCK_CHART_ADJUSTED_BAR_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                        \
  F(date, "date", Date)                              \
  F(adj_open, "adjOpen", F64)                        \
  F(adj_high, "adjHigh", F64)                        \
  F(adj_low, "adjLow", F64)                          \
  F(adj_close, "adjClose", F64)                      \
  F(volume, "volume", F64)

// No symbol; a date and time of day; low comes before high.
#define QUARN_STOCK_CHART_INTRADAY_BAR_FIELDS(F, FR) \
  F(date, "date", DateTime)                          \
  F(open, "open", F64)                               \
  F(low, "low", F64)                                 \
  F(high, "high", F64)                               \
  F(close, "close", F64)                             \
  F(volume, "volume", F64)

// The chart records, in declaration order.
#define QUARN_CHART_RECORDS(R)                                    \
  R(StockChartLightBar, QUARN_STOCK_CHART_LIGHT_BAR_FIELDS)       \
  R(StockChartFullBar, QUARN_STOCK_CHART_FULL_BAR_FIELDS)         \
  R(StockChartAdjustedBar, QUARN_STOCK_CHART_ADJUSTED_BAR_FIELDS) \
  R(StockChartIntradayBar, QUARN_STOCK_CHART_INTRADAY_BAR_FIELDS)
QUARN_CHART_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
