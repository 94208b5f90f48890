// ESG records: a company's disclosure filings and ratings, and the sector benchmarks.
#pragma once
#include "record.h"

namespace quarn::records {

// The four scores of disclosures and benchmarks; the overall one is "ESGScore".
#define QUARN_ESG_SCORE_FIELDS(F, FR)                \
  F(environmental_score, "environmentalScore", F64) \
  F(social_score, "socialScore", F64)               \
  F(governance_score, "governanceScore", F64)       \
  F(esg_score, "ESGScore", F64)

#define QUARN_ESG_DISCLOSURE_FIELDS(F, FR)     \
  F(date, "date", Date)                        \
  F(accepted_date, "acceptedDate", Date)       \
  F(symbol, "symbol", Ticker)                  \
  F(cik, "cik", ValidatedText)                 \
  F(company_name, "companyName", Text)         \
  F(form_type, "formType", ValidatedText)      \
  QUARN_ESG_SCORE_FIELDS(F, FR)                \
  F(url, "url", Text)

// The risk rating and the industry rank are texts; the fiscal year is a JSON integer.
#define QUARN_ESG_RATING_FIELDS(F, FR)          \
  F(symbol, "symbol", Ticker)                   \
  F(cik, "cik", ValidatedText)                  \
  F(company_name, "companyName", Text)          \
  F(industry, "industry", ValidatedText)        \
  F(fiscal_year, "fiscalYear", U32)             \
  F(esg_risk_rating, "ESGRiskRating", Text)     \
  F(industry_rank, "industryRank", Text)

#define QUARN_ESG_BENCHMARK_FIELDS(F, FR) \
  F(fiscal_year, "fiscalYear", U32)       \
  F(sector, "sector", ValidatedText)      \
  QUARN_ESG_SCORE_FIELDS(F, FR)

// The ESG records, in declaration order.
#define QUARN_ESG_RECORDS(R)                       \
  R(EsgDisclosure, QUARN_ESG_DISCLOSURE_FIELDS)    \
  R(EsgRating, QUARN_ESG_RATING_FIELDS)            \
  R(EsgBenchmark, QUARN_ESG_BENCHMARK_FIELDS)
QUARN_ESG_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
