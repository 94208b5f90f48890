// Python side of the statement reports, as-reported statements and revenue segmentation:
// `client.statements.reports`, `.as_reported` and `.segmentation` with their models.
#include "endpoints/statements.h"
#include "registry.h"
#include "responses/statements_reports.h"

// Adds three children to the "StatementsNamespace" class that statements.cpp registers, each as a
// models registration followed by a namespace registration. The two halves of a pair are tied only
// by repeating the same module path, so the strings must stay identical. The attribute word, such
// as "as_reported", also matches the last part of that path and the name in the docstring, so
// renaming a child means changing all of these together.
QUARN_REGISTER_MODELS("quarn._native.statements.reports", QUARN_STATEMENTS_REPORTS_RECORDS)
QUARN_REGISTER_SUBNAMESPACE("quarn._native.statements.reports", "StatementsReportsNamespace",
                            "Statements reports endpoints for a single client, exposed as `client.statements.reports`.",
                            "StatementsNamespace", "reports", quarn::endpoints::kStatementsReportsEndpoints)

QUARN_REGISTER_MODELS("quarn._native.statements.as_reported", QUARN_STATEMENTS_AS_REPORTED_RECORDS)
QUARN_REGISTER_SUBNAMESPACE(
    "quarn._native.statements.as_reported", "StatementsAsReportedNamespace",
    "Statements as reported endpoints for a single client, exposed as `client.statements.as_reported`.",
    "StatementsNamespace", "as_reported", quarn::endpoints::kStatementsAsReportedEndpoints)

QUARN_REGISTER_MODELS("quarn._native.statements.segmentation", QUARN_STATEMENTS_SEGMENTATION_RECORDS)
QUARN_REGISTER_SUBNAMESPACE(
    "quarn._native.statements.segmentation", "StatementsSegmentationNamespace",
    "Statements segmentation endpoints for a single client, exposed as `client.statements.segmentation`.",
    "StatementsNamespace", "segmentation", quarn::endpoints::kStatementsSegmentationEndpoints)
