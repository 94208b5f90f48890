// Whole-market ("bulk") dataset records: statements and their growth, end-of-day bars,
// snapshots and trailing-twelve-month metrics. Every field is required and none accepts null;
// every number arrives as a JSON string and is kept as that text (NumericString).
#pragma once
#include "record.h"
#include "responses/statements.h"
#include "responses/statements_growth.h"

namespace quarn::records {

// The statement datasets have the per-company statements' keys in the same order; only the
// amount kind differs.
#define QUARN_BULK_INCOME_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)              \
  QUARN_INCOME_STATEMENT_LINES(F, FR, NumericString)
// Growth rows start with the period head, not with the head used by the plain statement above. The
// third argument of the line list is the amount kind: it is passed as a bare token and ends up as
// the kind in the line entries, which is how one list of keys can serve both the per-company and
// the bulk records.
#define QUARN_BULK_INCOME_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)              \
  QUARN_INCOME_STATEMENT_GROWTH_LINES(F, FR, NumericString)
// NumericString goes only to the line list. The head takes just F and FR, so its fields keep the
// kinds written in the shared head. The income, balance-sheet and cash-flow statements all use
// this same head, so an edit to it changes three bulk records here as well as whatever else
// expands it.
#define QUARN_BULK_BALANCE_SHEET_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                     \
  QUARN_BALANCE_SHEET_STATEMENT_LINES(F, FR, NumericString)
// The growth lines come from a list with a name of its own, separate from the one in the plain
// balance sheet above, so check both when a balance-sheet key changes. Using
// QUARN_STATEMENT_HEAD_FIELDS here by mistake would give the record the plain statement's leading
// fields in place of the growth ones.
#define QUARN_BULK_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                     \
  QUARN_BALANCE_SHEET_STATEMENT_GROWTH_LINES(F, FR, NumericString)
// The head is expanded first and the lines second, so F meets the identifying fields before the
// amounts. That order follows the service's keys, and swapping the two calls would still compile
// as a list while changing the field order of the record.
#define QUARN_BULK_CASH_FLOW_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                 \
  QUARN_CASH_FLOW_STATEMENT_LINES(F, FR, NumericString)
// This is the last of the three growth lists, which are built alike: the shared period head, then
// the statement's own growth lines with NumericString as the amount kind. A dataset that sent its
// amounts as JSON numbers would need another kind in that third argument, not a copy of the whole
// line list.
#define QUARN_BULK_CASH_FLOW_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                 \
  QUARN_CASH_FLOW_STATEMENT_GROWTH_LINES(F, FR, NumericString)

// Low comes before high.
#define QUARN_BULK_EOD_BAR_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)            \
  F(date, "date", Date)                  \
  F(open, "open", NumericString)         \
  F(low, "low", NumericString)           \
  F(high, "high", NumericString)         \
  F(close, "close", NumericString)       \
  F(adj_close, "adjClose", NumericString) \
  F(volume, "volume", NumericString)

// The last-update stamp's key ends in a double quote, as the service writes it; it is kept as
// sent, never read as a date.
#define QUARN_BULK_ETF_HOLDING_FIELDS(F, FR)                \
  F(symbol, "symbol", Ticker)                               \
  F(name, "name", Text)                                     \
  F(shares_number, "sharesNumber", NumericString)           \
  F(asset, "asset", Ticker)                                 \
  F(weight_percentage, "weightPercentage", NumericString)   \
  F(cusip, "cusip", Text)                                   \
  F(isin, "isin", ValidatedText)                            \
  F(market_value, "marketValue", NumericString)             \
  F(last_updated_raw, "lastUpdated\"", Text)

// The price key is "Stock Price", with a space and two capitals, unlike the camelCase keys around
// it. JSON keys are case-sensitive and a C++ member cannot contain a space, so the key could not
// be derived from stock_price and has to be spelt out. Do not tidy it into "stockPrice": the field
// is required, and a row would then lack the key that the record asks for.
#define QUARN_BULK_DCF_VALUATION_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                  \
  F(date, "date", Date)                        \
  F(dcf, "dcf", NumericString)                 \
  F(stock_price, "Stock Price", NumericString)

// Scores and amounts alike stay text, although they differ in nature: an Altman Z-score can be
// fractional or negative, while a Piotroski score is a whole number from 0 to 9. Code that needs
// to compare them has to convert the text first, since as strings "10" sorts before "9". The
// currency is ValidatedText and not plain Text, as is the ISIN of the fund holdings. The row has
// no date, so it does not say which period its figures belong to.
#define QUARN_BULK_FINANCIAL_SCORE_FIELDS(F, FR)          \
  F(symbol, "symbol", Ticker)                             \
  F(reported_currency, "reportedCurrency", ValidatedText) \
  F(altman_z_score, "altmanZScore", NumericString)        \
  F(piotroski_score, "piotroskiScore", NumericString)     \
  F(working_capital, "workingCapital", NumericString)     \
  F(total_assets, "totalAssets", NumericString)           \
  F(retained_earnings, "retainedEarnings", NumericString) \
  F(ebit, "ebit", NumericString)                          \
  F(market_cap, "marketCap", NumericString)               \
  F(total_liabilities, "totalLiabilities", NumericString) \
  F(revenue, "revenue", NumericString)

// QUARN_RATING_SCORE_FIELDS cannot be reused here for two reasons. It contains "overallScore",
// which this dataset does not list, and it fixes its scores as U64 with no parameter for the kind,
// while these arrive as strings. The six remaining scores have the same members, keys and order as
// in that list, so a renamed key has to be changed in both places.
#define QUARN_BULK_STOCK_RATING_FIELDS(F, FR)                             \
  F(symbol, "symbol", Ticker)                                             \
  F(date, "date", Date)                                                   \
  F(rating, "rating", Text)                                               \
  F(discounted_cash_flow_score, "discountedCashFlowScore", NumericString) \
  F(return_on_equity_score, "returnOnEquityScore", NumericString)         \
  F(return_on_assets_score, "returnOnAssetsScore", NumericString)         \
  F(debt_to_equity_score, "debtToEquityScore", NumericString)             \
  F(price_to_earnings_score, "priceToEarningsScore", NumericString)       \
  F(price_to_book_score, "priceToBookScore", NumericString)

// The publishers are one text, not split.
#define QUARN_BULK_PRICE_TARGET_SUMMARY_FIELDS(F, FR)                          \
  F(symbol, "symbol", Ticker)                                                  \
  F(last_month_count, "lastMonthCount", NumericString)                         \
  F(last_month_avg_price_target, "lastMonthAvgPriceTarget", NumericString)     \
  F(last_quarter_count, "lastQuarterCount", NumericString)                     \
  F(last_quarter_avg_price_target, "lastQuarterAvgPriceTarget", NumericString) \
  F(last_year_count, "lastYearCount", NumericString)                           \
  F(last_year_avg_price_target, "lastYearAvgPriceTarget", NumericString)       \
  F(all_time_count, "allTimeCount", NumericString)                             \
  F(all_time_avg_price_target, "allTimeAvgPriceTarget", NumericString)         \
  F(publishers, "publishers", Text)

// The symbol is plain text here: any string is kept.
#define QUARN_BULK_UPGRADES_DOWNGRADES_CONSENSUS_FIELDS(F, FR) \
  F(symbol, "symbol", Text)                                    \
  F(strong_buy, "strongBuy", NumericString)                    \
  F(buy, "buy", NumericString)                                 \
  F(hold, "hold", NumericString)                               \
  F(sell, "sell", NumericString)                               \
  F(strong_sell, "strongSell", NumericString)                  \
  F(consensus, "consensus", Text)

// "marketCap" has no TTM suffix, "EBITDA" is in capitals, and the research-and-development key
// is spelt "Developement" while the attribute is not.
#define QUARN_BULK_KEY_METRICS_TTM_FIELDS(F, FR)                                                            \
  F(symbol, "symbol", Ticker)                                                                               \
  F(market_cap, "marketCap", NumericString)                                                                 \
  F(enterprise_value_ttm, "enterpriseValueTTM", NumericString)                                              \
  F(ev_to_sales_ttm, "evToSalesTTM", NumericString)                                                         \
  F(ev_to_operating_cash_flow_ttm, "evToOperatingCashFlowTTM", NumericString)                               \
  F(ev_to_free_cash_flow_ttm, "evToFreeCashFlowTTM", NumericString)                                         \
  F(ev_to_ebitda_ttm, "evToEBITDATTM", NumericString)                                                       \
  F(net_debt_to_ebitda_ttm, "netDebtToEBITDATTM", NumericString)                                            \
  F(current_ratio_ttm, "currentRatioTTM", NumericString)                                                    \
  F(income_quality_ttm, "incomeQualityTTM", NumericString)                                                  \
  F(graham_number_ttm, "grahamNumberTTM", NumericString)                                                    \
  F(graham_net_net_ttm, "grahamNetNetTTM", NumericString)                                                   \
  F(tax_burden_ttm, "taxBurdenTTM", NumericString)                                                          \
  F(interest_burden_ttm, "interestBurdenTTM", NumericString)                                                \
  F(working_capital_ttm, "workingCapitalTTM", NumericString)                                                \
  F(invested_capital_ttm, "investedCapitalTTM", NumericString)                                              \
  F(return_on_assets_ttm, "returnOnAssetsTTM", NumericString)                                               \
  F(operating_return_on_assets_ttm, "operatingReturnOnAssetsTTM", NumericString)                            \
  F(return_on_tangible_assets_ttm, "returnOnTangibleAssetsTTM", NumericString)                              \
  F(return_on_equity_ttm, "returnOnEquityTTM", NumericString)                                               \
  F(return_on_invested_capital_ttm, "returnOnInvestedCapitalTTM", NumericString)                            \
  F(return_on_capital_employed_ttm, "returnOnCapitalEmployedTTM", NumericString)                            \
  F(earnings_yield_ttm, "earningsYieldTTM", NumericString)                                                  \
  F(free_cash_flow_yield_ttm, "freeCashFlowYieldTTM", NumericString)                                        \
  F(capex_to_operating_cash_flow_ttm, "capexToOperatingCashFlowTTM", NumericString)                         \
  F(capex_to_depreciation_ttm, "capexToDepreciationTTM", NumericString)                                     \
  F(capex_to_revenue_ttm, "capexToRevenueTTM", NumericString)                                               \
  F(sales_general_and_administrative_to_revenue_ttm, "salesGeneralAndAdministrativeToRevenueTTM", NumericString) \
  F(research_and_development_to_revenue_ttm, "researchAndDevelopementToRevenueTTM", NumericString)          \
  F(stock_based_compensation_to_revenue_ttm, "stockBasedCompensationToRevenueTTM", NumericString)           \
  F(intangibles_to_total_assets_ttm, "intangiblesToTotalAssetsTTM", NumericString)                          \
  F(average_receivables_ttm, "averageReceivablesTTM", NumericString)                                        \
  F(average_payables_ttm, "averagePayablesTTM", NumericString)                                              \
  F(average_inventory_ttm, "averageInventoryTTM", NumericString)                                            \
  F(days_of_sales_outstanding_ttm, "daysOfSalesOutstandingTTM", NumericString)                              \
  F(days_of_payables_outstanding_ttm, "daysOfPayablesOutstandingTTM", NumericString)                        \
  F(days_of_inventory_outstanding_ttm, "daysOfInventoryOutstandingTTM", NumericString)                      \
  F(operating_cycle_ttm, "operatingCycleTTM", NumericString)                                                \
  F(cash_conversion_cycle_ttm, "cashConversionCycleTTM", NumericString)                                     \
  F(free_cash_flow_to_equity_ttm, "freeCashFlowToEquityTTM", NumericString)                                 \
  F(free_cash_flow_to_firm_ttm, "freeCashFlowToFirmTTM", NumericString)                                     \
  F(tangible_asset_value_ttm, "tangibleAssetValueTTM", NumericString)                                       \
  F(net_current_asset_value_ttm, "netCurrentAssetValueTTM", NumericString)

// "netIncomePerEBTTTM" writes EBT in capitals before the suffix.
#define QUARN_BULK_FINANCIAL_RATIOS_TTM_FIELDS(F, FR)                                                         \
  F(symbol, "symbol", Ticker)                                                                                 \
  F(gross_profit_margin_ttm, "grossProfitMarginTTM", NumericString)                                           \
  F(ebit_margin_ttm, "ebitMarginTTM", NumericString)                                                          \
  F(ebitda_margin_ttm, "ebitdaMarginTTM", NumericString)                                                      \
  F(operating_profit_margin_ttm, "operatingProfitMarginTTM", NumericString)                                   \
  F(pretax_profit_margin_ttm, "pretaxProfitMarginTTM", NumericString)                                         \
  F(continuous_operations_profit_margin_ttm, "continuousOperationsProfitMarginTTM", NumericString)            \
  F(net_profit_margin_ttm, "netProfitMarginTTM", NumericString)                                               \
  F(bottom_line_profit_margin_ttm, "bottomLineProfitMarginTTM", NumericString)                                \
  F(receivables_turnover_ttm, "receivablesTurnoverTTM", NumericString)                                        \
  F(payables_turnover_ttm, "payablesTurnoverTTM", NumericString)                                              \
  F(inventory_turnover_ttm, "inventoryTurnoverTTM", NumericString)                                            \
  F(fixed_asset_turnover_ttm, "fixedAssetTurnoverTTM", NumericString)                                         \
  F(asset_turnover_ttm, "assetTurnoverTTM", NumericString)                                                    \
  F(current_ratio_ttm, "currentRatioTTM", NumericString)                                                      \
  F(quick_ratio_ttm, "quickRatioTTM", NumericString)                                                          \
  F(solvency_ratio_ttm, "solvencyRatioTTM", NumericString)                                                    \
  F(cash_ratio_ttm, "cashRatioTTM", NumericString)                                                            \
  F(price_to_earnings_ratio_ttm, "priceToEarningsRatioTTM", NumericString)                                    \
  F(price_to_earnings_growth_ratio_ttm, "priceToEarningsGrowthRatioTTM", NumericString)                       \
  F(forward_price_to_earnings_growth_ratio_ttm, "forwardPriceToEarningsGrowthRatioTTM", NumericString)        \
  F(price_to_book_ratio_ttm, "priceToBookRatioTTM", NumericString)                                            \
  F(price_to_sales_ratio_ttm, "priceToSalesRatioTTM", NumericString)                                          \
  F(price_to_free_cash_flow_ratio_ttm, "priceToFreeCashFlowRatioTTM", NumericString)                          \
  F(price_to_operating_cash_flow_ratio_ttm, "priceToOperatingCashFlowRatioTTM", NumericString)                \
  F(debt_to_assets_ratio_ttm, "debtToAssetsRatioTTM", NumericString)                                          \
  F(debt_to_equity_ratio_ttm, "debtToEquityRatioTTM", NumericString)                                          \
  F(debt_to_capital_ratio_ttm, "debtToCapitalRatioTTM", NumericString)                                        \
  F(long_term_debt_to_capital_ratio_ttm, "longTermDebtToCapitalRatioTTM", NumericString)                      \
  F(financial_leverage_ratio_ttm, "financialLeverageRatioTTM", NumericString)                                 \
  F(working_capital_turnover_ratio_ttm, "workingCapitalTurnoverRatioTTM", NumericString)                      \
  F(operating_cash_flow_ratio_ttm, "operatingCashFlowRatioTTM", NumericString)                                \
  F(operating_cash_flow_sales_ratio_ttm, "operatingCashFlowSalesRatioTTM", NumericString)                     \
  F(free_cash_flow_operating_cash_flow_ratio_ttm, "freeCashFlowOperatingCashFlowRatioTTM", NumericString)     \
  F(debt_service_coverage_ratio_ttm, "debtServiceCoverageRatioTTM", NumericString)                            \
  F(interest_coverage_ratio_ttm, "interestCoverageRatioTTM", NumericString)                                   \
  F(short_term_operating_cash_flow_coverage_ratio_ttm, "shortTermOperatingCashFlowCoverageRatioTTM", NumericString) \
  F(operating_cash_flow_coverage_ratio_ttm, "operatingCashFlowCoverageRatioTTM", NumericString)               \
  F(capital_expenditure_coverage_ratio_ttm, "capitalExpenditureCoverageRatioTTM", NumericString)              \
  F(dividend_paid_and_capex_coverage_ratio_ttm, "dividendPaidAndCapexCoverageRatioTTM", NumericString)        \
  F(dividend_payout_ratio_ttm, "dividendPayoutRatioTTM", NumericString)                                       \
  F(dividend_yield_ttm, "dividendYieldTTM", NumericString)                                                    \
  F(enterprise_value_ttm, "enterpriseValueTTM", NumericString)                                                \
  F(revenue_per_share_ttm, "revenuePerShareTTM", NumericString)                                               \
  F(net_income_per_share_ttm, "netIncomePerShareTTM", NumericString)                                          \
  F(interest_debt_per_share_ttm, "interestDebtPerShareTTM", NumericString)                                    \
  F(cash_per_share_ttm, "cashPerShareTTM", NumericString)                                                     \
  F(book_value_per_share_ttm, "bookValuePerShareTTM", NumericString)                                          \
  F(tangible_book_value_per_share_ttm, "tangibleBookValuePerShareTTM", NumericString)                         \
  F(shareholders_equity_per_share_ttm, "shareholdersEquityPerShareTTM", NumericString)                        \
  F(operating_cash_flow_per_share_ttm, "operatingCashFlowPerShareTTM", NumericString)                         \
  F(capex_per_share_ttm, "capexPerShareTTM", NumericString)                                                   \
  F(free_cash_flow_per_share_ttm, "freeCashFlowPerShareTTM", NumericString)                                   \
  F(net_income_per_ebt_ttm, "netIncomePerEBTTTM", NumericString)                                              \
  F(ebt_per_ebit_ttm, "ebtPerEbitTTM", NumericString)                                                         \
  F(price_to_fair_value_ttm, "priceToFairValueTTM", NumericString)                                            \
  F(debt_to_market_cap_ttm, "debtToMarketCapTTM", NumericString)                                              \
  F(effective_tax_rate_ttm, "effectiveTaxRateTTM", NumericString)                                             \
  F(enterprise_value_multiple_ttm, "enterpriseValueMultipleTTM", NumericString)                               \
  F(dividend_per_share_ttm, "dividendPerShareTTM", NumericString)

// The peer list is one text, not split.
#define QUARN_BULK_STOCK_PEER_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)               \
  F(peers, "peers", Text)

// The row holds two dates: "date" and "lastUpdated". Here "lastUpdated" is an ordinary key read as
// Date, unlike the fund holding's stamp, whose key ends in a quote and whose value stays Text, so
// the two entries must not be merged or copied across. There is no field for the surprise itself;
// a caller has to convert both EPS texts and subtract. Keeping the text preserves the digits as
// sent: "1.40" stays "1.40", where a double would lose the trailing zero.
#define QUARN_BULK_EARNINGS_SURPRISE_FIELDS(F, FR)  \
  F(symbol, "symbol", Ticker)                       \
  F(date, "date", Date)                             \
  F(eps_actual, "epsActual", NumericString)         \
  F(eps_estimated, "epsEstimated", NumericString)   \
  F(last_updated, "lastUpdated", Date)

// The bulk records, by the module that holds their models.
#define QUARN_BULK_BALANCE_RECORDS(R)                                        \
  R(BulkBalanceSheetStatement, QUARN_BULK_BALANCE_SHEET_STATEMENT_FIELDS)    \
  R(BulkBalanceSheetStatementGrowth, QUARN_BULK_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS)
// Each group takes the record macro as R, so a caller can expand just this pair of records with a
// macro of its own, without touching the other groups. A record belongs in one group only, because
// the full list below strings the groups together and a second entry would expand the same record
// twice.
#define QUARN_BULK_CASH_FLOW_RECORDS(R)                              \
  R(BulkCashFlowStatement, QUARN_BULK_CASH_FLOW_STATEMENT_FIELDS)    \
  R(BulkCashFlowStatementGrowth, QUARN_BULK_CASH_FLOW_STATEMENT_GROWTH_FIELDS)
// A group of one still gets its own macro, so the full list can treat it like the others. The
// definition fits on one line; adding a second record means ending this line with a backslash, or
// the new entry would fall outside the macro and be expanded on its own.
#define QUARN_BULK_EOD_RECORDS(R) R(BulkEodBar, QUARN_BULK_EOD_BAR_FIELDS)
// Both records name field lists that are defined further up, but the order of the definitions does
// not matter to the preprocessor: a macro body is only looked up when it is expanded. What matters
// is that the lists exist by the time the full list is expanded at the end of the header.
#define QUARN_BULK_INCOME_RECORDS(R)                           \
  R(BulkIncomeStatement, QUARN_BULK_INCOME_STATEMENT_FIELDS)   \
  R(BulkIncomeStatementGrowth, QUARN_BULK_INCOME_STATEMENT_GROWTH_FIELDS)
// The records are in alphabetical order, not in the order of their field lists, where the key
// metrics come before the ratios. Three of the four consist of text amounts beside the symbol or
// date, while BulkStockPeer has no amounts at all, only the symbol and the unsplit peer text. The
// key-metrics and ratios records share some members, such as current_ratio_ttm and
// enterprise_value_ttm, each with its own entry, so a change to one does not reach the other.
#define QUARN_BULK_METRICS_RECORDS(R)                                \
  R(BulkEarningsSurprise, QUARN_BULK_EARNINGS_SURPRISE_FIELDS)       \
  R(BulkFinancialRatiosTtm, QUARN_BULK_FINANCIAL_RATIOS_TTM_FIELDS)  \
  R(BulkKeyMetricsTtm, QUARN_BULK_KEY_METRICS_TTM_FIELDS)            \
  R(BulkStockPeer, QUARN_BULK_STOCK_PEER_FIELDS)
// The Bulk prefix is needed and not just decoration: BulkPriceTargetSummary lives in the same
// quarn::records namespace as the analyst record PriceTargetSummary, and without the prefix the
// two would claim one name. They have the same keys but different kinds, for example U64 against
// NumericString for "lastMonthCount", so one cannot stand in for the other.
#define QUARN_BULK_SNAPSHOTS_RECORDS(R)                                              \
  R(BulkDcfValuation, QUARN_BULK_DCF_VALUATION_FIELDS)                               \
  R(BulkEtfHolding, QUARN_BULK_ETF_HOLDING_FIELDS)                                   \
  R(BulkFinancialScore, QUARN_BULK_FINANCIAL_SCORE_FIELDS)                           \
  R(BulkPriceTargetSummary, QUARN_BULK_PRICE_TARGET_SUMMARY_FIELDS)                  \
  R(BulkStockRating, QUARN_BULK_STOCK_RATING_FIELDS)                                 \
  R(BulkUpgradesDowngradesConsensus, QUARN_BULK_UPGRADES_DOWNGRADES_CONSENSUS_FIELDS)
// Joins the six groups into the full list of 17 records: 2 balance, 2 cash flow, 1 end-of-day, 2
// income, 4 metrics and 6 snapshots. R is handed down by name, so QUARN_BULK_EOD_RECORDS(R) with R
// as QUARN_DECLARE_RECORD becomes QUARN_DECLARE_RECORD(BulkEodBar, QUARN_BULK_EOD_BAR_FIELDS). A
// new group has to be added here too; otherwise its records are neither declared below nor defined
// in the source file, and nothing reports the gap until some code uses one of them.
#define QUARN_BULK_RECORDS(R)       \
  QUARN_BULK_BALANCE_RECORDS(R)     \
  QUARN_BULK_CASH_FLOW_RECORDS(R)   \
  QUARN_BULK_EOD_RECORDS(R)         \
  QUARN_BULK_INCOME_RECORDS(R)      \
  QUARN_BULK_METRICS_RECORDS(R)     \
  QUARN_BULK_SNAPSHOTS_RECORDS(R)
// Declares the bulk records inside quarn::records. This has to stay below the field lists and the
// groups, because the expansion happens here and a list defined later would be left as an unknown
// name. The calls have no semicolons or commas between them, so the record macro must produce
// complete declarations by itself. The source file expands the same list with QUARN_DEFINE_RECORD,
// which keeps declarations and definitions in step: add or remove a record in its group, and both
// follow.
QUARN_BULK_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
