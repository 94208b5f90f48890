/*
 * Expands the header's record list once more, this time into definitions.
 */
#include "responses/tipranks.h"

namespace quarn::records {

QUARN_TIPRANKS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
