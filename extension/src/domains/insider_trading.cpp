// Python side of the insider trading domain: its models and `client.insider_trading`.
#include "endpoints/insider_trading.h"
#include "registry.h"
#include "responses/insider_trading.h"

QUARN_REGISTER_MODELS("quarn._native.insider_trading", QUARN_INSIDER_TRADING_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.insider_trading", "InsiderTradingNamespace",
                         "Insider trading endpoints for a single client, exposed as `client.insider_trading`.",
                         "insider_trading", quarn::endpoints::kInsiderTradingEndpoints)
