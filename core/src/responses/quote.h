// Quote records: full and compact quotes, aftermarket quotes and trades, price changes.
#pragma once
#include "record.h"

namespace quarn::records {

// The market cap is the one figure here that may be absent: Opt accepts a null as well as a
// left-out key, while the other 16 fields use plain kinds. The volume is a float, the timestamp an
// integer.
#define QUARN_QUOTE_FIELDS(F, FR)                  \
  F(symbol, "symbol", Ticker)                      \
  F(name, "name", Text)                            \
  F(price, "price", F64)                           \
  F(change_percentage, "changePercentage", F64)    \
  F(change, "change", F64)                         \
  F(volume, "volume", F64)                         \
  F(day_low, "dayLow", F64)                        \
  F(day_high, "dayHigh", F64)                      \
  F(year_high, "yearHigh", F64)                    \
  F(year_low, "yearLow", F64)                      \
  F(market_cap, "marketCap", Opt<F64>)             \
  F(price_avg_50, "priceAvg50", F64)               \
  F(price_avg_200, "priceAvg200", F64)             \
  F(exchange, "exchange", ValidatedText)           \
  F(open, "open", F64)                             \
  F(previous_close, "previousClose", F64)          \
  F(timestamp, "timestamp", I64)

// Four fields of the full quote under the same keys and kinds. There is no timestamp, so a row
// does not say when its price held.
#define QUARN_QUOTE_SHORT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)           \
  F(price, "price", F64)                \
  F(change, "change", F64)              \
  F(volume, "volume", F64)

// Both sides of the market, but no last price; that comes with AftermarketTrade.
#define QUARN_AFTERMARKET_QUOTE_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                 \
  F(bid_size, "bidSize", F64)                 \
  F(bid_price, "bidPrice", F64)               \
  F(ask_size, "askSize", F64)                 \
  F(ask_price, "askPrice", F64)               \
  F(volume, "volume", F64)                    \
  F(timestamp, "timestamp", I64)

// One price and one size, with no bid or ask side. The timestamp has the same integer kind as in
// the quotes.
#define QUARN_AFTERMARKET_TRADE_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                 \
  F(price, "price", F64)                      \
  F(trade_size, "tradeSize", F64)             \
  F(timestamp, "timestamp", I64)

// Keys such as "1D" and "10Y" start with a digit, which a C++ name cannot do, so the members spell
// the period out and the key text stays as sent.
#define QUARN_STOCK_PRICE_CHANGE_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                  \
  F(one_day, "1D", F64)                        \
  F(five_days, "5D", F64)                      \
  F(one_month, "1M", F64)                      \
  F(three_months, "3M", F64)                   \
  F(six_months, "6M", F64)                     \
  F(year_to_date, "ytd", F64)                  \
  F(one_year, "1Y", F64)                       \
  F(three_years, "3Y", F64)                    \
  F(five_years, "5Y", F64)                     \
  F(ten_years, "10Y", F64)                     \
  F(max, "max", F64)

// The quote records, in declaration order.
#define QUARN_QUOTE_RECORDS(R) \
  R(Quote, QUARN_QUOTE_FIELDS) \
  R(QuoteShort, QUARN_QUOTE_SHORT_FIELDS) \
  R(AftermarketQuote, QUARN_AFTERMARKET_QUOTE_FIELDS) \
  R(AftermarketTrade, QUARN_AFTERMARKET_TRADE_FIELDS) \
  R(StockPriceChange, QUARN_STOCK_PRICE_CHANGE_FIELDS)
// A record missing from the list above is neither declared here nor defined in quote.cpp.
QUARN_QUOTE_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
