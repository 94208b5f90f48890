/*
 * Turns the one-entry forex record list into the definitions for ForexPair.
 */
#include "responses/forex.h"

namespace quarn::records {

QUARN_FOREX_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
