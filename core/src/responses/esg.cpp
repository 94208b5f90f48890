/*
 * Applies the defining macro to each ESG record, reusing the list that declared it.
 */
#include "responses/esg.h"

namespace quarn::records {

QUARN_ESG_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
