/*
 * Hands the crypto record list of the header to the defining macro.
 */
#include "responses/crypto.h"

namespace quarn::records {

QUARN_CRYPTO_RECORDS(QUARN_DEFINE_RECORD)

}  // namespace quarn::records
