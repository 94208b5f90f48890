// Statement summary records: owner earnings, financial scores, enterprise values and the
// latest statement filings. Keys are the service's own spellings ("averagePPE", the plural
// "owners", "marketCap" beside "marketCapitalization").
#pragma once
#include "record.h"

namespace quarn::records {

// The key for average_ppe ends in capitals, so it can't be rebuilt from the member name. The year
// has the type FiscalYear here, while LatestFinancialStatement reads its year as U32.
#define QUARN_OWNER_EARNINGS_FIELDS(F, FR)                         \
  F(symbol, "symbol", Ticker)                                      \
  F(reported_currency, "reportedCurrency", ValidatedText)          \
  F(fiscal_year, "fiscalYear", FiscalYear)                         \
  F(period, "period", FiscalPeriod)                                \
  F(date, "date", Date)                                            \
  F(average_ppe, "averagePPE", F64)                                \
  F(maintenance_capex, "maintenanceCapex", F64)                    \
  F(owners_earnings, "ownersEarnings", F64)                        \
  F(growth_capex, "growthCapex", F64)                              \
  F(owners_earnings_per_share, "ownersEarningsPerShare", F64)

// piotroski_score is a whole number from 0 to 9 by its usual definition, hence U64 among F64
// values. The seven amounts after it are the inputs of the classic Altman Z-score, yet
// altman_z_score is received as a value and not recomputed from them.
#define QUARN_FINANCIAL_SCORE_FIELDS(F, FR)                \
  F(symbol, "symbol", Ticker)                              \
  F(reported_currency, "reportedCurrency", ValidatedText)  \
  F(altman_z_score, "altmanZScore", F64)                   \
  F(piotroski_score, "piotroskiScore", U64)                \
  F(working_capital, "workingCapital", F64)                \
  F(total_assets, "totalAssets", F64)                      \
  F(retained_earnings, "retainedEarnings", F64)            \
  F(ebit, "ebit", F64)                                     \
  F(market_cap, "marketCap", F64)                          \
  F(total_liabilities, "totalLiabilities", F64)            \
  F(revenue, "revenue", F64)

// The names follow the usual sum: a capitalization of 1000, minus cash of 100, plus debt of 300,
// gives an enterprise value of 1200. Every term is a separate received field. The share count is
// F64, like the amounts.
#define QUARN_ENTERPRISE_VALUE_FIELDS(F, FR)                                 \
  F(symbol, "symbol", Ticker)                                                \
  F(date, "date", Date)                                                      \
  F(stock_price, "stockPrice", F64)                                          \
  F(number_of_shares, "numberOfShares", F64)                                 \
  F(market_capitalization, "marketCapitalization", F64)                      \
  F(minus_cash_and_cash_equivalents, "minusCashAndCashEquivalents", F64)     \
  F(add_total_debt, "addTotalDebt", F64)                                     \
  F(enterprise_value, "enterpriseValue", F64)

// This row says which statement arrived and holds no figures from it. date is a plain day, while
// date_added also has a time. The year's key is "calendarYear", not "fiscalYear".
#define QUARN_LATEST_FINANCIAL_STATEMENT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                          \
  F(calendar_year, "calendarYear", U32)                \
  F(period, "period", FiscalPeriod)                    \
  F(date, "date", Date)                                \
  F(date_added, "dateAdded", DateTime)

// A record added here is both declared below and defined in the source file.
#define QUARN_STATEMENTS_SUMMARIES_RECORDS(R)                           \
  R(OwnerEarnings, QUARN_OWNER_EARNINGS_FIELDS)                         \
  R(FinancialScore, QUARN_FINANCIAL_SCORE_FIELDS)                       \
  R(EnterpriseValue, QUARN_ENTERPRISE_VALUE_FIELDS)                     \
  R(LatestFinancialStatement, QUARN_LATEST_FINANCIAL_STATEMENT_FIELDS)
QUARN_STATEMENTS_SUMMARIES_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
