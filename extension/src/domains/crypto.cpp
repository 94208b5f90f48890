// Python side of the crypto domain: its catalogue model and `client.crypto`. Its quotes and
// charts return the quote and chart classes.
#include "endpoints/crypto.h"
#include "registry.h"
#include "responses/crypto.h"

QUARN_REGISTER_MODELS("quarn._native.crypto", QUARN_CRYPTO_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.crypto", "CryptoNamespace",
                         "Crypto endpoints for a single client, exposed as `client.crypto`.", "crypto",
                         quarn::endpoints::kCryptoEndpoints)
