/*
 * Expands the commitment of traders list with the defining macro, for the records its header
 * declares.
 */
#include "responses/commitment_of_traders.h"

namespace quarn::records {

QUARN_COMMITMENT_OF_TRADERS_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
