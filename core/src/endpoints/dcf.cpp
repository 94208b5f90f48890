// Discounted-cash-flow query types and endpoints.
#include "endpoints/table.h"
#include "responses/dcf.h"

namespace quarn::endpoints {
namespace {

// The caller's valuation inputs; each is sent only when given. The cost of debt goes out as
// "costOfDebt", although the replies spell it "costofDebt".
constexpr Param kCustomInputs[] = {
    req("symbol", Arg::Ticker),
    opt("revenue_growth_pct", "revenueGrowthPct", Arg::F64),
    opt("ebitda_pct", "ebitdaPct", Arg::F64),
    opt("depreciation_and_amortization_pct", "depreciationAndAmortizationPct", Arg::F64),
    opt("cash_and_short_term_investments_pct", "cashAndShortTermInvestmentsPct", Arg::F64),
    opt("receivables_pct", "receivablesPct", Arg::F64),
    opt("inventories_pct", "inventoriesPct", Arg::F64),
    opt("payable_pct", "payablePct", Arg::F64),
    opt("ebit_pct", "ebitPct", Arg::F64),
    opt("capital_expenditure_pct", "capitalExpenditurePct", Arg::F64),
    opt("operating_cash_flow_pct", "operatingCashFlowPct", Arg::F64),
    opt("selling_general_and_administrative_expenses_pct", "sellingGeneralAndAdministrativeExpensesPct", Arg::F64),
    opt("tax_rate", "taxRate", Arg::F64),
    opt("long_term_growth_rate", "longTermGrowthRate", Arg::F64),
    opt("cost_of_debt", "costOfDebt", Arg::F64),
    opt("cost_of_equity", "costOfEquity", Arg::F64),
    opt("market_risk_premium", "marketRiskPremium", Arg::F64),
    opt("beta", Arg::F64),
    opt("risk_free_rate", "riskFreeRate", Arg::F64),
};

// Shared by the standard and levered valuations. Both take the symbol and return DcfValuation, so
// the path is what tells them apart.
constexpr QueryDesc kDcfQuery{kSymbol};
// One required symbol and eighteen optional numbers, shared by both custom endpoints. No default
// is filled in for an input left out: a call with a symbol and a beta of 1.2 sends those two
// parameters and nothing else.
constexpr QueryDesc kCustomDcfQuery{kCustomInputs};

// The custom rows share their query but not their response: the unlevered path answers with
// CustomDcfValuation, the levered one with CustomLeveredDcfValuation. When a row is copied, path
// and descriptor have to change together.
constexpr ep::EndpointDecl kRows[] = {
    {"standard", "discounted-cash-flow", &kDcfQuery, &DcfValuation::desc,
     "Retrieves the standard discounted-cash-flow valuation for one company."},
    {"levered", "levered-discounted-cash-flow", &kDcfQuery, &DcfValuation::desc,
     "Retrieves the levered discounted-cash-flow valuation for one company."},
    {"custom", "custom-discounted-cash-flow", &kCustomDcfQuery, &CustomDcfValuation::desc,
     "Retrieves a custom unlevered discounted-cash-flow valuation."},
    {"custom_levered", "custom-levered-discounted-cash-flow", &kCustomDcfQuery, &CustomLeveredDcfValuation::desc,
     "Retrieves a custom levered discounted-cash-flow valuation."},
};

}  // namespace

// With extern written on the definition, the table gets external linkage by itself and does not
// depend on the declaration in dcf.h having been seen first.
extern const ep::EndpointTable kDcfEndpoints{kRows};

}  // namespace quarn::endpoints
