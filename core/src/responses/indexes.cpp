/*
 * Generates the definitions of the index listing and both constituent records.
 */
#include "responses/indexes.h"

namespace quarn::records {

QUARN_INDEXES_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
