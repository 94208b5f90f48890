// Python side of the screener domain: its model and `client.screener`.
#include "endpoints/screener.h"
#include "registry.h"
#include "responses/screener.h"

QUARN_REGISTER_MODELS("quarn._native.screener", QUARN_SCREENER_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.screener", "ScreenerNamespace",
                         "Screener endpoints for a single client, exposed as `client.screener`.", "screener",
                         quarn::endpoints::kScreenerEndpoints)
