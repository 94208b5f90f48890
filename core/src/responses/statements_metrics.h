// Key-metrics and financial-ratio records, per period and over the trailing twelve months.
// The TTM rows are not the periodic rows with a suffix: KeyMetricsTtm keeps "marketCap"
// unsuffixed, and FinancialRatiosTtm has enterpriseValueTTM where FinancialRatios has the
// dividend yield percentage. Abbreviated keys are written as the service spells them
// ("evToEBITDA", "netIncomePerEBT", "researchAndDevelopementToRevenue").
#pragma once
#include "record.h"
#include "responses/statements.h"

namespace quarn::records {

// Each F call hands the expander a member name, a response key and a value type: F(ev_to_sales,
// "evToSales", F64) pairs the member ev_to_sales with the key "evToSales". The key is a literal of
// its own and is not derived from the member. Camel-casing ev_to_ebitda would give "evToEbitda",
// while the key is "evToEBITDA". Renaming a member therefore leaves the key alone, but tidying a
// key's spelling stops it matching what the service sends. The head macro runs first and receives
// both F and FR, so its fields come before market_cap; the 42 metrics listed here go through F.
#define QUARN_KEY_METRICS_FIELDS(F, FR)                                                             \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                         \
  F(market_cap, "marketCap", F64)                                                                   \
  F(enterprise_value, "enterpriseValue", F64)                                                       \
  F(ev_to_sales, "evToSales", F64)                                                                  \
  F(ev_to_operating_cash_flow, "evToOperatingCashFlow", F64)                                        \
  F(ev_to_free_cash_flow, "evToFreeCashFlow", F64)                                                  \
  F(ev_to_ebitda, "evToEBITDA", F64)                                                                \
  F(net_debt_to_ebitda, "netDebtToEBITDA", F64)                                                     \
  F(current_ratio, "currentRatio", F64)                                                             \
  F(income_quality, "incomeQuality", F64)                                                           \
  F(graham_number, "grahamNumber", F64)                                                             \
  F(graham_net_net, "grahamNetNet", F64)                                                            \
  F(tax_burden, "taxBurden", F64)                                                                   \
  F(interest_burden, "interestBurden", F64)                                                         \
  F(working_capital, "workingCapital", F64)                                                         \
  F(invested_capital, "investedCapital", F64)                                                       \
  F(return_on_assets, "returnOnAssets", F64)                                                        \
  F(operating_return_on_assets, "operatingReturnOnAssets", F64)                                     \
  F(return_on_tangible_assets, "returnOnTangibleAssets", F64)                                       \
  F(return_on_equity, "returnOnEquity", F64)                                                        \
  F(return_on_invested_capital, "returnOnInvestedCapital", F64)                                     \
  F(return_on_capital_employed, "returnOnCapitalEmployed", F64)                                     \
  F(earnings_yield, "earningsYield", F64)                                                           \
  F(free_cash_flow_yield, "freeCashFlowYield", F64)                                                 \
  F(capex_to_operating_cash_flow, "capexToOperatingCashFlow", F64)                                  \
  F(capex_to_depreciation, "capexToDepreciation", F64)                                              \
  F(capex_to_revenue, "capexToRevenue", F64)                                                        \
  F(sales_general_and_administrative_to_revenue, "salesGeneralAndAdministrativeToRevenue", F64)     \
  F(research_and_developement_to_revenue, "researchAndDevelopementToRevenue", F64)                  \
  F(stock_based_compensation_to_revenue, "stockBasedCompensationToRevenue", F64)                    \
  F(intangibles_to_total_assets, "intangiblesToTotalAssets", F64)                                   \
  F(average_receivables, "averageReceivables", F64)                                                 \
  F(average_payables, "averagePayables", F64)                                                       \
  F(average_inventory, "averageInventory", F64)                                                     \
  F(days_of_sales_outstanding, "daysOfSalesOutstanding", F64)                                       \
  F(days_of_payables_outstanding, "daysOfPayablesOutstanding", F64)                                 \
  F(days_of_inventory_outstanding, "daysOfInventoryOutstanding", F64)                               \
  F(operating_cycle, "operatingCycle", F64)                                                         \
  F(cash_conversion_cycle, "cashConversionCycle", F64)                                              \
  F(free_cash_flow_to_equity, "freeCashFlowToEquity", F64)                                          \
  F(free_cash_flow_to_firm, "freeCashFlowToFirm", F64)                                              \
  F(tangible_asset_value, "tangibleAssetValue", F64)                                                \
  F(net_current_asset_value, "netCurrentAssetValue", F64)

// These rows carry a symbol but no date or fiscal period, so the periodic head macro is not used
// and the symbol is the sole identifying field. The 42 metrics follow in the same order as in
// QUARN_KEY_METRICS_FIELDS, which lets the two lists be compared line by line. In 41 of them the
// member gains _ttm and the key gains TTM, as when current_ratio with "currentRatio" becomes
// current_ratio_ttm with "currentRatioTTM". Code that reads members by name can share only symbol
// and market_cap with the periodic metrics listed above. FR is accepted but unused, which keeps
// the same two-parameter shape as the other field lists.
#define QUARN_KEY_METRICS_TTM_FIELDS(F, FR)                                                         \
  F(symbol, "symbol", Ticker)                                                                       \
  F(market_cap, "marketCap", F64)                                                                   \
  F(enterprise_value_ttm, "enterpriseValueTTM", F64)                                                \
  F(ev_to_sales_ttm, "evToSalesTTM", F64)                                                           \
  F(ev_to_operating_cash_flow_ttm, "evToOperatingCashFlowTTM", F64)                                 \
  F(ev_to_free_cash_flow_ttm, "evToFreeCashFlowTTM", F64)                                           \
  F(ev_to_ebitda_ttm, "evToEBITDATTM", F64)                                                         \
  F(net_debt_to_ebitda_ttm, "netDebtToEBITDATTM", F64)                                              \
  F(current_ratio_ttm, "currentRatioTTM", F64)                                                      \
  F(income_quality_ttm, "incomeQualityTTM", F64)                                                    \
  F(graham_number_ttm, "grahamNumberTTM", F64)                                                      \
  F(graham_net_net_ttm, "grahamNetNetTTM", F64)                                                     \
  F(tax_burden_ttm, "taxBurdenTTM", F64)                                                            \
  F(interest_burden_ttm, "interestBurdenTTM", F64)                                                  \
  F(working_capital_ttm, "workingCapitalTTM", F64)                                                  \
  F(invested_capital_ttm, "investedCapitalTTM", F64)                                                \
  F(return_on_assets_ttm, "returnOnAssetsTTM", F64)                                                 \
  F(operating_return_on_assets_ttm, "operatingReturnOnAssetsTTM", F64)                              \
  F(return_on_tangible_assets_ttm, "returnOnTangibleAssetsTTM", F64)                                \
  F(return_on_equity_ttm, "returnOnEquityTTM", F64)                                                 \
  F(return_on_invested_capital_ttm, "returnOnInvestedCapitalTTM", F64)                              \
  F(return_on_capital_employed_ttm, "returnOnCapitalEmployedTTM", F64)                              \
  F(earnings_yield_ttm, "earningsYieldTTM", F64)                                                    \
  F(free_cash_flow_yield_ttm, "freeCashFlowYieldTTM", F64)                                          \
  F(capex_to_operating_cash_flow_ttm, "capexToOperatingCashFlowTTM", F64)                           \
  F(capex_to_depreciation_ttm, "capexToDepreciationTTM", F64)                                       \
  F(capex_to_revenue_ttm, "capexToRevenueTTM", F64)                                                 \
  F(sales_general_and_administrative_to_revenue_ttm, "salesGeneralAndAdministrativeToRevenueTTM", F64) \
  F(research_and_developement_to_revenue_ttm, "researchAndDevelopementToRevenueTTM", F64)           \
  F(stock_based_compensation_to_revenue_ttm, "stockBasedCompensationToRevenueTTM", F64)             \
  F(intangibles_to_total_assets_ttm, "intangiblesToTotalAssetsTTM", F64)                            \
  F(average_receivables_ttm, "averageReceivablesTTM", F64)                                          \
  F(average_payables_ttm, "averagePayablesTTM", F64)                                                \
  F(average_inventory_ttm, "averageInventoryTTM", F64)                                              \
  F(days_of_sales_outstanding_ttm, "daysOfSalesOutstandingTTM", F64)                                \
  F(days_of_payables_outstanding_ttm, "daysOfPayablesOutstandingTTM", F64)                          \
  F(days_of_inventory_outstanding_ttm, "daysOfInventoryOutstandingTTM", F64)                        \
  F(operating_cycle_ttm, "operatingCycleTTM", F64)                                                  \
  F(cash_conversion_cycle_ttm, "cashConversionCycleTTM", F64)                                       \
  F(free_cash_flow_to_equity_ttm, "freeCashFlowToEquityTTM", F64)                                   \
  F(free_cash_flow_to_firm_ttm, "freeCashFlowToFirmTTM", F64)                                       \
  F(tangible_asset_value_ttm, "tangibleAssetValueTTM", F64)                                         \
  F(net_current_asset_value_ttm, "netCurrentAssetValueTTM", F64)

// The ratios arrive as finished values and none is worked out from another here: dividend_yield
// and dividend_yield_percentage are two separate keys, so neither stands in for the other.
// Capitals differ inside one list, with "netIncomePerEBT" next to "ebtPerEbit", so copy a key
// exactly instead of following its neighbour. current_ratio is also a member of KeyMetrics under
// the same key, but each record holds its own value. When adding a field, every line except the
// last needs a trailing backslash. Use no // comment inside the list, because lines are joined
// before comments are removed and the rest of the macro would vanish.
#define QUARN_FINANCIAL_RATIOS_FIELDS(F, FR)                                                        \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                         \
  F(gross_profit_margin, "grossProfitMargin", F64)                                                  \
  F(ebit_margin, "ebitMargin", F64)                                                                 \
  F(ebitda_margin, "ebitdaMargin", F64)                                                             \
  F(operating_profit_margin, "operatingProfitMargin", F64)                                          \
  F(pretax_profit_margin, "pretaxProfitMargin", F64)                                                \
  F(continuous_operations_profit_margin, "continuousOperationsProfitMargin", F64)                   \
  F(net_profit_margin, "netProfitMargin", F64)                                                      \
  F(bottom_line_profit_margin, "bottomLineProfitMargin", F64)                                       \
  F(receivables_turnover, "receivablesTurnover", F64)                                               \
  F(payables_turnover, "payablesTurnover", F64)                                                     \
  F(inventory_turnover, "inventoryTurnover", F64)                                                   \
  F(fixed_asset_turnover, "fixedAssetTurnover", F64)                                                \
  F(asset_turnover, "assetTurnover", F64)                                                           \
  F(current_ratio, "currentRatio", F64)                                                             \
  F(quick_ratio, "quickRatio", F64)                                                                 \
  F(solvency_ratio, "solvencyRatio", F64)                                                           \
  F(cash_ratio, "cashRatio", F64)                                                                   \
  F(price_to_earnings_ratio, "priceToEarningsRatio", F64)                                           \
  F(price_to_earnings_growth_ratio, "priceToEarningsGrowthRatio", F64)                              \
  F(forward_price_to_earnings_growth_ratio, "forwardPriceToEarningsGrowthRatio", F64)               \
  F(price_to_earnings_diluted_ratio, "priceToEarningsDilutedRatio", F64)                            \
  F(price_to_earnings_diluted_growth_ratio, "priceToEarningsDilutedGrowthRatio", F64)               \
  F(price_to_book_ratio, "priceToBookRatio", F64)                                                   \
  F(price_to_sales_ratio, "priceToSalesRatio", F64)                                                 \
  F(price_to_free_cash_flow_ratio, "priceToFreeCashFlowRatio", F64)                                 \
  F(price_to_operating_cash_flow_ratio, "priceToOperatingCashFlowRatio", F64)                       \
  F(debt_to_assets_ratio, "debtToAssetsRatio", F64)                                                 \
  F(debt_to_equity_ratio, "debtToEquityRatio", F64)                                                 \
  F(debt_to_capital_ratio, "debtToCapitalRatio", F64)                                               \
  F(long_term_debt_to_capital_ratio, "longTermDebtToCapitalRatio", F64)                             \
  F(financial_leverage_ratio, "financialLeverageRatio", F64)                                        \
  F(working_capital_turnover_ratio, "workingCapitalTurnoverRatio", F64)                             \
  F(operating_cash_flow_ratio, "operatingCashFlowRatio", F64)                                       \
  F(operating_cash_flow_sales_ratio, "operatingCashFlowSalesRatio", F64)                            \
  F(free_cash_flow_operating_cash_flow_ratio, "freeCashFlowOperatingCashFlowRatio", F64)            \
  F(debt_service_coverage_ratio, "debtServiceCoverageRatio", F64)                                   \
  F(interest_coverage_ratio, "interestCoverageRatio", F64)                                          \
  F(short_term_operating_cash_flow_coverage_ratio, "shortTermOperatingCashFlowCoverageRatio", F64)  \
  F(operating_cash_flow_coverage_ratio, "operatingCashFlowCoverageRatio", F64)                      \
  F(capital_expenditure_coverage_ratio, "capitalExpenditureCoverageRatio", F64)                     \
  F(dividend_paid_and_capex_coverage_ratio, "dividendPaidAndCapexCoverageRatio", F64)               \
  F(dividend_payout_ratio, "dividendPayoutRatio", F64)                                              \
  F(dividend_yield, "dividendYield", F64)                                                           \
  F(dividend_yield_percentage, "dividendYieldPercentage", F64)                                      \
  F(revenue_per_share, "revenuePerShare", F64)                                                      \
  F(net_income_per_share, "netIncomePerShare", F64)                                                 \
  F(interest_debt_per_share, "interestDebtPerShare", F64)                                           \
  F(cash_per_share, "cashPerShare", F64)                                                            \
  F(book_value_per_share, "bookValuePerShare", F64)                                                 \
  F(tangible_book_value_per_share, "tangibleBookValuePerShare", F64)                                \
  F(shareholders_equity_per_share, "shareholdersEquityPerShare", F64)                               \
  F(operating_cash_flow_per_share, "operatingCashFlowPerShare", F64)                                \
  F(capex_per_share, "capexPerShare", F64)                                                          \
  F(free_cash_flow_per_share, "freeCashFlowPerShare", F64)                                          \
  F(net_income_per_ebt, "netIncomePerEBT", F64)                                                     \
  F(ebt_per_ebit, "ebtPerEbit", F64)                                                                \
  F(price_to_fair_value, "priceToFairValue", F64)                                                   \
  F(debt_to_market_cap, "debtToMarketCap", F64)                                                     \
  F(effective_tax_rate, "effectiveTaxRate", F64)                                                    \
  F(enterprise_value_multiple, "enterpriseValueMultiple", F64)                                      \
  F(dividend_per_share, "dividendPerShare", F64)

// As with the trailing key metrics, the symbol replaces the period head. The list has 61 ratios,
// as many as the periodic one, and matches it position by position except at the 44th, right after
// the dividend yield, where one holds dividend_yield_percentage and the other
// enterprise_value_ttm. Equal counts therefore don't mean equal content, and a mapping by position
// would put an enterprise value in place of a percentage. The suffix is added to the key
// unchanged, so "netIncomePerEBT" becomes "netIncomePerEBTTTM" with three Ts in a row, which is
// not a typing slip. KeyMetricsTtm has an "enterpriseValueTTM" field as well.
#define QUARN_FINANCIAL_RATIOS_TTM_FIELDS(F, FR)                                                    \
  F(symbol, "symbol", Ticker)                                                                       \
  F(gross_profit_margin_ttm, "grossProfitMarginTTM", F64)                                           \
  F(ebit_margin_ttm, "ebitMarginTTM", F64)                                                          \
  F(ebitda_margin_ttm, "ebitdaMarginTTM", F64)                                                      \
  F(operating_profit_margin_ttm, "operatingProfitMarginTTM", F64)                                   \
  F(pretax_profit_margin_ttm, "pretaxProfitMarginTTM", F64)                                         \
  F(continuous_operations_profit_margin_ttm, "continuousOperationsProfitMarginTTM", F64)            \
  F(net_profit_margin_ttm, "netProfitMarginTTM", F64)                                               \
  F(bottom_line_profit_margin_ttm, "bottomLineProfitMarginTTM", F64)                                \
  F(receivables_turnover_ttm, "receivablesTurnoverTTM", F64)                                        \
  F(payables_turnover_ttm, "payablesTurnoverTTM", F64)                                              \
  F(inventory_turnover_ttm, "inventoryTurnoverTTM", F64)                                            \
  F(fixed_asset_turnover_ttm, "fixedAssetTurnoverTTM", F64)                                         \
  F(asset_turnover_ttm, "assetTurnoverTTM", F64)                                                    \
  F(current_ratio_ttm, "currentRatioTTM", F64)                                                      \
  F(quick_ratio_ttm, "quickRatioTTM", F64)                                                          \
  F(solvency_ratio_ttm, "solvencyRatioTTM", F64)                                                    \
  F(cash_ratio_ttm, "cashRatioTTM", F64)                                                            \
  F(price_to_earnings_ratio_ttm, "priceToEarningsRatioTTM", F64)                                    \
  F(price_to_earnings_growth_ratio_ttm, "priceToEarningsGrowthRatioTTM", F64)                       \
  F(forward_price_to_earnings_growth_ratio_ttm, "forwardPriceToEarningsGrowthRatioTTM", F64)        \
  F(price_to_earnings_diluted_ratio_ttm, "priceToEarningsDilutedRatioTTM", F64)                     \
  F(price_to_earnings_diluted_growth_ratio_ttm, "priceToEarningsDilutedGrowthRatioTTM", F64)        \
  F(price_to_book_ratio_ttm, "priceToBookRatioTTM", F64)                                            \
  F(price_to_sales_ratio_ttm, "priceToSalesRatioTTM", F64)                                          \
  F(price_to_free_cash_flow_ratio_ttm, "priceToFreeCashFlowRatioTTM", F64)                          \
  F(price_to_operating_cash_flow_ratio_ttm, "priceToOperatingCashFlowRatioTTM", F64)                \
  F(debt_to_assets_ratio_ttm, "debtToAssetsRatioTTM", F64)                                          \
  F(debt_to_equity_ratio_ttm, "debtToEquityRatioTTM", F64)                                          \
  F(debt_to_capital_ratio_ttm, "debtToCapitalRatioTTM", F64)                                        \
  F(long_term_debt_to_capital_ratio_ttm, "longTermDebtToCapitalRatioTTM", F64)                      \
  F(financial_leverage_ratio_ttm, "financialLeverageRatioTTM", F64)                                 \
  F(working_capital_turnover_ratio_ttm, "workingCapitalTurnoverRatioTTM", F64)                      \
  F(operating_cash_flow_ratio_ttm, "operatingCashFlowRatioTTM", F64)                                \
  F(operating_cash_flow_sales_ratio_ttm, "operatingCashFlowSalesRatioTTM", F64)                     \
  F(free_cash_flow_operating_cash_flow_ratio_ttm, "freeCashFlowOperatingCashFlowRatioTTM", F64)     \
  F(debt_service_coverage_ratio_ttm, "debtServiceCoverageRatioTTM", F64)                            \
  F(interest_coverage_ratio_ttm, "interestCoverageRatioTTM", F64)                                   \
  F(short_term_operating_cash_flow_coverage_ratio_ttm, "shortTermOperatingCashFlowCoverageRatioTTM", F64) \
  F(operating_cash_flow_coverage_ratio_ttm, "operatingCashFlowCoverageRatioTTM", F64)               \
  F(capital_expenditure_coverage_ratio_ttm, "capitalExpenditureCoverageRatioTTM", F64)              \
  F(dividend_paid_and_capex_coverage_ratio_ttm, "dividendPaidAndCapexCoverageRatioTTM", F64)        \
  F(dividend_payout_ratio_ttm, "dividendPayoutRatioTTM", F64)                                       \
  F(dividend_yield_ttm, "dividendYieldTTM", F64)                                                    \
  F(enterprise_value_ttm, "enterpriseValueTTM", F64)                                                \
  F(revenue_per_share_ttm, "revenuePerShareTTM", F64)                                               \
  F(net_income_per_share_ttm, "netIncomePerShareTTM", F64)                                          \
  F(interest_debt_per_share_ttm, "interestDebtPerShareTTM", F64)                                    \
  F(cash_per_share_ttm, "cashPerShareTTM", F64)                                                     \
  F(book_value_per_share_ttm, "bookValuePerShareTTM", F64)                                          \
  F(tangible_book_value_per_share_ttm, "tangibleBookValuePerShareTTM", F64)                         \
  F(shareholders_equity_per_share_ttm, "shareholdersEquityPerShareTTM", F64)                        \
  F(operating_cash_flow_per_share_ttm, "operatingCashFlowPerShareTTM", F64)                         \
  F(capex_per_share_ttm, "capexPerShareTTM", F64)                                                   \
  F(free_cash_flow_per_share_ttm, "freeCashFlowPerShareTTM", F64)                                   \
  F(net_income_per_ebt_ttm, "netIncomePerEBTTTM", F64)                                              \
  F(ebt_per_ebit_ttm, "ebtPerEbitTTM", F64)                                                         \
  F(price_to_fair_value_ttm, "priceToFairValueTTM", F64)                                            \
  F(debt_to_market_cap_ttm, "debtToMarketCapTTM", F64)                                              \
  F(effective_tax_rate_ttm, "effectiveTaxRateTTM", F64)                                             \
  F(enterprise_value_multiple_ttm, "enterpriseValueMultipleTTM", F64)                               \
  F(dividend_per_share_ttm, "dividendPerShareTTM", F64)

// R receives a record name and the name of its field list. The list name is passed without
// parentheses, so the preprocessor leaves it unexpanded, and R can apply it later with whichever F
// and FR it needs. That is how one list serves both passes: the header calls this macro with
// QUARN_DECLARE_RECORD and the source file calls it with QUARN_DEFINE_RECORD. A record added here
// is picked up by both, and a field added to its list reaches both as well, so declaration and
// definition can't drift apart.
#define QUARN_STATEMENTS_METRICS_RECORDS(R)          \
  R(KeyMetrics, QUARN_KEY_METRICS_FIELDS)            \
  R(KeyMetricsTtm, QUARN_KEY_METRICS_TTM_FIELDS)
// The ratios form a list of their own, so the header and the source file each need a second
// expansion line for it. A new record placed in either list needs no further change, but a third
// list would have to be expanded in both files. If it were expanded only in the header, its
// records would be declared and never passed to QUARN_DEFINE_RECORD.
#define QUARN_STATEMENTS_RATIOS_RECORDS(R)           \
  R(FinancialRatios, QUARN_FINANCIAL_RATIOS_FIELDS)  \
  R(FinancialRatiosTtm, QUARN_FINANCIAL_RATIOS_TTM_FIELDS)
// Macros expand where they are used, so these two lines must stay below the field lists and the
// record lists, and the included headers must already have supplied QUARN_DECLARE_RECORD and the
// statement head macro. Their place inside quarn::records matters too, since the declarations land
// in the enclosing namespace; the source file opens the same one for its definitions. The list
// macros themselves ignore namespaces and stay visible to any file that includes this header,
// which is why their names carry the QUARN_ prefix.
QUARN_STATEMENTS_METRICS_RECORDS(QUARN_DECLARE_RECORD)
QUARN_STATEMENTS_RATIOS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
