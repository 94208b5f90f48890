/*
 * Registers the quote endpoint table, from which make_type() builds the methods of QuoteNamespace.
 */
#include "endpoints/quote.h"
#include "registry.h"

QUARN_REGISTER_NAMESPACE("quarn._native.quote", "QuoteNamespace",
                         "Quote endpoints for a single client, exposed as `client.quote`.", "quote",
                         quarn::endpoints::kQuoteEndpoints)
