#include "endpoints/news.h"

#include "responses/news.h"

namespace quarn::endpoints {
namespace {

using ep::Arg;
using ep::opt;
using ep::req;
using ep::Param;
using ep::QueryDesc;
using ep::ResultKind;
using ep::params::kPaging;
using namespace quarn::records;

// The feeds take an optional date range before the paging pair; the searches put their
// ticker list first.
constexpr Param kFeed[] = {opt("from_", "from", Arg::Date), opt("to", Arg::Date), opt("page", Arg::U32),
                           opt("limit", Arg::U32)};
constexpr Param kSearch[] = {req("symbols", Arg::Symbols), opt("from_", "from", Arg::Date), opt("to", Arg::Date),
                             opt("page", Arg::U32), opt("limit", Arg::U32)};

constexpr QueryDesc kArticlesQuery{"ArticlesQuery", kPaging};
constexpr QueryDesc kLatestGeneralNewsQuery{"LatestGeneralNewsQuery", kFeed};
constexpr QueryDesc kLatestPressReleasesQuery{"LatestPressReleasesQuery", kFeed};
constexpr QueryDesc kLatestStockNewsQuery{"LatestStockNewsQuery", kFeed};
constexpr QueryDesc kLatestCryptoNewsQuery{"LatestCryptoNewsQuery", kFeed};
constexpr QueryDesc kLatestForexNewsQuery{"LatestForexNewsQuery", kFeed};
constexpr QueryDesc kSearchPressReleasesQuery{"SearchPressReleasesQuery", kSearch};
constexpr QueryDesc kSearchStockNewsQuery{"SearchStockNewsQuery", kSearch};
constexpr QueryDesc kSearchCryptoNewsQuery{"SearchCryptoNewsQuery", kSearch};
constexpr QueryDesc kSearchForexNewsQuery{"SearchForexNewsQuery", kSearch};

constexpr ep::EndpointDecl kRows[] = {
    {"articles", "quarn-articles", &kArticlesQuery, &Article::desc, ResultKind::Records,
     "Retrieves US-authored Quarn articles."},
    {"latest_general_news", "news/general-latest", &kLatestGeneralNewsQuery, &NewsArticle::desc,
     ResultKind::Records, "Retrieves the latest worldwide general-news articles."},
    {"latest_press_releases", "news/press-releases-latest", &kLatestPressReleasesQuery, &NewsArticle::desc,
     ResultKind::Records, "Retrieves the latest US press releases."},
    {"latest_stock_news", "news/stock-latest", &kLatestStockNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Retrieves the latest stock-news articles."},
    {"latest_crypto_news", "news/crypto-latest", &kLatestCryptoNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Retrieves the latest cryptocurrency-news articles."},
    {"latest_forex_news", "news/forex-latest", &kLatestForexNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Retrieves the latest foreign-exchange-news articles."},
    {"search_press_releases", "news/press-releases", &kSearchPressReleasesQuery, &NewsArticle::desc,
     ResultKind::Records, "Searches US press releases for an ordered non-empty ticker list."},
    {"search_stock_news", "news/stock", &kSearchStockNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Searches stock news for an ordered non-empty ticker list."},
    {"search_crypto_news", "news/crypto", &kSearchCryptoNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Searches cryptocurrency news for an ordered non-empty ticker list."},
    {"search_forex_news", "news/forex", &kSearchForexNewsQuery, &NewsArticle::desc, ResultKind::Records,
     "Searches foreign-exchange news for an ordered non-empty ticker list."},
};

}  // namespace

const ep::EndpointTable kNewsEndpoints{kRows};

}  // namespace quarn::endpoints
