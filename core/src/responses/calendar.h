// Corporate-calendar records: dividend, stock-split and earnings events, and the IPO calendar,
// disclosure and prospectus filings.
#pragma once
#include "record.h"

namespace quarn::records {

// The declaration date must be present, but null or "" leaves it absent.
#define QUARN_DIVIDEND_EVENT_FIELDS(F, FR)                 \
  F(symbol, "symbol", Ticker)                              \
  F(date, "date", Date)                                    \
  F(record_date, "recordDate", Date)                       \
  F(payment_date, "paymentDate", Date)                     \
  F(declaration_date, "declarationDate", EmptyOrNullDate)  \
  F(adj_dividend, "adjDividend", F64)                      \
  F(dividend, "dividend", F64)                             \
  F(yield_, "yield", F64)                                  \
  F(frequency, "frequency", Text)

#define QUARN_STOCK_SPLIT_EVENT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                 \
  F(date, "date", Date)                       \
  F(numerator, "numerator", F64)              \
  F(denominator, "denominator", F64)          \
  F(split_type, "splitType", Text)

// The actual figures must be present but may be null; the estimates may not.
#define QUARN_EARNINGS_EVENT_FIELDS(F, FR)              \
  F(symbol, "symbol", Ticker)                           \
  F(date, "date", Date)                                 \
  F(eps_actual, "epsActual", Nullable<F64>)             \
  F(eps_estimated, "epsEstimated", F64)                 \
  F(revenue_actual, "revenueActual", Nullable<F64>)     \
  F(revenue_estimated, "revenueEstimated", F64)         \
  F(last_updated, "lastUpdated", Date)

// Shares, price range and market cap are whatever JSON the service sends; the keys must be
// there, null leaves them absent.
#define QUARN_IPO_CALENDAR_EVENT_FIELDS(F, FR)      \
  F(symbol, "symbol", Ticker)                       \
  F(date, "date", Date)                             \
  F(daa, "daa", IsoTimestamp)                       \
  F(company, "company", Text)                       \
  F(exchange, "exchange", ValidatedText)            \
  F(actions, "actions", Text)                       \
  F(shares, "shares", Nullable<RawJson>)            \
  F(price_range, "priceRange", Nullable<RawJson>)   \
  F(market_cap, "marketCap", Nullable<RawJson>)

// The filing and acceptance dates come in opposite orders in the two IPO filings.
#define QUARN_IPO_DISCLOSURE_FIELDS(F, FR)            \
  F(symbol, "symbol", Ticker)                         \
  F(filing_date, "filingDate", Date)                  \
  F(accepted_date, "acceptedDate", Date)              \
  F(effectiveness_date, "effectivenessDate", Date)    \
  F(cik, "cik", ValidatedText)                        \
  F(form, "form", Text)                               \
  F(url, "url", Text)

#define QUARN_IPO_PROSPECTUS_FIELDS(F, FR)                                       \
  F(symbol, "symbol", Ticker)                                                    \
  F(accepted_date, "acceptedDate", Date)                                         \
  F(filing_date, "filingDate", Date)                                             \
  F(ipo_date, "ipoDate", Date)                                                   \
  F(cik, "cik", ValidatedText)                                                   \
  F(price_public_per_share, "pricePublicPerShare", F64)                          \
  F(price_public_total, "pricePublicTotal", F64)                                 \
  F(discounts_and_commissions_per_share, "discountsAndCommissionsPerShare", F64) \
  F(discounts_and_commissions_total, "discountsAndCommissionsTotal", F64)        \
  F(proceeds_before_expenses_per_share, "proceedsBeforeExpensesPerShare", F64)   \
  F(proceeds_before_expenses_total, "proceedsBeforeExpensesTotal", F64)          \
  F(form, "form", Text)                                                          \
  F(url, "url", Text)

// The calendar records, in declaration order.
#define QUARN_CALENDAR_RECORDS(R)                             \
  R(DividendEvent, QUARN_DIVIDEND_EVENT_FIELDS)               \
  R(StockSplitEvent, QUARN_STOCK_SPLIT_EVENT_FIELDS)          \
  R(EarningsEvent, QUARN_EARNINGS_EVENT_FIELDS)               \
  R(IpoCalendarEvent, QUARN_IPO_CALENDAR_EVENT_FIELDS)        \
  R(IpoDisclosure, QUARN_IPO_DISCLOSURE_FIELDS)               \
  R(IpoProspectus, QUARN_IPO_PROSPECTUS_FIELDS)
QUARN_CALENDAR_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
