/*
 * Expands the one-entry screener list with QUARN_DEFINE_RECORD, as screener.h does with
 * QUARN_DECLARE_RECORD.
 */
#include "responses/screener.h"

namespace quarn::records {

QUARN_SCREENER_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
