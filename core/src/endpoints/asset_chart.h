// The asset chart query and the eight methods that the forex, crypto and commodities
// namespaces share: the kind's own catalogue, then the quote domain's requests and the chart
// paths with AssetChartQuery. No request says which asset kind sent it.
#pragma once
#include "endpoint.h"
#include "endpoints/quote.h"
#include "responses/chart.h"
#include "responses/quote.h"

namespace quarn::endpoints {

// Symbol and optional date range; the stock chart parameters under a name of its own.
extern const ep::QueryDesc kAssetChartQuery;

// The endpoint rows of one asset kind, in method order. LIST_PATH and LIST_RECORD are the
// kind's catalogue; the texts fill the docstrings: LIST_DOC whole, US_ONLY ("US-only " or "")
// and ITEM ("forex pair") in the quote sentences, HISTORY ("forex") in the chart sentences.
#define QUARN_ASSET_ENDPOINT_ROWS(LIST_PATH, LIST_RECORD, LIST_DOC, US_ONLY, ITEM, HISTORY)                  \
  {"list", LIST_PATH, nullptr, &::quarn::records::LIST_RECORD::desc,         \
   LIST_DOC},                                                                                                 \
      {"quote", "quote", &::quarn::endpoints::kQuoteQuery, &::quarn::records::Quote::desc,                     \
       "Retrieves a detailed " US_ONLY "quote for one " ITEM "."},           \
      {"quote_short", "quote-short", &::quarn::endpoints::kQuoteShortQuery, &::quarn::records::QuoteShort::desc, \
       "Retrieves a compact " US_ONLY "quote for one " ITEM "."},            \
      {"chart_light", "historical-price-eod/light", &::quarn::endpoints::kAssetChartQuery,                     \
       &::quarn::records::StockChartLightBar::desc,                          \
       "Retrieves compact end-of-day " HISTORY " history."},                                                  \
      {"chart_full", "historical-price-eod/full", &::quarn::endpoints::kAssetChartQuery,                       \
       &::quarn::records::StockChartFullBar::desc,                           \
       "Retrieves detailed end-of-day " HISTORY " history."},                                                 \
      {"chart_one_minute", "historical-chart/1min", &::quarn::endpoints::kAssetChartQuery,                     \
       &::quarn::records::StockChartIntradayBar::desc,                       \
       "Retrieves one-minute " HISTORY " history."},                                                          \
      {"chart_five_minutes", "historical-chart/5min", &::quarn::endpoints::kAssetChartQuery,                   \
       &::quarn::records::StockChartIntradayBar::desc,                       \
       "Retrieves five-minute " HISTORY " history."},                                                         \
      {"chart_one_hour", "historical-chart/1hour", &::quarn::endpoints::kAssetChartQuery,                      \
       &::quarn::records::StockChartIntradayBar::desc,                       \
       "Retrieves one-hour " HISTORY " history."}

}  // namespace quarn::endpoints
