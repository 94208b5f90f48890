// Search query types and endpoints.
#include "endpoints/table.h"
#include "responses/search.h"

namespace quarn::endpoints {
namespace {

// The symbol and name searches take the same parameters; each keeps a query type of its own.
constexpr Param kTermSearch[] = {req("query", Arg::SearchTerm), opt("limit", Arg::U32),
                                 opt("exchange", Arg::ValidatedText)};
// The CIK is text, so leading zeros survive. There is no exchange filter here, unlike in the
// symbol and name searches.
constexpr Param kCikSearch[] = {req("cik", Arg::ValidatedText), opt("limit", Arg::U32)};
// A CUSIP has nine characters and an ISIN twelve, but both are declared as general text, so a
// partial or longer value is not turned away for its length.
constexpr Param kCusip[] = {req("cusip", Arg::ValidatedText)};
constexpr Param kIsin[] = {req("isin", Arg::ValidatedText)};

// Symbol and name searches send identical parameters, so the path and the record type are what
// separate them. Editing kTermSearch changes both.
constexpr QueryDesc kSymbolSearchQuery{kTermSearch};
constexpr QueryDesc kNameSearchQuery{kTermSearch};
constexpr QueryDesc kCikSearchQuery{kCikSearch};
constexpr QueryDesc kCusipSearchQuery{kCusip};
constexpr QueryDesc kIsinSearchQuery{kIsin};
constexpr QueryDesc kExchangeVariantsQuery{kSymbol};

// Each row has its own record type, even where two queries match, so the result fields of one
// search can change without touching another.
constexpr ep::EndpointDecl kRows[] = {
    {"symbol", "search-symbol", &kSymbolSearchQuery, &SymbolSearchResult::desc,
     "Searches worldwide companies and instruments by symbol."},
    {"name", "search-name", &kNameSearchQuery, &NameSearchResult::desc,
     "Searches worldwide companies and instruments by name."},
    {"cik", "search-cik", &kCikSearchQuery, &CikSearchResult::desc, "Searches US companies by Central Index Key."},
    {"cusip", "search-cusip", &kCusipSearchQuery, &CusipSearchResult::desc,
     "Searches worldwide securities by CUSIP without constraining its length."},
    {"isin", "search-isin", &kIsinSearchQuery, &IsinSearchResult::desc,
     "Searches worldwide securities by ISIN without constraining its length."},
    {"exchange_variants", "search-exchange-variants", &kExchangeVariantsQuery, &ExchangeVariant::desc,
     "Finds worldwide exchange listings for a provider ticker."},
};

}  // namespace

extern const ep::EndpointTable kSearchEndpoints{kRows};

}  // namespace quarn::endpoints
