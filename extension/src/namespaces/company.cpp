/*
 * Registers the company endpoint table, from which make_type() builds the methods of
 * CompanyNamespace.
 */
#include "endpoints/company.h"
#include "registry.h"

QUARN_REGISTER_NAMESPACE("quarn._native.company", "CompanyNamespace",
                         "Company endpoints for a single client, exposed as `client.company`.", "company",
                         quarn::endpoints::kCompanyEndpoints)
