/*
 * Runs the header's company list through the defining macro, record by record.
 */
#include "responses/company.h"

namespace quarn::records {

QUARN_COMPANY_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
