// Search records: matches by symbol, name, CIK, CUSIP and ISIN, and the exchange listings
// of one ticker.
#pragma once
#include "record.h"

namespace quarn::records {

// The symbol and name searches answer with the same row; each keeps a type of its own.
#define QUARN_SEARCH_RESULT_FIELDS(F, FR)            \
  F(symbol, "symbol", Ticker)                        \
  F(name, "name", Text)                              \
  F(currency, "currency", ValidatedText)             \
  F(exchange_full_name, "exchangeFullName", Text)    \
  F(exchange, "exchange", ValidatedText)

// The currency comes last here.
#define QUARN_CIK_SEARCH_RESULT_FIELDS(F, FR)        \
  F(symbol, "symbol", Ticker)                        \
  F(company_name, "companyName", Text)               \
  F(cik, "cik", ValidatedText)                       \
  F(exchange_full_name, "exchangeFullName", Text)    \
  F(exchange, "exchange", ValidatedText)             \
  F(currency, "currency", ValidatedText)

#define QUARN_CUSIP_SEARCH_RESULT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                   \
  F(company_name, "companyName", Text)          \
  F(cusip, "cusip", ValidatedText)              \
  F(market_cap, "marketCap", F64)

#define QUARN_ISIN_SEARCH_RESULT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                  \
  F(name, "name", Text)                        \
  F(isin, "isin", ValidatedText)               \
  F(market_cap, "marketCap", F64)

// A profile-like listing with keys of its own ("mktCap", "volAvg", "lastDiv", "changes",
// "dcfDiff", "dcf", "exchangeShortName"). The employee count is the service's text as sent,
// and exchange, industry and sector are plain text, while the short exchange name is checked.
#define QUARN_EXCHANGE_VARIANT_FIELDS(F, FR)                 \
  F(symbol, "symbol", Ticker)                                \
  F(price, "price", F64)                                     \
  F(beta, "beta", F64)                                       \
  F(vol_avg, "volAvg", F64)                                  \
  F(market_cap, "mktCap", F64)                               \
  F(last_div, "lastDiv", F64)                                \
  F(range, "range", Text)                                    \
  F(changes, "changes", F64)                                 \
  F(company_name, "companyName", Text)                       \
  F(currency, "currency", ValidatedText)                     \
  F(cik, "cik", ValidatedText)                               \
  F(isin, "isin", ValidatedText)                             \
  F(cusip, "cusip", ValidatedText)                           \
  F(exchange, "exchange", Text)                              \
  F(exchange_short_name, "exchangeShortName", ValidatedText) \
  F(industry, "industry", Text)                              \
  F(website, "website", Text)                                \
  F(description, "description", Text)                        \
  F(ceo, "ceo", Text)                                        \
  F(sector, "sector", Text)                                  \
  F(country, "country", ValidatedText)                       \
  F(full_time_employees, "fullTimeEmployees", Text)          \
  F(phone, "phone", Text)                                    \
  F(address, "address", Text)                                \
  F(city, "city", Text)                                      \
  F(state, "state", Text)                                    \
  F(zip, "zip", Text)                                        \
  F(dcf_diff, "dcfDiff", F64)                                \
  F(dcf, "dcf", F64)                                         \
  F(image, "image", Text)                                    \
  F(ipo_date, "ipoDate", Date)                               \
  F(default_image, "defaultImage", Bool)                     \
  F(is_etf, "isEtf", Bool)                                   \
  F(is_actively_trading, "isActivelyTrading", Bool)          \
  F(is_adr, "isAdr", Bool)                                   \
  F(is_fund, "isFund", Bool)

// The search records, in declaration order.
#define QUARN_SEARCH_RECORDS(R)                              \
  R(SymbolSearchResult, QUARN_SEARCH_RESULT_FIELDS)          \
  R(NameSearchResult, QUARN_SEARCH_RESULT_FIELDS)            \
  R(CikSearchResult, QUARN_CIK_SEARCH_RESULT_FIELDS)         \
  R(CusipSearchResult, QUARN_CUSIP_SEARCH_RESULT_FIELDS)     \
  R(IsinSearchResult, QUARN_ISIN_SEARCH_RESULT_FIELDS)       \
  R(ExchangeVariant, QUARN_EXCHANGE_VARIANT_FIELDS)
QUARN_SEARCH_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
