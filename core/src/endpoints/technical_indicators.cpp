#include "endpoints/technical_indicators.h"

#include "responses/technical_indicators.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using namespace quarn::records;

constexpr Param kIndicator[] = {req("symbol", Arg::Ticker), req("period_length", "periodLength", Arg::PeriodLength),
                                req("timeframe", Arg::ChartTimeframe), opt("from_", "from", Arg::Date),
                                opt("to", Arg::Date)};

// One query shape for all nine series.
constexpr QueryDesc kTechnicalIndicatorQuery{"TechnicalIndicatorQuery", kIndicator};

constexpr ep::EndpointDecl kRows[] = {
    {"simple_moving_average", "technical-indicators/sma", &kTechnicalIndicatorQuery, &SimpleMovingAverageBar::desc,
     ResultKind::Records, "Retrieves worldwide simple-moving-average bars."},
    {"exponential_moving_average", "technical-indicators/ema", &kTechnicalIndicatorQuery,
     &ExponentialMovingAverageBar::desc, ResultKind::Records, "Retrieves worldwide exponential-moving-average bars."},
    {"weighted_moving_average", "technical-indicators/wma", &kTechnicalIndicatorQuery,
     &WeightedMovingAverageBar::desc, ResultKind::Records, "Retrieves worldwide weighted-moving-average bars."},
    {"double_exponential_moving_average", "technical-indicators/dema", &kTechnicalIndicatorQuery,
     &DoubleExponentialMovingAverageBar::desc, ResultKind::Records,
     "Retrieves worldwide double-exponential-moving-average bars."},
    {"triple_exponential_moving_average", "technical-indicators/tema", &kTechnicalIndicatorQuery,
     &TripleExponentialMovingAverageBar::desc, ResultKind::Records,
     "Retrieves worldwide triple-exponential-moving-average bars."},
    {"relative_strength_index", "technical-indicators/rsi", &kTechnicalIndicatorQuery,
     &RelativeStrengthIndexBar::desc, ResultKind::Records, "Retrieves worldwide relative-strength-index bars."},
    {"standard_deviation", "technical-indicators/standarddeviation", &kTechnicalIndicatorQuery,
     &StandardDeviationBar::desc, ResultKind::Records, "Retrieves worldwide standard-deviation bars."},
    {"williams", "technical-indicators/williams", &kTechnicalIndicatorQuery, &WilliamsBar::desc,
     ResultKind::Records, "Retrieves worldwide Williams bars."},
    {"average_directional_index", "technical-indicators/adx", &kTechnicalIndicatorQuery,
     &AverageDirectionalIndexBar::desc, ResultKind::Records, "Retrieves worldwide average-directional-index bars."},
};

}  // namespace

const ep::EndpointTable kTechnicalIndicatorsEndpoints{kRows};

}  // namespace quarn::endpoints
