/*
 * Defines the report, as-reported and segmentation records from the header's combined list.
 */
#include "responses/statements_reports.h"

namespace quarn::records {

QUARN_STATEMENTS_REPORTED_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
