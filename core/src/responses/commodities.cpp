/*
 * Passes the header's commodity record list to the defining macro, once.
 */
#include "responses/commodities.h"

namespace quarn::records {

QUARN_COMMODITIES_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
