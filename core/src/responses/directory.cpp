/*
 * Feeds each directory record in the header's list to the defining macro.
 */
#include "responses/directory.h"

namespace quarn::records {

QUARN_DIRECTORY_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
