// Core financial statement records: income, balance-sheet (periodic and trailing twelve
// months) and cash-flow statements. Every field is required; the amounts are JSON numbers.
//
// The statement lines are written once, with the amount kind as the parameter A of their
// X-macro (the ..._LINES lists): F64 for these records, NumericString for the whole-market
// datasets (responses/bulk.h), which have the same keys in the same order.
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

// The 31 lines of the income statement. The kind passed as A goes into each of them: with F64 the
// first entry becomes F(revenue, "revenue", F64), with NumericString it becomes F(revenue,
// "revenue", NumericString). Only A as a token of its own is replaced, so the capital A inside
// "costAndExpenses" stays. Per-share figures and share counts take the same kind as the money
// amounts. A line that needs another kind must have it written out in place of A, and it then has
// that kind in each record built from this list.
#define QUARN_INCOME_STATEMENT_LINES(F, FR, A)                                                  \
  F(revenue, "revenue", A)                                                                      \
  F(cost_of_revenue, "costOfRevenue", A)                                                        \
  F(gross_profit, "grossProfit", A)                                                             \
  F(research_and_development_expenses, "researchAndDevelopmentExpenses", A)                     \
  F(general_and_administrative_expenses, "generalAndAdministrativeExpenses", A)                 \
  F(selling_and_marketing_expenses, "sellingAndMarketingExpenses", A)                           \
  F(selling_general_and_administrative_expenses, "sellingGeneralAndAdministrativeExpenses", A)  \
  F(other_expenses, "otherExpenses", A)                                                         \
  F(operating_expenses, "operatingExpenses", A)                                                 \
  F(cost_and_expenses, "costAndExpenses", A)                                                    \
  F(net_interest_income, "netInterestIncome", A)                                                \
  F(interest_income, "interestIncome", A)                                                       \
  F(interest_expense, "interestExpense", A)                                                     \
  F(depreciation_and_amortization, "depreciationAndAmortization", A)                            \
  F(ebitda, "ebitda", A)                                                                        \
  F(ebit, "ebit", A)                                                                            \
  F(non_operating_income_excluding_interest, "nonOperatingIncomeExcludingInterest", A)          \
  F(operating_income, "operatingIncome", A)                                                     \
  F(total_other_income_expenses_net, "totalOtherIncomeExpensesNet", A)                          \
  F(income_before_tax, "incomeBeforeTax", A)                                                    \
  F(income_tax_expense, "incomeTaxExpense", A)                                                  \
  F(net_income_from_continuing_operations, "netIncomeFromContinuingOperations", A)              \
  F(net_income_from_discontinued_operations, "netIncomeFromDiscontinuedOperations", A)          \
  F(other_adjustments_to_net_income, "otherAdjustmentsToNetIncome", A)                          \
  F(net_income, "netIncome", A)                                                                 \
  F(net_income_deductions, "netIncomeDeductions", A)                                            \
  F(bottom_line_net_income, "bottomLineNetIncome", A)                                           \
  F(eps, "eps", A)                                                                              \
  F(eps_diluted, "epsDiluted", A)                                                               \
  F(weighted_average_shs_out, "weightedAverageShsOut", A)                                       \
  F(weighted_average_shs_out_dil, "weightedAverageShsOutDil", A)
// The eight head fields and the 31 lines make 39 fields. The head list takes no A, so its fields
// keep kinds of their own, such as Date and FiscalPeriod, while F64 reaches only the statement
// lines. The two lists need no separator between them, since each entry is a complete F(...) call.
// The head stands first because the rows open with it.
#define QUARN_INCOME_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)         \
  QUARN_INCOME_STATEMENT_LINES(F, FR, F64)

