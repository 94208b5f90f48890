// Analyst records: stock grades and their counts, rating snapshots and histories, financial
// estimates, price-target summaries and consensus.
#pragma once
#include "record.h"

namespace quarn::records {

// Each F entry gives the member name, the JSON key and the field kind, so F(grading_company,
// "gradingCompany", Text) ties a snake_case member to a camelCase key. FR is not used in this
// list, but it stays in the parameters so that all field lists can be called in the same way.
// Inside the list a // comment would swallow the entries after it, because the backslashes join
// the lines first.
#define QUARN_STOCK_GRADE_FIELDS(F, FR)      \
  F(symbol, "symbol", Ticker)                \
  F(date, "date", Date)                      \
  F(grading_company, "gradingCompany", Text) \
  F(previous_grade, "previousGrade", Text)   \
  F(new_grade, "newGrade", Text)             \
  F(action, "action", Text)

// The five counts carry the "analystRatings" prefix in their keys, unlike the short keys of the
// grades summary, so the two lists cannot share a block. Each row has its own date and no
// consensus text.
#define QUARN_HISTORICAL_STOCK_GRADE_FIELDS(F, FR)                \
  F(symbol, "symbol", Ticker)                                     \
  F(date, "date", Date)                                           \
  F(analyst_ratings_strong_buy, "analystRatingsStrongBuy", U64)   \
  F(analyst_ratings_buy, "analystRatingsBuy", U64)                \
  F(analyst_ratings_hold, "analystRatingsHold", U64)              \
  F(analyst_ratings_sell, "analystRatingsSell", U64)              \
  F(analyst_ratings_strong_sell, "analystRatingsStrongSell", U64)

// The row has no date, and its grade counts sit under bare keys such as "strongBuy". The bulk
// consensus list has the same keys in the same order, but keeps the counts as NumericString and
// the symbol as Text, so a key change may concern both.
#define QUARN_STOCK_GRADES_SUMMARY_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                    \
  F(strong_buy, "strongBuy", U64)                \
  F(buy, "buy", U64)                             \
  F(hold, "hold", U64)                           \
  F(sell, "sell", U64)                           \
  F(strong_sell, "strongSell", U64)              \
  F(consensus, "consensus", Text)

// The rating and its scores, shared by the snapshot and the dated history row.
#define QUARN_RATING_SCORE_FIELDS(F, FR)                        \
  F(rating, "rating", Text)                                     \
  F(overall_score, "overallScore", U64)                         \
  F(discounted_cash_flow_score, "discountedCashFlowScore", U64) \
  F(return_on_equity_score, "returnOnEquityScore", U64)         \
  F(return_on_assets_score, "returnOnAssetsScore", U64)         \
  F(debt_to_equity_score, "debtToEquityScore", U64)             \
  F(price_to_earnings_score, "priceToEarningsScore", U64)       \
  F(price_to_book_score, "priceToBookScore", U64)

// The shared score list expands in place after the symbol, giving nine fields: the symbol, the
// rating and seven scores. Entries follow one another without commas, so F has to supply whatever
// separator it needs.
#define QUARN_RATING_SNAPSHOT_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)               \
  QUARN_RATING_SCORE_FIELDS(F, FR)

// The date goes between the symbol and the shared block, which makes ten fields against the
// snapshot's nine. An entry added to QUARN_RATING_SCORE_FIELDS appears in both records, so a field
// that only one of them has belongs in that record's own list.
#define QUARN_HISTORICAL_RATING_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                 \
  F(date, "date", Date)                       \
  QUARN_RATING_SCORE_FIELDS(F, FR)

// The EPS group runs average, high, low; every other group low, high, average.
#define QUARN_FINANCIAL_ESTIMATE_FIELDS(F, FR)       \
  F(symbol, "symbol", Ticker)                        \
  F(date, "date", Date)                              \
  F(revenue_low, "revenueLow", F64)                  \
  F(revenue_high, "revenueHigh", F64)                \
  F(revenue_avg, "revenueAvg", F64)                  \
  F(ebitda_low, "ebitdaLow", F64)                    \
  F(ebitda_high, "ebitdaHigh", F64)                  \
  F(ebitda_avg, "ebitdaAvg", F64)                    \
  F(ebit_low, "ebitLow", F64)                        \
  F(ebit_high, "ebitHigh", F64)                      \
  F(ebit_avg, "ebitAvg", F64)                        \
  F(net_income_low, "netIncomeLow", F64)             \
  F(net_income_high, "netIncomeHigh", F64)           \
  F(net_income_avg, "netIncomeAvg", F64)             \
  F(sga_expense_low, "sgaExpenseLow", F64)           \
  F(sga_expense_high, "sgaExpenseHigh", F64)         \
  F(sga_expense_avg, "sgaExpenseAvg", F64)           \
  F(eps_avg, "epsAvg", F64)                          \
  F(eps_high, "epsHigh", F64)                        \
  F(eps_low, "epsLow", F64)                          \
  F(num_analysts_revenue, "numAnalystsRevenue", U64) \
  F(num_analysts_eps, "numAnalystsEps", U64)

// `publishers` is one text as the service sends it (often a bracketed list); never split.
#define QUARN_PRICE_TARGET_SUMMARY_FIELDS(F, FR)                     \
  F(symbol, "symbol", Ticker)                                        \
  F(last_month_count, "lastMonthCount", U64)                         \
  F(last_month_avg_price_target, "lastMonthAvgPriceTarget", F64)     \
  F(last_quarter_count, "lastQuarterCount", U64)                     \
  F(last_quarter_avg_price_target, "lastQuarterAvgPriceTarget", F64) \
  F(last_year_count, "lastYearCount", U64)                           \
  F(last_year_avg_price_target, "lastYearAvgPriceTarget", F64)       \
  F(all_time_count, "allTimeCount", U64)                             \
  F(all_time_avg_price_target, "allTimeAvgPriceTarget", F64)         \
  F(publishers, "publishers", Text)

// The high comes before the low here, and the consensus before the median, so code that relies on
// position must not borrow the low-first order of the estimate groups. Unlike the price-target
// summary, it has no counts.
#define QUARN_PRICE_TARGET_CONSENSUS_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                      \
  F(target_high, "targetHigh", F64)                \
  F(target_low, "targetLow", F64)                  \
  F(target_consensus, "targetConsensus", F64)      \
  F(target_median, "targetMedian", F64)

// The analyst records, in declaration order.
#define QUARN_ANALYST_RECORDS(R)                               \
  R(StockGrade, QUARN_STOCK_GRADE_FIELDS)                      \
  R(HistoricalStockGrade, QUARN_HISTORICAL_STOCK_GRADE_FIELDS) \
  R(StockGradesSummary, QUARN_STOCK_GRADES_SUMMARY_FIELDS)     \
  R(RatingSnapshot, QUARN_RATING_SNAPSHOT_FIELDS)              \
  R(HistoricalRating, QUARN_HISTORICAL_RATING_FIELDS)          \
  R(FinancialEstimate, QUARN_FINANCIAL_ESTIMATE_FIELDS)        \
  R(PriceTargetSummary, QUARN_PRICE_TARGET_SUMMARY_FIELDS)     \
  R(PriceTargetConsensus, QUARN_PRICE_TARGET_CONSENSUS_FIELDS)
// Expands to one QUARN_DECLARE_RECORD call for each of the eight records, for example
// QUARN_DECLARE_RECORD(StockGrade, QUARN_STOCK_GRADE_FIELDS). The field list travels as a bare
// macro name, which the preprocessor leaves alone until parentheses follow it, so the record macro
// can apply it with an F of its own. The source file expands the same list with
// QUARN_DEFINE_RECORD, so a record added to the list gets both its declaration and its definition.
QUARN_ANALYST_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
