// Statement growth records: income, balance-sheet, cash-flow and combined financial growth of
// one period. Keys are written exactly as the service spells them; near misses do not match.
#pragma once
#include "record.h"
#include "responses/statements.h"

namespace quarn::records {

// "growthEBITDA", "growthEPS", "growthEPSDiluted" and "growthEBIT" keep their capitals.
#define QUARN_INCOME_STATEMENT_GROWTH_FIELDS(F, FR)                                                    \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                            \
  F(growth_revenue, "growthRevenue", F64)                                                              \
  F(growth_cost_of_revenue, "growthCostOfRevenue", F64)                                                \
  F(growth_gross_profit, "growthGrossProfit", F64)                                                     \
  F(growth_gross_profit_ratio, "growthGrossProfitRatio", F64)                                          \
  F(growth_research_and_development_expenses, "growthResearchAndDevelopmentExpenses", F64)             \
  F(growth_general_and_administrative_expenses, "growthGeneralAndAdministrativeExpenses", F64)         \
  F(growth_selling_and_marketing_expenses, "growthSellingAndMarketingExpenses", F64)                   \
  F(growth_other_expenses, "growthOtherExpenses", F64)                                                 \
  F(growth_operating_expenses, "growthOperatingExpenses", F64)                                         \
  F(growth_cost_and_expenses, "growthCostAndExpenses", F64)                                            \
  F(growth_interest_income, "growthInterestIncome", F64)                                               \
  F(growth_interest_expense, "growthInterestExpense", F64)                                             \
  F(growth_depreciation_and_amortization, "growthDepreciationAndAmortization", F64)                    \
  F(growth_ebitda, "growthEBITDA", F64)                                                                \
  F(growth_operating_income, "growthOperatingIncome", F64)                                             \
  F(growth_income_before_tax, "growthIncomeBeforeTax", F64)                                            \
  F(growth_income_tax_expense, "growthIncomeTaxExpense", F64)                                          \
  F(growth_net_income, "growthNetIncome", F64)                                                         \
  F(growth_eps, "growthEPS", F64)                                                                      \
  F(growth_eps_diluted, "growthEPSDiluted", F64)                                                       \
  F(growth_weighted_average_shs_out, "growthWeightedAverageShsOut", F64)                               \
  F(growth_weighted_average_shs_out_dil, "growthWeightedAverageShsOutDil", F64)                        \
  F(growth_ebit, "growthEBIT", F64)                                                                    \
  F(growth_non_operating_income_excluding_interest, "growthNonOperatingIncomeExcludingInterest", F64)  \
  F(growth_net_interest_income, "growthNetInterestIncome", F64)                                        \
  F(growth_total_other_income_expenses_net, "growthTotalOtherIncomeExpensesNet", F64)                  \
  F(growth_net_income_from_continuing_operations, "growthNetIncomeFromContinuingOperations", F64)      \
  F(growth_other_adjustments_to_net_income, "growthOtherAdjustmentsToNetIncome", F64)                  \
  F(growth_net_income_deductions, "growthNetIncomeDeductions", F64)

// "growthAccountPayables" is singular and "growthOthertotalStockholdersEquity" has a lower-case
// "total", as the service writes them.
#define QUARN_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS(F, FR)                                                     \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                                    \
  F(growth_cash_and_cash_equivalents, "growthCashAndCashEquivalents", F64)                                     \
  F(growth_short_term_investments, "growthShortTermInvestments", F64)                                          \
  F(growth_cash_and_short_term_investments, "growthCashAndShortTermInvestments", F64)                          \
  F(growth_net_receivables, "growthNetReceivables", F64)                                                       \
  F(growth_inventory, "growthInventory", F64)                                                                  \
  F(growth_other_current_assets, "growthOtherCurrentAssets", F64)                                              \
  F(growth_total_current_assets, "growthTotalCurrentAssets", F64)                                              \
  F(growth_property_plant_equipment_net, "growthPropertyPlantEquipmentNet", F64)                               \
  F(growth_goodwill, "growthGoodwill", F64)                                                                    \
  F(growth_intangible_assets, "growthIntangibleAssets", F64)                                                   \
  F(growth_goodwill_and_intangible_assets, "growthGoodwillAndIntangibleAssets", F64)                           \
  F(growth_long_term_investments, "growthLongTermInvestments", F64)                                            \
  F(growth_tax_assets, "growthTaxAssets", F64)                                                                 \
  F(growth_other_non_current_assets, "growthOtherNonCurrentAssets", F64)                                       \
  F(growth_total_non_current_assets, "growthTotalNonCurrentAssets", F64)                                       \
  F(growth_other_assets, "growthOtherAssets", F64)                                                             \
  F(growth_total_assets, "growthTotalAssets", F64)                                                             \
  F(growth_account_payables, "growthAccountPayables", F64)                                                     \
  F(growth_short_term_debt, "growthShortTermDebt", F64)                                                        \
  F(growth_tax_payables, "growthTaxPayables", F64)                                                             \
  F(growth_deferred_revenue, "growthDeferredRevenue", F64)                                                     \
  F(growth_other_current_liabilities, "growthOtherCurrentLiabilities", F64)                                    \
  F(growth_total_current_liabilities, "growthTotalCurrentLiabilities", F64)                                    \
  F(growth_long_term_debt, "growthLongTermDebt", F64)                                                          \
  F(growth_deferred_revenue_non_current, "growthDeferredRevenueNonCurrent", F64)                               \
  F(growth_deferred_tax_liabilities_non_current, "growthDeferredTaxLiabilitiesNonCurrent", F64)                \
  F(growth_other_non_current_liabilities, "growthOtherNonCurrentLiabilities", F64)                             \
  F(growth_total_non_current_liabilities, "growthTotalNonCurrentLiabilities", F64)                             \
  F(growth_other_liabilities, "growthOtherLiabilities", F64)                                                   \
  F(growth_total_liabilities, "growthTotalLiabilities", F64)                                                   \
  F(growth_preferred_stock, "growthPreferredStock", F64)                                                       \
  F(growth_common_stock, "growthCommonStock", F64)                                                             \
  F(growth_retained_earnings, "growthRetainedEarnings", F64)                                                   \
  F(growth_accumulated_other_comprehensive_income_loss, "growthAccumulatedOtherComprehensiveIncomeLoss", F64)  \
  F(growth_other_total_stockholders_equity, "growthOthertotalStockholdersEquity", F64)                         \
  F(growth_total_stockholders_equity, "growthTotalStockholdersEquity", F64)                                    \
  F(growth_minority_interest, "growthMinorityInterest", F64)                                                   \
  F(growth_total_equity, "growthTotalEquity", F64)                                                             \
  F(growth_total_liabilities_and_stockholders_equity, "growthTotalLiabilitiesAndStockholdersEquity", F64)      \
  F(growth_total_investments, "growthTotalInvestments", F64)                                                   \
  F(growth_total_debt, "growthTotalDebt", F64)                                                                 \
  F(growth_net_debt, "growthNetDebt", F64)                                                                     \
  F(growth_accounts_receivables, "growthAccountsReceivables", F64)                                             \
  F(growth_other_receivables, "growthOtherReceivables", F64)                                                   \
  F(growth_prepaids, "growthPrepaids", F64)                                                                    \
  F(growth_total_payables, "growthTotalPayables", F64)                                                         \
  F(growth_other_payables, "growthOtherPayables", F64)                                                         \
  F(growth_accrued_expenses, "growthAccruedExpenses", F64)                                                     \
  F(growth_capital_lease_obligations_current, "growthCapitalLeaseObligationsCurrent", F64)                     \
  F(growth_additional_paid_in_capital, "growthAdditionalPaidInCapital", F64)                                   \
  F(growth_treasury_stock, "growthTreasuryStock", F64)

// Four keys are spelt "Activites", as the service writes them.
#define QUARN_CASH_FLOW_STATEMENT_GROWTH_FIELDS(F, FR)                                                             \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                                        \
  F(growth_net_income, "growthNetIncome", F64)                                                                     \
  F(growth_depreciation_and_amortization, "growthDepreciationAndAmortization", F64)                                \
  F(growth_deferred_income_tax, "growthDeferredIncomeTax", F64)                                                    \
  F(growth_stock_based_compensation, "growthStockBasedCompensation", F64)                                          \
  F(growth_change_in_working_capital, "growthChangeInWorkingCapital", F64)                                         \
  F(growth_accounts_receivables, "growthAccountsReceivables", F64)                                                 \
  F(growth_inventory, "growthInventory", F64)                                                                      \
  F(growth_accounts_payables, "growthAccountsPayables", F64)                                                       \
  F(growth_other_working_capital, "growthOtherWorkingCapital", F64)                                                \
  F(growth_other_non_cash_items, "growthOtherNonCashItems", F64)                                                   \
  F(growth_net_cash_provided_by_operating_activities, "growthNetCashProvidedByOperatingActivites", F64)            \
  F(growth_investments_in_property_plant_and_equipment, "growthInvestmentsInPropertyPlantAndEquipment", F64)       \
  F(growth_acquisitions_net, "growthAcquisitionsNet", F64)                                                         \
  F(growth_purchases_of_investments, "growthPurchasesOfInvestments", F64)                                          \
  F(growth_sales_maturities_of_investments, "growthSalesMaturitiesOfInvestments", F64)                             \
  F(growth_other_investing_activities, "growthOtherInvestingActivites", F64)                                       \
  F(growth_net_cash_used_for_investing_activities, "growthNetCashUsedForInvestingActivites", F64)                  \
  F(growth_debt_repayment, "growthDebtRepayment", F64)                                                             \
  F(growth_common_stock_issued, "growthCommonStockIssued", F64)                                                    \
  F(growth_common_stock_repurchased, "growthCommonStockRepurchased", F64)                                          \
  F(growth_dividends_paid, "growthDividendsPaid", F64)                                                             \
  F(growth_other_financing_activities, "growthOtherFinancingActivites", F64)                                       \
  F(growth_net_cash_used_provided_by_financing_activities, "growthNetCashUsedProvidedByFinancingActivities", F64)  \
  F(growth_effect_of_forex_changes_on_cash, "growthEffectOfForexChangesOnCash", F64)                               \
  F(growth_net_change_in_cash, "growthNetChangeInCash", F64)                                                       \
  F(growth_cash_at_end_of_period, "growthCashAtEndOfPeriod", F64)                                                  \
  F(growth_cash_at_beginning_of_period, "growthCashAtBeginningOfPeriod", F64)                                      \
  F(growth_operating_cash_flow, "growthOperatingCashFlow", F64)                                                    \
  F(growth_capital_expenditure, "growthCapitalExpenditure", F64)                                                   \
  F(growth_free_cash_flow, "growthFreeCashFlow", F64)                                                              \
  F(growth_net_debt_issuance, "growthNetDebtIssuance", F64)                                                        \
  F(growth_long_term_net_debt_issuance, "growthLongTermNetDebtIssuance", F64)                                      \
  F(growth_short_term_net_debt_issuance, "growthShortTermNetDebtIssuance", F64)                                    \
  F(growth_net_stock_issuance, "growthNetStockIssuance", F64)                                                      \
  F(growth_preferred_dividends_paid, "growthPreferredDividendsPaid", F64)                                          \
  F(growth_income_taxes_paid, "growthIncomeTaxesPaid", F64)                                                        \
  F(growth_interest_paid, "growthInterestPaid", F64)

// The service's own spellings: "ebitgrowth", "epsgrowth", "epsdilutedGrowth",
// "bookValueperShareGrowth", "rdexpenseGrowth", "sgaexpensesGrowth", "...OperatingCFGrowth..."
// and "...DividendperShare...".
#define QUARN_FINANCIAL_STATEMENT_GROWTH_FIELDS(F, FR)                                                \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR)                                                           \
  F(revenue_growth, "revenueGrowth", F64)                                                             \
  F(gross_profit_growth, "grossProfitGrowth", F64)                                                    \
  F(ebit_growth, "ebitgrowth", F64)                                                                   \
  F(operating_income_growth, "operatingIncomeGrowth", F64)                                            \
  F(net_income_growth, "netIncomeGrowth", F64)                                                        \
  F(eps_growth, "epsgrowth", F64)                                                                     \
  F(eps_diluted_growth, "epsdilutedGrowth", F64)                                                      \
  F(weighted_average_shares_growth, "weightedAverageSharesGrowth", F64)                               \
  F(weighted_average_shares_diluted_growth, "weightedAverageSharesDilutedGrowth", F64)                \
  F(dividends_per_share_growth, "dividendsPerShareGrowth", F64)                                       \
  F(operating_cash_flow_growth, "operatingCashFlowGrowth", F64)                                       \
  F(receivables_growth, "receivablesGrowth", F64)                                                     \
  F(inventory_growth, "inventoryGrowth", F64)                                                         \
  F(asset_growth, "assetGrowth", F64)                                                                 \
  F(book_value_per_share_growth, "bookValueperShareGrowth", F64)                                      \
  F(debt_growth, "debtGrowth", F64)                                                                   \
  F(rd_expense_growth, "rdexpenseGrowth", F64)                                                        \
  F(sga_expenses_growth, "sgaexpensesGrowth", F64)                                                    \
  F(free_cash_flow_growth, "freeCashFlowGrowth", F64)                                                 \
  F(ten_y_revenue_growth_per_share, "tenYRevenueGrowthPerShare", F64)                                 \
  F(five_y_revenue_growth_per_share, "fiveYRevenueGrowthPerShare", F64)                               \
  F(three_y_revenue_growth_per_share, "threeYRevenueGrowthPerShare", F64)                             \
  F(ten_y_operating_cf_growth_per_share, "tenYOperatingCFGrowthPerShare", F64)                        \
  F(five_y_operating_cf_growth_per_share, "fiveYOperatingCFGrowthPerShare", F64)                      \
  F(three_y_operating_cf_growth_per_share, "threeYOperatingCFGrowthPerShare", F64)                    \
  F(ten_y_net_income_growth_per_share, "tenYNetIncomeGrowthPerShare", F64)                            \
  F(five_y_net_income_growth_per_share, "fiveYNetIncomeGrowthPerShare", F64)                          \
  F(three_y_net_income_growth_per_share, "threeYNetIncomeGrowthPerShare", F64)                        \
  F(ten_y_shareholders_equity_growth_per_share, "tenYShareholdersEquityGrowthPerShare", F64)          \
  F(five_y_shareholders_equity_growth_per_share, "fiveYShareholdersEquityGrowthPerShare", F64)        \
  F(three_y_shareholders_equity_growth_per_share, "threeYShareholdersEquityGrowthPerShare", F64)      \
  F(ten_y_dividend_per_share_growth_per_share, "tenYDividendperShareGrowthPerShare", F64)             \
  F(five_y_dividend_per_share_growth_per_share, "fiveYDividendperShareGrowthPerShare", F64)           \
  F(three_y_dividend_per_share_growth_per_share, "threeYDividendperShareGrowthPerShare", F64)         \
  F(ebitda_growth, "ebitdaGrowth", F64)                                                               \
  F(growth_capital_expenditure, "growthCapitalExpenditure", F64)                                      \
  F(ten_y_bottom_line_net_income_growth_per_share, "tenYBottomLineNetIncomeGrowthPerShare", F64)      \
  F(five_y_bottom_line_net_income_growth_per_share, "fiveYBottomLineNetIncomeGrowthPerShare", F64)    \
  F(three_y_bottom_line_net_income_growth_per_share, "threeYBottomLineNetIncomeGrowthPerShare", F64)

// One record per module of `statements.growth`.
#define QUARN_STATEMENTS_GROWTH_INCOME_RECORDS(R) R(IncomeStatementGrowth, QUARN_INCOME_STATEMENT_GROWTH_FIELDS)
#define QUARN_STATEMENTS_GROWTH_BALANCE_RECORDS(R) \
  R(BalanceSheetStatementGrowth, QUARN_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS)
#define QUARN_STATEMENTS_GROWTH_CASH_FLOW_RECORDS(R) \
  R(CashFlowStatementGrowth, QUARN_CASH_FLOW_STATEMENT_GROWTH_FIELDS)
#define QUARN_STATEMENTS_GROWTH_COMBINED_RECORDS(R) \
  R(FinancialStatementGrowth, QUARN_FINANCIAL_STATEMENT_GROWTH_FIELDS)
#define QUARN_STATEMENTS_GROWTH_RECORDS(R)     \
  QUARN_STATEMENTS_GROWTH_INCOME_RECORDS(R)    \
  QUARN_STATEMENTS_GROWTH_BALANCE_RECORDS(R)   \
  QUARN_STATEMENTS_GROWTH_CASH_FLOW_RECORDS(R) \
  QUARN_STATEMENTS_GROWTH_COMBINED_RECORDS(R)
QUARN_STATEMENTS_GROWTH_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
