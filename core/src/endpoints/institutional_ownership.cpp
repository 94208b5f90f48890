// Institutional ownership query types and endpoints.
#include "endpoints/table.h"
#include "responses/institutional_ownership.h"

namespace quarn::endpoints {
namespace {

// Paging here is by page alone; there is no limit entry, so a caller cannot set the page size for
// the performance summary.
constexpr Param kCikPage[] = {req("cik", Arg::ValidatedText), opt("page", Arg::U32)};
// A filing period is always the pair of year and quarter, both required, so neither can be left
// out to mean a whole year or the latest quarter. The CIK is text rather than a number because
// CIKs are often padded with leading zeros: 0000012345 as an integer would become 12345.
constexpr Param kCikPeriod[] = {req("cik", Arg::ValidatedText), req("year", Arg::U32), req("quarter", Arg::Quarter)};
constexpr Param kSymbolPeriod[] = {req("symbol", Arg::Ticker), req("year", Arg::U32), req("quarter", Arg::Quarter)};
// The first three entries repeat kSymbolPeriod, since a C++ array cannot be spliced into another
// array's initializer. A change to the period parameters has to be made in both arrays, and in
// kCikPeriod and kPeriod as well.
constexpr Param kSymbolPeriodPaging[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                         req("quarter", Arg::Quarter), opt("page", Arg::U32),
                                         opt("limit", Arg::U32)};
// No holder or security is named, because the industry summary covers the whole market for the
// period.
constexpr Param kPeriod[] = {req("year", Arg::U32), req("quarter", Arg::Quarter)};

// The extract and the holder industry breakdown keep query types of their own.
constexpr QueryDesc kLatestInstitutionalOwnershipFilingsQuery{kPaging};
// Shares kCikPeriod with the holder industry breakdown, so an edit to that array changes the
// parameters of both methods.
constexpr QueryDesc kInstitutionalOwnershipExtractQuery{kCikPeriod};
constexpr QueryDesc kForm13fFilingDatesQuery{kCik};
constexpr QueryDesc kInstitutionalHolderAnalyticsQuery{kSymbolPeriodPaging};
constexpr QueryDesc kHolderPerformanceSummaryQuery{kCikPage};
constexpr QueryDesc kHolderIndustryBreakdownQuery{kCikPeriod};
constexpr QueryDesc kInstitutionalPositionsSummaryQuery{kSymbolPeriod};
constexpr QueryDesc kInstitutionalIndustrySummaryQuery{kPeriod};

// Paths are written out in full because they cannot be derived from the method names:
// form_13f_filing_dates goes to institutional-ownership/dates, and holder_analytics to a path one
// segment deeper than the others.
constexpr ep::EndpointDecl kRows[] = {
    {"latest_filings", "institutional-ownership/latest", &kLatestInstitutionalOwnershipFilingsQuery,
     &InstitutionalOwnershipFiling::desc, "Retrieves the latest US institutional-ownership filings."},
    {"extract", "institutional-ownership/extract", &kInstitutionalOwnershipExtractQuery, &InstitutionalHolding::desc,
     "Extracts the positions from one US institutional-ownership filing period."},
    {"form_13f_filing_dates", "institutional-ownership/dates", &kForm13fFilingDatesQuery, &Form13fFilingDate::desc,
     "Retrieves available Form 13F filing dates for one US institutional holder."},
    {"holder_analytics", "institutional-ownership/extract-analytics/holder", &kInstitutionalHolderAnalyticsQuery,
     &InstitutionalHolderAnalytics::desc, "Retrieves holder-level analytics for one US security and filing period."},
    {"holder_performance_summary", "institutional-ownership/holder-performance-summary",
     &kHolderPerformanceSummaryQuery, &HolderPerformanceSummary::desc,
     "Retrieves a US institutional holder's portfolio performance summary."},
    {"holder_industry_breakdown", "institutional-ownership/holder-industry-breakdown",
     &kHolderIndustryBreakdownQuery, &HolderIndustryBreakdown::desc,
     "Retrieves a US institutional holder's industry breakdown for one period."},
    {"positions_summary", "institutional-ownership/symbol-positions-summary", &kInstitutionalPositionsSummaryQuery,
     &InstitutionalPositionSummary::desc,
     "Retrieves the US institutional position summary for one security and period."},
    {"industry_summary", "institutional-ownership/industry-summary", &kInstitutionalIndustrySummaryQuery,
     &InstitutionalIndustrySummary::desc, "Retrieves US institutional industry values for one reporting period."},
};

}  // namespace

// The rows stay private to this file through the unnamed namespace, and only the table has
// external linkage. That is why the other endpoint files can also call their arrays kRows without
// a clash.
extern const ep::EndpointTable kInstitutionalOwnershipEndpoints{kRows};

}  // namespace quarn::endpoints
