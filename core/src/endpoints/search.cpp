#include "endpoints/search.h"

#include "responses/search.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::Param;
using ep::QueryDesc;
using ep::req;
using ep::ResultKind;
using ep::params::kSymbol;
using namespace quarn::records;

// The symbol and name searches take the same parameters; each keeps a query type of its own.
constexpr Param kTermSearch[] = {req("query", Arg::SearchTerm), opt("limit", Arg::U32),
                                 opt("exchange", Arg::ValidatedText)};
constexpr Param kCikSearch[] = {req("cik", Arg::ValidatedText), opt("limit", Arg::U32)};
constexpr Param kCusip[] = {req("cusip", Arg::ValidatedText)};
constexpr Param kIsin[] = {req("isin", Arg::ValidatedText)};

constexpr QueryDesc kSymbolSearchQuery{"SymbolSearchQuery", kTermSearch};
constexpr QueryDesc kNameSearchQuery{"NameSearchQuery", kTermSearch};
constexpr QueryDesc kCikSearchQuery{"CikSearchQuery", kCikSearch};
constexpr QueryDesc kCusipSearchQuery{"CusipSearchQuery", kCusip};
constexpr QueryDesc kIsinSearchQuery{"IsinSearchQuery", kIsin};
constexpr QueryDesc kExchangeVariantsQuery{"ExchangeVariantsQuery", kSymbol};

constexpr ep::EndpointDecl kRows[] = {
    {"symbol", "search-symbol", &kSymbolSearchQuery, &SymbolSearchResult::desc, ResultKind::Records,
     "Searches worldwide companies and instruments by symbol."},
    {"name", "search-name", &kNameSearchQuery, &NameSearchResult::desc, ResultKind::Records,
     "Searches worldwide companies and instruments by name."},
    {"cik", "search-cik", &kCikSearchQuery, &CikSearchResult::desc, ResultKind::Records,
     "Searches US companies by Central Index Key."},
    {"cusip", "search-cusip", &kCusipSearchQuery, &CusipSearchResult::desc, ResultKind::Records,
     "Searches worldwide securities by CUSIP without constraining its length."},
    {"isin", "search-isin", &kIsinSearchQuery, &IsinSearchResult::desc, ResultKind::Records,
     "Searches worldwide securities by ISIN without constraining its length."},
    {"exchange_variants", "search-exchange-variants", &kExchangeVariantsQuery, &ExchangeVariant::desc,
     ResultKind::Records, "Finds worldwide exchange listings for a provider ticker."},
};

}  // namespace

const ep::EndpointTable kSearchEndpoints{kRows};

}  // namespace quarn::endpoints
