/*
 * Expands the chart record list with the defining macro, one expansion per bar type.
 */
#include "responses/chart.h"

namespace quarn::records {

QUARN_CHART_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
