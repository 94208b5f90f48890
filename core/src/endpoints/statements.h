// Statement query types, shared by every namespace under `client.statements`, and the
// income, balance-sheet and cash-flow endpoints.
//
// Four query shapes: symbol, limit and period; symbol and limit; symbol alone; page and limit. Every
// endpoint has its own query type over one of them; a namespace under `client.statements`
// includes this header and names the query types it sends.
#pragma once
#include "endpoint.h"

namespace quarn::endpoints {

namespace statement_params {
inline constexpr ep::Param kSymbolLimitPeriod[] = {ep::req("symbol", ep::Arg::Ticker), ep::opt("limit", ep::Arg::U32),
                                                   ep::opt("period", ep::Arg::StatementPeriod)};
using ep::params::kPaging;
using ep::params::kSymbol;
using ep::params::kSymbolLimit;
}  // namespace statement_params

// symbol, limit and period
inline constexpr ep::QueryDesc kIncomeStatementQuery{"IncomeStatementQuery", statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kBalanceSheetStatementQuery{"BalanceSheetStatementQuery",
                                                           statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kCashFlowStatementQuery{"CashFlowStatementQuery", statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kKeyMetricsQuery{"KeyMetricsQuery", statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kFinancialRatiosQuery{"FinancialRatiosQuery", statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kEnterpriseValuesQuery{"EnterpriseValuesQuery", statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kIncomeStatementGrowthQuery{"IncomeStatementGrowthQuery",
                                                           statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kBalanceSheetStatementGrowthQuery{"BalanceSheetStatementGrowthQuery",
                                                                 statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kCashFlowStatementGrowthQuery{"CashFlowStatementGrowthQuery",
                                                             statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kFinancialStatementGrowthQuery{"FinancialStatementGrowthQuery",
                                                              statement_params::kSymbolLimitPeriod};

// symbol and limit
inline constexpr ep::QueryDesc kIncomeStatementTtmQuery{"IncomeStatementTtmQuery", statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kBalanceSheetStatementTtmQuery{"BalanceSheetStatementTtmQuery",
                                                              statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kCashFlowStatementTtmQuery{"CashFlowStatementTtmQuery", statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kOwnerEarningsQuery{"OwnerEarningsQuery", statement_params::kSymbolLimit};

// symbol alone
inline constexpr ep::QueryDesc kKeyMetricsTtmQuery{"KeyMetricsTtmQuery", statement_params::kSymbol};
inline constexpr ep::QueryDesc kFinancialRatiosTtmQuery{"FinancialRatiosTtmQuery", statement_params::kSymbol};
inline constexpr ep::QueryDesc kFinancialScoresQuery{"FinancialScoresQuery", statement_params::kSymbol};

// page and limit, in this order
inline constexpr ep::QueryDesc kLatestFinancialStatementsQuery{"LatestFinancialStatementsQuery",
                                                               statement_params::kPaging};

extern const ep::EndpointTable kStatementsIncomeEndpoints;
extern const ep::EndpointTable kStatementsBalanceEndpoints;
extern const ep::EndpointTable kStatementsCashFlowEndpoints;
// The key-metrics, ratios and growth endpoints (statements_metrics.cpp, statements_growth.cpp).
extern const ep::EndpointTable kStatementsMetricsEndpoints;
extern const ep::EndpointTable kStatementsRatiosEndpoints;
extern const ep::EndpointTable kStatementsGrowthEndpoints;
// The reports, as-reported and segmentation endpoints (statements_reports.cpp) and the
// summaries (statements_summaries.cpp).
extern const ep::EndpointTable kStatementsReportsEndpoints;
extern const ep::EndpointTable kStatementsAsReportedEndpoints;
extern const ep::EndpointTable kStatementsSegmentationEndpoints;
extern const ep::EndpointTable kStatementsSummariesEndpoints;

}  // namespace quarn::endpoints
