// Index query types and endpoints: the index list, index quotes (the quote domain's query
// types and records), index charts and the current and historical constituents.
#include "endpoints/table.h"
#include "endpoints/chart.h"
#include "endpoints/quote.h"
#include "responses/chart.h"
#include "responses/indexes.h"
#include "responses/quote.h"

namespace quarn::endpoints {
namespace {

// The stock end-of-day parameters under the index chart's own name: no intraday switches.
constexpr QueryDesc kIndexChartQuery{chart_params::kRange};

// The constituent paths say "constituent" and "dowjones" where the method names do not.
constexpr ep::EndpointDecl kRows[] = {
    {"list", "index-list", nullptr, &IndexListing::desc, "Lists worldwide stock-market indexes."},
    {"quote", "quote", &kQuoteQuery, &Quote::desc, "Retrieves a detailed quote for one stock-market index."},
    {"quote_short", "quote-short", &kQuoteShortQuery, &QuoteShort::desc,
     "Retrieves a compact quote for one stock-market index."},
    {"chart_light", "historical-price-eod/light", &kIndexChartQuery, &StockChartLightBar::desc,
     "Retrieves compact end-of-day history for one stock-market index."},
    {"chart_full", "historical-price-eod/full", &kIndexChartQuery, &StockChartFullBar::desc,
     "Retrieves detailed end-of-day history for one stock-market index."},
    {"chart_one_minute", "historical-chart/1min", &kIndexChartQuery, &StockChartIntradayBar::desc,
     "Retrieves one-minute history for one stock-market index."},
    {"chart_five_minutes", "historical-chart/5min", &kIndexChartQuery, &StockChartIntradayBar::desc,
     "Retrieves five-minute history for one stock-market index."},
    {"chart_one_hour", "historical-chart/1hour", &kIndexChartQuery, &StockChartIntradayBar::desc,
     "Retrieves one-hour history for one stock-market index."},
    {"sp500_constituents", "sp500-constituent", nullptr, &IndexConstituent::desc,
     "Lists the current S&P 500 constituents."},
    {"nasdaq_constituents", "nasdaq-constituent", nullptr, &IndexConstituent::desc,
     "Lists the current Nasdaq constituents."},
    {"dow_jones_constituents", "dowjones-constituent", nullptr, &IndexConstituent::desc,
     "Lists the current Dow Jones constituents."},
    {"historical_sp500_constituents", "historical-sp500-constituent", nullptr, &HistoricalIndexConstituent::desc,
     "Lists historical S&P 500 constituent changes."},
    {"historical_nasdaq_constituents", "historical-nasdaq-constituent", nullptr,
     &HistoricalIndexConstituent::desc, "Lists historical Nasdaq constituent changes."},
    {"historical_dow_jones_constituents", "historical-dowjones-constituent", nullptr,
     &HistoricalIndexConstituent::desc, "Lists historical Dow Jones constituent changes."},
};

}  // namespace

extern const ep::EndpointTable kIndexesEndpoints{kRows};

}  // namespace quarn::endpoints
