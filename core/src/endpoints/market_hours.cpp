#include "endpoints/market_hours.h"

#include "responses/market_hours.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using namespace quarn::records;

// The timestamp is the service's own text: any non-blank text without controls.
constexpr Param kExchangeHours[] = {req("exchange", Arg::ValidatedText), opt("timestamp", Arg::ValidatedText)};
constexpr Param kAllExchangeHours[] = {opt("timestamp", Arg::ValidatedText)};
constexpr Param kHolidays[] = {req("exchange", Arg::ValidatedText), opt("from_", "from", Arg::Date),
                               opt("to", Arg::Date)};

constexpr QueryDesc kExchangeMarketHoursQuery{"ExchangeMarketHoursQuery", kExchangeHours};
constexpr QueryDesc kHolidaysByExchangeQuery{"HolidaysByExchangeQuery", kHolidays};
constexpr QueryDesc kAllExchangeMarketHoursQuery{"AllExchangeMarketHoursQuery", kAllExchangeHours};

constexpr ep::EndpointDecl kRows[] = {
    {"exchange", "exchange-market-hours", &kExchangeMarketHoursQuery, &ExchangeMarketHours::desc,
     ResultKind::Records, "Retrieves trading hours for one exchange."},
    {"holidays", "holidays-by-exchange", &kHolidaysByExchangeQuery, &ExchangeHoliday::desc, ResultKind::Records,
     "Retrieves holidays for one exchange."},
    {"all_exchanges", "all-exchange-market-hours", &kAllExchangeMarketHoursQuery, &ExchangeMarketHours::desc,
     ResultKind::Records, "Retrieves trading hours for all exchanges."},
};

}  // namespace

const ep::EndpointTable kMarketHoursEndpoints{kRows};

}  // namespace quarn::endpoints
