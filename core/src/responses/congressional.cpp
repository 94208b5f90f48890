/*
 * Gives the header's congressional record list to the defining macro.
 */
#include "responses/congressional.h"

namespace quarn::records {

QUARN_CONGRESSIONAL_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
