// Forex records: the currency pairs of the forex catalogue.
#pragma once
#include "record.h"

namespace quarn::records {

// The currencies are validated codes; the names are free text and may be empty.
#define QUARN_FOREX_PAIR_FIELDS(F, FR)             \
  F(symbol, "symbol", Ticker)                      \
  F(from_currency, "fromCurrency", ValidatedText)  \
  F(to_currency, "toCurrency", ValidatedText)      \
  F(from_name, "fromName", Text)                   \
  F(to_name, "toName", Text)

// The forex records, in declaration order.
#define QUARN_FOREX_RECORDS(R) R(ForexPair, QUARN_FOREX_PAIR_FIELDS)
QUARN_FOREX_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
