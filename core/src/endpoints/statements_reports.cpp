// Report, as-reported and revenue-segmentation endpoints.
#include "endpoints/table.h"
#include "endpoints/statements.h"
#include "responses/statements_reports.h"

namespace quarn::endpoints {
namespace {

// One report: every parameter required.
constexpr Param kSymbolYearPeriod[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                       req("period", Arg::FiscalPeriod)};
// The `period` parameter is typed RetrievalFrequency here, FiscalPeriod in the list above and
// StatementPeriod in statements.h. The three lists are therefore not interchangeable, although the
// parameter has the same name in each.
constexpr Param kSymbolLimitFrequency[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                           opt("period", Arg::RetrievalFrequency)};
// There is no limit in this list, and a symbol alone satisfies it because the other two parameters
// are optional.
constexpr Param kSymbolFrequencyStructure[] = {req("symbol", Arg::Ticker), opt("period", Arg::RetrievalFrequency),
                                               opt("structure", Arg::SegmentationStructure)};

// This is the shared ep::params list re-exported by statements.h, so editing that list also
// changes the other symbol-only queries.
constexpr QueryDesc kFinancialReportsDatesQuery{statement_params::kSymbol};
// The JSON and XLSX queries use the same parameters; the format is chosen by the endpoint path,
// not by a query value.
constexpr QueryDesc kFinancialReportsJsonQuery{kSymbolYearPeriod};
constexpr QueryDesc kFinancialReportsXlsxQuery{kSymbolYearPeriod};

// These four stay separate objects over one list, so a single endpoint can be given other
// parameters without touching its siblings.
constexpr QueryDesc kIncomeStatementAsReportedQuery{kSymbolLimitFrequency};
constexpr QueryDesc kBalanceSheetStatementAsReportedQuery{kSymbolLimitFrequency};
constexpr QueryDesc kCashFlowStatementAsReportedQuery{kSymbolLimitFrequency};
constexpr QueryDesc kFinancialStatementFullAsReportedQuery{kSymbolLimitFrequency};

constexpr QueryDesc kRevenueProductSegmentationQuery{kSymbolFrequencyStructure};
constexpr QueryDesc kRevenueGeographicSegmentationQuery{kSymbolFrequencyStructure};

// The XLSX row has no record descriptor, so it passes nullptr and states ResultKind::Binary before
// its description. Code that walks this table must allow for the null descriptor.
constexpr ep::EndpointDecl kReportsRows[] = {
    {"dates", "financial-reports-dates", &kFinancialReportsDatesQuery, &FinancialReportDate::desc,
     "Retrieves available financial-report periods and protected download links."},
    {"json", "financial-reports-json", &kFinancialReportsJsonQuery, &FinancialReportJson::desc,
     "Retrieves one dynamic JSON financial report as a bare array."},
    {"xlsx", "financial-reports-xlsx", &kFinancialReportsXlsxQuery, nullptr, ResultKind::Binary,
     "Downloads one financial report using the endpoint's XLSX MIME policy."},
};

// All four rows decode to the same record type, so a field changed in AsReportedFinancialStatement
// affects every as-reported endpoint.
constexpr ep::EndpointDecl kAsReportedRows[] = {
    {"income", "income-statement-as-reported", &kIncomeStatementAsReportedQuery, &AsReportedFinancialStatement::desc,
     "Retrieves income statements as reported by one company."},
    {"balance_sheet", "balance-sheet-statement-as-reported", &kBalanceSheetStatementAsReportedQuery,
     &AsReportedFinancialStatement::desc, "Retrieves balance sheets as reported by one company."},
    {"cash_flow", "cash-flow-statement-as-reported", &kCashFlowStatementAsReportedQuery,
     &AsReportedFinancialStatement::desc, "Retrieves cash-flow statements as reported by one company."},
    {"full", "financial-statement-full-as-reported", &kFinancialStatementFullAsReportedQuery,
     &AsReportedFinancialStatement::desc, "Retrieves complete financial statements as reported by one company."},
};

// Product and geographic segmentation share both the parameter list and the record type; only
// name, path, query object and description tell them apart.
constexpr ep::EndpointDecl kSegmentationRows[] = {
    {"revenue_product", "revenue-product-segmentation", &kRevenueProductSegmentationQuery, &RevenueSegmentation::desc,
     "Retrieves product revenue segmentation for one company."},
    {"revenue_geographic", "revenue-geographic-segmentation", &kRevenueGeographicSegmentationQuery,
     &RevenueSegmentation::desc, "Retrieves geographic revenue segmentation for one company."},
};

}  // namespace

extern const ep::EndpointTable kStatementsReportsEndpoints{kReportsRows};
extern const ep::EndpointTable kStatementsAsReportedEndpoints{kAsReportedRows};
extern const ep::EndpointTable kStatementsSegmentationEndpoints{kSegmentationRows};

}  // namespace quarn::endpoints
