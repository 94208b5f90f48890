// Commodity records: the instruments of the commodities catalogue.
#pragma once
#include "record.h"

namespace quarn::records {

// The exchange key is always sent; only an explicit null leaves it empty.
#define QUARN_COMMODITY_LISTING_FIELDS(F, FR)        \
  F(symbol, "symbol", Ticker)                        \
  F(name, "name", Text)                              \
  F(exchange, "exchange", Nullable<ValidatedText>)   \
  F(trade_month, "tradeMonth", Text)                 \
  F(currency, "currency", ValidatedText)

// The commodity records, in declaration order.
#define QUARN_COMMODITIES_RECORDS(R) R(CommodityListing, QUARN_COMMODITY_LISTING_FIELDS)
QUARN_COMMODITIES_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
