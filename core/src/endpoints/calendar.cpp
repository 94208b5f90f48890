#include "endpoints/calendar.h"

#include "responses/calendar.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kSymbolLimit;
using namespace quarn::records;

// One company's events, and the events of a window of dates; each family's query types are
// their own but share these lists.
constexpr Param kWindowPage[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32)};
constexpr Param kCompanyEarnings[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                      opt("include_report_times", "includeReportTimes", Arg::Bool)};
constexpr Param kEarningsWindow[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32),
                                     opt("include_report_times", "includeReportTimes", Arg::Bool)};
constexpr Param kWindow[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date)};

constexpr QueryDesc kDividendsQuery{"DividendsQuery", kSymbolLimit};
constexpr QueryDesc kDividendsCalendarQuery{"DividendsCalendarQuery", kWindowPage};
constexpr QueryDesc kStockSplitsQuery{"StockSplitsQuery", kSymbolLimit};
constexpr QueryDesc kStockSplitsCalendarQuery{"StockSplitsCalendarQuery", kWindowPage};
constexpr QueryDesc kEarningsQuery{"EarningsQuery", kCompanyEarnings};
constexpr QueryDesc kEarningsCalendarQuery{"EarningsCalendarQuery", kEarningsWindow};
constexpr QueryDesc kIposCalendarQuery{"IposCalendarQuery", kWindow};
constexpr QueryDesc kIposDisclosureQuery{"IposDisclosureQuery", kWindow};
constexpr QueryDesc kIposProspectusQuery{"IposProspectusQuery", kWindow};

// In code-point order of the method names.
constexpr ep::EndpointDecl kRows[] = {
    {"dividends", "dividends", &kDividendsQuery, &DividendEvent::desc, ResultKind::Records,
     "Retrieves worldwide dividend events for one company."},
    {"dividends_calendar", "dividends-calendar", &kDividendsCalendarQuery, &DividendEvent::desc, ResultKind::Records,
     "Retrieves the worldwide dividend calendar."},
    {"earnings", "earnings", &kEarningsQuery, &EarningsEvent::desc, ResultKind::Records,
     "Retrieves worldwide earnings events for one company."},
    {"earnings_calendar", "earnings-calendar", &kEarningsCalendarQuery, &EarningsEvent::desc, ResultKind::Records,
     "Retrieves the worldwide earnings calendar."},
    {"ipos_calendar", "ipos-calendar", &kIposCalendarQuery, &IpoCalendarEvent::desc, ResultKind::Records,
     "Retrieves the worldwide IPO calendar."},
    {"ipos_disclosure", "ipos-disclosure", &kIposDisclosureQuery, &IpoDisclosure::desc, ResultKind::Records,
     "Retrieves US IPO disclosure filings."},
    {"ipos_prospectus", "ipos-prospectus", &kIposProspectusQuery, &IpoProspectus::desc, ResultKind::Records,
     "Retrieves US IPO prospectus filings and documented offering values."},
    {"stock_splits", "splits", &kStockSplitsQuery, &StockSplitEvent::desc, ResultKind::Records,
     "Retrieves worldwide stock-split events for one company."},
    {"stock_splits_calendar", "splits-calendar", &kStockSplitsCalendarQuery, &StockSplitEvent::desc,
     ResultKind::Records, "Retrieves the worldwide stock-splits calendar."},
};

}  // namespace

const ep::EndpointTable kCalendarEndpoints{kRows};

}  // namespace quarn::endpoints
