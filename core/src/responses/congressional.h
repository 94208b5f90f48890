// Congressional disclosure records: Senate and House trades, member profiles and positions,
// itemised net-worth rows with their nested ranges and debt details, and yearly net-worth totals.
#pragma once
#include "record.h"

namespace quarn::records {

// "senateID" is the member id in both chambers; the symbol is plain text, the amount a text
// range, and the capital-gains flag "True"/"False" (null or a missing key give none).
#define QUARN_CONGRESSIONAL_TRADE_FIELDS(F, FR)                                       \
  F(symbol, "symbol", Text)                                                           \
  F(member_id, "senateID", ValidatedText)                                             \
  F(disclosure_date, "disclosureDate", Date)                                          \
  F(transaction_date, "transactionDate", Date)                                        \
  F(first_name, "firstName", Text)                                                    \
  F(last_name, "lastName", Text)                                                      \
  F(office, "office", Text)                                                           \
  F(district, "district", Text)                                                       \
  F(owner, "owner", Text)                                                             \
  F(asset_description, "assetDescription", Text)                                      \
  F(asset_type, "assetType", Text)                                                    \
  F(transaction_type, "type", Text)                                                   \
  F(amount, "amount", Text)                                                           \
  F(capital_gains_over_200_usd, "capitalGainsOver200USD", Opt<TitleCaseBool>)         \
  F(comment, "comment", Text)                                                         \
  F(link, "link", Text)

#define QUARN_CONGRESSIONAL_MEMBER_PROFILE_FIELDS(F, FR) \
  F(member_id, "senateID", ValidatedText)                \
  F(first_name, "firstName", Text)                       \
  F(last_name, "lastName", Text)                         \
  F(birth_date, "birthDate", Date)                       \
  F(latest_party, "latestParty", Text)                   \
  F(latest_state, "latestState", Text)                   \
  F(latest_position, "latestPosition", Text)             \
  F(image, "image", Text)                                \
  F(active, "active", Bool)                              \
  F(years_active, "yearsActive", F64)

// A term still running has a null end date; the key is still required.
#define QUARN_CONGRESSIONAL_MEMBER_POSITION_FIELDS(F, FR) \
  F(member_id, "senateID", ValidatedText)                 \
  F(congress_number, "congressNumber", U32)               \
  F(start_date, "startDate", Date)                        \
  F(end_date, "endDate", Nullable<Date>)                  \
  F(party, "party", Text)                                 \
  F(position, "position", Text)                           \
  F(state, "state", Text)                                 \
  F(years_in_term, "yearsInTerm", F64)

// The bounds are not compared with each other.
#define QUARN_CONGRESSIONAL_NET_WORTH_RANGE_FIELDS(F, FR) \
  F(min, "min", I64)                                      \
  F(max, "max", I64)

// Free text, not parsed as a date.
#define QUARN_CONGRESSIONAL_DEBT_DETAILS_FIELDS(F, FR) \
  F(date_incurred, "dateIncurred", Text)

// Every key is required, also those that take null; income is whatever JSON the service sent.
#define QUARN_CONGRESSIONAL_MEMBER_NET_WORTH_FIELDS(F, FR)                      \
  F(member_id, "senateID", ValidatedText)                                       \
  F(form_type, "formType", ValidatedText)                                       \
  F(year, "year", U32)                                                          \
  F(filing_date, "filingDate", Date)                                            \
  F(section, "section", Text)                                                   \
  F(category, "category", Text)                                                 \
  F(name, "name", Text)                                                         \
  F(asset_type, "assetType", Text)                                              \
  F(income_type, "incomeType", Nullable<Text>)                                  \
  F(owner, "owner", Text)                                                       \
  F(comment, "comment", Nullable<Text>)                                         \
  F(debt_details, "debtDetails", Nullable<Nested<CongressionalDebtDetails>>)    \
  F(value_range, "valueRange", Nullable<Nested<CongressionalNetWorthRange>>)    \
  F(value, "value", I64)                                                        \
  F(income_range, "incomeRange", Nullable<Nested<CongressionalNetWorthRange>>)  \
  F(income, "income", Nullable<RawJson>)                                        \
  F(link, "link", Text)

// "mutualFundsAndETFs" writes ETFs in capitals. The total is stored as sent.
#define QUARN_CONGRESSIONAL_MEMBER_NET_WORTH_AGGREGATE_FIELDS(F, FR)  \
  F(member_id, "senateID", ValidatedText)                             \
  F(year, "year", U32)                                                \
  F(total, "total", I64)                                              \
  F(real_estate_liabilities, "realEstateLiabilities", I64)            \
  F(cash_and_cash_equivalents, "cashAndCashEquivalents", I64)         \
  F(business_and_self_employment, "businessAndSelfEmployment", I64)   \
  F(real_estate, "realEstate", I64)                                   \
  F(ownership_interest, "ownershipInterest", I64)                     \
  F(stock, "stock", I64)                                              \
  F(options, "options", I64)                                          \
  F(revolving_and_credit_lines, "revolvingAndCreditLines", I64)       \
  F(asset_backed_securities, "assetBackedSecurities", I64)            \
  F(business_liabilities, "businessLiabilities", I64)                 \
  F(mutual_funds_and_etfs, "mutualFundsAndETFs", I64)

// The congressional records, in declaration order (nested records before the row that holds them).
#define QUARN_CONGRESSIONAL_RECORDS(R)                                                      \
  R(CongressionalTrade, QUARN_CONGRESSIONAL_TRADE_FIELDS)                                   \
  R(CongressionalMemberProfile, QUARN_CONGRESSIONAL_MEMBER_PROFILE_FIELDS)                  \
  R(CongressionalMemberPosition, QUARN_CONGRESSIONAL_MEMBER_POSITION_FIELDS)                \
  R(CongressionalNetWorthRange, QUARN_CONGRESSIONAL_NET_WORTH_RANGE_FIELDS)                 \
  R(CongressionalDebtDetails, QUARN_CONGRESSIONAL_DEBT_DETAILS_FIELDS)                      \
  R(CongressionalMemberNetWorth, QUARN_CONGRESSIONAL_MEMBER_NET_WORTH_FIELDS)               \
  R(CongressionalMemberNetWorthAggregate, QUARN_CONGRESSIONAL_MEMBER_NET_WORTH_AGGREGATE_FIELDS)
QUARN_CONGRESSIONAL_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
