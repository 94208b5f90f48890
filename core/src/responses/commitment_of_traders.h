// Commitment of traders records: the detailed report row, the derived market analysis and the
// list of available reports.
#pragma once
#include "record.h"

namespace quarn::records {

// The service's own keys: the old-crop keys of the percentage, trader-count and concentration
// groups end in "Ol" (those of the positions in "Old"), and two spreading keys spell "Spead".
// Percentages and concentrations are exact numbers, kept as the reply writes them.
#define QUARN_COT_REPORT_FIELDS(F, FR)                                                      \
  F(symbol, "symbol", Ticker)                                                               \
  F(date, "date", DateTime)                                                                 \
  F(name, "name", Text)                                                                     \
  F(sector, "sector", ValidatedText)                                                        \
  F(market_and_exchange_names, "marketAndExchangeNames", Text)                              \
  F(cftc_contract_market_code, "cftcContractMarketCode", Text)                              \
  F(cftc_market_code, "cftcMarketCode", Text)                                               \
  F(cftc_region_code, "cftcRegionCode", Text)                                               \
  F(cftc_commodity_code, "cftcCommodityCode", Text)                                         \
  F(open_interest_all, "openInterestAll", U64)                                              \
  F(noncomm_positions_long_all, "noncommPositionsLongAll", U64)                             \
  F(noncomm_positions_short_all, "noncommPositionsShortAll", U64)                           \
  F(noncomm_positions_spread_all, "noncommPositionsSpreadAll", U64)                         \
  F(comm_positions_long_all, "commPositionsLongAll", U64)                                   \
  F(comm_positions_short_all, "commPositionsShortAll", U64)                                 \
  F(tot_rept_positions_long_all, "totReptPositionsLongAll", U64)                            \
  F(tot_rept_positions_short_all, "totReptPositionsShortAll", U64)                          \
  F(nonrept_positions_long_all, "nonreptPositionsLongAll", U64)                             \
  F(nonrept_positions_short_all, "nonreptPositionsShortAll", U64)                           \
  F(open_interest_old, "openInterestOld", U64)                                              \
  F(noncomm_positions_long_old, "noncommPositionsLongOld", U64)                             \
  F(noncomm_positions_short_old, "noncommPositionsShortOld", U64)                           \
  F(noncomm_positions_spread_old, "noncommPositionsSpreadOld", U64)                         \
  F(comm_positions_long_old, "commPositionsLongOld", U64)                                   \
  F(comm_positions_short_old, "commPositionsShortOld", U64)                                 \
  F(tot_rept_positions_long_old, "totReptPositionsLongOld", U64)                            \
  F(tot_rept_positions_short_old, "totReptPositionsShortOld", U64)                          \
  F(nonrept_positions_long_old, "nonreptPositionsLongOld", U64)                             \
  F(nonrept_positions_short_old, "nonreptPositionsShortOld", U64)                           \
  F(open_interest_other, "openInterestOther", U64)                                          \
  F(noncomm_positions_long_other, "noncommPositionsLongOther", U64)                         \
  F(noncomm_positions_short_other, "noncommPositionsShortOther", U64)                       \
  F(noncomm_positions_spread_other, "noncommPositionsSpreadOther", U64)                     \
  F(comm_positions_long_other, "commPositionsLongOther", U64)                               \
  F(comm_positions_short_other, "commPositionsShortOther", U64)                             \
  F(tot_rept_positions_long_other, "totReptPositionsLongOther", U64)                        \
  F(tot_rept_positions_short_other, "totReptPositionsShortOther", U64)                      \
  F(nonrept_positions_long_other, "nonreptPositionsLongOther", U64)                         \
  F(nonrept_positions_short_other, "nonreptPositionsShortOther", U64)                       \
  F(change_in_open_interest_all, "changeInOpenInterestAll", I64)                            \
  F(change_in_noncomm_long_all, "changeInNoncommLongAll", I64)                              \
  F(change_in_noncomm_short_all, "changeInNoncommShortAll", I64)                            \
  F(change_in_noncomm_spread_all, "changeInNoncommSpeadAll", I64)                           \
  F(change_in_comm_long_all, "changeInCommLongAll", I64)                                    \
  F(change_in_comm_short_all, "changeInCommShortAll", I64)                                  \
  F(change_in_tot_rept_long_all, "changeInTotReptLongAll", I64)                             \
  F(change_in_tot_rept_short_all, "changeInTotReptShortAll", I64)                           \
  F(change_in_nonrept_long_all, "changeInNonreptLongAll", I64)                              \
  F(change_in_nonrept_short_all, "changeInNonreptShortAll", I64)                            \
  F(pct_of_open_interest_all, "pctOfOpenInterestAll", KeepExponent<ExactNumber>)            \
  F(pct_of_oi_noncomm_long_all, "pctOfOiNoncommLongAll", KeepExponent<ExactNumber>)         \
  F(pct_of_oi_noncomm_short_all, "pctOfOiNoncommShortAll", KeepExponent<ExactNumber>)       \
  F(pct_of_oi_noncomm_spread_all, "pctOfOiNoncommSpreadAll", KeepExponent<ExactNumber>)     \
  F(pct_of_oi_comm_long_all, "pctOfOiCommLongAll", KeepExponent<ExactNumber>)               \
  F(pct_of_oi_comm_short_all, "pctOfOiCommShortAll", KeepExponent<ExactNumber>)             \
  F(pct_of_oi_tot_rept_long_all, "pctOfOiTotReptLongAll", KeepExponent<ExactNumber>)        \
  F(pct_of_oi_tot_rept_short_all, "pctOfOiTotReptShortAll", KeepExponent<ExactNumber>)      \
  F(pct_of_oi_nonrept_long_all, "pctOfOiNonreptLongAll", KeepExponent<ExactNumber>)         \
  F(pct_of_oi_nonrept_short_all, "pctOfOiNonreptShortAll", KeepExponent<ExactNumber>)       \
  F(pct_of_open_interest_old, "pctOfOpenInterestOl", KeepExponent<ExactNumber>)             \
  F(pct_of_oi_noncomm_long_old, "pctOfOiNoncommLongOl", KeepExponent<ExactNumber>)          \
  F(pct_of_oi_noncomm_short_old, "pctOfOiNoncommShortOl", KeepExponent<ExactNumber>)        \
  F(pct_of_oi_noncomm_spread_old, "pctOfOiNoncommSpreadOl", KeepExponent<ExactNumber>)      \
  F(pct_of_oi_comm_long_old, "pctOfOiCommLongOl", KeepExponent<ExactNumber>)                \
  F(pct_of_oi_comm_short_old, "pctOfOiCommShortOl", KeepExponent<ExactNumber>)              \
  F(pct_of_oi_tot_rept_long_old, "pctOfOiTotReptLongOl", KeepExponent<ExactNumber>)         \
  F(pct_of_oi_tot_rept_short_old, "pctOfOiTotReptShortOl", KeepExponent<ExactNumber>)       \
  F(pct_of_oi_nonrept_long_old, "pctOfOiNonreptLongOl", KeepExponent<ExactNumber>)          \
  F(pct_of_oi_nonrept_short_old, "pctOfOiNonreptShortOl", KeepExponent<ExactNumber>)        \
  F(pct_of_open_interest_other, "pctOfOpenInterestOther", KeepExponent<ExactNumber>)        \
  F(pct_of_oi_noncomm_long_other, "pctOfOiNoncommLongOther", KeepExponent<ExactNumber>)     \
  F(pct_of_oi_noncomm_short_other, "pctOfOiNoncommShortOther", KeepExponent<ExactNumber>)   \
  F(pct_of_oi_noncomm_spread_other, "pctOfOiNoncommSpreadOther", KeepExponent<ExactNumber>) \
  F(pct_of_oi_comm_long_other, "pctOfOiCommLongOther", KeepExponent<ExactNumber>)           \
  F(pct_of_oi_comm_short_other, "pctOfOiCommShortOther", KeepExponent<ExactNumber>)         \
  F(pct_of_oi_tot_rept_long_other, "pctOfOiTotReptLongOther", KeepExponent<ExactNumber>)    \
  F(pct_of_oi_tot_rept_short_other, "pctOfOiTotReptShortOther", KeepExponent<ExactNumber>)  \
  F(pct_of_oi_nonrept_long_other, "pctOfOiNonreptLongOther", KeepExponent<ExactNumber>)     \
  F(pct_of_oi_nonrept_short_other, "pctOfOiNonreptShortOther", KeepExponent<ExactNumber>)   \
  F(traders_tot_all, "tradersTotAll", U64)                                                  \
  F(traders_noncomm_long_all, "tradersNoncommLongAll", U64)                                 \
  F(traders_noncomm_short_all, "tradersNoncommShortAll", U64)                               \
  F(traders_noncomm_spread_all, "tradersNoncommSpreadAll", U64)                             \
  F(traders_comm_long_all, "tradersCommLongAll", U64)                                       \
  F(traders_comm_short_all, "tradersCommShortAll", U64)                                     \
  F(traders_tot_rept_long_all, "tradersTotReptLongAll", U64)                                \
  F(traders_tot_rept_short_all, "tradersTotReptShortAll", U64)                              \
  F(traders_tot_old, "tradersTotOl", U64)                                                   \
  F(traders_noncomm_long_old, "tradersNoncommLongOl", U64)                                  \
  F(traders_noncomm_short_old, "tradersNoncommShortOl", U64)                                \
  F(traders_noncomm_spread_old, "tradersNoncommSpeadOl", U64)                               \
  F(traders_comm_long_old, "tradersCommLongOl", U64)                                        \
  F(traders_comm_short_old, "tradersCommShortOl", U64)                                      \
  F(traders_tot_rept_long_old, "tradersTotReptLongOl", U64)                                 \
  F(traders_tot_rept_short_old, "tradersTotReptShortOl", U64)                               \
  F(traders_tot_other, "tradersTotOther", U64)                                              \
  F(traders_noncomm_long_other, "tradersNoncommLongOther", U64)                             \
  F(traders_noncomm_short_other, "tradersNoncommShortOther", U64)                           \
  F(traders_noncomm_spread_other, "tradersNoncommSpreadOther", U64)                         \
  F(traders_comm_long_other, "tradersCommLongOther", U64)                                   \
  F(traders_comm_short_other, "tradersCommShortOther", U64)                                 \
  F(traders_tot_rept_long_other, "tradersTotReptLongOther", U64)                            \
  F(traders_tot_rept_short_other, "tradersTotReptShortOther", U64)                          \
  F(conc_gross_le4_tdr_long_all, "concGrossLe4TdrLongAll", KeepExponent<ExactNumber>)       \
  F(conc_gross_le4_tdr_short_all, "concGrossLe4TdrShortAll", KeepExponent<ExactNumber>)     \
  F(conc_gross_le8_tdr_long_all, "concGrossLe8TdrLongAll", KeepExponent<ExactNumber>)       \
  F(conc_gross_le8_tdr_short_all, "concGrossLe8TdrShortAll", KeepExponent<ExactNumber>)     \
  F(conc_net_le4_tdr_long_all, "concNetLe4TdrLongAll", KeepExponent<ExactNumber>)           \
  F(conc_net_le4_tdr_short_all, "concNetLe4TdrShortAll", KeepExponent<ExactNumber>)         \
  F(conc_net_le8_tdr_long_all, "concNetLe8TdrLongAll", KeepExponent<ExactNumber>)           \
  F(conc_net_le8_tdr_short_all, "concNetLe8TdrShortAll", KeepExponent<ExactNumber>)         \
  F(conc_gross_le4_tdr_long_old, "concGrossLe4TdrLongOl", KeepExponent<ExactNumber>)        \
  F(conc_gross_le4_tdr_short_old, "concGrossLe4TdrShortOl", KeepExponent<ExactNumber>)      \
  F(conc_gross_le8_tdr_long_old, "concGrossLe8TdrLongOl", KeepExponent<ExactNumber>)        \
  F(conc_gross_le8_tdr_short_old, "concGrossLe8TdrShortOl", KeepExponent<ExactNumber>)      \
  F(conc_net_le4_tdr_long_old, "concNetLe4TdrLongOl", KeepExponent<ExactNumber>)            \
  F(conc_net_le4_tdr_short_old, "concNetLe4TdrShortOl", KeepExponent<ExactNumber>)          \
  F(conc_net_le8_tdr_long_old, "concNetLe8TdrLongOl", KeepExponent<ExactNumber>)            \
  F(conc_net_le8_tdr_short_old, "concNetLe8TdrShortOl", KeepExponent<ExactNumber>)          \
  F(conc_gross_le4_tdr_long_other, "concGrossLe4TdrLongOther", KeepExponent<ExactNumber>)   \
  F(conc_gross_le4_tdr_short_other, "concGrossLe4TdrShortOther", KeepExponent<ExactNumber>) \
  F(conc_gross_le8_tdr_long_other, "concGrossLe8TdrLongOther", KeepExponent<ExactNumber>)   \
  F(conc_gross_le8_tdr_short_other, "concGrossLe8TdrShortOther", KeepExponent<ExactNumber>) \
  F(conc_net_le4_tdr_long_other, "concNetLe4TdrLongOther", KeepExponent<ExactNumber>)       \
  F(conc_net_le4_tdr_short_other, "concNetLe4TdrShortOther", KeepExponent<ExactNumber>)     \
  F(conc_net_le8_tdr_long_other, "concNetLe8TdrLongOther", KeepExponent<ExactNumber>)       \
  F(conc_net_le8_tdr_short_other, "concNetLe8TdrShortOther", KeepExponent<ExactNumber>)     \
  F(contract_units, "contractUnits", Text)

// "netPostion" is the service's spelling; the previous net position spells it in full.
#define QUARN_COT_ANALYSIS_FIELDS(F, FR)                                  \
  F(symbol, "symbol", Ticker)                                             \
  F(date, "date", DateTime)                                               \
  F(name, "name", Text)                                                   \
  F(sector, "sector", ValidatedText)                                      \
  F(exchange, "exchange", Text)                                           \
  F(current_long_market_situation, "currentLongMarketSituation", F64)     \
  F(current_short_market_situation, "currentShortMarketSituation", F64)   \
  F(market_situation, "marketSituation", Text)                            \
  F(previous_long_market_situation, "previousLongMarketSituation", F64)   \
  F(previous_short_market_situation, "previousShortMarketSituation", F64) \
  F(previous_market_situation, "previousMarketSituation", Text)           \
  F(net_position, "netPostion", I64)                                      \
  F(previous_net_position, "previousNetPosition", I64)                    \
  F(change_in_net_position, "changeInNetPosition", F64)                   \
  F(market_sentiment, "marketSentiment", Text)                            \
  F(reversal_trend, "reversalTrend", Bool)

// A listing row shares its symbol and name entries, keys and kinds alike, with the report and
// analysis rows, but carries no date, so it stands for a report series and not for one reading of
// it. The list takes F and FR like the other field lists, because the record list hands each of
// them by name to the same macro; a list with another parameter shape would not fit there. Each
// line but the last must end in a backslash, and a // comment inside would swallow the entries
// after it, since lines are joined before comments are removed.
#define QUARN_COT_REPORT_LISTING_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                  \
  F(name, "name", Text)

// The commitment of traders records, in declaration order.
#define QUARN_COMMITMENT_OF_TRADERS_RECORDS(R) \
  R(CotReport, QUARN_COT_REPORT_FIELDS)        \
  R(CotAnalysis, QUARN_COT_ANALYSIS_FIELDS)    \
  R(CotReportListing, QUARN_COT_REPORT_LISTING_FIELDS)
// Passing the declaring macro as R turns each entry into one call: the last becomes
// QUARN_DECLARE_RECORD(CotReportListing, QUARN_COT_REPORT_LISTING_FIELDS). The source file runs
// the same list through QUARN_DEFINE_RECORD, so a record added to the list is both declared and
// defined with no edit there, and the two cannot drift apart. The field lists have to be defined
// above this line, because macros are looked up where they expand, not where the record list is
// written. Entries have no separator between them, so the macro given as R must produce complete
// declarations by itself.
QUARN_COMMITMENT_OF_TRADERS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
