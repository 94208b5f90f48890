/*
 * Uses the header's economics list to invoke the defining macro per record.
 */
#include "responses/economics.h"

namespace quarn::records {

QUARN_ECONOMICS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
