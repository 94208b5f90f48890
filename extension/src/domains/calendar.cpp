// Python side of the calendar domain: its models and `client.calendar`.
#include "endpoints/calendar.h"
#include "registry.h"
#include "responses/calendar.h"

QUARN_REGISTER_MODELS("quarn._native.calendar", QUARN_CALENDAR_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.calendar", "CalendarNamespace",
                         "Calendar endpoints for a single client, exposed as `client.calendar`.", "calendar",
                         quarn::endpoints::kCalendarEndpoints)
