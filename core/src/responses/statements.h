// Core financial statement records: income, balance-sheet (periodic and trailing twelve
// months) and cash-flow statements. Every field is required; the amounts are JSON numbers.
#pragma once
#include "record.h"

namespace quarn::records {

// The eight fields every statement row opens with.
#define QUARN_STATEMENT_HEAD_FIELDS(F, FR)           \
  F(date, "date", Date)                              \
  F(symbol, "symbol", Ticker)                        \
  F(reported_currency, "reportedCurrency", ValidatedText) \
  F(cik, "cik", ValidatedText)                       \
  F(filing_date, "filingDate", Date)                 \
  F(accepted_date, "acceptedDate", DateTime)         \
  F(fiscal_year, "fiscalYear", FiscalYear)           \
  F(period, "period", FiscalPeriod)

// The five fields that the key-metrics, ratio and growth rows of one period open with.
#define QUARN_STATEMENT_PERIOD_HEAD_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)                     \
  F(date, "date", Date)                           \
  F(fiscal_year, "fiscalYear", FiscalYear)        \
  F(period, "period", FiscalPeriod)               \
  F(reported_currency, "reportedCurrency", ValidatedText)

#define QUARN_INCOME_STATEMENT_FIELDS(F, FR)                                                   \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                                                           \
  F(revenue, "revenue", F64)                                                                   \
  F(cost_of_revenue, "costOfRevenue", F64)                                                     \
  F(gross_profit, "grossProfit", F64)                                                          \
  F(research_and_development_expenses, "researchAndDevelopmentExpenses", F64)                  \
  F(general_and_administrative_expenses, "generalAndAdministrativeExpenses", F64)              \
  F(selling_and_marketing_expenses, "sellingAndMarketingExpenses", F64)                        \
  F(selling_general_and_administrative_expenses, "sellingGeneralAndAdministrativeExpenses", F64) \
  F(other_expenses, "otherExpenses", F64)                                                      \
  F(operating_expenses, "operatingExpenses", F64)                                              \
  F(cost_and_expenses, "costAndExpenses", F64)                                                 \
  F(net_interest_income, "netInterestIncome", F64)                                             \
  F(interest_income, "interestIncome", F64)                                                    \
  F(interest_expense, "interestExpense", F64)                                                  \
  F(depreciation_and_amortization, "depreciationAndAmortization", F64)                         \
  F(ebitda, "ebitda", F64)                                                                     \
  F(ebit, "ebit", F64)                                                                         \
  F(non_operating_income_excluding_interest, "nonOperatingIncomeExcludingInterest", F64)       \
  F(operating_income, "operatingIncome", F64)                                                  \
  F(total_other_income_expenses_net, "totalOtherIncomeExpensesNet", F64)                       \
  F(income_before_tax, "incomeBeforeTax", F64)                                                 \
  F(income_tax_expense, "incomeTaxExpense", F64)                                               \
  F(net_income_from_continuing_operations, "netIncomeFromContinuingOperations", F64)           \
  F(net_income_from_discontinued_operations, "netIncomeFromDiscontinuedOperations", F64)       \
  F(other_adjustments_to_net_income, "otherAdjustmentsToNetIncome", F64)                       \
  F(net_income, "netIncome", F64)                                                              \
  F(net_income_deductions, "netIncomeDeductions", F64)                                         \
  F(bottom_line_net_income, "bottomLineNetIncome", F64)                                        \
  F(eps, "eps", F64)                                                                           \
  F(eps_diluted, "epsDiluted", F64)                                                            \
  F(weighted_average_shs_out, "weightedAverageShsOut", F64)                                    \
  F(weighted_average_shs_out_dil, "weightedAverageShsOutDil", F64)

// The balance sheet in three runs: the trailing-twelve-month form lacks the non-current
// capital lease obligations between the first and the second. "accountPayables" is singular
// beside "accountsReceivables".
#define QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_FIELDS(F, FR)                     \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                                             \
  F(cash_and_cash_equivalents, "cashAndCashEquivalents", F64)                    \
  F(short_term_investments, "shortTermInvestments", F64)                         \
  F(cash_and_short_term_investments, "cashAndShortTermInvestments", F64)         \
  F(net_receivables, "netReceivables", F64)                                      \
  F(accounts_receivables, "accountsReceivables", F64)                            \
  F(other_receivables, "otherReceivables", F64)                                  \
  F(inventory, "inventory", F64)                                                 \
  F(prepaids, "prepaids", F64)                                                   \
  F(other_current_assets, "otherCurrentAssets", F64)                             \
  F(total_current_assets, "totalCurrentAssets", F64)                             \
  F(property_plant_equipment_net, "propertyPlantEquipmentNet", F64)              \
  F(goodwill, "goodwill", F64)                                                   \
  F(intangible_assets, "intangibleAssets", F64)                                  \
  F(goodwill_and_intangible_assets, "goodwillAndIntangibleAssets", F64)          \
  F(long_term_investments, "longTermInvestments", F64)                           \
  F(tax_assets, "taxAssets", F64)                                                \
  F(other_non_current_assets, "otherNonCurrentAssets", F64)                      \
  F(total_non_current_assets, "totalNonCurrentAssets", F64)                      \
  F(other_assets, "otherAssets", F64)                                            \
  F(total_assets, "totalAssets", F64)                                            \
  F(total_payables, "totalPayables", F64)                                        \
  F(account_payables, "accountPayables", F64)                                    \
  F(other_payables, "otherPayables", F64)                                        \
  F(accrued_expenses, "accruedExpenses", F64)                                    \
  F(short_term_debt, "shortTermDebt", F64)                                       \
  F(capital_lease_obligations_current, "capitalLeaseObligationsCurrent", F64)    \
  F(tax_payables, "taxPayables", F64)                                            \
  F(deferred_revenue, "deferredRevenue", F64)                                    \
  F(other_current_liabilities, "otherCurrentLiabilities", F64)                   \
  F(total_current_liabilities, "totalCurrentLiabilities", F64)                   \
  F(long_term_debt, "longTermDebt", F64)

#define QUARN_BALANCE_SHEET_NON_CURRENT_LEASE_FIELDS(F, FR) \
  F(capital_lease_obligations_non_current, "capitalLeaseObligationsNonCurrent", F64)

#define QUARN_BALANCE_SHEET_REST_FIELDS(F, FR)                                                   \
  F(deferred_revenue_non_current, "deferredRevenueNonCurrent", F64)                              \
  F(deferred_tax_liabilities_non_current, "deferredTaxLiabilitiesNonCurrent", F64)               \
  F(other_non_current_liabilities, "otherNonCurrentLiabilities", F64)                            \
  F(total_non_current_liabilities, "totalNonCurrentLiabilities", F64)                            \
  F(other_liabilities, "otherLiabilities", F64)                                                  \
  F(capital_lease_obligations, "capitalLeaseObligations", F64)                                   \
  F(total_liabilities, "totalLiabilities", F64)                                                  \
  F(treasury_stock, "treasuryStock", F64)                                                        \
  F(preferred_stock, "preferredStock", F64)                                                      \
  F(common_stock, "commonStock", F64)                                                            \
  F(retained_earnings, "retainedEarnings", F64)                                                  \
  F(additional_paid_in_capital, "additionalPaidInCapital", F64)                                  \
  F(accumulated_other_comprehensive_income_loss, "accumulatedOtherComprehensiveIncomeLoss", F64) \
  F(other_total_stockholders_equity, "otherTotalStockholdersEquity", F64)                        \
  F(total_stockholders_equity, "totalStockholdersEquity", F64)                                   \
  F(total_equity, "totalEquity", F64)                                                            \
  F(minority_interest, "minorityInterest", F64)                                                  \
  F(total_liabilities_and_total_equity, "totalLiabilitiesAndTotalEquity", F64)                  \
  F(total_investments, "totalInvestments", F64)                                                  \
  F(total_debt, "totalDebt", F64)                                                                \
  F(net_debt, "netDebt", F64)

#define QUARN_BALANCE_SHEET_STATEMENT_FIELDS(F, FR)       \
  QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_FIELDS(F, FR)    \
  QUARN_BALANCE_SHEET_NON_CURRENT_LEASE_FIELDS(F, FR)     \
  QUARN_BALANCE_SHEET_REST_FIELDS(F, FR)

#define QUARN_BALANCE_SHEET_STATEMENT_TTM_FIELDS(F, FR)   \
  QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_FIELDS(F, FR)    \
  QUARN_BALANCE_SHEET_REST_FIELDS(F, FR)

// "accountsReceivables" and "accountsPayables" are both plural here.
#define QUARN_CASH_FLOW_STATEMENT_FIELDS(F, FR)                                                    \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                                                               \
  F(net_income, "netIncome", F64)                                                                  \
  F(depreciation_and_amortization, "depreciationAndAmortization", F64)                             \
  F(deferred_income_tax, "deferredIncomeTax", F64)                                                 \
  F(stock_based_compensation, "stockBasedCompensation", F64)                                       \
  F(change_in_working_capital, "changeInWorkingCapital", F64)                                      \
  F(accounts_receivables, "accountsReceivables", F64)                                              \
  F(inventory, "inventory", F64)                                                                   \
  F(accounts_payables, "accountsPayables", F64)                                                    \
  F(other_working_capital, "otherWorkingCapital", F64)                                             \
  F(other_non_cash_items, "otherNonCashItems", F64)                                                \
  F(net_cash_provided_by_operating_activities, "netCashProvidedByOperatingActivities", F64)        \
  F(investments_in_property_plant_and_equipment, "investmentsInPropertyPlantAndEquipment", F64)    \
  F(acquisitions_net, "acquisitionsNet", F64)                                                      \
  F(purchases_of_investments, "purchasesOfInvestments", F64)                                       \
  F(sales_maturities_of_investments, "salesMaturitiesOfInvestments", F64)                          \
  F(other_investing_activities, "otherInvestingActivities", F64)                                   \
  F(net_cash_provided_by_investing_activities, "netCashProvidedByInvestingActivities", F64)        \
  F(net_debt_issuance, "netDebtIssuance", F64)                                                     \
  F(long_term_net_debt_issuance, "longTermNetDebtIssuance", F64)                                   \
  F(short_term_net_debt_issuance, "shortTermNetDebtIssuance", F64)                                 \
  F(net_stock_issuance, "netStockIssuance", F64)                                                   \
  F(net_common_stock_issuance, "netCommonStockIssuance", F64)                                      \
  F(common_stock_issuance, "commonStockIssuance", F64)                                             \
  F(common_stock_repurchased, "commonStockRepurchased", F64)                                       \
  F(net_preferred_stock_issuance, "netPreferredStockIssuance", F64)                                \
  F(net_dividends_paid, "netDividendsPaid", F64)                                                   \
  F(common_dividends_paid, "commonDividendsPaid", F64)                                             \
  F(preferred_dividends_paid, "preferredDividendsPaid", F64)                                       \
  F(other_financing_activities, "otherFinancingActivities", F64)                                   \
  F(net_cash_provided_by_financing_activities, "netCashProvidedByFinancingActivities", F64)        \
  F(effect_of_forex_changes_on_cash, "effectOfForexChangesOnCash", F64)                            \
  F(net_change_in_cash, "netChangeInCash", F64)                                                    \
  F(cash_at_end_of_period, "cashAtEndOfPeriod", F64)                                               \
  F(cash_at_beginning_of_period, "cashAtBeginningOfPeriod", F64)                                   \
  F(operating_cash_flow, "operatingCashFlow", F64)                                                 \
  F(capital_expenditure, "capitalExpenditure", F64)                                                \
  F(free_cash_flow, "freeCashFlow", F64)                                                           \
  F(income_taxes_paid, "incomeTaxesPaid", F64)                                                     \
  F(interest_paid, "interestPaid", F64)

// The statement records, by the module that holds their models.
#define QUARN_STATEMENTS_INCOME_RECORDS(R) R(IncomeStatement, QUARN_INCOME_STATEMENT_FIELDS)
#define QUARN_STATEMENTS_BALANCE_RECORDS(R)                           \
  R(BalanceSheetStatement, QUARN_BALANCE_SHEET_STATEMENT_FIELDS)      \
  R(BalanceSheetStatementTtm, QUARN_BALANCE_SHEET_STATEMENT_TTM_FIELDS)
#define QUARN_STATEMENTS_CASH_FLOW_RECORDS(R) R(CashFlowStatement, QUARN_CASH_FLOW_STATEMENT_FIELDS)
#define QUARN_STATEMENTS_RECORDS(R)     \
  QUARN_STATEMENTS_INCOME_RECORDS(R)    \
  QUARN_STATEMENTS_BALANCE_RECORDS(R)   \
  QUARN_STATEMENTS_CASH_FLOW_RECORDS(R)
QUARN_STATEMENTS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
