// Python side of the news domain: its models and `client.news`.
#include "endpoints/news.h"
#include "registry.h"
#include "responses/news.h"

QUARN_REGISTER_MODELS("quarn._native.news", QUARN_NEWS_RECORDS)
QUARN_REGISTER_NAMESPACE("quarn._native.news", "NewsNamespace",
                         "News endpoints for a single client, exposed as `client.news`.", "news",
                         quarn::endpoints::kNewsEndpoints)
