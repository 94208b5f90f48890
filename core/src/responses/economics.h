// Economics records: treasury rates, indicator observations, calendar events and country risk
// premiums.
#pragma once
#include "record.h"

namespace quarn::records {

// The keys have no underscore ("month1"), the attributes do (month_1).
#define QUARN_TREASURY_RATE_FIELDS(F, FR) \
  F(date, "date", Date)                   \
  F(month_1, "month1", F64)               \
  F(month_2, "month2", F64)               \
  F(month_3, "month3", F64)               \
  F(month_6, "month6", F64)               \
  F(year_1, "year1", F64)                 \
  F(year_2, "year2", F64)                 \
  F(year_3, "year3", F64)                 \
  F(year_5, "year5", F64)                 \
  F(year_7, "year7", F64)                 \
  F(year_10, "year10", F64)               \
  F(year_20, "year20", F64)               \
  F(year_30, "year30", F64)

// The indicator name reads as the validated text every indicator name passes, and keeps the
// text the service sent, a known name or not.
#define QUARN_ECONOMIC_INDICATOR_OBSERVATION_FIELDS(F, FR) \
  F(name, "name", ValidatedText)                           \
  F(date, "date", Date)                                    \
  F(value, "value", F64)

// The date has a time of day ("2024-03-01 08:30:00"); none of the figures may be null.
#define QUARN_ECONOMIC_CALENDAR_EVENT_FIELDS(F, FR) \
  F(date, "date", DateTime)                         \
  F(country, "country", ValidatedText)              \
  F(event, "event", Text)                           \
  F(currency, "currency", ValidatedText)            \
  F(previous, "previous", F64)                      \
  F(estimate, "estimate", F64)                      \
  F(actual, "actual", F64)                          \
  F(change, "change", F64)                          \
  F(impact, "impact", Text)                         \
  F(change_percentage, "changePercentage", F64)     \
  F(unit, "unit", Text)

// Here the country is free text and may be empty.
#define QUARN_MARKET_RISK_PREMIUM_FIELDS(F, FR)                 \
  F(country, "country", Text)                                   \
  F(continent, "continent", Text)                               \
  F(country_risk_premium, "countryRiskPremium", F64)            \
  F(total_equity_risk_premium, "totalEquityRiskPremium", F64)

// The economics records, in declaration order.
#define QUARN_ECONOMICS_RECORDS(R)                                                \
  R(TreasuryRate, QUARN_TREASURY_RATE_FIELDS)                                     \
  R(EconomicIndicatorObservation, QUARN_ECONOMIC_INDICATOR_OBSERVATION_FIELDS)    \
  R(EconomicCalendarEvent, QUARN_ECONOMIC_CALENDAR_EVENT_FIELDS)                  \
  R(MarketRiskPremium, QUARN_MARKET_RISK_PREMIUM_FIELDS)
QUARN_ECONOMICS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
