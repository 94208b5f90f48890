/*
 * Registers the quote records whose model classes are built into quarn._native.quote when the
 * module tree is set up.
 */
#include "registry.h"
#include "responses/quote.h"

QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::AftermarketQuote)
QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::AftermarketTrade)
QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::Quote)
QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::QuoteShort)
QUARN_REGISTER_MODEL("quarn._native.quote", quarn::records::StockPriceChange)
