// The technical-indicator query type and endpoints.
#include "endpoints/table.h"
#include "responses/technical_indicators.h"

namespace quarn::endpoints {
namespace {

// Describes nine indicator series that differ in path and record type but take the same query. The
// parameter list feeds one query descriptor, the rows all point to it, and the table at the end
// exposes the rows. Symbol, period length and timeframe are required, while either end of the date
// range may be left out.
constexpr Param kIndicator[] = {req("symbol", Arg::Ticker), req("period_length", "periodLength", Arg::PeriodLength),
                                req("timeframe", Arg::ChartTimeframe), opt("from_", "from", Arg::Date),
                                opt("to", Arg::Date)};

// One query shape for all nine series.
constexpr QueryDesc kTechnicalIndicatorQuery{kIndicator};

// Because the rows share one query object, a parameter added for one indicator appears on all
// nine. An indicator that needs its own parameter needs its own QueryDesc.
constexpr ep::EndpointDecl kRows[] = {
    {"simple_moving_average", "technical-indicators/sma", &kTechnicalIndicatorQuery, &SimpleMovingAverageBar::desc,
     "Retrieves worldwide simple-moving-average bars."},
    {"exponential_moving_average", "technical-indicators/ema", &kTechnicalIndicatorQuery,
     &ExponentialMovingAverageBar::desc, "Retrieves worldwide exponential-moving-average bars."},
    {"weighted_moving_average", "technical-indicators/wma", &kTechnicalIndicatorQuery,
     &WeightedMovingAverageBar::desc, "Retrieves worldwide weighted-moving-average bars."},
    {"double_exponential_moving_average", "technical-indicators/dema", &kTechnicalIndicatorQuery,
     &DoubleExponentialMovingAverageBar::desc, "Retrieves worldwide double-exponential-moving-average bars."},
    {"triple_exponential_moving_average", "technical-indicators/tema", &kTechnicalIndicatorQuery,
     &TripleExponentialMovingAverageBar::desc, "Retrieves worldwide triple-exponential-moving-average bars."},
    {"relative_strength_index", "technical-indicators/rsi", &kTechnicalIndicatorQuery,
     &RelativeStrengthIndexBar::desc, "Retrieves worldwide relative-strength-index bars."},
    {"standard_deviation", "technical-indicators/standarddeviation", &kTechnicalIndicatorQuery,
     &StandardDeviationBar::desc, "Retrieves worldwide standard-deviation bars."},
    {"williams", "technical-indicators/williams", &kTechnicalIndicatorQuery, &WilliamsBar::desc,
     "Retrieves worldwide Williams bars."},
    {"average_directional_index", "technical-indicators/adx", &kTechnicalIndicatorQuery,
     &AverageDirectionalIndexBar::desc, "Retrieves worldwide average-directional-index bars."},
};

}  // namespace

// The name kRows recurs in other endpoint files, and the unnamed namespace keeps those arrays
// apart. This table has external linkage, so its name must stay unique and match the declaration
// in technical_indicators.h.
extern const ep::EndpointTable kTechnicalIndicatorsEndpoints{kRows};

}  // namespace quarn::endpoints
