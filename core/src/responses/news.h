// News records: the service's own articles and the items of its news and press-release feeds.
#pragma once
#include "record.h"

namespace quarn::records {

// "tickers" is one text as sent, commas and all; it is not split into a list.
#define QUARN_ARTICLE_FIELDS(F, FR) \
  F(title, "title", Text)           \
  F(date, "date", DateTime)         \
  F(content, "content", Text)       \
  F(tickers, "tickers", Text)       \
  F(image, "image", Text)           \
  F(link, "link", Text)             \
  F(author, "author", Text)         \
  F(site, "site", Text)

// General news carries "symbol": null; the key itself is always sent.
#define QUARN_NEWS_ARTICLE_FIELDS(F, FR)         \
  F(symbol, "symbol", Nullable<Ticker>)          \
  F(published_date, "publishedDate", DateTime)   \
  F(publisher, "publisher", Text)                \
  F(title, "title", Text)                        \
  F(image, "image", Text)                        \
  F(site, "site", Text)                          \
  F(text, "text", Text)                          \
  F(url, "url", Text)

// The news records, in declaration order.
#define QUARN_NEWS_RECORDS(R)               \
  R(Article, QUARN_ARTICLE_FIELDS)          \
  R(NewsArticle, QUARN_NEWS_ARTICLE_FIELDS)
QUARN_NEWS_RECORDS(QUARN_DECLARE_RECORD)

}  // namespace quarn::records
