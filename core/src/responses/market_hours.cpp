/*
 * Runs the market-hours list through QUARN_DEFINE_RECORD, matching the declarations in the header.
 */
#include "responses/market_hours.h"

namespace quarn::records {

QUARN_MARKET_HOURS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
