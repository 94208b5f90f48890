// Statement query types, shared by every namespace under `client.statements`.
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
inline constexpr ep::QueryDesc kIncomeStatementQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kBalanceSheetStatementQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kCashFlowStatementQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kKeyMetricsQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kFinancialRatiosQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kEnterpriseValuesQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kIncomeStatementGrowthQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kBalanceSheetStatementGrowthQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kCashFlowStatementGrowthQuery{statement_params::kSymbolLimitPeriod};
inline constexpr ep::QueryDesc kFinancialStatementGrowthQuery{statement_params::kSymbolLimitPeriod};

// symbol and limit
inline constexpr ep::QueryDesc kIncomeStatementTtmQuery{statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kBalanceSheetStatementTtmQuery{statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kCashFlowStatementTtmQuery{statement_params::kSymbolLimit};
inline constexpr ep::QueryDesc kOwnerEarningsQuery{statement_params::kSymbolLimit};

// symbol alone
inline constexpr ep::QueryDesc kKeyMetricsTtmQuery{statement_params::kSymbol};
inline constexpr ep::QueryDesc kFinancialRatiosTtmQuery{statement_params::kSymbol};
inline constexpr ep::QueryDesc kFinancialScoresQuery{statement_params::kSymbol};

// page and limit, in this order
inline constexpr ep::QueryDesc kLatestFinancialStatementsQuery{statement_params::kPaging};

}  // namespace quarn::endpoints
