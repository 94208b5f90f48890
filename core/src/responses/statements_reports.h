// Statement report records: the report periods with their credential-bearing download links,
// one report as JSON, as-reported statements and revenue segmentation. The bodies whose keys
// vary from report to report stay JSON objects (numbers kept as their text).
#pragma once
#include "record.h"

namespace quarn::records {

// The links embed the caller's credential: hidden from attributes, to_dict and the repr.
#define QUARN_FINANCIAL_REPORT_DATE_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                     \
  F(fiscal_year, "fiscalYear", U32)               \
  F(period, "period", FiscalPeriod)               \
  F(link_json, "linkJson", SecretUrl)             \
  F(link_xlsx, "linkXlsx", SecretUrl)

// A report object: three identifying members, and everything else as `sections`.
#define QUARN_FINANCIAL_REPORT_JSON_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                     \
  F(period, "period", FiscalPeriod)               \
  F(year, "year", FiscalYear)                     \
  F(sections, "", Rest<JsonObject>)

// One period of a company with its body as reported (as-reported statements and both
// revenue segmentations share it).
#define QUARN_REPORTED_BODY_FIELDS(F, FR)                 \
  F(symbol, "symbol", Ticker)                             \
  F(fiscal_year, "fiscalYear", U32)                       \
  F(period, "period", FiscalPeriod)                       \
  F(reported_currency, "reportedCurrency", ValidatedText) \
  F(date, "date", Date)                                   \
  F(data, "data", JsonObject)

#define QUARN_STATEMENTS_REPORTS_RECORDS(R)                         \
  R(FinancialReportDate, QUARN_FINANCIAL_REPORT_DATE_FIELDS)        \
  R(FinancialReportJson, QUARN_FINANCIAL_REPORT_JSON_FIELDS)
#define QUARN_STATEMENTS_AS_REPORTED_RECORDS(R) R(AsReportedFinancialStatement, QUARN_REPORTED_BODY_FIELDS)
#define QUARN_STATEMENTS_SEGMENTATION_RECORDS(R) R(RevenueSegmentation, QUARN_REPORTED_BODY_FIELDS)
#define QUARN_STATEMENTS_REPORTED_RECORDS(R) \
  QUARN_STATEMENTS_REPORTS_RECORDS(R)        \
  QUARN_STATEMENTS_AS_REPORTED_RECORDS(R)    \
  QUARN_STATEMENTS_SEGMENTATION_RECORDS(R)
QUARN_STATEMENTS_REPORTED_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
