// Funds and ETF records: holdings, fund information with its sector list, country and sector
// weightings, asset exposures, and the US fund disclosures with their holders and the holder
// search. The disclosure-dates reply is the institutional domain's Form13fFilingDate.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_ETF_SECTOR_EXPOSURE_FIELDS(F, FR) \
  F(industry, "industry", ValidatedText)        \
  F(exposure, "exposure", F64)

// "updatedAt" is the service's RFC 3339 text here, but a plain date-time in a holding.
#define QUARN_ETF_FUND_INFO_FIELDS(F, FR)                  \
  F(symbol, "symbol", Ticker)                              \
  F(name, "name", Text)                                    \
  F(description, "description", Text)                      \
  F(isin, "isin", ValidatedText)                           \
  F(asset_class, "assetClass", Text)                       \
  F(security_cusip, "securityCusip", ValidatedText)        \
  F(domicile, "domicile", ValidatedText)                   \
  F(website, "website", Text)                              \
  F(etf_company, "etfCompany", Text)                       \
  F(expense_ratio, "expenseRatio", F64)                    \
  F(assets_under_management, "assetsUnderManagement", F64) \
  F(avg_volume, "avgVolume", F64)                          \
  F(inception_date, "inceptionDate", Date)                 \
  F(nav, "nav", F64)                                       \
  F(nav_currency, "navCurrency", ValidatedText)            \
  F(holdings_count, "holdingsCount", U64)                  \
  F(is_actively_trading, "isActivelyTrading", Bool)        \
  F(updated_at, "updatedAt", IsoTimestamp)                 \
  F(sectors_list, "sectorsList", List<Nested<EtfSectorExposure>>)

// An asset exposure is a holding without its name, identifiers and time.
#define QUARN_ETF_POSITION_FIELDS(F, FR)        \
  F(shares_number, "sharesNumber", F64)         \
  F(weight_percentage, "weightPercentage", F64) \
  F(market_value, "marketValue", F64)

#define QUARN_ETF_FUND_HOLDING_FIELDS(F, FR)        \
  F(symbol, "symbol", Ticker)                       \
  F(asset, "asset", Ticker)                         \
  F(name, "name", Text)                             \
  F(isin, "isin", ValidatedText)                    \
  F(security_cusip, "securityCusip", ValidatedText) \
  QUARN_ETF_POSITION_FIELDS(F, FR)                  \
  F(updated_at, "updatedAt", DateTime)

#define QUARN_ETF_ASSET_EXPOSURE_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                  \
  F(asset, "asset", Ticker)                    \
  QUARN_ETF_POSITION_FIELDS(F, FR)

#define QUARN_ETF_SECTOR_WEIGHTING_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                    \
  F(sector, "sector", ValidatedText)             \
  F(weight_percentage, "weightPercentage", F64)

// The country is not validated, and its weight is the service's percentage text ("21.7%").
#define QUARN_ETF_COUNTRY_WEIGHTING_FIELDS(F, FR) \
  F(country, "country", Text)                     \
  F(weight_percentage, "weightPercentage", PercentString)

// "cur_cd" is the one snake_case key; the four flags stay "Y"/"N" texts.
#define QUARN_FUND_DISCLOSURE_FIELDS(F, FR)                \
  F(cik, "cik", ValidatedText)                             \
  F(date, "date", Date)                                    \
  F(accepted_date, "acceptedDate", DateTime)               \
  F(symbol, "symbol", Ticker)                              \
  F(name, "name", Text)                                    \
  F(lei, "lei", ValidatedText)                             \
  F(title, "title", Text)                                  \
  F(cusip, "cusip", ValidatedText)                         \
  F(isin, "isin", ValidatedText)                           \
  F(balance, "balance", F64)                               \
  F(units, "units", Text)                                  \
  F(currency_code, "cur_cd", ValidatedText)                \
  F(val_usd, "valUsd", F64)                                \
  F(pct_val, "pctVal", F64)                                \
  F(payoff_profile, "payoffProfile", Text)                 \
  F(asset_cat, "assetCat", Text)                           \
  F(issuer_cat, "issuerCat", Text)                         \
  F(inv_country, "invCountry", ValidatedText)              \
  F(is_restricted_sec, "isRestrictedSec", YnFlag)          \
  F(fair_val_level, "fairValLevel", NumericString)         \
  F(is_cash_collateral, "isCashCollateral", YnFlag)        \
  F(is_non_cash_collateral, "isNonCashCollateral", YnFlag) \
  F(is_loan_by_fund, "isLoanByFund", YnFlag)

// The holder names the security's CUSIP "securityCusip" and its weight "weightPercent".
#define QUARN_FUND_DISCLOSURE_HOLDER_FIELDS(F, FR)  \
  F(cik, "cik", ValidatedText)                      \
  F(holder, "holder", Text)                         \
  F(security_cusip, "securityCusip", ValidatedText) \
  F(shares, "shares", F64)                          \
  F(date_reported, "dateReported", Date)            \
  F(change, "change", F64)                          \
  F(weight_percent, "weightPercent", F64)

// The organisation type is a number in a JSON string; the zip code and the ids are text.
#define QUARN_FUND_DISCLOSURE_SEARCH_RESULT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                             \
  F(cik, "cik", ValidatedText)                            \
  F(class_id, "classId", Text)                            \
  F(series_id, "seriesId", Text)                          \
  F(entity_name, "entityName", Text)                      \
  F(entity_org_type, "entityOrgType", NumericString)      \
  F(series_name, "seriesName", Text)                      \
  F(class_name, "className", Text)                        \
  F(reporting_file_number, "reportingFileNumber", Text)   \
  F(address, "address", Text)                             \
  F(city, "city", Text)                                   \
  F(zip_code, "zipCode", Text)                            \
  F(state, "state", Text)

// The funds records, in declaration order (a nested record before its holder).
#define QUARN_FUNDS_RECORDS(R)                                 \
  R(EtfSectorExposure, QUARN_ETF_SECTOR_EXPOSURE_FIELDS)       \
  R(EtfFundInfo, QUARN_ETF_FUND_INFO_FIELDS)                   \
  R(EtfFundHolding, QUARN_ETF_FUND_HOLDING_FIELDS)             \
  R(EtfAssetExposure, QUARN_ETF_ASSET_EXPOSURE_FIELDS)         \
  R(EtfSectorWeighting, QUARN_ETF_SECTOR_WEIGHTING_FIELDS)     \
  R(EtfCountryWeighting, QUARN_ETF_COUNTRY_WEIGHTING_FIELDS)   \
  R(FundDisclosure, QUARN_FUND_DISCLOSURE_FIELDS)              \
  R(FundDisclosureHolder, QUARN_FUND_DISCLOSURE_HOLDER_FIELDS) \
  R(FundDisclosureSearchResult, QUARN_FUND_DISCLOSURE_SEARCH_RESULT_FIELDS)
QUARN_FUNDS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
