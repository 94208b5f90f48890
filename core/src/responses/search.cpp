/*
 * Defines the search records from the list that declares them, so both sets match.
 */
#include "responses/search.h"

namespace quarn::records {

QUARN_SEARCH_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
