#include "endpoints/institutional_ownership.h"

#include "responses/institutional_ownership.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using ep::params::kCik;
using ep::params::kPaging;
using namespace quarn::records;

constexpr Param kCikPage[] = {req("cik", Arg::ValidatedText), opt("page", Arg::U32)};
constexpr Param kCikPeriod[] = {req("cik", Arg::ValidatedText), req("year", Arg::U32), req("quarter", Arg::Quarter)};
constexpr Param kSymbolPeriod[] = {req("symbol", Arg::Ticker), req("year", Arg::U32), req("quarter", Arg::Quarter)};
constexpr Param kSymbolPeriodPaging[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                         req("quarter", Arg::Quarter), opt("page", Arg::U32),
                                         opt("limit", Arg::U32)};
constexpr Param kPeriod[] = {req("year", Arg::U32), req("quarter", Arg::Quarter)};

// The extract and the holder industry breakdown keep query types of their own.
constexpr QueryDesc kLatestInstitutionalOwnershipFilingsQuery{"LatestInstitutionalOwnershipFilingsQuery", kPaging};
constexpr QueryDesc kInstitutionalOwnershipExtractQuery{"InstitutionalOwnershipExtractQuery", kCikPeriod};
constexpr QueryDesc kForm13fFilingDatesQuery{"Form13fFilingDatesQuery", kCik};
constexpr QueryDesc kInstitutionalHolderAnalyticsQuery{"InstitutionalHolderAnalyticsQuery", kSymbolPeriodPaging};
constexpr QueryDesc kHolderPerformanceSummaryQuery{"HolderPerformanceSummaryQuery", kCikPage};
constexpr QueryDesc kHolderIndustryBreakdownQuery{"HolderIndustryBreakdownQuery", kCikPeriod};
constexpr QueryDesc kInstitutionalPositionsSummaryQuery{"InstitutionalPositionsSummaryQuery", kSymbolPeriod};
constexpr QueryDesc kInstitutionalIndustrySummaryQuery{"InstitutionalIndustrySummaryQuery", kPeriod};

constexpr ep::EndpointDecl kRows[] = {
    {"latest_filings", "institutional-ownership/latest", &kLatestInstitutionalOwnershipFilingsQuery,
     &InstitutionalOwnershipFiling::desc, ResultKind::Records,
     "Retrieves the latest US institutional-ownership filings."},
    {"extract", "institutional-ownership/extract", &kInstitutionalOwnershipExtractQuery,
     &InstitutionalHolding::desc, ResultKind::Records,
     "Extracts the positions from one US institutional-ownership filing period."},
    {"form_13f_filing_dates", "institutional-ownership/dates", &kForm13fFilingDatesQuery, &Form13fFilingDate::desc,
     ResultKind::Records, "Retrieves available Form 13F filing dates for one US institutional holder."},
    {"holder_analytics", "institutional-ownership/extract-analytics/holder", &kInstitutionalHolderAnalyticsQuery,
     &InstitutionalHolderAnalytics::desc, ResultKind::Records,
     "Retrieves holder-level analytics for one US security and filing period."},
    {"holder_performance_summary", "institutional-ownership/holder-performance-summary",
     &kHolderPerformanceSummaryQuery, &HolderPerformanceSummary::desc, ResultKind::Records,
     "Retrieves a US institutional holder's portfolio performance summary."},
    {"holder_industry_breakdown", "institutional-ownership/holder-industry-breakdown",
     &kHolderIndustryBreakdownQuery, &HolderIndustryBreakdown::desc, ResultKind::Records,
     "Retrieves a US institutional holder's industry breakdown for one period."},
    {"positions_summary", "institutional-ownership/symbol-positions-summary", &kInstitutionalPositionsSummaryQuery,
     &InstitutionalPositionSummary::desc, ResultKind::Records,
     "Retrieves the US institutional position summary for one security and period."},
    {"industry_summary", "institutional-ownership/industry-summary", &kInstitutionalIndustrySummaryQuery,
     &InstitutionalIndustrySummary::desc, ResultKind::Records,
     "Retrieves US institutional industry values for one reporting period."},
};

}  // namespace

const ep::EndpointTable kInstitutionalOwnershipEndpoints{kRows};

}  // namespace quarn::endpoints
