// Python side of the company domain: its models and `client.company`.
#include "endpoints/company.h"
#include "registry.h"
#include "responses/company.h"

QUARN_REGISTER_MODELS("quarn._native.company", QUARN_COMPANY_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.company", "CompanyNamespace",
                         "Company endpoints for a single client, exposed as `client.company`.", "company",
                         quarn::endpoints::kCompanyEndpoints)
