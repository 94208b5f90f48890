// Market-hours records: the trading hours of an exchange and its holidays.
#pragma once
#include "record.h"

namespace quarn::records {

// The hours and the time zone are free texts.
#define QUARN_EXCHANGE_MARKET_HOURS_FIELDS(F, FR) \
  F(exchange, "exchange", ValidatedText)          \
  F(name, "name", Text)                           \
  F(opening_hour, "openingHour", Text)            \
  F(closing_hour, "closingHour", Text)            \
  F(timezone, "timezone", Text)                   \
  F(is_market_open, "isMarketOpen", Bool)

// The adjusted times are whatever JSON the service sends; the keys must be there, null
// leaves them absent.
#define QUARN_EXCHANGE_HOLIDAY_FIELDS(F, FR)         \
  F(exchange, "exchange", ValidatedText)             \
  F(date, "date", Date)                              \
  F(name, "name", Text)                              \
  F(is_closed, "isClosed", Bool)                     \
  F(adj_open_time, "adjOpenTime", Nullable<RawJson>) \
  F(adj_close_time, "adjCloseTime", Nullable<RawJson>)

// The market-hours records, in declaration order.
#define QUARN_MARKET_HOURS_RECORDS(R)                          \
  R(ExchangeMarketHours, QUARN_EXCHANGE_MARKET_HOURS_FIELDS)   \
  R(ExchangeHoliday, QUARN_EXCHANGE_HOLIDAY_FIELDS)
QUARN_MARKET_HOURS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
