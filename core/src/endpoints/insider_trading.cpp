// Insider trading query types and endpoints.
#include "endpoints/table.h"
#include "responses/insider_trading.h"

namespace quarn::endpoints {
namespace {

// Array order is the parameter order: the optional single date comes before the paging pair. With
// every entry optional, a request for the latest trades can go out with no parameters at all.
constexpr Param kLatest[] = {opt("date", Arg::Date), opt("page", Arg::U32), opt("limit", Arg::U32)};
// Where two names are given, the first is the caller's and the second goes into the request:
// reporting_cik is sent as reportingCik. A single name, as in symbol, serves both sides. The
// ticker is optional here too, so a search by transaction type alone is valid.
constexpr Param kSearch[] = {opt("symbol", Arg::Ticker),
                             opt("page", Arg::U32),
                             opt("limit", Arg::U32),
                             opt("reporting_cik", "reportingCik", Arg::ValidatedText),
                             opt("company_cik", "companyCik", Arg::ValidatedText),
                             opt("transaction_type", "transactionType", Arg::ValidatedText)};

// The rows below store the address of a descriptor, so each descriptor has to be declared before
// kRows and after its parameter array.
constexpr QueryDesc kLatestInsiderTradesQuery{kLatest};
constexpr QueryDesc kInsiderTradesSearchQuery{kSearch};
constexpr QueryDesc kInsiderReportingNameSearchQuery{kName};
constexpr QueryDesc kInsiderTradeStatisticsQuery{kSymbol};
constexpr QueryDesc kBeneficialOwnershipAcquisitionsQuery{kSymbolLimit};

// The transaction-type list takes no parameters; its path is one segment.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_trades", "insider-trading/latest", &kLatestInsiderTradesQuery, &InsiderTrade::desc,
     "Retrieves the latest US insider trades with optional date and pagination filters."},
    {"search_trades", "insider-trading/search", &kInsiderTradesSearchQuery, &InsiderTrade::desc,
     "Searches US insider trades using independently optional filters."},
    {"search_reporting_names", "insider-trading/reporting-name", &kInsiderReportingNameSearchQuery,
     &InsiderReportingName::desc, "Searches US insider-reporting identities by name."},
    {"transaction_types", "insider-trading-transaction-type", nullptr, &InsiderTransactionType::desc,
     "Retrieves the US insider transaction-type taxonomy."},
    {"trade_statistics", "insider-trading/statistics", &kInsiderTradeStatisticsQuery, &InsiderTradeStatistics::desc,
     "Retrieves quarterly US insider-trade statistics for one ticker."},
    {"beneficial_ownership_acquisitions", "acquisition-of-beneficial-ownership",
     &kBeneficialOwnershipAcquisitionsQuery, &BeneficialOwnershipAcquisition::desc,
     "Retrieves US beneficial-ownership acquisition filings for one ticker."},
};

}  // namespace

// A const object at namespace scope has internal linkage by default, and extern overrides that so
// other source files can link to the table. Without it, a declaration of the table elsewhere would
// not resolve.
extern const ep::EndpointTable kInsiderTradingEndpoints{kRows};

}  // namespace quarn::endpoints
