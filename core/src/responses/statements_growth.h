// Statement growth records: income, balance-sheet, cash-flow and combined financial growth of
// one period. Keys are written exactly as the service spells them; near misses do not match.
// The growth lines take their kind as the parameter A (F64 here; the whole-market growth
// datasets of responses/bulk.h read the same keys as NumericString).
#pragma once
#include "record.h"
#include "responses/statements.h"

namespace quarn::records {

// "growthEBITDA", "growthEPS", "growthEPSDiluted" and "growthEBIT" keep their capitals.
#define QUARN_INCOME_STATEMENT_GROWTH_LINES(F, FR, A)                                                \
  F(growth_revenue, "growthRevenue", A)                                                              \
  F(growth_cost_of_revenue, "growthCostOfRevenue", A)                                                \
  F(growth_gross_profit, "growthGrossProfit", A)                                                     \
  F(growth_gross_profit_ratio, "growthGrossProfitRatio", A)                                          \
  F(growth_research_and_development_expenses, "growthResearchAndDevelopmentExpenses", A)             \
  F(growth_general_and_administrative_expenses, "growthGeneralAndAdministrativeExpenses", A)         \
  F(growth_selling_and_marketing_expenses, "growthSellingAndMarketingExpenses", A)                   \
  F(growth_other_expenses, "growthOtherExpenses", A)                                                 \
  F(growth_operating_expenses, "growthOperatingExpenses", A)                                         \
  F(growth_cost_and_expenses, "growthCostAndExpenses", A)                                            \
  F(growth_interest_income, "growthInterestIncome", A)                                               \
  F(growth_interest_expense, "growthInterestExpense", A)                                             \
  F(growth_depreciation_and_amortization, "growthDepreciationAndAmortization", A)                    \
  F(growth_ebitda, "growthEBITDA", A)                                                                \
  F(growth_operating_income, "growthOperatingIncome", A)                                             \
  F(growth_income_before_tax, "growthIncomeBeforeTax", A)                                            \
  F(growth_income_tax_expense, "growthIncomeTaxExpense", A)                                          \
  F(growth_net_income, "growthNetIncome", A)                                                         \
  F(growth_eps, "growthEPS", A)                                                                      \
  F(growth_eps_diluted, "growthEPSDiluted", A)                                                       \
  F(growth_weighted_average_shs_out, "growthWeightedAverageShsOut", A)                               \
  F(growth_weighted_average_shs_out_dil, "growthWeightedAverageShsOutDil", A)                        \
  F(growth_ebit, "growthEBIT", A)                                                                    \
  F(growth_non_operating_income_excluding_interest, "growthNonOperatingIncomeExcludingInterest", A)  \
  F(growth_net_interest_income, "growthNetInterestIncome", A)                                        \
  F(growth_total_other_income_expenses_net, "growthTotalOtherIncomeExpensesNet", A)                  \
  F(growth_net_income_from_continuing_operations, "growthNetIncomeFromContinuingOperations", A)      \
  F(growth_other_adjustments_to_net_income, "growthOtherAdjustmentsToNetIncome", A)                  \
  F(growth_net_income_deductions, "growthNetIncomeDeductions", A)
// Puts the shared period head before the 29 growth lines and settles their kind: F64 replaces A in
// each entry, so F(growth_eps, "growthEPS", A) reaches the caller's F as F(growth_eps,
// "growthEPS", F64). The kind is fixed here and not in the LINES list, so that another record can
// reuse the same members and keys with a different kind. A growth key added to the LINES list
// reaches every user of that list, while an entry added here reaches only this record. The LINES
// list never calls FR itself; it takes it so that all field lists share one calling shape.
#define QUARN_INCOME_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR) \
  QUARN_INCOME_STATEMENT_GROWTH_LINES(F, FR, F64)

// "growthAccountPayables" is singular and "growthOthertotalStockholdersEquity" has a lower-case
// "total", as the service writes them.
#define QUARN_BALANCE_SHEET_STATEMENT_GROWTH_LINES(F, FR, A)                                                 \
  F(growth_cash_and_cash_equivalents, "growthCashAndCashEquivalents", A)                                     \
  F(growth_short_term_investments, "growthShortTermInvestments", A)                                          \
  F(growth_cash_and_short_term_investments, "growthCashAndShortTermInvestments", A)                          \
  F(growth_net_receivables, "growthNetReceivables", A)                                                       \
  F(growth_inventory, "growthInventory", A)                                                                  \
  F(growth_other_current_assets, "growthOtherCurrentAssets", A)                                              \
  F(growth_total_current_assets, "growthTotalCurrentAssets", A)                                              \
  F(growth_property_plant_equipment_net, "growthPropertyPlantEquipmentNet", A)                               \
  F(growth_goodwill, "growthGoodwill", A)                                                                    \
  F(growth_intangible_assets, "growthIntangibleAssets", A)                                                   \
  F(growth_goodwill_and_intangible_assets, "growthGoodwillAndIntangibleAssets", A)                           \
  F(growth_long_term_investments, "growthLongTermInvestments", A)                                            \
  F(growth_tax_assets, "growthTaxAssets", A)                                                                 \
  F(growth_other_non_current_assets, "growthOtherNonCurrentAssets", A)                                       \
  F(growth_total_non_current_assets, "growthTotalNonCurrentAssets", A)                                       \
  F(growth_other_assets, "growthOtherAssets", A)                                                             \
  F(growth_total_assets, "growthTotalAssets", A)                                                             \
  F(growth_account_payables, "growthAccountPayables", A)                                                     \
  F(growth_short_term_debt, "growthShortTermDebt", A)                                                        \
  F(growth_tax_payables, "growthTaxPayables", A)                                                             \
  F(growth_deferred_revenue, "growthDeferredRevenue", A)                                                     \
  F(growth_other_current_liabilities, "growthOtherCurrentLiabilities", A)                                    \
  F(growth_total_current_liabilities, "growthTotalCurrentLiabilities", A)                                    \
  F(growth_long_term_debt, "growthLongTermDebt", A)                                                          \
  F(growth_deferred_revenue_non_current, "growthDeferredRevenueNonCurrent", A)                               \
  F(growth_deferred_tax_liabilities_non_current, "growthDeferredTaxLiabilitiesNonCurrent", A)                \
  F(growth_other_non_current_liabilities, "growthOtherNonCurrentLiabilities", A)                             \
  F(growth_total_non_current_liabilities, "growthTotalNonCurrentLiabilities", A)                             \
  F(growth_other_liabilities, "growthOtherLiabilities", A)                                                   \
  F(growth_total_liabilities, "growthTotalLiabilities", A)                                                   \
  F(growth_preferred_stock, "growthPreferredStock", A)                                                       \
  F(growth_common_stock, "growthCommonStock", A)                                                             \
  F(growth_retained_earnings, "growthRetainedEarnings", A)                                                   \
  F(growth_accumulated_other_comprehensive_income_loss, "growthAccumulatedOtherComprehensiveIncomeLoss", A)  \
  F(growth_other_total_stockholders_equity, "growthOthertotalStockholdersEquity", A)                         \
  F(growth_total_stockholders_equity, "growthTotalStockholdersEquity", A)                                    \
  F(growth_minority_interest, "growthMinorityInterest", A)                                                   \
  F(growth_total_equity, "growthTotalEquity", A)                                                             \
  F(growth_total_liabilities_and_stockholders_equity, "growthTotalLiabilitiesAndStockholdersEquity", A)      \
  F(growth_total_investments, "growthTotalInvestments", A)                                                   \
  F(growth_total_debt, "growthTotalDebt", A)                                                                 \
  F(growth_net_debt, "growthNetDebt", A)                                                                     \
  F(growth_accounts_receivables, "growthAccountsReceivables", A)                                             \
  F(growth_other_receivables, "growthOtherReceivables", A)                                                   \
  F(growth_prepaids, "growthPrepaids", A)                                                                    \
  F(growth_total_payables, "growthTotalPayables", A)                                                         \
  F(growth_other_payables, "growthOtherPayables", A)                                                         \
  F(growth_accrued_expenses, "growthAccruedExpenses", A)                                                     \
  F(growth_capital_lease_obligations_current, "growthCapitalLeaseObligationsCurrent", A)                     \
  F(growth_additional_paid_in_capital, "growthAdditionalPaidInCapital", A)                                   \
  F(growth_treasury_stock, "growthTreasuryStock", A)
// Joins the period head to 51 balance-sheet lines, again with F64 for A. The member name and the
// key are separate arguments, so a member can be spelt regularly while its key keeps the service's
// form: growth_other_total_stockholders_equity goes with "growthOthertotalStockholdersEquity".
// Renaming a member therefore leaves the key alone, and a key must not be tidied to match its
// member. Take care when copying entries between statements: payables are growth_account_payables
// with "growthAccountPayables" here, but growth_accounts_payables with "growthAccountsPayables" in
// the cash-flow list. Net receivables and accounts receivables are two separate entries, not two
// spellings of one.
#define QUARN_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR) \
  QUARN_BALANCE_SHEET_STATEMENT_GROWTH_LINES(F, FR, F64)

// Four keys are spelt "Activites", as the service writes them.
#define QUARN_CASH_FLOW_STATEMENT_GROWTH_LINES(F, FR, A)                                                         \
  F(growth_net_income, "growthNetIncome", A)                                                                     \
  F(growth_depreciation_and_amortization, "growthDepreciationAndAmortization", A)                                \
  F(growth_deferred_income_tax, "growthDeferredIncomeTax", A)                                                    \
  F(growth_stock_based_compensation, "growthStockBasedCompensation", A)                                          \
  F(growth_change_in_working_capital, "growthChangeInWorkingCapital", A)                                         \
  F(growth_accounts_receivables, "growthAccountsReceivables", A)                                                 \
  F(growth_inventory, "growthInventory", A)                                                                      \
  F(growth_accounts_payables, "growthAccountsPayables", A)                                                       \
  F(growth_other_working_capital, "growthOtherWorkingCapital", A)                                                \
  F(growth_other_non_cash_items, "growthOtherNonCashItems", A)                                                   \
  F(growth_net_cash_provided_by_operating_activities, "growthNetCashProvidedByOperatingActivites", A)            \
  F(growth_investments_in_property_plant_and_equipment, "growthInvestmentsInPropertyPlantAndEquipment", A)       \
  F(growth_acquisitions_net, "growthAcquisitionsNet", A)                                                         \
  F(growth_purchases_of_investments, "growthPurchasesOfInvestments", A)                                          \
  F(growth_sales_maturities_of_investments, "growthSalesMaturitiesOfInvestments", A)                             \
  F(growth_other_investing_activities, "growthOtherInvestingActivites", A)                                       \
  F(growth_net_cash_used_for_investing_activities, "growthNetCashUsedForInvestingActivites", A)                  \
  F(growth_debt_repayment, "growthDebtRepayment", A)                                                             \
  F(growth_common_stock_issued, "growthCommonStockIssued", A)                                                    \
  F(growth_common_stock_repurchased, "growthCommonStockRepurchased", A)                                          \
  F(growth_dividends_paid, "growthDividendsPaid", A)                                                             \
  F(growth_other_financing_activities, "growthOtherFinancingActivites", A)                                       \
  F(growth_net_cash_used_provided_by_financing_activities, "growthNetCashUsedProvidedByFinancingActivities", A)  \
  F(growth_effect_of_forex_changes_on_cash, "growthEffectOfForexChangesOnCash", A)                               \
  F(growth_net_change_in_cash, "growthNetChangeInCash", A)                                                       \
  F(growth_cash_at_end_of_period, "growthCashAtEndOfPeriod", A)                                                  \
  F(growth_cash_at_beginning_of_period, "growthCashAtBeginningOfPeriod", A)                                      \
  F(growth_operating_cash_flow, "growthOperatingCashFlow", A)                                                    \
  F(growth_capital_expenditure, "growthCapitalExpenditure", A)                                                   \
  F(growth_free_cash_flow, "growthFreeCashFlow", A)                                                              \
  F(growth_net_debt_issuance, "growthNetDebtIssuance", A)                                                        \
  F(growth_long_term_net_debt_issuance, "growthLongTermNetDebtIssuance", A)                                      \
  F(growth_short_term_net_debt_issuance, "growthShortTermNetDebtIssuance", A)                                    \
  F(growth_net_stock_issuance, "growthNetStockIssuance", A)                                                      \
  F(growth_preferred_dividends_paid, "growthPreferredDividendsPaid", A)                                          \
  F(growth_income_taxes_paid, "growthIncomeTaxesPaid", A)                                                        \
  F(growth_interest_paid, "growthInterestPaid", A)
// Joins the period head to 37 cash-flow lines with F64 for A. The odd spelling is confined to the
// keys, since the members all say "activities", and it is not uniform: the net financing total,
// "growthNetCashUsedProvidedByFinancingActivities", is spelt in full, so a search and replace in
// either direction would break some of the keys. Some entries also occur in other lists, such as
// growth_net_income in the income list and growth_inventory in the balance-sheet list. That causes
// no clash while each list feeds its own record, but one record built from two of these LINES
// lists would name the same field twice.
#define QUARN_CASH_FLOW_STATEMENT_GROWTH_FIELDS(F, FR) \
  QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR) \
  QUARN_CASH_FLOW_STATEMENT_GROWTH_LINES(F, FR, F64)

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
// Passes R two arguments, the record's type name and the name of its field list. The list name
// stands without parentheses, so the preprocessor does not expand it at this point; R receives it
// as a plain name and can apply it to whatever F and FR it chooses. Writing
// QUARN_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS(F, FR) here instead would expand the list too early,
// with F and FR as meaningless leftover tokens. The one-record macro also lets a caller expand
// this record alone, without the other three.
#define QUARN_STATEMENTS_GROWTH_BALANCE_RECORDS(R) \
  R(BalanceSheetStatementGrowth, QUARN_BALANCE_SHEET_STATEMENT_GROWTH_FIELDS)
