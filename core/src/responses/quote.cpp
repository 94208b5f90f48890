/*
 * Gives the five records declared in quote.h their definitions, from the same list.
 */
#include "responses/quote.h"

namespace quarn::records {

QUARN_QUOTE_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
