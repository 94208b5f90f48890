#include "endpoints/indexes.h"

#include "endpoints/chart.h"
#include "endpoints/quote.h"
#include "responses/chart.h"
#include "responses/indexes.h"
#include "responses/quote.h"

namespace quarn::endpoints {

// The stock end-of-day parameters under the index chart's own name: no intraday switches.
const ep::QueryDesc kIndexChartQuery{"IndexChartQuery", chart_params::kRange};

namespace {

using ep::ResultKind;
using namespace quarn::records;

// The constituent paths say "constituent" and "dowjones" where the method names do not.
constexpr ep::EndpointDecl kRows[] = {
    {"list", "index-list", nullptr, &IndexListing::desc, ResultKind::Records,
     "Lists worldwide stock-market indexes."},
    {"quote", "quote", &kQuoteQuery, &Quote::desc, ResultKind::Records,
     "Retrieves a detailed quote for one stock-market index."},
    {"quote_short", "quote-short", &kQuoteShortQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves a compact quote for one stock-market index."},
    {"chart_light", "historical-price-eod/light", &kIndexChartQuery, &StockChartLightBar::desc,
     ResultKind::Records, "Retrieves compact end-of-day history for one stock-market index."},
    {"chart_full", "historical-price-eod/full", &kIndexChartQuery, &StockChartFullBar::desc, ResultKind::Records,
     "Retrieves detailed end-of-day history for one stock-market index."},
    {"chart_one_minute", "historical-chart/1min", &kIndexChartQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves one-minute history for one stock-market index."},
    {"chart_five_minutes", "historical-chart/5min", &kIndexChartQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves five-minute history for one stock-market index."},
    {"chart_one_hour", "historical-chart/1hour", &kIndexChartQuery, &StockChartIntradayBar::desc,
     ResultKind::Records, "Retrieves one-hour history for one stock-market index."},
    {"sp500_constituents", "sp500-constituent", nullptr, &IndexConstituent::desc, ResultKind::Records,
     "Lists the current S&P 500 constituents."},
    {"nasdaq_constituents", "nasdaq-constituent", nullptr, &IndexConstituent::desc, ResultKind::Records,
     "Lists the current Nasdaq constituents."},
    {"dow_jones_constituents", "dowjones-constituent", nullptr, &IndexConstituent::desc, ResultKind::Records,
     "Lists the current Dow Jones constituents."},
    {"historical_sp500_constituents", "historical-sp500-constituent", nullptr, &HistoricalIndexConstituent::desc,
     ResultKind::Records, "Lists historical S&P 500 constituent changes."},
    {"historical_nasdaq_constituents", "historical-nasdaq-constituent", nullptr,
     &HistoricalIndexConstituent::desc, ResultKind::Records, "Lists historical Nasdaq constituent changes."},
    {"historical_dow_jones_constituents", "historical-dowjones-constituent", nullptr,
     &HistoricalIndexConstituent::desc, ResultKind::Records, "Lists historical Dow Jones constituent changes."},
};

}  // namespace

const ep::EndpointTable kIndexesEndpoints{kRows};

}  // namespace quarn::endpoints