// Follows the same two-argument form, so any R written for one of these lists works for the
// others. A mistake in either argument is not reported at this definition, because the
// preprocessor does not check a macro body for unknown names. A misspelt field list would stay
// behind as an ordinary identifier and show up only where the record list is expanded, at the end
// of this header or in the source file. When an error points at one of those single expansion
// lines, look for the cause in these macros and the field lists they name.
#define QUARN_STATEMENTS_GROWTH_CASH_FLOW_RECORDS(R) \
  R(CashFlowStatementGrowth, QUARN_CASH_FLOW_STATEMENT_GROWTH_FIELDS)
// Differs from the other three in that its field list has no separate LINES macro: all 39 entries
// after the period head name F64 directly, so the list cannot be reused with another kind as it
// stands. Its keys also follow another pattern, mostly with "Growth" after the measure: EBITDA is
// "ebitdaGrowth" here but "growthEBITDA" in the income list. The exception is
// "growthCapitalExpenditure", which has the same member and key as in the cash-flow list. The
// per-share net income and bottom-line net income entries are distinct keys, each with ten, five
// and three year forms.
#define QUARN_STATEMENTS_GROWTH_COMBINED_RECORDS(R) \
  R(FinancialStatementGrowth, QUARN_FINANCIAL_STATEMENT_GROWTH_FIELDS)
