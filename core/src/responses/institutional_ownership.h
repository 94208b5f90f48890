// Institutional (Form 13F) ownership records: filings, holdings, filing dates, holder analytics,
// holder performance, industry breakdowns and summaries, and symbol position summaries.
// Form13fFilingDate is also the record of the funds domain's disclosure-dates reply.
#pragma once
#include "record.h"

namespace quarn::records {

// The filing and acceptance moments are date-times here but plain dates in a holding.
#define QUARN_INSTITUTIONAL_OWNERSHIP_FILING_FIELDS(F, FR) \
  F(cik, "cik", ValidatedText)                             \
  F(name, "name", Text)                                    \
  F(date, "date", Date)                                    \
  F(filing_date, "filingDate", DateTime)                   \
  F(accepted_date, "acceptedDate", DateTime)               \
  F(form_type, "formType", Text)                           \
  F(link, "link", Text)                                    \
  F(final_link, "finalLink", Text)

// The filer appears only as its cik; name_of_issuer belongs to the security held, so the filer's
// name has to come from another record, such as InstitutionalOwnershipFiling, which has both cik
// and name. The analytics record uses other keys for similar figures, "sharesNumber" and
// "marketValue" where this one has "shares" and "value", so rows can't be copied between the two
// lists unchanged. Share counts and values are floats: whole numbers stay exact up to
// 9007199254740992, and the next one, ending in 993, is rounded to a neighbour.
#define QUARN_INSTITUTIONAL_HOLDING_FIELDS(F, FR)   \
  F(date, "date", Date)                             \
  F(filing_date, "filingDate", Date)                \
  F(accepted_date, "acceptedDate", Date)            \
  F(cik, "cik", ValidatedText)                      \
  F(security_cusip, "securityCusip", ValidatedText) \
  F(symbol, "symbol", Ticker)                       \
  F(name_of_issuer, "nameOfIssuer", Text)           \
  F(shares, "shares", F64)                          \
  F(title_of_class, "titleOfClass", Text)           \
  F(shares_type, "sharesType", Text)                \
  F(put_call_share, "putCallShare", Text)           \
  F(value, "value", F64)                            \
  F(link, "link", Text)                             \
  F(final_link, "finalLink", Text)

// The year and quarter are read as sent, not derived from or checked against the date.
#define QUARN_FORM_13F_FILING_DATE_FIELDS(F, FR) \
  F(date, "date", Date)                          \
  F(year, "year", U32)                           \
  F(quarter, "quarter", CalendarQuarter)

// The performance group puts its percentage second; the weight group puts its own last.
#define QUARN_HOLDER_INDUSTRY_BREAKDOWN_FIELDS(F, FR)            \
  F(date, "date", Date)                                          \
  F(cik, "cik", ValidatedText)                                   \
  F(investor_name, "investorName", Text)                         \
  F(industry_title, "industryTitle", Text)                       \
  F(weight, "weight", F64)                                       \
  F(last_weight, "lastWeight", F64)                              \
  F(change_in_weight, "changeInWeight", F64)                     \
  F(change_in_weight_percentage, "changeInWeightPercentage", F64) \
  F(performance, "performance", F64)                             \
  F(performance_percentage, "performancePercentage", F64)        \
  F(last_performance, "lastPerformance", F64)                    \
  F(change_in_performance, "changeInPerformance", F64)

// A row belongs to no single filer: it has no cik or investor name, just an industry, its value
// and the date. The title is free text, as in the holder breakdown and the holder analytics, so
// matching rows across these records means comparing the text itself, and a difference in spelling
// or case keeps them apart. No earlier value or change is included, so a trend has to be worked
// out from rows with different dates.
#define QUARN_INSTITUTIONAL_INDUSTRY_SUMMARY_FIELDS(F, FR) \
  F(industry_title, "industryTitle", Text)                 \
  F(industry_value, "industryValue", F64)                  \
  F(date, "date", Date)

// Weight, market value, share number and ownership each come as four rows: current, last, change
// and change percentage. Performance breaks the pattern, with its percentage second and belonging
// to the current figure, not to the change. Every change is read from its own key and none is
// derived: a weight of 5 after a last weight of 4 gives a change of 1 only if the service sends 1.
// The flags are JSON booleans here, not "Y"/"N" texts. Keep // notes out of the rows: the
// backslash joins lines before comments are removed, so one would swallow every row after it.
#define QUARN_INSTITUTIONAL_HOLDER_ANALYTICS_FIELDS(F, FR)                       \
  F(date, "date", Date)                                                          \
  F(cik, "cik", ValidatedText)                                                   \
  F(filing_date, "filingDate", Date)                                             \
  F(investor_name, "investorName", Text)                                         \
  F(symbol, "symbol", Ticker)                                                    \
  F(security_name, "securityName", Text)                                         \
  F(type_of_security, "typeOfSecurity", Text)                                    \
  F(security_cusip, "securityCusip", ValidatedText)                              \
  F(shares_type, "sharesType", Text)                                             \
  F(put_call_share, "putCallShare", Text)                                        \
  F(investment_discretion, "investmentDiscretion", Text)                         \
  F(industry_title, "industryTitle", Text)                                       \
  F(weight, "weight", F64)                                                       \
  F(last_weight, "lastWeight", F64)                                              \
  F(change_in_weight, "changeInWeight", F64)                                     \
  F(change_in_weight_percentage, "changeInWeightPercentage", F64)                \
  F(market_value, "marketValue", F64)                                            \
  F(last_market_value, "lastMarketValue", F64)                                   \
  F(change_in_market_value, "changeInMarketValue", F64)                          \
  F(change_in_market_value_percentage, "changeInMarketValuePercentage", F64)     \
  F(shares_number, "sharesNumber", F64)                                          \
  F(last_shares_number, "lastSharesNumber", F64)                                 \
  F(change_in_shares_number, "changeInSharesNumber", F64)                        \
  F(change_in_shares_number_percentage, "changeInSharesNumberPercentage", F64)   \
  F(quarter_end_price, "quarterEndPrice", F64)                                   \
  F(avg_price_paid, "avgPricePaid", F64)                                         \
  F(is_new, "isNew", Bool)                                                       \
  F(is_sold_out, "isSoldOut", Bool)                                              \
  F(ownership, "ownership", F64)                                                 \
  F(last_ownership, "lastOwnership", F64)                                        \
  F(change_in_ownership, "changeInOwnership", F64)                               \
  F(change_in_ownership_percentage, "changeInOwnershipPercentage", F64)          \
  F(holding_period, "holdingPeriod", U64)                                        \
  F(first_added, "firstAdded", Date)                                             \
  F(performance, "performance", F64)                                             \
  F(performance_percentage, "performancePercentage", F64)                        \
  F(last_performance, "lastPerformance", F64)                                    \
  F(change_in_performance, "changeInPerformance", F64)                           \
  F(is_counted_for_performance, "isCountedForPerformance", Bool)

// Horizon keys write "1year" and "SinceInception"; the attributes write "1_year" and
// "since_inception", and "SP500" as "sp500".
#define QUARN_HOLDER_PERFORMANCE_SUMMARY_FIELDS(F, FR)                                                   \
  F(date, "date", Date)                                                                                  \
  F(cik, "cik", ValidatedText)                                                                           \
  F(investor_name, "investorName", Text)                                                                 \
  F(portfolio_size, "portfolioSize", U64)                                                                \
  F(securities_added, "securitiesAdded", U64)                                                            \
  F(securities_removed, "securitiesRemoved", U64)                                                        \
  F(market_value, "marketValue", F64)                                                                    \
  F(previous_market_value, "previousMarketValue", F64)                                                   \
  F(change_in_market_value, "changeInMarketValue", F64)                                                  \
  F(change_in_market_value_percentage, "changeInMarketValuePercentage", F64)                             \
  F(average_holding_period, "averageHoldingPeriod", F64)                                                 \
  F(average_holding_period_top10, "averageHoldingPeriodTop10", F64)                                      \
  F(average_holding_period_top20, "averageHoldingPeriodTop20", F64)                                      \
  F(turnover, "turnover", F64)                                                                           \
  F(turnover_alternate_sell, "turnoverAlternateSell", F64)                                               \
  F(turnover_alternate_buy, "turnoverAlternateBuy", F64)                                                 \
  F(performance, "performance", F64)                                                                     \
  F(performance_percentage, "performancePercentage", F64)                                                \
  F(last_performance, "lastPerformance", F64)                                                            \
  F(change_in_performance, "changeInPerformance", F64)                                                   \
  F(performance_1_year, "performance1year", F64)                                                         \
  F(performance_percentage_1_year, "performancePercentage1year", F64)                                    \
  F(performance_3_year, "performance3year", F64)                                                         \
  F(performance_percentage_3_year, "performancePercentage3year", F64)                                    \
  F(performance_5_year, "performance5year", F64)                                                         \
  F(performance_percentage_5_year, "performancePercentage5year", F64)                                    \
  F(performance_since_inception, "performanceSinceInception", F64)                                       \
  F(performance_since_inception_percentage, "performanceSinceInceptionPercentage", F64)                  \
  F(performance_relative_to_sp500_percentage, "performanceRelativeToSP500Percentage", F64)               \
  F(performance_1_year_relative_to_sp500_percentage, "performance1yearRelativeToSP500Percentage", F64)   \
  F(performance_3_year_relative_to_sp500_percentage, "performance3yearRelativeToSP500Percentage", F64)   \
  F(performance_5_year_relative_to_sp500_percentage, "performance5yearRelativeToSP500Percentage", F64)   \
  F(performance_since_inception_relative_to_sp500_percentage,                                            \
    "performanceSinceInceptionRelativeToSP500Percentage", F64)

// Eleven triples (current, last, change); the five counts are unsigned with a signed change.
// "numberOf13Fshares" has a capital F and a lower-case s.
#define QUARN_INSTITUTIONAL_POSITION_SUMMARY_FIELDS(F, FR)             \
  F(symbol, "symbol", Ticker)                                          \
  F(cik, "cik", ValidatedText)                                         \
  F(date, "date", Date)                                                \
  F(investors_holding, "investorsHolding", U64)                        \
  F(last_investors_holding, "lastInvestorsHolding", U64)               \
  F(investors_holding_change, "investorsHoldingChange", I64)           \
  F(number_of_13f_shares, "numberOf13Fshares", F64)                    \
  F(last_number_of_13f_shares, "lastNumberOf13Fshares", F64)           \
  F(number_of_13f_shares_change, "numberOf13FsharesChange", F64)       \
  F(total_invested, "totalInvested", F64)                              \
  F(last_total_invested, "lastTotalInvested", F64)                     \
  F(total_invested_change, "totalInvestedChange", F64)                 \
  F(ownership_percent, "ownershipPercent", F64)                        \
  F(last_ownership_percent, "lastOwnershipPercent", F64)               \
  F(ownership_percent_change, "ownershipPercentChange", F64)           \
  F(new_positions, "newPositions", U64)                                \
  F(last_new_positions, "lastNewPositions", U64)                       \
  F(new_positions_change, "newPositionsChange", I64)                   \
  F(increased_positions, "increasedPositions", U64)                    \
  F(last_increased_positions, "lastIncreasedPositions", U64)           \
  F(increased_positions_change, "increasedPositionsChange", I64)       \
  F(closed_positions, "closedPositions", U64)                          \
  F(last_closed_positions, "lastClosedPositions", U64)                 \
  F(closed_positions_change, "closedPositionsChange", I64)             \
  F(reduced_positions, "reducedPositions", U64)                        \
  F(last_reduced_positions, "lastReducedPositions", U64)               \
  F(reduced_positions_change, "reducedPositionsChange", I64)           \
  F(total_calls, "totalCalls", F64)                                    \
  F(last_total_calls, "lastTotalCalls", F64)                           \
  F(total_calls_change, "totalCallsChange", F64)                       \
  F(total_puts, "totalPuts", F64)                                      \
  F(last_total_puts, "lastTotalPuts", F64)                             \
  F(total_puts_change, "totalPutsChange", F64)                         \
  F(put_call_ratio, "putCallRatio", F64)                               \
  F(last_put_call_ratio, "lastPutCallRatio", F64)                      \
  F(put_call_ratio_change, "putCallRatioChange", F64)

// The institutional ownership records, in declaration order.
#define QUARN_INSTITUTIONAL_OWNERSHIP_RECORDS(R)                                  \
  R(InstitutionalOwnershipFiling, QUARN_INSTITUTIONAL_OWNERSHIP_FILING_FIELDS)    \
  R(InstitutionalHolding, QUARN_INSTITUTIONAL_HOLDING_FIELDS)                     \
  R(Form13fFilingDate, QUARN_FORM_13F_FILING_DATE_FIELDS)                         \
  R(HolderIndustryBreakdown, QUARN_HOLDER_INDUSTRY_BREAKDOWN_FIELDS)              \
  R(InstitutionalIndustrySummary, QUARN_INSTITUTIONAL_INDUSTRY_SUMMARY_FIELDS)    \
  R(InstitutionalHolderAnalytics, QUARN_INSTITUTIONAL_HOLDER_ANALYTICS_FIELDS)    \
  R(HolderPerformanceSummary, QUARN_HOLDER_PERFORMANCE_SUMMARY_FIELDS)            \
  R(InstitutionalPositionSummary, QUARN_INSTITUTIONAL_POSITION_SUMMARY_FIELDS)
// Declares the eight records in list order. None of them holds another as a nested field, so the
// order can change without leaving a type undeclared; a record that did nest one would have to
// come after it. Each row gives the attribute name and the JSON key separately, so renaming an
// attribute leaves the key that is read alone, while altering the quoted key changes which value
// is read. The attribute must be a valid identifier, which is why digits appear only after a
// letter or underscore, as in performance_1_year.
QUARN_INSTITUTIONAL_OWNERSHIP_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
