// Company query types and endpoints.
#include "endpoints/table.h"
#include "responses/company.h"

namespace quarn::endpoints {
namespace {

// The year is text and not a number: any non-blank text without control characters fits, so 2023
// and latest are both accepted here, and judging the value is left to the service.
constexpr Param kYear[] = {opt("year", Arg::ValidatedText)};
// Limit stands before the date range, and list order is the order in which parameters are written.
// A full call thus sends symbol, limit, from, to.
constexpr Param kSymbolLimitRange[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                       opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

// Profiles can be looked up by ticker or by CIK. The two lookups have different parameters and
// paths but the same CompanyProfile response, so a change to that descriptor affects both methods.
constexpr QueryDesc kProfileQuery{kSymbol};
constexpr QueryDesc kProfileByCikQuery{kCik};
constexpr QueryDesc kCompanyNotesQuery{kSymbol};
constexpr QueryDesc kStockPeersQuery{kSymbol};
// Paged without a symbol, because the endpoint covers all delisted companies and not one chosen
// company.
constexpr QueryDesc kDelistedCompaniesQuery{kPaging};
// Current and historical employee counts take the same parameters and return the same
// EmployeeCount rows. What separates the two methods is the path in their table rows.
constexpr QueryDesc kEmployeeCountQuery{kSymbolLimit};
constexpr QueryDesc kHistoricalEmployeeCountQuery{kSymbolLimit};
// First of three market-capitalization queries: one symbol, a batch of symbols, and one symbol
// with limit and dates. All three rows point at CompanyMarketCapitalization, so callers get the
// same row type whichever form they use.
constexpr QueryDesc kMarketCapitalizationQuery{kSymbol};
constexpr QueryDesc kBatchMarketCapitalizationQuery{kSymbols};
constexpr QueryDesc kHistoricalMarketCapitalizationQuery{kSymbolLimitRange};
// The single-company float and the paged float of all companies differ in more than their
// parameters: the first answers with CompanyShareFloat, the second with ShareFloat. The
// descriptors are not interchangeable in the table.
constexpr QueryDesc kSharesFloatQuery{kSymbol};
constexpr QueryDesc kAllSharesFloatQuery{kPaging};
// The latest list is paged and the search goes by name, but both return MergerAcquisition rows.
constexpr QueryDesc kLatestMergersAcquisitionsQuery{kPaging};
constexpr QueryDesc kSearchMergersAcquisitionsQuery{kName};
constexpr QueryDesc kKeyExecutivesQuery{kSymbol};
constexpr QueryDesc kExecutiveCompensationQuery{kSymbol};
// The sole parameter is optional, so a call may send nothing. The row still needs this descriptor,
// since a null query pointer marks an endpoint that takes no query at all.
constexpr QueryDesc kExecutiveCompensationBenchmarkQuery{kYear};

}  // namespace

namespace {

// Each row joins the method name, the path, the query, the response descriptor and the help text,
// in that order. The name and path can differ, as in profile_by_cik and profile-cik, so renaming a
// method must leave the path alone. The rows hold addresses of the query descriptors, which
// therefore have to be declared above with static storage for the table to be constexpr.
constexpr ep::EndpointDecl kRows[] = {
    {"profile", "profile", &kProfileQuery, &CompanyProfile::desc,
     "Retrieves worldwide company profiles by provider ticker."},
    {"profile_by_cik", "profile-cik", &kProfileByCikQuery, &CompanyProfile::desc,
     "Retrieves US company profiles by representation-preserving CIK."},
    {"notes", "company-notes", &kCompanyNotesQuery, &CompanyNote::desc,
     "Retrieves company-issued notes for a US company."},
    {"stock_peers", "stock-peers", &kStockPeersQuery, &StockPeer::desc,
     "Retrieves worldwide stock peers for a company."},
    {"delisted_companies", "delisted-companies", &kDelistedCompaniesQuery, &DelistedCompany::desc,
     "Retrieves delisted US companies with optional provider pagination."},
    {"employee_count", "employee-count", &kEmployeeCountQuery, &EmployeeCount::desc,
     "Retrieves current employee-count filings for a US company."},
    {"historical_employee_count", "historical-employee-count", &kHistoricalEmployeeCountQuery,
     &EmployeeCount::desc, "Retrieves historical employee-count filings for a US company."},
    {"market_capitalization", "market-capitalization", &kMarketCapitalizationQuery, &CompanyMarketCapitalization::desc,
     "Retrieves current worldwide market capitalization for one company."},
    {"batch_market_capitalization", "market-capitalization-batch", &kBatchMarketCapitalizationQuery,
     &CompanyMarketCapitalization::desc, "Retrieves current worldwide market capitalization for multiple companies."},
    {"historical_market_capitalization", "historical-market-capitalization",
     &kHistoricalMarketCapitalizationQuery, &CompanyMarketCapitalization::desc,
     "Retrieves historical worldwide market capitalization for one company."},
    {"shares_float", "shares-float", &kSharesFloatQuery, &CompanyShareFloat::desc,
     "Retrieves current worldwide share-float data for one company."},
    {"all_shares_float", "shares-float-all", &kAllSharesFloatQuery, &ShareFloat::desc,
     "Retrieves paginated worldwide share-float data for all companies."},
    {"latest_mergers_acquisitions", "mergers-acquisitions-latest", &kLatestMergersAcquisitionsQuery,
     &MergerAcquisition::desc, "Retrieves the latest US mergers and acquisitions with optional pagination."},
    {"search_mergers_acquisitions", "mergers-acquisitions-search", &kSearchMergersAcquisitionsQuery,
     &MergerAcquisition::desc, "Searches US mergers and acquisitions by representation-preserving company name."},
    {"key_executives", "key-executives", &kKeyExecutivesQuery, &CompanyExecutive::desc,
     "Retrieves worldwide company executives by provider ticker."},
    {"executive_compensation", "governance-executive-compensation", &kExecutiveCompensationQuery,
     &ExecutiveCompensation::desc, "Retrieves executive compensation for a US company."},
    {"executive_compensation_benchmark", "executive-compensation-benchmark",
     &kExecutiveCompensationBenchmarkQuery, &ExecutiveCompensationBenchmark::desc,
     "Retrieves US executive-compensation benchmarks with an optional year."},
};

}  // namespace

extern const ep::EndpointTable kCompanyEndpoints{kRows};

}  // namespace quarn::endpoints
