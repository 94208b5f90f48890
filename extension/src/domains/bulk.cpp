// Python side of the bulk datasets: `client.bulk` and the six modules of its models.
// `company_profiles` returns the company domain's CompanyProfile.
#include "endpoints/bulk.h"
#include "registry.h"
#include "responses/bulk.h"

QUARN_REGISTER_NAMESPACE("quarn._native.bulk", "BulkNamespace",
                         "Bulk endpoints for a single client, exposed as `client.bulk`.", "bulk",
                         quarn::endpoints::kBulkEndpoints)

QUARN_REGISTER_MODELS("quarn._native.bulk.balance", QUARN_BULK_BALANCE_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.bulk.cash_flow", QUARN_BULK_CASH_FLOW_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.bulk.eod", QUARN_BULK_EOD_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.bulk.income", QUARN_BULK_INCOME_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.bulk.metrics", QUARN_BULK_METRICS_RECORDS)
QUARN_REGISTER_MODELS("quarn._native.bulk.snapshots", QUARN_BULK_SNAPSHOTS_RECORDS)
