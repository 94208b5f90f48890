// Directory records: symbol, CIK, ETF and transcript lists, symbol changes, and the
// available exchanges, sectors, industries and countries.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_COMPANY_SYMBOL_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)              \
  F(company_name, "companyName", Text)

#define QUARN_FINANCIAL_STATEMENT_SYMBOL_FIELDS(F, FR)    \
  QUARN_COMPANY_SYMBOL_FIELDS(F, FR)                      \
  F(trading_currency, "tradingCurrency", ValidatedText)   \
  F(reporting_currency, "reportingCurrency", ValidatedText)

// The CIK is text: leading zeros stay as sent.
#define QUARN_CIK_LISTING_FIELDS(F, FR) \
  F(cik, "cik", ValidatedText)          \
  F(company_name, "companyName", Text)

#define QUARN_SYMBOL_CHANGE_FIELDS(F, FR) \
  F(date, "date", Date)                   \
  F(company_name, "companyName", Text)    \
  F(old_symbol, "oldSymbol", Ticker)      \
  F(new_symbol, "newSymbol", Ticker)

// The ETF list and the actively-trading list answer with the same row; each keeps a type
// of its own.
#define QUARN_LISTED_SYMBOL_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)             \
  F(name, "name", Text)

// The transcript count is the service's numeric text, not an integer.
#define QUARN_EARNINGS_TRANSCRIPT_AVAILABILITY_FIELDS(F, FR) \
  QUARN_COMPANY_SYMBOL_FIELDS(F, FR)                         \
  F(no_of_transcripts, "noOfTranscripts", NumericString)

// The delay is text, not a number.
#define QUARN_AVAILABLE_EXCHANGE_FIELDS(F, FR)   \
  F(exchange, "exchange", ValidatedText)         \
  F(name, "name", Text)                          \
  F(country_name, "countryName", Text)           \
  F(country_code, "countryCode", ValidatedText)  \
  F(symbol_suffix, "symbolSuffix", Text)         \
  F(delay, "delay", Text)

#define QUARN_AVAILABLE_SECTOR_FIELDS(F, FR) F(sector, "sector", ValidatedText)
#define QUARN_AVAILABLE_INDUSTRY_FIELDS(F, FR) F(industry, "industry", ValidatedText)
#define QUARN_AVAILABLE_COUNTRY_FIELDS(F, FR) F(country, "country", ValidatedText)

// The directory records, in declaration order.
#define QUARN_DIRECTORY_RECORDS(R)                                                   \
  R(CompanySymbol, QUARN_COMPANY_SYMBOL_FIELDS)                                      \
  R(FinancialStatementSymbol, QUARN_FINANCIAL_STATEMENT_SYMBOL_FIELDS)               \
  R(CikListing, QUARN_CIK_LISTING_FIELDS)                                            \
  R(SymbolChange, QUARN_SYMBOL_CHANGE_FIELDS)                                        \
  R(EtfSymbol, QUARN_LISTED_SYMBOL_FIELDS)                                           \
  R(ActivelyTradingSymbol, QUARN_LISTED_SYMBOL_FIELDS)                               \
  R(EarningsTranscriptAvailability, QUARN_EARNINGS_TRANSCRIPT_AVAILABILITY_FIELDS)   \
  R(AvailableExchange, QUARN_AVAILABLE_EXCHANGE_FIELDS)                              \
  R(AvailableSector, QUARN_AVAILABLE_SECTOR_FIELDS)                                  \
  R(AvailableIndustry, QUARN_AVAILABLE_INDUSTRY_FIELDS)                              \
  R(AvailableCountry, QUARN_AVAILABLE_COUNTRY_FIELDS)
QUARN_DIRECTORY_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
