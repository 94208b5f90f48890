// SEC filings records: filings, company search rows, SIC directory entries and the SEC
// company profile.
#pragma once
#include "record.h"

namespace quarn::records {

// hasFinancials may be null or left out; both leave it absent.
#define QUARN_SEC_FILING_FIELDS(F, FR)          \
  F(symbol, "symbol", Ticker)                   \
  F(cik, "cik", ValidatedText)                  \
  F(filing_date, "filingDate", DateTime)        \
  F(accepted_date, "acceptedDate", DateTime)    \
  F(form_type, "formType", ValidatedText)       \
  F(has_financials, "hasFinancials", Opt<Bool>) \
  F(link, "link", Text)                         \
  F(final_link, "finalLink", Text)

// Also the row of the paged industry-classification feed.
#define QUARN_SEC_COMPANY_SEARCH_RESULT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                         \
  F(name, "name", Text)                               \
  F(cik, "cik", ValidatedText)                        \
  F(sic_code, "sicCode", Text)                        \
  F(industry_title, "industryTitle", Text)            \
  F(business_address, "businessAddress", Text)        \
  F(phone_number, "phoneNumber", Text)

// One entry describes an industry and not a company, so it has no symbol and no CIK. The code is
// text, as in the company search row and the company profile: a code such as 0100 keeps its
// leading zero, which a number would drop. The keys "sicCode" and "industryTitle" are also those
// of the company search row, so an entry can be matched to a company by code; the profile has the
// same code key but calls its wording "sicDescription". All three fields are plain Text.
#define QUARN_SIC_CLASSIFICATION_FIELDS(F, FR) \
  F(office, "office", Text)                    \
  F(sic_code, "sicCode", Text)                 \
  F(industry_title, "industryTitle", Text)

// securityType is whatever JSON the service sends; its key must be present, null leaves it
// absent.
#define QUARN_SEC_COMPANY_PROFILE_FIELDS(F, FR)                      \
  F(symbol, "symbol", Ticker)                                        \
  F(cik, "cik", ValidatedText)                                       \
  F(registrant_name, "registrantName", Text)                         \
  F(sic_code, "sicCode", Text)                                       \
  F(sic_description, "sicDescription", Text)                         \
  F(sic_group, "sicGroup", Text)                                     \
  F(isin, "isin", ValidatedText)                                     \
  F(business_address, "businessAddress", Text)                       \
  F(mailing_address, "mailingAddress", Text)                         \
  F(phone_number, "phoneNumber", Text)                               \
  F(postal_code, "postalCode", Text)                                 \
  F(city, "city", Text)                                              \
  F(state, "state", Text)                                            \
  F(country, "country", ValidatedText)                               \
  F(description, "description", Text)                                \
  F(ceo, "ceo", Text)                                                \
  F(website, "website", Text)                                        \
  F(exchange, "exchange", ValidatedText)                             \
  F(state_location, "stateLocation", Text)                           \
  F(state_of_incorporation, "stateOfIncorporation", Text)            \
  F(fiscal_year_end, "fiscalYearEnd", Text)                          \
  F(ipo_date, "ipoDate", Date)                                       \
  F(employees, "employees", NumericString)                           \
  F(sec_filings_url, "secFilingsUrl", Text)                          \
  F(tax_identification_number, "taxIdentificationNumber", Text)      \
  F(fifty_two_week_range, "fiftyTwoWeekRange", Text)                 \
  F(is_active, "isActive", Bool)                                     \
  F(asset_type, "assetType", Text)                                   \
  F(open_figi_composite, "openFigiComposite", Text)                  \
  F(price_currency, "priceCurrency", ValidatedText)                  \
  F(market_sector, "marketSector", ValidatedText)                    \
  F(security_type, "securityType", Nullable<RawJson>)                \
  F(is_etf, "isEtf", Bool)                                           \
  F(is_adr, "isAdr", Bool)                                           \
  F(is_fund, "isFund", Bool)

// The SEC filings records, in declaration order.
#define QUARN_SEC_FILINGS_RECORDS(R)                                \
  R(SecFiling, QUARN_SEC_FILING_FIELDS)                             \
  R(SecCompanySearchResult, QUARN_SEC_COMPANY_SEARCH_RESULT_FIELDS) \
  R(SicClassification, QUARN_SIC_CLASSIFICATION_FIELDS)             \
  R(SecCompanyProfile, QUARN_SEC_COMPANY_PROFILE_FIELDS)
// Each entry becomes one call, the first being QUARN_DECLARE_RECORD(SecFiling,
// QUARN_SEC_FILING_FIELDS). The field list travels as a bare name, because a function-like macro
// expands only when a parenthesis follows it; the record macro can then apply it with an F of its
// own. Opt and Nullable are not interchangeable in these lists: a filing without "hasFinancials"
// is accepted, while a profile must have "securityType", if only as null. To add a record, write
// its field list above and give it an entry in the record list; sec_filings.cpp picks it up from
// there.
QUARN_SEC_FILINGS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
