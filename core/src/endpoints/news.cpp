// News query types and endpoints.
#include "endpoints/table.h"
#include "responses/news.h"

namespace quarn::endpoints {
namespace {

// The feeds take an optional date range before the paging pair; the searches put their
// ticker list first.
constexpr Param kFeed[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32),
                           opt("limit", Arg::U32)};
// The ticker list is the one required entry; the remaining four match kFeed in name, type and
// order. The two arrays are separate, so a change to the shared part has to be made in each.
constexpr Param kSearch[] = {req("symbols", Arg::Symbols), opt("from_", "from", Arg::Date), opt("to", Arg::Date),
                             opt("page", Arg::U32), opt("limit", Arg::U32)};

// Articles take only the paging parameters, so unlike the news feeds they cannot be limited to a
// date range.
constexpr QueryDesc kArticlesQuery{kPaging};
// Five feeds use kFeed, each through a descriptor of its own. Adding a parameter to the array
// gives it to all five; to change one feed alone, give that feed a separate array.
constexpr QueryDesc kLatestGeneralNewsQuery{kFeed};
constexpr QueryDesc kLatestPressReleasesQuery{kFeed};
constexpr QueryDesc kLatestStockNewsQuery{kFeed};
constexpr QueryDesc kLatestCryptoNewsQuery{kFeed};
constexpr QueryDesc kLatestForexNewsQuery{kFeed};
// Four searches share kSearch. General news has a latest feed but no search, so feeds and searches
// do not pair up one to one.
constexpr QueryDesc kSearchPressReleasesQuery{kSearch};
constexpr QueryDesc kSearchStockNewsQuery{kSearch};
constexpr QueryDesc kSearchCryptoNewsQuery{kSearch};
constexpr QueryDesc kSearchForexNewsQuery{kSearch};

// Feed and search paths differ only by the -latest suffix: news/stock-latest is the feed and
// news/stock the ticker search. Swapping them would still compile, but would send the parameters
// of one to the other. Articles have their own record type, while all the other rows share
// NewsArticle.
constexpr ep::EndpointDecl kRows[] = {
    {"articles", "quarn-articles", &kArticlesQuery, &Article::desc, "Retrieves US-authored Quarn articles."},
    {"latest_general_news", "news/general-latest", &kLatestGeneralNewsQuery, &NewsArticle::desc,
     "Retrieves the latest worldwide general-news articles."},
    {"latest_press_releases", "news/press-releases-latest", &kLatestPressReleasesQuery, &NewsArticle::desc,
     "Retrieves the latest US press releases."},
    {"latest_stock_news", "news/stock-latest", &kLatestStockNewsQuery, &NewsArticle::desc,
     "Retrieves the latest stock-news articles."},
    {"latest_crypto_news", "news/crypto-latest", &kLatestCryptoNewsQuery, &NewsArticle::desc,
     "Retrieves the latest cryptocurrency-news articles."},
    {"latest_forex_news", "news/forex-latest", &kLatestForexNewsQuery, &NewsArticle::desc,
     "Retrieves the latest foreign-exchange-news articles."},
    {"search_press_releases", "news/press-releases", &kSearchPressReleasesQuery, &NewsArticle::desc,
     "Searches US press releases for an ordered non-empty ticker list."},
    {"search_stock_news", "news/stock", &kSearchStockNewsQuery, &NewsArticle::desc,
     "Searches stock news for an ordered non-empty ticker list."},
    {"search_crypto_news", "news/crypto", &kSearchCryptoNewsQuery, &NewsArticle::desc,
     "Searches cryptocurrency news for an ordered non-empty ticker list."},
    {"search_forex_news", "news/forex", &kSearchForexNewsQuery, &NewsArticle::desc,
     "Searches foreign-exchange news for an ordered non-empty ticker list."},
};

}  // namespace

extern const ep::EndpointTable kNewsEndpoints{kRows};

}  // namespace quarn::endpoints
