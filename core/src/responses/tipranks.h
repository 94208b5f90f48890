// TipRanks records: symbol, analyst and firm summaries with their nested count groups, rating
// search results, point-in-time ratings and analyst profiles. The returns, success rates and
// price targets keep the service's JSON number as text, every digit included.
#pragma once
#include "record.h"

namespace quarn::records {

// Each entry gives a member name, its JSON key and its value type, and the macro passed as F
// decides what code that becomes. An object such as {"buy": 3, "hold": 1, "sell": 0} matches this
// list. The summaries hold the group as one nested member, under "recommendations".
#define QUARN_TIPRANKS_RECOMMENDATION_COUNTS_FIELDS(F, FR) \
  F(buy, "buy", U64)                                       \
  F(hold, "hold", U64)                                     \
  F(sell, "sell", U64)

// Entries follow one another without separators, so whatever F expands to must bring its own
// punctuation. Every line but the last needs its trailing backslash, or the list ends early. These
// are numbers of actions, held by the summaries as a nested group.
#define QUARN_TIPRANKS_ANALYST_ACTION_COUNTS_FIELDS(F, FR) \
  F(initiated, "initiated", U64)                           \
  F(maintained, "maintained", U64)                         \
  F(upgraded, "upgraded", U64)                             \
  F(downgraded, "downgraded", U64)                         \
  F(reiterated, "reiterated", U64)                         \
  F(resumed, "resumed", U64)

// Everything of a summary after its subject (a ticker, an expert UID or a firm name). The
// group of analyst actions has the singular key "analystAction".
#define QUARN_TIPRANKS_SUMMARY_TAIL_FIELDS(F, FR)                             \
  F(from_, "from", Date)                                                      \
  F(to, "to", Date)                                                           \
  F(total_recommendations, "totalRecommendations", U64)                       \
  F(distinct_symbols, "distinctSymbols", U64)                                 \
  F(distinct_analysts, "distinctAnalysts", U64)                               \
  F(valid_price_targets, "validPriceTargets", U64)                            \
  F(recommendations, "recommendations", Nested<TipRanksRecommendationCounts>) \
  F(analyst_action, "analystAction", Nested<TipRanksAnalystActionCounts>)     \
  F(compared_price_targets, "comparedPriceTargets", U64)                      \
  F(beats, "beats", U64)                                                      \
  F(misses, "misses", U64)                                                    \
  F(average_return, "averageReturn", ExactNumber)                             \
  F(top_return, "topReturn", ExactNumber)                                     \
  F(worst_return, "worstReturn", ExactNumber)

// The subject entry comes first and the shared tail follows, so a field added to the tail reaches
// all three summary records at once. F and FR must both be handed on, because the tail is itself a
// list macro with the same two parameters.
#define QUARN_TIPRANKS_SYMBOL_SUMMARY_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                       \
  QUARN_TIPRANKS_SUMMARY_TAIL_FIELDS(F, FR)

// Same tail as the symbol summary, but keyed by the expert's UID. The JSON key spells "UID" in
// capitals, and the search results, point-in-time ratings and profiles use the same key and type,
// so the values can be matched across these records.
#define QUARN_TIPRANKS_ANALYST_SUMMARY_FIELDS(F, FR) \
  F(expert_uid, "expertUID", ValidatedText)          \
  QUARN_TIPRANKS_SUMMARY_TAIL_FIELDS(F, FR)

// The firm is identified by its name alone, typed as plain Text where the analyst summary's UID is
// ValidatedText.
#define QUARN_TIPRANKS_FIRM_SUMMARY_FIELDS(F, FR) \
  F(firm_name, "firmName", Text)                  \
  QUARN_TIPRANKS_SUMMARY_TAIL_FIELDS(F, FR)

// "analystAction" is a text here, while in the summaries the same key holds a group of counts, so
// the two entries can't be shared. "date" is a full timestamp and "recommendationDate" only a
// date. Unlike in the point-in-time rating, the price target and its currency are not Nullable.
#define QUARN_TIPRANKS_RATING_SEARCH_RESULT_FIELDS(F, FR)        \
  F(symbol, "symbol", Ticker)                                    \
  F(date, "date", IsoTimestamp)                                  \
  F(recommendation_date, "recommendationDate", Date)             \
  F(expert_uid, "expertUID", ValidatedText)                      \
  F(analyst_name, "analystName", Text)                           \
  F(firm_name, "firmName", Text)                                 \
  F(recommendation, "recommendation", Text)                      \
  F(analyst_action, "analystAction", Text)                       \
  F(article_title, "articleTitle", Text)                         \
  F(article_site, "articleSite", Text)                           \
  F(price_target, "priceTarget", ExactNumber)                    \
  F(price_target_currency, "priceTargetCurrency", ValidatedText) \
  F(url, "url", Text)

// The four null-allowed members must still be present.
#define QUARN_TIPRANKS_POINT_IN_TIME_RATING_FIELDS(F, FR)                  \
  F(symbol, "symbol", Ticker)                                              \
  F(date, "date", IsoTimestamp)                                            \
  F(expert_uid, "expertUID", ValidatedText)                                \
  F(analyst_name, "analystName", Text)                                     \
  F(stock_success_rate, "stockSuccessRate", ExactNumber)                   \
  F(firm_name, "firmName", Text)                                           \
  F(last_recommendation, "lastRecommendation", Text)                       \
  F(last_recommendation_date, "lastRecommendationDate", Date)              \
  F(article_title, "articleTitle", Text)                                   \
  F(article_site, "articleSite", Text)                                     \
  F(price_target, "priceTarget", Nullable<ExactNumber>)                    \
  F(price_target_currency, "priceTargetCurrency", Nullable<ValidatedText>) \
  F(url, "url", Text)                                                      \
  F(last_analyst_action, "lastAnalystAction", Text)                        \
  F(stock_return, "stockReturn", Nullable<ExactNumber>)                    \
  F(beat_target, "beatTarget", Nullable<Bool>)

// Describes one analyst across symbols, so it has no ticker, and its rate is keyed "successRate"
// where the point-in-time rating has "stockSuccessRate". The rate and the excess return are
// ExactNumber, while the recommendation counts, rank and stars are U64. No member is Nullable.
#define QUARN_TIPRANKS_ANALYST_PROFILE_FIELDS(F, FR)    \
  F(expert_uid, "expertUID", ValidatedText)             \
  F(analyst_name, "analystName", Text)                  \
  F(firm_name, "firmName", Text)                        \
  F(success_rate, "successRate", ExactNumber)           \
  F(excess_return, "excessReturn", ExactNumber)         \
  F(total_recommendations, "totalRecommendations", U64) \
  F(good_recommendations, "goodRecommendations", U64)   \
  F(analyst_rank, "analystRank", U64)                   \
  F(num_of_stars, "numOfStars", U64)

// The TipRanks records, in declaration order (the count groups first: the summaries hold them).
#define QUARN_TIPRANKS_RECORDS(R)                                              \
  R(TipRanksRecommendationCounts, QUARN_TIPRANKS_RECOMMENDATION_COUNTS_FIELDS) \
  R(TipRanksAnalystActionCounts, QUARN_TIPRANKS_ANALYST_ACTION_COUNTS_FIELDS)  \
  R(TipRanksSymbolSummary, QUARN_TIPRANKS_SYMBOL_SUMMARY_FIELDS)               \
  R(TipRanksAnalystSummary, QUARN_TIPRANKS_ANALYST_SUMMARY_FIELDS)             \
  R(TipRanksFirmSummary, QUARN_TIPRANKS_FIRM_SUMMARY_FIELDS)                   \
  R(TipRanksRatingSearchResult, QUARN_TIPRANKS_RATING_SEARCH_RESULT_FIELDS)    \
  R(TipRanksPointInTimeRating, QUARN_TIPRANKS_POINT_IN_TIME_RATING_FIELDS)     \
  R(TipRanksAnalystProfile, QUARN_TIPRANKS_ANALYST_PROFILE_FIELDS)

// Runs the list with the declaring macro, once for each of the eight records. Each R entry passes
// its field list by name, so that list is expanded only inside the macro that receives it. The
// source file runs the same list with the defining macro, which keeps declarations and definitions
// in step: a new record needs only its field list and one R entry, placed after any record it
// nests.
QUARN_TIPRANKS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
