// The chart parameter lists, shared by the stock, index, forex, crypto and commodities
// charts, which reach the same paths with query types of their own.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

// The parameter rows of a chart: a symbol and an optional date range, written in this order.
#define QUARN_CHART_RANGE_PARAMS                                           \
  ::quarn::ep::req("symbol", ::quarn::ep::Arg::Ticker),                    \
      ::quarn::ep::opt("from_", "from", ::quarn::ep::Arg::Date),           \
      ::quarn::ep::opt("to", ::quarn::ep::Arg::Date)

namespace chart_params {
// End-of-day charts (and every chart without further switches): symbol, from, to.
inline constexpr ep::Param kRange[] = {QUARN_CHART_RANGE_PARAMS};
// Intraday stock charts add the two switches after the range.
inline constexpr ep::Param kIntraday[] = {QUARN_CHART_RANGE_PARAMS,
                                          ep::opt("nonadjusted", ep::Arg::Bool),
                                          ep::opt("extended", ep::Arg::Bool)};
}  // namespace chart_params


}  // namespace quarn::endpoints
