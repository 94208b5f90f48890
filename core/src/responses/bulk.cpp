/*
 * Applies QUARN_DEFINE_RECORD to each bulk record that the header declares.
 */
#include "responses/bulk.h"

namespace quarn::records {

QUARN_BULK_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
