// Python side of the SEC filings domain: its models and `client.sec_filings`.
#include "endpoints/sec_filings.h"
#include "registry.h"
#include "responses/sec_filings.h"

QUARN_REGISTER_MODELS("quarn._native.sec_filings", QUARN_SEC_FILINGS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.sec_filings", "SecFilingsNamespace",
                         "Sec filings endpoints for a single client, exposed as `client.sec_filings`.",
                         "sec_filings", quarn::endpoints::kSecFilingsEndpoints)
