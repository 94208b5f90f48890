/*
 * Defines the nine indicator bar records from the header's record list.
 */
#include "responses/technical_indicators.h"

namespace quarn::records {

QUARN_TECHNICAL_INDICATOR_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
