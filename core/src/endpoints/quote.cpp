// Quote query types and endpoints; QuoteQuery and QuoteShortQuery are shared (quote.h).
#include "endpoints/table.h"
#include "endpoints/quote.h"
#include "responses/quote.h"

namespace quarn::endpoints {
namespace {

// The fixed entry holds its own value, so the caller supplies only the exchange and short=true
// comes from the table. It goes with the compact QuoteShort record that the exchange row names.
constexpr Param kExchange[] = {req("exchange", Arg::ValidatedText), fixed("short", "true")};
// Nothing here comes from the caller, yet the list is not empty: short=true still belongs to the
// request, so these rows need a descriptor rather than a null query.
constexpr Param kShortOnly[] = {fixed("short", "true")};

constexpr QueryDesc kAftermarketTradeQuery{kSymbol};
constexpr QueryDesc kAftermarketQuoteQuery{kSymbol};
constexpr QueryDesc kStockPriceChangeQuery{kSymbol};
// The batch methods take a list of tickers where the single-symbol ones take kSymbol. Detailed and
// compact batches have the same parameters, so the path alone decides which form is requested.
constexpr QueryDesc kBatchQuoteQuery{kSymbols};
constexpr QueryDesc kBatchQuoteShortQuery{kSymbols};
constexpr QueryDesc kBatchAftermarketTradeQuery{kSymbols};
constexpr QueryDesc kBatchAftermarketQuoteQuery{kSymbols};
constexpr QueryDesc kExchangeQuotesQuery{kExchange};
// Six rows share this one descriptor: mutual funds, ETFs, commodities, cryptocurrencies, forex and
// indexes. A parameter added for one of them would reach all six.
constexpr QueryDesc kShortOnlyQuery{kShortOnly};

}  // namespace

// The unnamed namespace is closed around these two because other endpoint files refer to them.
// They need no extern here, since quote.h has already declared them extern; dropping that include
// would make them internal and break the link. They must also come before kRows, which takes their
// addresses.
const ep::QueryDesc kQuoteQuery{kSymbol};
const ep::QueryDesc kQuoteShortQuery{kSymbol};

namespace {

// These rows can be constexpr although kQuoteQuery is only const, because they use its address and
// not its value, and the address of a static object is a constant expression.
constexpr ep::EndpointDecl kRows[] = {
    {"full", "quote", &kQuoteQuery, &Quote::desc, "The full quote for a symbol."},
    {"short", "quote-short", &kQuoteShortQuery, &QuoteShort::desc, "The compact quote array for a symbol."},
    {"mutual_funds", "batch-mutualfund-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Compact quotes for every mutual fund, without a query."},
    {"aftermarket_trade", "aftermarket-trade", &kAftermarketTradeQuery, &AftermarketTrade::desc,
     "Retrieves US aftermarket trades for one ticker."},
    {"aftermarket_quote", "aftermarket-quote", &kAftermarketQuoteQuery, &AftermarketQuote::desc,
     "Retrieves US aftermarket bid-and-ask quotes for one ticker."},
    {"stock_price_change", "stock-price-change", &kStockPriceChangeQuery, &StockPriceChange::desc,
     "Retrieves worldwide percentage price changes for one stock."},
    {"batch", "batch-quote", &kBatchQuoteQuery, &Quote::desc,
     "Retrieves detailed worldwide stock quotes for multiple tickers."},
    {"batch_short", "batch-quote-short", &kBatchQuoteShortQuery, &QuoteShort::desc,
     "Retrieves compact worldwide stock quotes for multiple tickers."},
    {"batch_aftermarket_trade", "batch-aftermarket-trade", &kBatchAftermarketTradeQuery, &AftermarketTrade::desc,
     "Retrieves US aftermarket trades for multiple tickers."},
    {"batch_aftermarket_quote", "batch-aftermarket-quote", &kBatchAftermarketQuoteQuery, &AftermarketQuote::desc,
     "Retrieves US aftermarket bid-and-ask quotes for multiple tickers."},
    {"exchange", "batch-exchange-quote", &kExchangeQuotesQuery, &QuoteShort::desc,
     "Retrieves compact quotes for every stock on one exchange."},
    {"etfs", "batch-etf-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Retrieves compact quotes for the documented ETF universe."},
    {"commodities", "batch-commodity-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Retrieves compact quotes for the documented commodity universe."},
    {"cryptocurrencies", "batch-crypto-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Retrieves compact quotes for the documented cryptocurrency universe."},
    {"forex", "batch-forex-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Retrieves compact quotes for the documented forex universe."},
    {"indexes", "batch-index-quotes", &kShortOnlyQuery, &QuoteShort::desc,
     "Retrieves compact quotes for the documented index universe."},
};

}  // namespace

// Needs extern on the definition because quote.h declares only the two shared queries, not this
// table.
extern const ep::EndpointTable kQuoteEndpoints{kRows};

}  // namespace quarn::endpoints
