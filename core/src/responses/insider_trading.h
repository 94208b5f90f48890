// Insider trading records: trades, reporting names, transaction types, quarterly statistics and
// beneficial-ownership filings.
#pragma once
#include "record.h"

namespace quarn::records {

// The share counts are floats; the owner and disposition columns are free text.
#define QUARN_INSIDER_TRADE_FIELDS(F, FR)                        \
  F(symbol, "symbol", Ticker)                                    \
  F(filing_date, "filingDate", Date)                             \
  F(transaction_date, "transactionDate", Date)                   \
  F(reporting_cik, "reportingCik", ValidatedText)                \
  F(company_cik, "companyCik", ValidatedText)                    \
  F(transaction_type, "transactionType", ValidatedText)          \
  F(securities_owned, "securitiesOwned", F64)                    \
  F(reporting_name, "reportingName", Text)                       \
  F(type_of_owner, "typeOfOwner", Text)                          \
  F(acquisition_or_disposition, "acquisitionOrDisposition", Text) \
  F(direct_or_indirect, "directOrIndirect", Text)                \
  F(form_type, "formType", ValidatedText)                        \
  F(securities_transacted, "securitiesTransacted", F64)          \
  F(price, "price", F64)                                         \
  F(security_name, "securityName", Text)                         \
  F(url, "url", Text)

// Both rows repeat the key and the reader used in InsiderTrade, so a reporting_cik found here can
// be compared directly with the one in a trade. Change the reader in both places or neither. It is
// the person's number, not the company_cik a trade also carries.
#define QUARN_INSIDER_REPORTING_NAME_FIELDS(F, FR) \
  F(reporting_cik, "reportingCik", ValidatedText)  \
  F(reporting_name, "reportingName", Text)

// A record with a single field: the type is read from a "transactionType" key, not from a bare
// string. It uses ValidatedText as InsiderTrade does, so a type listed here and the type in a
// trade pass the same validation and can be matched.
#define QUARN_INSIDER_TRANSACTION_TYPE_FIELDS(F, FR) \
  F(transaction_type, "transactionType", ValidatedText)

// There is no date, so year and quarter together are all that tells one period's row from
// another's. Transaction, purchase and sale counts are unsigned integers, while the acquired and
// disposed totals and averages are floats and may hold fractions. The ratio and averages have keys
// of their own and are not computed from their neighbours: 6 acquired transactions with a total of
// 300 do not make average_acquired 50 unless the service sends 50.
#define QUARN_INSIDER_TRADE_STATISTICS_FIELDS(F, FR)          \
  F(symbol, "symbol", Ticker)                                 \
  F(cik, "cik", ValidatedText)                                \
  F(year, "year", U32)                                        \
  F(quarter, "quarter", CalendarQuarter)                      \
  F(acquired_transactions, "acquiredTransactions", U64)       \
  F(disposed_transactions, "disposedTransactions", U64)       \
  F(acquired_disposed_ratio, "acquiredDisposedRatio", F64)    \
  F(total_acquired, "totalAcquired", F64)                     \
  F(total_disposed, "totalDisposed", F64)                     \
  F(average_acquired, "averageAcquired", F64)                 \
  F(average_disposed, "averageDisposed", F64)                 \
  F(total_purchases, "totalPurchases", U64)                   \
  F(total_sales, "totalSales", U64)

// The acceptance is a date like the filing; the six amounts stay the numeric text sent.
#define QUARN_BENEFICIAL_OWNERSHIP_ACQUISITION_FIELDS(F, FR)                          \
  F(cik, "cik", ValidatedText)                                                        \
  F(symbol, "symbol", Ticker)                                                         \
  F(filing_date, "filingDate", Date)                                                  \
  F(accepted_date, "acceptedDate", Date)                                              \
  F(cusip, "cusip", ValidatedText)                                                    \
  F(name_of_reporting_person, "nameOfReportingPerson", Text)                          \
  F(citizenship_or_place_of_organization, "citizenshipOrPlaceOfOrganization", Text)   \
  F(sole_voting_power, "soleVotingPower", NumericString)                              \
  F(shared_voting_power, "sharedVotingPower", NumericString)                          \
  F(sole_dispositive_power, "soleDispositivePower", NumericString)                    \
  F(shared_dispositive_power, "sharedDispositivePower", NumericString)                \
  F(amount_beneficially_owned, "amountBeneficiallyOwned", NumericString)              \
  F(percent_of_class, "percentOfClass", NumericString)                                \
  F(type_of_reporting_person, "typeOfReportingPerson", Text)                          \
  F(url, "url", Text)

// The insider trading records, in declaration order.
#define QUARN_INSIDER_TRADING_RECORDS(R)                                       \
  R(InsiderTrade, QUARN_INSIDER_TRADE_FIELDS)                                  \
  R(InsiderReportingName, QUARN_INSIDER_REPORTING_NAME_FIELDS)                 \
  R(InsiderTransactionType, QUARN_INSIDER_TRANSACTION_TYPE_FIELDS)             \
  R(InsiderTradeStatistics, QUARN_INSIDER_TRADE_STATISTICS_FIELDS)             \
  R(BeneficialOwnershipAcquisition, QUARN_BENEFICIAL_OWNERSHIP_ACQUISITION_FIELDS)
// Each R entry passes the name of a field list without parentheses, so the preprocessor leaves it
// alone until the record macro calls it with its own F and FR. That lets one list serve both this
// declaration pass and the defining pass in the source file. A new field therefore needs just one
// row in its list, and a new record needs a field list plus an entry in the record list.
QUARN_INSIDER_TRADING_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
