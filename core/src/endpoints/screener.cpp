// Screener query types and endpoints.
#include "endpoints/table.h"
#include "responses/screener.h"

namespace quarn::endpoints {
namespace {

// Every filter is optional and independent: no bound is compared with another.
constexpr Param kCompanyScreener[] = {
    opt("market_cap_more_than", "marketCapMoreThan", Arg::U64),
    opt("market_cap_lower_than", "marketCapLowerThan", Arg::U64),
    opt("sector", Arg::ValidatedText),
    opt("industry", Arg::ValidatedText),
    opt("beta_more_than", "betaMoreThan", Arg::F64),
    opt("beta_lower_than", "betaLowerThan", Arg::F64),
    opt("price_more_than", "priceMoreThan", Arg::F64),
    opt("price_lower_than", "priceLowerThan", Arg::F64),
    opt("dividend_more_than", "dividendMoreThan", Arg::F64),
    opt("dividend_lower_than", "dividendLowerThan", Arg::F64),
    opt("volume_more_than", "volumeMoreThan", Arg::U64),
    opt("volume_lower_than", "volumeLowerThan", Arg::U64),
    opt("exchange", Arg::ValidatedText),
    opt("country", Arg::ValidatedText),
    opt("is_etf", "isEtf", Arg::Bool),
    opt("is_fund", "isFund", Arg::Bool),
    opt("is_actively_trading", "isActivelyTrading", Arg::Bool),
    opt("page", Arg::U32),
    opt("limit", Arg::U32),
    opt("include_all_share_classes", "includeAllShareClasses", Arg::Bool),
};

// Market cap and volume bounds are U64 because whole-number market caps outgrow 32 bits, which
// stop at 4,294,967,295. Price, beta and dividend bounds are F64 so that a value such as 2.5 can
// be given. Since bounds are not compared, price_more_than 50 with price_lower_than 10 is not
// refused by these declarations.
constexpr QueryDesc kCompanyScreenerQuery{kCompanyScreener};

// A single method serves every combination of filters. A new filter needs just an entry in
// kCompanyScreener, not another row.
constexpr ep::EndpointDecl kRows[] = {
    {"companies", "company-screener", &kCompanyScreenerQuery, &CompanyScreenerResult::desc,
     "Screens worldwide companies using the supplied optional filters."},
};

}  // namespace

extern const ep::EndpointTable kScreenerEndpoints{kRows};

}  // namespace quarn::endpoints
