/*
 * Applies QUARN_DEFINE_RECORD to each analyst record that the header declares.
 */
#include "responses/analyst.h"

namespace quarn::records {

QUARN_ANALYST_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
