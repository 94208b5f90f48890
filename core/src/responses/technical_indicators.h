// Technical-indicator bars: one price bar and the value of one indicator at it.
#pragma once
#include "record.h"

namespace quarn::records {

// The price bar every indicator series carries; "volume" is a float like the prices.
#define QUARN_INDICATOR_BAR_FIELDS(F, FR) \
  F(date, "date", DateTime)               \
  F(open, "open", F64)                    \
  F(high, "high", F64)                    \
  F(low, "low", F64)                      \
  F(close, "close", F64)                  \
  F(volume, "volume", F64)

#define QUARN_SMA_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(sma, "sma", F64)
#define QUARN_EMA_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(ema, "ema", F64)
#define QUARN_WMA_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(wma, "wma", F64)
#define QUARN_DEMA_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(dema, "dema", F64)
#define QUARN_TEMA_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(tema, "tema", F64)
#define QUARN_RSI_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(rsi, "rsi", F64)
// The one camel-case value key.
#define QUARN_STANDARD_DEVIATION_BAR_FIELDS(F, FR) \
  QUARN_INDICATOR_BAR_FIELDS(F, FR) F(standard_deviation, "standardDeviation", F64)
#define QUARN_WILLIAMS_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(williams, "williams", F64)
#define QUARN_ADX_BAR_FIELDS(F, FR) QUARN_INDICATOR_BAR_FIELDS(F, FR) F(adx, "adx", F64)

// The indicator bar records, in declaration order.
#define QUARN_TECHNICAL_INDICATOR_RECORDS(R)                                \
  R(SimpleMovingAverageBar, QUARN_SMA_BAR_FIELDS)                           \
  R(ExponentialMovingAverageBar, QUARN_EMA_BAR_FIELDS)                      \
  R(WeightedMovingAverageBar, QUARN_WMA_BAR_FIELDS)                         \
  R(DoubleExponentialMovingAverageBar, QUARN_DEMA_BAR_FIELDS)               \
  R(TripleExponentialMovingAverageBar, QUARN_TEMA_BAR_FIELDS)               \
  R(RelativeStrengthIndexBar, QUARN_RSI_BAR_FIELDS)                         \
  R(StandardDeviationBar, QUARN_STANDARD_DEVIATION_BAR_FIELDS)              \
  R(WilliamsBar, QUARN_WILLIAMS_BAR_FIELDS)                                 \
  R(AverageDirectionalIndexBar, QUARN_ADX_BAR_FIELDS)
QUARN_TECHNICAL_INDICATOR_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
