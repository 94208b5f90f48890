/*
 * Supplies the insider trading definitions from the same list as the declarations.
 */
#include "responses/insider_trading.h"

namespace quarn::records {

QUARN_INSIDER_TRADING_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
