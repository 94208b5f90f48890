// Report, as-reported and revenue-segmentation endpoints.
#include "endpoints/statements.h"
#include "responses/statements_reports.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using namespace quarn::records;

// One report: every parameter required.
constexpr Param kSymbolYearPeriod[] = {req("symbol", Arg::Ticker), req("year", Arg::U32),
                                       req("period", Arg::FiscalPeriod)};
constexpr Param kSymbolLimitFrequency[] = {req("symbol", Arg::Ticker), opt("limit", Arg::U32),
                                           opt("period", Arg::RetrievalFrequency)};
constexpr Param kSymbolFrequencyStructure[] = {req("symbol", Arg::Ticker), opt("period", Arg::RetrievalFrequency),
                                               opt("structure", Arg::SegmentationStructure)};

constexpr QueryDesc kFinancialReportsDatesQuery{"FinancialReportsDatesQuery", statement_params::kSymbol};
constexpr QueryDesc kFinancialReportsJsonQuery{"FinancialReportsJsonQuery", kSymbolYearPeriod};
constexpr QueryDesc kFinancialReportsXlsxQuery{"FinancialReportsXlsxQuery", kSymbolYearPeriod};

constexpr QueryDesc kIncomeStatementAsReportedQuery{"IncomeStatementAsReportedQuery", kSymbolLimitFrequency};
constexpr QueryDesc kBalanceSheetStatementAsReportedQuery{"BalanceSheetStatementAsReportedQuery",
                                                          kSymbolLimitFrequency};
constexpr QueryDesc kCashFlowStatementAsReportedQuery{"CashFlowStatementAsReportedQuery", kSymbolLimitFrequency};
constexpr QueryDesc kFinancialStatementFullAsReportedQuery{"FinancialStatementFullAsReportedQuery",
                                                           kSymbolLimitFrequency};

constexpr QueryDesc kRevenueProductSegmentationQuery{"RevenueProductSegmentationQuery", kSymbolFrequencyStructure};
constexpr QueryDesc kRevenueGeographicSegmentationQuery{"RevenueGeographicSegmentationQuery",
                                                        kSymbolFrequencyStructure};

constexpr ep::EndpointDecl kReportsRows[] = {
    {"dates", "financial-reports-dates", &kFinancialReportsDatesQuery, &FinancialReportDate::desc,
     ResultKind::Records, "Retrieves available financial-report periods and protected download links."},
    {"json", "financial-reports-json", &kFinancialReportsJsonQuery, &FinancialReportJson::desc, ResultKind::Records,
     "Retrieves one dynamic JSON financial report as a bare array."},
    {"xlsx", "financial-reports-xlsx", &kFinancialReportsXlsxQuery, nullptr, ResultKind::Binary,
     "Downloads one financial report using the endpoint's XLSX MIME policy."},
};

constexpr ep::EndpointDecl kAsReportedRows[] = {
    {"income", "income-statement-as-reported", &kIncomeStatementAsReportedQuery, &AsReportedFinancialStatement::desc,
     ResultKind::Records, "Retrieves income statements as reported by one company."},
    {"balance_sheet", "balance-sheet-statement-as-reported", &kBalanceSheetStatementAsReportedQuery,
     &AsReportedFinancialStatement::desc, ResultKind::Records, "Retrieves balance sheets as reported by one company."},
    {"cash_flow", "cash-flow-statement-as-reported", &kCashFlowStatementAsReportedQuery,
     &AsReportedFinancialStatement::desc, ResultKind::Records,
     "Retrieves cash-flow statements as reported by one company."},
    {"full", "financial-statement-full-as-reported", &kFinancialStatementFullAsReportedQuery,
     &AsReportedFinancialStatement::desc, ResultKind::Records,
     "Retrieves complete financial statements as reported by one company."},
};

constexpr ep::EndpointDecl kSegmentationRows[] = {
    {"revenue_product", "revenue-product-segmentation", &kRevenueProductSegmentationQuery, &RevenueSegmentation::desc,
     ResultKind::Records, "Retrieves product revenue segmentation for one company."},
    {"revenue_geographic", "revenue-geographic-segmentation", &kRevenueGeographicSegmentationQuery,
     &RevenueSegmentation::desc, ResultKind::Records, "Retrieves geographic revenue segmentation for one company."},
};

}  // namespace

const ep::EndpointTable kStatementsReportsEndpoints{kReportsRows};
const ep::EndpointTable kStatementsAsReportedEndpoints{kAsReportedRows};
const ep::EndpointTable kStatementsSegmentationEndpoints{kSegmentationRows};

}  // namespace quarn::endpoints
