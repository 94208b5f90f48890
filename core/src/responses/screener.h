// Screener records: one company that passed the company screener's filters.
#pragma once
#include "record.h"

namespace quarn::records {

// The volume is a float like the other figures; company name and exchange are plain text.
#define QUARN_COMPANY_SCREENER_RESULT_FIELDS(F, FR)            \
  F(symbol, "symbol", Ticker)                                  \
  F(company_name, "companyName", Text)                         \
  F(market_cap, "marketCap", F64)                              \
  F(sector, "sector", ValidatedText)                           \
  F(industry, "industry", ValidatedText)                       \
  F(beta, "beta", F64)                                         \
  F(price, "price", F64)                                       \
  F(last_annual_dividend, "lastAnnualDividend", F64)           \
  F(volume, "volume", F64)                                     \
  F(exchange, "exchange", Text)                                \
  F(exchange_short_name, "exchangeShortName", ValidatedText)   \
  F(country, "country", ValidatedText)                         \
  F(is_etf, "isEtf", Bool)                                     \
  F(is_fund, "isFund", Bool)                                   \
  F(is_actively_trading, "isActivelyTrading", Bool)

// The screener records, in declaration order.
#define QUARN_SCREENER_RECORDS(R) \
  R(CompanyScreenerResult, QUARN_COMPANY_SCREENER_RESULT_FIELDS)
QUARN_SCREENER_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