// The balance sheet in three runs: the trailing-twelve-month form lacks the non-current
// capital lease obligations between the first and the second. "accountPayables" is singular
// beside "accountsReceivables".
#define QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_LINES(F, FR, A)               \
  F(cash_and_cash_equivalents, "cashAndCashEquivalents", A)                  \
  F(short_term_investments, "shortTermInvestments", A)                       \
  F(cash_and_short_term_investments, "cashAndShortTermInvestments", A)       \
  F(net_receivables, "netReceivables", A)                                    \
  F(accounts_receivables, "accountsReceivables", A)                          \
  F(other_receivables, "otherReceivables", A)                                \
  F(inventory, "inventory", A)                                               \
  F(prepaids, "prepaids", A)                                                 \
  F(other_current_assets, "otherCurrentAssets", A)                           \
  F(total_current_assets, "totalCurrentAssets", A)                           \
  F(property_plant_equipment_net, "propertyPlantEquipmentNet", A)            \
  F(goodwill, "goodwill", A)                                                 \
  F(intangible_assets, "intangibleAssets", A)                                \
  F(goodwill_and_intangible_assets, "goodwillAndIntangibleAssets", A)        \
  F(long_term_investments, "longTermInvestments", A)                         \
  F(tax_assets, "taxAssets", A)                                              \
  F(other_non_current_assets, "otherNonCurrentAssets", A)                    \
  F(total_non_current_assets, "totalNonCurrentAssets", A)                    \
  F(other_assets, "otherAssets", A)                                          \
  F(total_assets, "totalAssets", A)                                          \
  F(total_payables, "totalPayables", A)                                      \
  F(account_payables, "accountPayables", A)                                  \
  F(other_payables, "otherPayables", A)                                      \
  F(accrued_expenses, "accruedExpenses", A)                                  \
  F(short_term_debt, "shortTermDebt", A)                                     \
  F(capital_lease_obligations_current, "capitalLeaseObligationsCurrent", A)  \
  F(tax_payables, "taxPayables", A)                                          \
  F(deferred_revenue, "deferredRevenue", A)                                  \
  F(other_current_liabilities, "otherCurrentLiabilities", A)                 \
  F(total_current_liabilities, "totalCurrentLiabilities", A)                 \
  F(long_term_debt, "longTermDebt", A)

// A run of a single line, kept apart so that the periodic balance sheet can include it and the
// trailing-twelve-month form can leave it out. Its place is between long_term_debt, which ends the
// run before, and deferred_revenue_non_current, which starts the run after. Moving it into either
// neighbour would put it in both forms, and the trailing-twelve-month record would then ask for a
// key its rows do not carry.
#define QUARN_BALANCE_SHEET_NON_CURRENT_LEASE_LINES(F, FR, A)                       \
  F(capital_lease_obligations_non_current, "capitalLeaseObligationsNonCurrent", A)

// The 21 lines after the lease line, shared by both forms. The cut follows the one differing key
// and not the sections of a balance sheet: long-term debt ends the first run, and the other
// non-current liabilities go on here. capital_lease_obligations, without a suffix, is a line of
// its own, so the trailing-twelve-month form still has it although it lacks the non-current part.
// A line added here reaches both forms; one that only a single form carries needs a run of its
// own, like the lease line.
#define QUARN_BALANCE_SHEET_REST_LINES(F, FR, A)                                                \
  F(deferred_revenue_non_current, "deferredRevenueNonCurrent", A)                               \
  F(deferred_tax_liabilities_non_current, "deferredTaxLiabilitiesNonCurrent", A)                \
  F(other_non_current_liabilities, "otherNonCurrentLiabilities", A)                             \
  F(total_non_current_liabilities, "totalNonCurrentLiabilities", A)                             \
  F(other_liabilities, "otherLiabilities", A)                                                   \
  F(capital_lease_obligations, "capitalLeaseObligations", A)                                    \
  F(total_liabilities, "totalLiabilities", A)                                                   \
  F(treasury_stock, "treasuryStock", A)                                                         \
  F(preferred_stock, "preferredStock", A)                                                       \
  F(common_stock, "commonStock", A)                                                             \
  F(retained_earnings, "retainedEarnings", A)                                                   \
  F(additional_paid_in_capital, "additionalPaidInCapital", A)                                   \
  F(accumulated_other_comprehensive_income_loss, "accumulatedOtherComprehensiveIncomeLoss", A)  \
  F(other_total_stockholders_equity, "otherTotalStockholdersEquity", A)                         \
  F(total_stockholders_equity, "totalStockholdersEquity", A)                                    \
  F(total_equity, "totalEquity", A)                                                             \
  F(minority_interest, "minorityInterest", A)                                                   \
  F(total_liabilities_and_total_equity, "totalLiabilitiesAndTotalEquity", A)                    \
  F(total_investments, "totalInvestments", A)                                                   \
  F(total_debt, "totalDebt", A)                                                                 \
  F(net_debt, "netDebt", A)