// Chains the four one-record lists so that a single R is applied to each record in turn: income,
// balance sheet, cash flow, combined. The header expands this list to declare the records and the
// source file expands it again to define them, so a record added here gets both without a second
// list to keep in step. A new record needs its own field list and one-record macro, plus a line
// here; without that line its macros would still compile, yet no record would come from them.
// Every line but the last must end in a backslash, with nothing after it.
#define QUARN_STATEMENTS_GROWTH_RECORDS(R)     \
  QUARN_STATEMENTS_GROWTH_INCOME_RECORDS(R)    \
  QUARN_STATEMENTS_GROWTH_BALANCE_RECORDS(R)   \
  QUARN_STATEMENTS_GROWTH_CASH_FLOW_RECORDS(R) \
  QUARN_STATEMENTS_GROWTH_COMBINED_RECORDS(R)
// Turns the lists into declarations, and is the one line in this header that produces code rather
// than a macro. It has to come after every list above, since macro names are looked up when they
// are expanded, not when they are defined; the period head and QUARN_DECLARE_RECORD must likewise
// be known by now, which is why the includes come first. Macros ignore namespaces, but what they
// generate does not: this line stands inside quarn::records, and the matching QUARN_DEFINE_RECORD
// expansion must stand in the same namespace for its definitions to belong to these declarations.
QUARN_STATEMENTS_GROWTH_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
