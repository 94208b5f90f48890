/*
 * Applies QUARN_DEFINE_RECORD to the same record list that market.h hands to QUARN_DECLARE_RECORD.
 */
#include "responses/market.h"

namespace quarn::records {

QUARN_MARKET_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
