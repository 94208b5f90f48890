/*
 * Defines the periodic and trailing key-metrics and ratio records by passing both header lists to
 * QUARN_DEFINE_RECORD.
 */
#include "responses/statements_metrics.h"

namespace quarn::records {

QUARN_STATEMENTS_METRICS_RECORDS(QUARN_DEFINE_RECORD)
QUARN_STATEMENTS_RATIOS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
