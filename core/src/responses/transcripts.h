// Earnings-call transcript records: the latest transcripts' metadata, whole transcripts and
// the dates for which a ticker has one.
#pragma once
#include "record.h"

namespace quarn::records {

#define QUARN_TRANSCRIPT_HEAD_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)               \
  F(period, "period", FiscalPeriod)

#define QUARN_LATEST_EARNINGS_TRANSCRIPT_FIELDS(F, FR) \
  QUARN_TRANSCRIPT_HEAD_FIELDS(F, FR)                  \
  F(fiscal_year, "fiscalYear", U32)                    \
  F(date, "date", Date)

// A whole transcript names its year "year", not "fiscalYear".
#define QUARN_EARNINGS_TRANSCRIPT_FIELDS(F, FR) \
  QUARN_TRANSCRIPT_HEAD_FIELDS(F, FR)           \
  F(year, "year", U32)                          \
  F(date, "date", Date)                         \
  F(content, "content", Text)

#define QUARN_EARNINGS_TRANSCRIPT_DATE_FIELDS(F, FR) \
  F(quarter, "quarter", CalendarQuarter)             \
  F(fiscal_year, "fiscalYear", U32)                  \
  F(date, "date", Date)

// The transcript records, in declaration order.
#define QUARN_TRANSCRIPT_RECORDS(R)                                    \
  R(EarningsTranscript, QUARN_EARNINGS_TRANSCRIPT_FIELDS)              \
  R(EarningsTranscriptDate, QUARN_EARNINGS_TRANSCRIPT_DATE_FIELDS)     \
  R(LatestEarningsTranscript, QUARN_LATEST_EARNINGS_TRANSCRIPT_FIELDS)
QUARN_TRANSCRIPT_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
