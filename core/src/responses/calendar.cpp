/*
 * Expands the calendar record list with the defining macro, matching the header's declarations.
 */
#include "responses/calendar.h"

namespace quarn::records {

QUARN_CALENDAR_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
