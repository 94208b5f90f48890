/*
 * Gives the Form 13F records their definitions, following the declared list.
 */
#include "responses/institutional_ownership.h"

namespace quarn::records {

QUARN_INSTITUTIONAL_OWNERSHIP_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
