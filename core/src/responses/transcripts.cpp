/*
 * Expands the header's transcript record list once more, into definitions.
 */
#include "responses/transcripts.h"

namespace quarn::records {

QUARN_TRANSCRIPT_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
