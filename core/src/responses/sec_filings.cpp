/*
 * Feeds the SEC filings list to QUARN_DEFINE_RECORD, so each declared record is also defined.
 */
#include "responses/sec_filings.h"

namespace quarn::records {

QUARN_SEC_FILINGS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
