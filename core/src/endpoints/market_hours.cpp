// Market-hours query types and endpoints.
#include "endpoints/table.h"
#include "responses/market_hours.h"

namespace quarn::endpoints {
namespace {

// The timestamp is the service's own text: any non-blank text without controls.
constexpr Param kExchangeHours[] = {req("exchange", Arg::ValidatedText), opt("timestamp", Arg::ValidatedText)};
// With no exchange to name, the optional timestamp is all that is left, so this request may carry
// no parameters.
constexpr Param kAllExchangeHours[] = {opt("timestamp", Arg::ValidatedText)};
// Each end of the range is optional by itself, so a caller can give only from, only to, both or
// neither. The exchange is required in every case.
constexpr Param kHolidays[] = {req("exchange", Arg::ValidatedText), opt("from_", "from", Arg::Date),
                               opt("to", Arg::Date)};

constexpr QueryDesc kExchangeMarketHoursQuery{kExchangeHours};
constexpr QueryDesc kHolidaysByExchangeQuery{kHolidays};
constexpr QueryDesc kAllExchangeMarketHoursQuery{kAllExchangeHours};

// The exchange and all_exchanges methods return the same record type and differ only in path and
// query, so a field change in ExchangeMarketHours affects both.
constexpr ep::EndpointDecl kRows[] = {
    {"exchange", "exchange-market-hours", &kExchangeMarketHoursQuery, &ExchangeMarketHours::desc,
     "Retrieves trading hours for one exchange."},
    {"holidays", "holidays-by-exchange", &kHolidaysByExchangeQuery, &ExchangeHoliday::desc,
     "Retrieves holidays for one exchange."},
    {"all_exchanges", "all-exchange-market-hours", &kAllExchangeMarketHoursQuery, &ExchangeMarketHours::desc,
     "Retrieves trading hours for all exchanges."},
};

}  // namespace

extern const ep::EndpointTable kMarketHoursEndpoints{kRows};

}  // namespace quarn::endpoints
