// Crypto records: the cryptocurrencies of the crypto catalogue.
#pragma once
#include "record.h"

namespace quarn::records {

// Every key is required and none may be null; the supplies are JSON numbers.
#define QUARN_CRYPTOCURRENCY_LISTING_FIELDS(F, FR)   \
  F(symbol, "symbol", Ticker)                        \
  F(name, "name", Text)                              \
  F(exchange, "exchange", ValidatedText)             \
  F(ico_date, "icoDate", Date)                       \
  F(circulating_supply, "circulatingSupply", F64)    \
  F(total_supply, "totalSupply", F64)

// The crypto records, in declaration order.
#define QUARN_CRYPTO_RECORDS(R) R(CryptocurrencyListing, QUARN_CRYPTOCURRENCY_LISTING_FIELDS)
QUARN_CRYPTO_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