// The 53 lines of the periodic balance sheet.
#define QUARN_BALANCE_SHEET_STATEMENT_LINES(F, FR, A)       \
  QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_LINES(F, FR, A)    \
  QUARN_BALANCE_SHEET_NON_CURRENT_LEASE_LINES(F, FR, A)     \
  QUARN_BALANCE_SHEET_REST_LINES(F, FR, A)

// Eight head fields and 53 lines, 61 in all. It goes through the joined list and does not name the
// three runs, so the order of the runs is written in one place and stays the same whichever amount
// kind is passed.
#define QUARN_BALANCE_SHEET_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                \
  QUARN_BALANCE_SHEET_STATEMENT_LINES(F, FR, F64)

// Eight head fields, 31 lines and 21 lines make 60, one fewer than the periodic form. The two runs
// are named directly because the joined list would bring the lease line in; here
// deferred_revenue_non_current follows long_term_debt at once. F64 has to be given to both runs,
// or the record would mix two amount kinds. A further run added to the joined list does not reach
// this record by itself: if these rows carry its keys, it must be named here too, at the same
// place.
#define QUARN_BALANCE_SHEET_STATEMENT_TTM_FIELDS(F, FR)        \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)                           \
  QUARN_BALANCE_SHEET_ASSETS_AND_CURRENT_LINES(F, FR, F64)     \
  QUARN_BALANCE_SHEET_REST_LINES(F, FR, F64)

// "accountsReceivables" and "accountsPayables" are both plural here.
#define QUARN_CASH_FLOW_STATEMENT_LINES(F, FR, A)                                              \
  F(net_income, "netIncome", A)                                                                \
  F(depreciation_and_amortization, "depreciationAndAmortization", A)                           \
  F(deferred_income_tax, "deferredIncomeTax", A)                                               \
  F(stock_based_compensation, "stockBasedCompensation", A)                                     \
  F(change_in_working_capital, "changeInWorkingCapital", A)                                    \
  F(accounts_receivables, "accountsReceivables", A)                                            \
  F(inventory, "inventory", A)                                                                 \
  F(accounts_payables, "accountsPayables", A)                                                  \
  F(other_working_capital, "otherWorkingCapital", A)                                           \
  F(other_non_cash_items, "otherNonCashItems", A)                                              \
  F(net_cash_provided_by_operating_activities, "netCashProvidedByOperatingActivities", A)      \
  F(investments_in_property_plant_and_equipment, "investmentsInPropertyPlantAndEquipment", A)  \
  F(acquisitions_net, "acquisitionsNet", A)                                                    \
  F(purchases_of_investments, "purchasesOfInvestments", A)                                     \
  F(sales_maturities_of_investments, "salesMaturitiesOfInvestments", A)                        \
  F(other_investing_activities, "otherInvestingActivities", A)                                 \
  F(net_cash_provided_by_investing_activities, "netCashProvidedByInvestingActivities", A)      \
  F(net_debt_issuance, "netDebtIssuance", A)                                                   \
  F(long_term_net_debt_issuance, "longTermNetDebtIssuance", A)                                 \
  F(short_term_net_debt_issuance, "shortTermNetDebtIssuance", A)                               \
  F(net_stock_issuance, "netStockIssuance", A)                                                 \
  F(net_common_stock_issuance, "netCommonStockIssuance", A)                                    \
  F(common_stock_issuance, "commonStockIssuance", A)                                           \
  F(common_stock_repurchased, "commonStockRepurchased", A)                                     \
  F(net_preferred_stock_issuance, "netPreferredStockIssuance", A)                              \
  F(net_dividends_paid, "netDividendsPaid", A)                                                 \
  F(common_dividends_paid, "commonDividendsPaid", A)                                           \
  F(preferred_dividends_paid, "preferredDividendsPaid", A)                                     \
  F(other_financing_activities, "otherFinancingActivities", A)                                 \
  F(net_cash_provided_by_financing_activities, "netCashProvidedByFinancingActivities", A)      \
  F(effect_of_forex_changes_on_cash, "effectOfForexChangesOnCash", A)                          \
  F(net_change_in_cash, "netChangeInCash", A)                                                  \
  F(cash_at_end_of_period, "cashAtEndOfPeriod", A)                                             \
  F(cash_at_beginning_of_period, "cashAtBeginningOfPeriod", A)                                 \
  F(operating_cash_flow, "operatingCashFlow", A)                                               \
  F(capital_expenditure, "capitalExpenditure", A)                                              \
  F(free_cash_flow, "freeCashFlow", A)                                                         \
  F(income_taxes_paid, "incomeTaxesPaid", A)                                                   \
  F(interest_paid, "interestPaid", A)
