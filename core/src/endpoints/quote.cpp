#include "endpoints/quote.h"

#include "responses/quote.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::fixed;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kSymbol;
using ep::params::kSymbols;
using namespace quarn::records;

constexpr Param kExchange[] = {req("exchange", Arg::ValidatedText), fixed("short", "true")};
constexpr Param kShortOnly[] = {fixed("short", "true")};

constexpr QueryDesc kAftermarketTradeQuery{"AftermarketTradeQuery", kSymbol};
constexpr QueryDesc kAftermarketQuoteQuery{"AftermarketQuoteQuery", kSymbol};
constexpr QueryDesc kStockPriceChangeQuery{"StockPriceChangeQuery", kSymbol};
constexpr QueryDesc kBatchQuoteQuery{"BatchQuoteQuery", kSymbols};
constexpr QueryDesc kBatchQuoteShortQuery{"BatchQuoteShortQuery", kSymbols};
constexpr QueryDesc kBatchAftermarketTradeQuery{"BatchAftermarketTradeQuery", kSymbols};
constexpr QueryDesc kBatchAftermarketQuoteQuery{"BatchAftermarketQuoteQuery", kSymbols};
constexpr QueryDesc kExchangeQuotesQuery{"ExchangeQuotesQuery", kExchange};
constexpr QueryDesc kShortOnlyQuery{"ShortOnlyQuery", kShortOnly};

}  // namespace

const ep::QueryDesc kQuoteQuery{"QuoteQuery", kSymbol};
const ep::QueryDesc kQuoteShortQuery{"QuoteShortQuery", kSymbol};

namespace {

constexpr ep::EndpointDecl kRows[] = {
    {"full", "quote", &kQuoteQuery, &Quote::desc, ResultKind::Records, "The full quote for a symbol."},
    {"short", "quote-short", &kQuoteShortQuery, &QuoteShort::desc, ResultKind::Records,
     "The compact quote array for a symbol."},
    {"mutual_funds", "batch-mutualfund-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Compact quotes for every mutual fund, without a query."},
    {"aftermarket_trade", "aftermarket-trade", &kAftermarketTradeQuery, &AftermarketTrade::desc,
     ResultKind::Records, "Retrieves US aftermarket trades for one ticker."},
    {"aftermarket_quote", "aftermarket-quote", &kAftermarketQuoteQuery, &AftermarketQuote::desc,
     ResultKind::Records, "Retrieves US aftermarket bid-and-ask quotes for one ticker."},
    {"stock_price_change", "stock-price-change", &kStockPriceChangeQuery, &StockPriceChange::desc,
     ResultKind::Records, "Retrieves worldwide percentage price changes for one stock."},
    {"batch", "batch-quote", &kBatchQuoteQuery, &Quote::desc, ResultKind::Records,
     "Retrieves detailed worldwide stock quotes for multiple tickers."},
    {"batch_short", "batch-quote-short", &kBatchQuoteShortQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact worldwide stock quotes for multiple tickers."},
    {"batch_aftermarket_trade", "batch-aftermarket-trade", &kBatchAftermarketTradeQuery, &AftermarketTrade::desc,
     ResultKind::Records, "Retrieves US aftermarket trades for multiple tickers."},
    {"batch_aftermarket_quote", "batch-aftermarket-quote", &kBatchAftermarketQuoteQuery, &AftermarketQuote::desc,
     ResultKind::Records, "Retrieves US aftermarket bid-and-ask quotes for multiple tickers."},
    {"exchange", "batch-exchange-quote", &kExchangeQuotesQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for every stock on one exchange."},
    {"etfs", "batch-etf-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for the documented ETF universe."},
    {"commodities", "batch-commodity-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for the documented commodity universe."},
    {"cryptocurrencies", "batch-crypto-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for the documented cryptocurrency universe."},
    {"forex", "batch-forex-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for the documented forex universe."},
    {"indexes", "batch-index-quotes", &kShortOnlyQuery, &QuoteShort::desc, ResultKind::Records,
     "Retrieves compact quotes for the documented index universe."},
};

}  // namespace

const ep::EndpointTable kQuoteEndpoints{kRows};

}  // namespace quarn::endpoints
