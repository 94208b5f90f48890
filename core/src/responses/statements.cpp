/*
 * Expands the combined statement list, all three groups of it, with QUARN_DEFINE_RECORD.
 */
#include "responses/statements.h"

namespace quarn::records {

QUARN_STATEMENTS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
