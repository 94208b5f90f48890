/*
 * Expands the header's four-record list with QUARN_DEFINE_RECORD instead of QUARN_DECLARE_RECORD.
 */
#include "responses/statements_growth.h"

namespace quarn::records {

QUARN_STATEMENTS_GROWTH_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
