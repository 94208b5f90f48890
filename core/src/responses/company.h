// Company records: profiles, executives and their compensation, employee counts, mergers and
// acquisitions, delisted companies, share float, notes, peers and market capitalisation.
// CompanyProfile is also the record of the bulk company-profile dataset.
#pragma once
#include "record.h"

namespace quarn::records {

// Each F row gives the attribute, the JSON key and the type it is read as; FR is handed along but
// no row here uses it. No row is wrapped in Nullable or Opt, the wrappers other records use to
// accept a null or a missing key. zip and phone are text, so a zip of "02139" keeps its zero.
// full_time_employees is NumericString, whereas EmployeeCount reads its count as U64, so the two
// do not compare directly. A type changed here changes the bulk dataset's rows too.
#define QUARN_COMPANY_PROFILE_FIELDS(F, FR)                  \
  F(symbol, "symbol", Ticker)                                \
  F(price, "price", F64)                                     \
  F(market_cap, "marketCap", F64)                            \
  F(beta, "beta", F64)                                       \
  F(last_dividend, "lastDividend", F64)                      \
  F(range, "range", Text)                                    \
  F(change, "change", F64)                                   \
  F(change_percentage, "changePercentage", F64)              \
  F(volume, "volume", F64)                                   \
  F(average_volume, "averageVolume", F64)                    \
  F(company_name, "companyName", Text)                       \
  F(currency, "currency", ValidatedText)                     \
  F(cik, "cik", ValidatedText)                               \
  F(isin, "isin", ValidatedText)                             \
  F(cusip, "cusip", ValidatedText)                           \
  F(exchange_full_name, "exchangeFullName", Text)            \
  F(exchange, "exchange", ValidatedText)                     \
  F(industry, "industry", ValidatedText)                     \
  F(website, "website", Text)                                \
  F(description, "description", Text)                        \
  F(ceo, "ceo", Text)                                        \
  F(sector, "sector", ValidatedText)                         \
  F(country, "country", ValidatedText)                       \
  F(full_time_employees, "fullTimeEmployees", NumericString) \
  F(phone, "phone", Text)                                    \
  F(address, "address", Text)                                \
  F(city, "city", Text)                                      \
  F(state, "state", Text)                                    \
  F(zip, "zip", Text)                                        \
  F(image, "image", Text)                                    \
  F(ipo_date, "ipoDate", Date)                               \
  F(default_image, "defaultImage", Bool)                     \
  F(is_etf, "isEtf", Bool)                                   \
  F(is_actively_trading, "isActivelyTrading", Bool)          \
  F(is_adr, "isAdr", Bool)                                   \
  F(is_fund, "isFund", Bool)

// pay, yearBorn and titleSince are whatever JSON the service sends; null or a missing key
// leaves them absent.
#define QUARN_COMPANY_EXECUTIVE_FIELDS(F, FR)   \
  F(title, "title", Text)                       \
  F(name, "name", Text)                         \
  F(pay, "pay", Opt<RawJson>)                   \
  F(currency_pay, "currencyPay", ValidatedText) \
  F(gender, "gender", Text)                     \
  F(year_born, "yearBorn", Opt<RawJson>)        \
  F(title_since, "titleSince", Opt<RawJson>)    \
  F(active, "active", Bool)

// The filing date is a plain Date but the acceptance moment carries a time, so the two need
// different types even though both keys end in "Date". total is a row of its own, read like the
// parts before it: the list neither adds up salary, bonus and awards nor compares them with it.
// With parts of 100 and 50 and a sent total of 160, the record holds 160.
#define QUARN_EXECUTIVE_COMPENSATION_FIELDS(F, FR)                 \
  F(cik, "cik", ValidatedText)                                     \
  F(symbol, "symbol", Ticker)                                      \
  F(company_name, "companyName", Text)                             \
  F(filing_date, "filingDate", Date)                               \
  F(accepted_date, "acceptedDate", DateTime)                       \
  F(name_and_position, "nameAndPosition", Text)                    \
  F(year, "year", I64)                                             \
  F(salary, "salary", F64)                                         \
  F(bonus, "bonus", F64)                                           \
  F(stock_award, "stockAward", F64)                                \
  F(option_award, "optionAward", F64)                              \
  F(incentive_plan_compensation, "incentivePlanCompensation", F64) \
  F(all_other_compensation, "allOtherCompensation", F64)           \
  F(total, "total", F64)                                           \
  F(link, "link", Text)

// An average belongs to an industry and a year, so there is no symbol or CIK to join on. year has
// the same I64 type as in the compensation rows and matches them without conversion. The industry
// comes under "industryTitle", not the profile's "industry".
#define QUARN_EXECUTIVE_COMPENSATION_BENCHMARK_FIELDS(F, FR) \
  F(industry_title, "industryTitle", ValidatedText)          \
  F(year, "year", I64)                                       \
  F(average_compensation, "averageCompensation", F64)

// The acceptance moment comes under "acceptanceTime" here, while compensation and merger rows use
// "acceptedDate"; copying a row between these lists would look up the wrong key. The count is
// unsigned, so a negative number has no representation, and period_of_report and filing_date are
// separate days without a time.
#define QUARN_EMPLOYEE_COUNT_FIELDS(F, FR)       \
  F(symbol, "symbol", Ticker)                    \
  F(cik, "cik", ValidatedText)                   \
  F(acceptance_time, "acceptanceTime", DateTime) \
  F(period_of_report, "periodOfReport", Date)    \
  F(company_name, "companyName", Text)           \
  F(form_type, "formType", Text)                 \
  F(filing_date, "filingDate", Date)             \
  F(employee_count, "employeeCount", U64)        \
  F(source, "source", Text)

// The acceptance moment is a date-time although its key says "date".
#define QUARN_MERGER_ACQUISITION_FIELDS(F, FR)          \
  F(symbol, "symbol", Ticker)                           \
  F(company_name, "companyName", Text)                  \
  F(cik, "cik", ValidatedText)                          \
  F(targeted_company_name, "targetedCompanyName", Text) \
  F(targeted_cik, "targetedCik", ValidatedText)         \
  F(targeted_symbol, "targetedSymbol", Ticker)          \
  F(transaction_date, "transactionDate", Date)          \
  F(accepted_date, "acceptedDate", DateTime)            \
  F(link, "link", Text)

// Both dates are plain days and both keys are listed without a wrapper for null. The list sets no
// order between them, so code that takes the listed period as delisted_date minus ipo_date has to
// cope with a negative result itself.
#define QUARN_DELISTED_COMPANY_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                \
  F(company_name, "companyName", Text)       \
  F(exchange, "exchange", ValidatedText)     \
  F(ipo_date, "ipoDate", Date)               \
  F(delisted_date, "delistedDate", Date)

// date has a time of day here, unlike the plain Date of the market-capitalisation rows, so the two
// records cannot be matched on date without dropping the time. The share counts are F64, which
// holds whole numbers exactly up to 2^53 (9007199254740992).
#define QUARN_SHARE_FLOAT_FIELDS(F, FR)           \
  F(symbol, "symbol", Ticker)                     \
  F(date, "date", DateTime)                       \
  F(free_float, "freeFloat", F64)                 \
  F(float_shares, "floatShares", F64)             \
  F(outstanding_shares, "outstandingShares", F64)

// Expands the five share-float rows in place with the same F and FR, then adds source as the
// sixth. A row added to or retyped in the shared list therefore reaches both records, and source
// stays last. A shared row must not reuse the name source, or this record would get it twice.
#define QUARN_COMPANY_SHARE_FLOAT_FIELDS(F, FR) \
  QUARN_SHARE_FLOAT_FIELDS(F, FR)               \
  F(source, "source", Text)

// Both identifiers are present, so a note can be matched by CIK or by symbol. The CIK is text and
// has to be compared as text: "000123" and "123" are different values here. title is free text,
// while exchange goes through the validated type.
#define QUARN_COMPANY_NOTE_FIELDS(F, FR) \
  F(cik, "cik", ValidatedText)           \
  F(symbol, "symbol", Ticker)            \
  F(title, "title", Text)                \
  F(exchange, "exchange", ValidatedText)

// Peers carry "mktCap"; market-capitalisation rows carry "marketCap".
#define QUARN_STOCK_PEER_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)          \
  F(company_name, "companyName", Text) \
  F(price, "price", F64)               \
  F(market_cap, "mktCap", F64)

// One row is one symbol on one day, and date has no time part. The attribute is market_cap as in
// StockPeer, so code can use the same name for both although their JSON keys differ.
#define QUARN_COMPANY_MARKET_CAPITALIZATION_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                             \
  F(date, "date", Date)                                   \
  F(market_cap, "marketCap", F64)

// The company records, in declaration order.
#define QUARN_COMPANY_RECORDS(R) \
  R(CompanyProfile, QUARN_COMPANY_PROFILE_FIELDS) \
  R(CompanyExecutive, QUARN_COMPANY_EXECUTIVE_FIELDS) \
  R(ExecutiveCompensation, QUARN_EXECUTIVE_COMPENSATION_FIELDS) \
  R(ExecutiveCompensationBenchmark, QUARN_EXECUTIVE_COMPENSATION_BENCHMARK_FIELDS) \
  R(EmployeeCount, QUARN_EMPLOYEE_COUNT_FIELDS) \
  R(MergerAcquisition, QUARN_MERGER_ACQUISITION_FIELDS) \
  R(DelistedCompany, QUARN_DELISTED_COMPANY_FIELDS) \
  R(ShareFloat, QUARN_SHARE_FLOAT_FIELDS) \
  R(CompanyShareFloat, QUARN_COMPANY_SHARE_FLOAT_FIELDS) \
  R(CompanyNote, QUARN_COMPANY_NOTE_FIELDS) \
  R(StockPeer, QUARN_STOCK_PEER_FIELDS) \
  R(CompanyMarketCapitalization, QUARN_COMPANY_MARKET_CAPITALIZATION_FIELDS)
// Expands every entry of the list with the declaring macro; company.cpp expands the same list with
// the defining one, so a record added to the list reaches both. The list macros must stay defined
// after this line, because the source file needs them again. Each field list is passed by bare
// name and is not expanded until the receiving macro calls it with its own F and FR.
QUARN_COMPANY_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
