/*
 * Defines the four statement summary records from the header's record list.
 */
#include "responses/statements_summaries.h"

namespace quarn::records {

QUARN_STATEMENTS_SUMMARIES_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
