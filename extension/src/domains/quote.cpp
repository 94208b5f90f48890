// Python side of the quote domain: its models and `client.quote`.
#include "endpoints/quote.h"
#include "registry.h"
#include "responses/quote.h"

QUARN_REGISTER_MODELS("quarn._native.quote", QUARN_QUOTE_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.quote", "QuoteNamespace",
                         "Quote endpoints for a single client, exposed as `client.quote`.", "quote",
                         quarn::endpoints::kQuoteEndpoints)
