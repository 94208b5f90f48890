#include "endpoints/company.h"

#include "responses/company.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::fixed;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kCik;
using ep::params::kName;
using ep::params::kPaging;
using ep::params::kSymbol;
using ep::params::kSymbolLimit;
using ep::params::kSymbols;
using namespace quarn::records;

constexpr Param kYear[] = {opt("year", Arg::ValidatedText)};
constexpr Param kSymbolLimitRange[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                       opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

constexpr QueryDesc kProfileQuery{"ProfileQuery", kSymbol};
constexpr QueryDesc kProfileByCikQuery{"ProfileByCikQuery", kCik};
constexpr QueryDesc kCompanyNotesQuery{"CompanyNotesQuery", kSymbol};
constexpr QueryDesc kStockPeersQuery{"StockPeersQuery", kSymbol};
constexpr QueryDesc kDelistedCompaniesQuery{"DelistedCompaniesQuery", kPaging};
constexpr QueryDesc kEmployeeCountQuery{"EmployeeCountQuery", kSymbolLimit};
constexpr QueryDesc kHistoricalEmployeeCountQuery{"HistoricalEmployeeCountQuery", kSymbolLimit};
constexpr QueryDesc kMarketCapitalizationQuery{"MarketCapitalizationQuery", kSymbol};
constexpr QueryDesc kBatchMarketCapitalizationQuery{"BatchMarketCapitalizationQuery", kSymbols};
constexpr QueryDesc kHistoricalMarketCapitalizationQuery{"HistoricalMarketCapitalizationQuery", kSymbolLimitRange};
constexpr QueryDesc kSharesFloatQuery{"SharesFloatQuery", kSymbol};
constexpr QueryDesc kAllSharesFloatQuery{"AllSharesFloatQuery", kPaging};
constexpr QueryDesc kLatestMergersAcquisitionsQuery{"LatestMergersAcquisitionsQuery", kPaging};
constexpr QueryDesc kSearchMergersAcquisitionsQuery{"SearchMergersAcquisitionsQuery", kName};
constexpr QueryDesc kKeyExecutivesQuery{"KeyExecutivesQuery", kSymbol};
constexpr QueryDesc kExecutiveCompensationQuery{"ExecutiveCompensationQuery", kSymbol};
constexpr QueryDesc kExecutiveCompensationBenchmarkQuery{"ExecutiveCompensationBenchmarkQuery", kYear};

}  // namespace

namespace {

constexpr ep::EndpointDecl kRows[] = {
    {"profile", "profile", &kProfileQuery, &CompanyProfile::desc, ResultKind::Records,
     "Retrieves worldwide company profiles by provider ticker."},
    {"profile_by_cik", "profile-cik", &kProfileByCikQuery, &CompanyProfile::desc, ResultKind::Records,
     "Retrieves US company profiles by representation-preserving CIK."},
    {"notes", "company-notes", &kCompanyNotesQuery, &CompanyNote::desc, ResultKind::Records,
     "Retrieves company-issued notes for a US company."},
    {"stock_peers", "stock-peers", &kStockPeersQuery, &StockPeer::desc, ResultKind::Records,
     "Retrieves worldwide stock peers for a company."},
    {"delisted_companies", "delisted-companies", &kDelistedCompaniesQuery, &DelistedCompany::desc,
     ResultKind::Records, "Retrieves delisted US companies with optional provider pagination."},
    {"employee_count", "employee-count", &kEmployeeCountQuery, &EmployeeCount::desc, ResultKind::Records,
     "Retrieves current employee-count filings for a US company."},
    {"historical_employee_count", "historical-employee-count", &kHistoricalEmployeeCountQuery,
     &EmployeeCount::desc, ResultKind::Records, "Retrieves historical employee-count filings for a US company."},
    {"market_capitalization", "market-capitalization", &kMarketCapitalizationQuery,
     &CompanyMarketCapitalization::desc, ResultKind::Records,
     "Retrieves current worldwide market capitalization for one company."},
    {"batch_market_capitalization", "market-capitalization-batch", &kBatchMarketCapitalizationQuery,
     &CompanyMarketCapitalization::desc, ResultKind::Records,
     "Retrieves current worldwide market capitalization for multiple companies."},
    {"historical_market_capitalization", "historical-market-capitalization",
     &kHistoricalMarketCapitalizationQuery, &CompanyMarketCapitalization::desc, ResultKind::Records,
     "Retrieves historical worldwide market capitalization for one company."},
    {"shares_float", "shares-float", &kSharesFloatQuery, &CompanyShareFloat::desc, ResultKind::Records,
     "Retrieves current worldwide share-float data for one company."},
    {"all_shares_float", "shares-float-all", &kAllSharesFloatQuery, &ShareFloat::desc, ResultKind::Records,
     "Retrieves paginated worldwide share-float data for all companies."},
    {"latest_mergers_acquisitions", "mergers-acquisitions-latest", &kLatestMergersAcquisitionsQuery,
     &MergerAcquisition::desc, ResultKind::Records,
     "Retrieves the latest US mergers and acquisitions with optional pagination."},
    {"search_mergers_acquisitions", "mergers-acquisitions-search", &kSearchMergersAcquisitionsQuery,
     &MergerAcquisition::desc, ResultKind::Records,
     "Searches US mergers and acquisitions by representation-preserving company name."},
    {"key_executives", "key-executives", &kKeyExecutivesQuery, &CompanyExecutive::desc, ResultKind::Records,
     "Retrieves worldwide company executives by provider ticker."},
    {"executive_compensation", "governance-executive-compensation", &kExecutiveCompensationQuery,
     &ExecutiveCompensation::desc, ResultKind::Records, "Retrieves executive compensation for a US company."},
    {"executive_compensation_benchmark", "executive-compensation-benchmark",
     &kExecutiveCompensationBenchmarkQuery, &ExecutiveCompensationBenchmark::desc, ResultKind::Records,
     "Retrieves US executive-compensation benchmarks with an optional year."},
};

}  // namespace

const ep::EndpointTable kCompanyEndpoints{kRows};

}  // namespace quarn::endpoints
