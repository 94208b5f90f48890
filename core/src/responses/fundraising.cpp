/*
 * Defines the offering and search-row records from the list that declared them.
 */
#include "responses/fundraising.h"

namespace quarn::records {

QUARN_FUNDRAISING_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
