/*
 * Defines the fund and ETF records by expanding their list once more.
 */
#include "responses/funds.h"

namespace quarn::records {

QUARN_FUNDS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
