#include "endpoints/insider_trading.h"

#include "responses/insider_trading.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using ep::params::kName;
using ep::params::kSymbol;
using ep::params::kSymbolLimit;
using namespace quarn::records;

constexpr Param kLatest[] = {opt("date", Arg::Date), opt("page", Arg::U32), opt("limit", Arg::U32)};
constexpr Param kSearch[] = {opt("symbol", Arg::Ticker),
                             opt("page", Arg::U32),
                             opt("limit", Arg::U32),
                             opt("reporting_cik", "reportingCik", Arg::ValidatedText),
                             opt("company_cik", "companyCik", Arg::ValidatedText),
                             opt("transaction_type", "transactionType", Arg::ValidatedText)};

constexpr QueryDesc kLatestInsiderTradesQuery{"LatestInsiderTradesQuery", kLatest};
constexpr QueryDesc kInsiderTradesSearchQuery{"InsiderTradesSearchQuery", kSearch};
constexpr QueryDesc kInsiderReportingNameSearchQuery{"InsiderReportingNameSearchQuery", kName};
constexpr QueryDesc kInsiderTradeStatisticsQuery{"InsiderTradeStatisticsQuery", kSymbol};
constexpr QueryDesc kBeneficialOwnershipAcquisitionsQuery{"BeneficialOwnershipAcquisitionsQuery", kSymbolLimit};

// The transaction-type list takes no parameters; its path is one segment.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_trades", "insider-trading/latest", &kLatestInsiderTradesQuery, &InsiderTrade::desc,
     ResultKind::Records, "Retrieves the latest US insider trades with optional date and pagination filters."},
    {"search_trades", "insider-trading/search", &kInsiderTradesSearchQuery, &InsiderTrade::desc,
     ResultKind::Records, "Searches US insider trades using independently optional filters."},
    {"search_reporting_names", "insider-trading/reporting-name", &kInsiderReportingNameSearchQuery,
     &InsiderReportingName::desc, ResultKind::Records, "Searches US insider-reporting identities by name."},
    {"transaction_types", "insider-trading-transaction-type", nullptr, &InsiderTransactionType::desc,
     ResultKind::Records, "Retrieves the US insider transaction-type taxonomy."},
    {"trade_statistics", "insider-trading/statistics", &kInsiderTradeStatisticsQuery,
     &InsiderTradeStatistics::desc, ResultKind::Records,
     "Retrieves quarterly US insider-trade statistics for one ticker."},
    {"beneficial_ownership_acquisitions", "acquisition-of-beneficial-ownership",
     &kBeneficialOwnershipAcquisitionsQuery, &BeneficialOwnershipAcquisition::desc, ResultKind::Records,
     "Retrieves US beneficial-ownership acquisition filings for one ticker."},
};

}  // namespace

const ep::EndpointTable kInsiderTradingEndpoints{kRows};

}  // namespace quarn::endpoints
