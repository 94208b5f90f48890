/*
 * Applies the defining macro to each valuation record the header lists.
 */
#include "responses/dcf.h"

namespace quarn::records {

QUARN_DCF_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
