// Corporate-calendar query types and endpoints.
#include "endpoints/table.h"
#include "responses/calendar.h"

namespace quarn::endpoints {
namespace {

// One company's events, and the events of a window of dates; each family's query types are
// their own but share these lists.
constexpr Param kWindowPage[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32)};
// The symbol is required, while limit and the flag may each be left out. A three-argument entry
// gives the caller's name first and the name sent second, so include_report_times goes out as
// includeReportTimes. A two-argument entry uses one name for both.
constexpr Param kCompanyEarnings[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                      opt("include_report_times", "includeReportTimes", Arg::Bool)};
// Repeats the from, to and page entries of kWindowPage and adds the report-time flag at the end.
// The lists are separate arrays, so a change to the paged window has to be made in both.
constexpr Param kEarningsWindow[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32),
                                     opt("include_report_times", "includeReportTimes", Arg::Bool)};
// A window without a page, for the IPO queries. Each end is optional on its own, so a call may
// give from, to, both or neither.
constexpr Param kWindow[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

// Dividends and stock splits are built on the same two lists, one by symbol and one by window.
// Editing a list therefore changes both families; a parameter meant for one of them needs a new
// array.
constexpr QueryDesc kDividendsQuery{kSymbolLimit};
constexpr QueryDesc kDividendsCalendarQuery{kWindowPage};
constexpr QueryDesc kStockSplitsQuery{kSymbolLimit};
constexpr QueryDesc kStockSplitsCalendarQuery{kWindowPage};
constexpr QueryDesc kEarningsQuery{kCompanyEarnings};
constexpr QueryDesc kEarningsCalendarQuery{kEarningsWindow};
// The three IPO queries take identical parameters but stay separate descriptors, so one can be
// moved to another list without touching the other two.
constexpr QueryDesc kIposCalendarQuery{kWindow};
constexpr QueryDesc kIposDisclosureQuery{kWindow};
constexpr QueryDesc kIposProspectusQuery{kWindow};

// In code-point order of the method names.
constexpr ep::EndpointDecl kRows[] = {
    {"dividends", "dividends", &kDividendsQuery, &DividendEvent::desc,
     "Retrieves worldwide dividend events for one company."},
    {"dividends_calendar", "dividends-calendar", &kDividendsCalendarQuery, &DividendEvent::desc,
     "Retrieves the worldwide dividend calendar."},
    {"earnings", "earnings", &kEarningsQuery, &EarningsEvent::desc,
     "Retrieves worldwide earnings events for one company."},
    {"earnings_calendar", "earnings-calendar", &kEarningsCalendarQuery, &EarningsEvent::desc,
     "Retrieves the worldwide earnings calendar."},
    {"ipos_calendar", "ipos-calendar", &kIposCalendarQuery, &IpoCalendarEvent::desc,
     "Retrieves the worldwide IPO calendar."},
    {"ipos_disclosure", "ipos-disclosure", &kIposDisclosureQuery, &IpoDisclosure::desc,
     "Retrieves US IPO disclosure filings."},
    {"ipos_prospectus", "ipos-prospectus", &kIposProspectusQuery, &IpoProspectus::desc,
     "Retrieves US IPO prospectus filings and documented offering values."},
    {"stock_splits", "splits", &kStockSplitsQuery, &StockSplitEvent::desc,
     "Retrieves worldwide stock-split events for one company."},
    {"stock_splits_calendar", "splits-calendar", &kStockSplitsCalendarQuery, &StockSplitEvent::desc,
     "Retrieves the worldwide stock-splits calendar."},
};

}  // namespace

// A const at namespace scope has internal linkage by default. The extern on the definition lets
// other translation units link to the table, while the rows and queries stay private to this one.
extern const ep::EndpointTable kCalendarEndpoints{kRows};

}  // namespace quarn::endpoints
