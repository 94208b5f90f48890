// Discounted-cash-flow valuations: the standard and levered valuation of one company, and the
// year-by-year projections of the custom unlevered and levered valuations.
#pragma once
#include "record.h"

namespace quarn::records {

// The stock price comes under "Stock Price", two words and a blank.
#define QUARN_DCF_VALUATION_FIELDS(F, FR) \
  F(symbol, "symbol", Ticker)             \
  F(date, "date", Date)                   \
  F(dcf, "dcf", F64)                      \
  F(stock_price, "Stock Price", F64)

// The pieces both custom projections share, in their common order. The cost of debt comes
// under "costofDebt" (lower-case "of"), unlike the "costOfDebt" the requests send.
#define QUARN_CUSTOM_DCF_HEAD_FIELDS(F, FR) \
  F(year, "year", FiscalYear)               \
  F(symbol, "symbol", Ticker)               \
  F(revenue, "revenue", F64)                \
  F(revenue_percentage, "revenuePercentage", F64)

// These seventeen rows stand after the head in the levered projection, but after payablePercentage
// in the unlevered one, which is why they are a piece apart from the head. Figures that could be
// worked out from others, such as totalCapital from debt and equity, are read as rows of their
// own; nothing here recomputes or compares them. With a debt of 40, an equity of 60 and a sent
// total of 101, the record holds 101. A row added here appears in both projections.
#define QUARN_CUSTOM_DCF_CAPITAL_FIELDS(F, FR)                          \
  F(capital_expenditure, "capitalExpenditure", F64)                     \
  F(capital_expenditure_percentage, "capitalExpenditurePercentage", F64) \
  F(price, "price", F64)                                                \
  F(beta, "beta", F64)                                                  \
  F(diluted_shares_outstanding, "dilutedSharesOutstanding", F64)        \
  F(cost_of_debt, "costofDebt", F64)                                    \
  F(tax_rate, "taxRate", F64)                                           \
  F(after_tax_cost_of_debt, "afterTaxCostOfDebt", F64)                  \
  F(risk_free_rate, "riskFreeRate", F64)                                \
  F(market_risk_premium, "marketRiskPremium", F64)                      \
  F(cost_of_equity, "costOfEquity", F64)                                \
  F(total_debt, "totalDebt", F64)                                       \
  F(total_equity, "totalEquity", F64)                                   \
  F(total_capital, "totalCapital", F64)                                 \
  F(debt_weighting, "debtWeighting", F64)                               \
  F(equity_weighting, "equityWeighting", F64)                           \
  F(wacc, "wacc", F64)

// The longTermGrowthRate row is in both projections yet stays outside this piece: the unlevered
// list has it directly before these rows, while the levered list puts freeCashFlow in between.
// Moving it in here would change the order of the levered record. freeCashFlowT1 ends the
// unlevered record but not the levered one, which adds one more row after it, so a row appended
// here is last in only one of the two.
#define QUARN_CUSTOM_DCF_TERMINAL_FIELDS(F, FR)             \
  F(terminal_value, "terminalValue", F64)                   \
  F(present_terminal_value, "presentTerminalValue", F64)    \
  F(enterprise_value, "enterpriseValue", F64)               \
  F(net_debt, "netDebt", F64)                               \
  F(equity_value, "equityValue", F64)                       \
  F(equity_value_per_share, "equityValuePerShare", F64)     \
  F(free_cash_flow_t1, "freeCashFlowT1", F64)

// The pieces expand in place, giving 4 head rows, 14 operating rows, 17 capital rows, 5 of its own
// and 7 terminal rows: 47 in all, against 34 in the levered list. Attribute names must be unique
// across the pieces, since they end up in one record. That is why taxRateCash keeps its own name
// beside the taxRate row of the capital piece. There is a sum of present values for ufcf but no
// single one, whereas the levered record has both pvLfcf and sumPvLfcf.
#define QUARN_CUSTOM_DCF_VALUATION_FIELDS(F, FR)                        \
  QUARN_CUSTOM_DCF_HEAD_FIELDS(F, FR)                                   \
  F(ebitda, "ebitda", F64)                                              \
  F(ebitda_percentage, "ebitdaPercentage", F64)                         \
  F(ebit, "ebit", F64)                                                  \
  F(ebit_percentage, "ebitPercentage", F64)                             \
  F(depreciation, "depreciation", F64)                                  \
  F(depreciation_percentage, "depreciationPercentage", F64)             \
  F(total_cash, "totalCash", F64)                                       \
  F(total_cash_percentage, "totalCashPercentage", F64)                  \
  F(receivables, "receivables", F64)                                    \
  F(receivables_percentage, "receivablesPercentage", F64)               \
  F(inventories, "inventories", F64)                                    \
  F(inventories_percentage, "inventoriesPercentage", F64)               \
  F(payable, "payable", F64)                                            \
  F(payable_percentage, "payablePercentage", F64)                       \
  QUARN_CUSTOM_DCF_CAPITAL_FIELDS(F, FR)                                \
  F(tax_rate_cash, "taxRateCash", F64)                                  \
  F(ebiat, "ebiat", F64)                                                \
  F(ufcf, "ufcf", F64)                                                  \
  F(sum_pv_ufcf, "sumPvUfcf", F64)                                      \
  F(long_term_growth_rate, "longTermGrowthRate", F64)                   \
  QUARN_CUSTOM_DCF_TERMINAL_FIELDS(F, FR)

// The levered projection puts its operating-cash-flow percentage last, after freeCashFlowT1.
#define QUARN_CUSTOM_LEVERED_DCF_VALUATION_FIELDS(F, FR) \
  QUARN_CUSTOM_DCF_HEAD_FIELDS(F, FR)                    \
  QUARN_CUSTOM_DCF_CAPITAL_FIELDS(F, FR)                 \
  F(operating_cash_flow, "operatingCashFlow", F64)       \
  F(pv_lfcf, "pvLfcf", F64)                              \
  F(sum_pv_lfcf, "sumPvLfcf", F64)                       \
  F(long_term_growth_rate, "longTermGrowthRate", F64)    \
  F(free_cash_flow, "freeCashFlow", F64)                 \
  QUARN_CUSTOM_DCF_TERMINAL_FIELDS(F, FR)                \
  F(operating_cash_flow_percentage, "operatingCashFlowPercentage", F64)

// The DCF records, in declaration order.
#define QUARN_DCF_RECORDS(R)                                              \
  R(DcfValuation, QUARN_DCF_VALUATION_FIELDS)                             \
  R(CustomDcfValuation, QUARN_CUSTOM_DCF_VALUATION_FIELDS)                \
  R(CustomLeveredDcfValuation, QUARN_CUSTOM_LEVERED_DCF_VALUATION_FIELDS)
// The nested pieces are resolved at this expansion, so they must be defined above this line,
// though not necessarily above the lists that name them. The two custom records have their common
// rows through the preprocessor alone: this list states no relation between the types, and code
// that handles both has to name each. dcf.cpp reuses the same list for the definitions, so the
// macros must remain defined.
QUARN_DCF_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