// Eight head fields and 39 lines, 47 in all. Some names also occur in the other statements, such
// as net_income in the income statement and inventory in the balance sheet; they belong to
// separate records, so they do not clash. Operating cash flow and net cash provided by operating
// activities are two keys and two fields, and nothing in the list ties one to the other or a total
// to its parts.
#define QUARN_CASH_FLOW_STATEMENT_FIELDS(F, FR) \
  QUARN_STATEMENT_HEAD_FIELDS(F, FR)            \
  QUARN_CASH_FLOW_STATEMENT_LINES(F, FR, F64)

// The statement records, by the module that holds their models.
#define QUARN_STATEMENTS_INCOME_RECORDS(R) R(IncomeStatement, QUARN_INCOME_STATEMENT_FIELDS)
// Two record types rather than one with an optional lease field: the periodic list has 61 fields
// and the trailing-twelve-month list 60. A periodic row must therefore carry
// "capitalLeaseObligationsNonCurrent", and the trailing-twelve-month type has no member for it
// that a caller could mistake for a real amount.
#define QUARN_STATEMENTS_BALANCE_RECORDS(R)                           \
  R(BalanceSheetStatement, QUARN_BALANCE_SHEET_STATEMENT_FIELDS)      \
  R(BalanceSheetStatementTtm, QUARN_BALANCE_SHEET_STATEMENT_TTM_FIELDS)
// A group of one, in the same shape as the other two, so that code needing only the cash-flow
// record can expand this group alone with its own R. A record added to the group also enters the
// full list below, and with it the declarations and definitions.
#define QUARN_STATEMENTS_CASH_FLOW_RECORDS(R) R(CashFlowStatement, QUARN_CASH_FLOW_STATEMENT_FIELDS)
// Chains the three groups with the same R, so one use yields four records in this order:
// IncomeStatement, BalanceSheetStatement, BalanceSheetStatementTtm, CashFlowStatement. A new group
// has to be named here as well; otherwise its records are neither declared below nor defined in
// statements.cpp.
#define QUARN_STATEMENTS_RECORDS(R)     \
  QUARN_STATEMENTS_INCOME_RECORDS(R)    \
  QUARN_STATEMENTS_BALANCE_RECORDS(R)   \
  QUARN_STATEMENTS_CASH_FLOW_RECORDS(R)
// The lists are expanded only at this point, so they may stand in any order above as long as all
// of them are defined before this line. record.h has to come first too, since it is the only
// include that can supply QUARN_DECLARE_RECORD and the field kinds. The macros stay defined after
// the header ends, which lets statements.cpp expand the same list again. Macros ignore namespaces,
// so the QUARN_ prefix is what keeps their names apart from others.
QUARN_STATEMENTS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
