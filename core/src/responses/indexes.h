// Index records: the index list and the current and historical constituents.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_INDEX_LISTING_FIELDS(F, FR)  \
  F(symbol, "symbol", Ticker)              \
  F(name, "name", Text)                    \
  F(exchange, "exchange", ValidatedText)   \
  F(currency, "currency", ValidatedText)

// founded is a full date, never a bare year.
#define QUARN_INDEX_CONSTITUENT_FIELDS(F, FR)              \
  F(symbol, "symbol", Ticker)                              \
  F(name, "name", Text)                                    \
  F(sector, "sector", ValidatedText)                       \
  F(sub_sector, "subSector", ValidatedText)                \
  F(head_quarter, "headQuarter", Text)                     \
  F(date_first_added, "dateFirstAdded", Nullable<Date>)    \
  F(cik, "cik", ValidatedText)                             \
  F(founded, "founded", Date)

// dateAdded is free text as the service writes it; date is the change's real date.
#define QUARN_HISTORICAL_INDEX_CONSTITUENT_FIELDS(F, FR)   \
  F(date_added, "dateAdded", Text)                         \
  F(added_security, "addedSecurity", Text)                 \
  F(removed_ticker, "removedTicker", Nullable<Ticker>)     \
  F(removed_security, "removedSecurity", Nullable<Text>)   \
  F(date, "date", Date)                                    \
  F(symbol, "symbol", Ticker)                              \
  F(reason, "reason", Text)

// The index records, in declaration order.
#define QUARN_INDEXES_RECORDS(R)                                            \
  R(IndexListing, QUARN_INDEX_LISTING_FIELDS)                               \
  R(IndexConstituent, QUARN_INDEX_CONSTITUENT_FIELDS)                       \
  R(HistoricalIndexConstituent, QUARN_HISTORICAL_INDEX_CONSTITUENT_FIELDS)
QUARN_INDEXES_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
