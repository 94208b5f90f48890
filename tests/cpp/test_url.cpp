// URL parsing, reference resolution, endpoint URLs, origins and query authentication.
#include <gtest/gtest.h>

#include "url.h"

using quarn::Url;

namespace {

std::string href_or_none(const std::optional<Url>& u) { return u ? u->href() : std::string("<none>"); }

struct ParseCase {
  const char* input;
  const char* href;  // "<none>": refused
};

TEST(UrlParse, NormalisesAndRefuses) {
  const ParseCase cases[] = {
      {"https://API.Quarn.Example", "https://api.quarn.example/"},
      {"HTTPS://a.b:443/x", "https://a.b/x"},
      {"http://a.b:80", "http://a.b/"},
      {"http://a.b:0080/", "http://a.b/"},
      {"https://a.b:8443", "https://a.b:8443/"},
      {"http://127.1/", "http://127.0.0.1/"},
      {"http://0x7f.0.0.1./", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
      {"http://[::FFFF:1.2.3.4]/", "http://[::ffff:102:304]/"},
      {"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]/"},
      {"  https://a.b/a b\t", "https://a.b/a%20b"},
      {"https://a\n.b/x", "https://a.b/x"},
      {"https://a.b\\x\\y", "https://a.b/x/y"},
      {"https://a.b/x?q=a b&c'#f g", "https://a.b/x?q=a%20b&c%27#f%20g"},
      {"https://a.b/\xC3\xA9", "https://a.b/%C3%A9"},
      {"https://a.b/%7e/../c/./d", "https://a.b/c/d"},
      {"https://a.b/x?y?z#p#q", "https://a.b/x?y?z#p#q"},
      {"https:///a.b/x", "https://a.b/x"},
      {"https://a%2Eb/", "https://a.b/"},
      {"https://@a.b", "https://a.b/"},
      {"https://u:p@a.b/", "https://u:p@a.b/"},
      {"ftp://x/y", "ftp://x/y"},
      {"https:h.example", "https://h.example/"},
      {"https:/h.example/x", "https://h.example/x"},
      {"https://a.b/x/%2e/%2E%2e/y", "https://a.b/y"},
      {"https://a.b/x/..", "https://a.b/"},
      {"https://a.b/.//x", "https://a.b//x"},
      {"https://us er:p@ss@a.b/", "https://us%20er:p%40ss@a.b/"},
      {"api.quarn.example", "<none>"},
      {"/stable/quote", "<none>"},
      {"", "<none>"},
      {"https://", "<none>"},
      {"https://a.b:99999/", "<none>"},
      {"https://ex ample.com/", "<none>"},
      {"http://999.1.1.1/", "<none>"},
      {"http://1.2.3.4.5/", "<none>"},
      {"http://1..2/", "<none>"},
      {"http://[fe80::1%25eth0]/", "<none>"},
      {"http://[::1/", "<none>"},
      {"https://B\xC3\xBC" "cher.example/", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(href_or_none(Url::parse(c.input)), c.href) << c.input;
}

TEST(UrlParse, Parts) {
  auto u = Url::parse("HTTP://User:Pw@[::1]:8080/p?q=1#f");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme(), "http");
  EXPECT_EQ(u->username(), "User");
  EXPECT_EQ(u->password(), "Pw");
  EXPECT_TRUE(u->has_credentials());
  EXPECT_EQ(u->host(), "[::1]");
  EXPECT_EQ(u->host_kind(), Url::HostKind::Ipv6);
  EXPECT_EQ(u->port(), std::optional<uint16_t>(8080));
  EXPECT_EQ(u->path(), "/p");
  EXPECT_EQ(u->query(), std::optional<std::string>("q=1"));
  EXPECT_EQ(u->fragment(), std::optional<std::string>("f"));

  auto d = Url::parse("https://a.b:443");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->host_kind(), Url::HostKind::Domain);
  EXPECT_EQ(d->port(), std::nullopt);
  EXPECT_EQ(d->port_or_known_default(), std::optional<uint16_t>(443));
  EXPECT_EQ(Url::parse("http://a.b")->port_or_known_default(), std::optional<uint16_t>(80));
  EXPECT_EQ(Url::parse("http://10.0.0.1")->host_kind(), Url::HostKind::Ipv4);

  // An empty query or fragment is present; none at all is absent.
  EXPECT_EQ(Url::parse("https://a.b?")->query(), std::optional<std::string>(""));
  EXPECT_EQ(Url::parse("https://a.b#")->fragment(), std::optional<std::string>(""));
  EXPECT_FALSE(Url::parse("https://a.b/")->query());
  EXPECT_FALSE(Url::parse("https://a.b/")->fragment());
  EXPECT_FALSE(Url::parse("https://@a.b")->has_credentials());
  EXPECT_TRUE(Url::parse("https://:p@a.b")->has_credentials());
}

TEST(UrlJoin, ResolvesEveryReferenceForm) {
  const Url base = *Url::parse("https://a.b/p/q?x=1#f");
  const ParseCase cases[] = {
      {"https://c.d/z", "https://c.d/z"},
      {"HTTP://E.F:80/k", "http://e.f/k"},
      {"//c.d/z", "https://c.d/z"},
      {"///c.d/z", "https://c.d/z"},
      {"/z?y", "https://a.b/z?y"},
      {"z/w", "https://a.b/p/z/w"},
      {"../../../z", "https://a.b/z"},
      {".", "https://a.b/p/"},
      {"?y=2", "https://a.b/p/q?y=2"},
      {"?", "https://a.b/p/q?"},
      {"#g", "https://a.b/p/q?x=1#g"},
      {"", "https://a.b/p/q?x=1"},
      {"  ", "https://a.b/p/q?x=1"},
      {"https:z", "https://a.b/p/z"},
      {"https://a.b:443/r", "https://a.b/r"},
      {"/a b?c d", "https://a.b/a%20b?c%20d"},
      {"\\z", "https://a.b/z"},
      {"/r#frag", "https://a.b/r#frag"},
      {"//u:p@a.b/", "https://u:p@a.b/"},
      {"1:x", "https://a.b/p/1:x"},
      {".//x", "https://a.b/p//x"},
      {"%2e%2e/x", "https://a.b/x"},
      {"r/%2E", "https://a.b/p/r/"},
      {"http://[::1", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(href_or_none(base.join(c.input)), c.href) << c.input;

  const Url port_base = *Url::parse("http://127.0.0.1:8080/stable/quote?symbol=A");
  EXPECT_EQ(href_or_none(port_base.join("/next?page=2")), "http://127.0.0.1:8080/next?page=2");
}

TEST(UrlJoin, RemoveFragment) {
  auto u = Url::parse("https://a.b/p/q?x=1")->join("/r?s#t");
  ASSERT_TRUE(u);
  u->remove_fragment();
  EXPECT_EQ(u->href(), "https://a.b/r?s");
}

struct EndpointCase {
  const char* base;
  const char* prefix;
  const char* path;
  const char* href;
};

TEST(BuildEndpointUrl, SegmentsAndEncoding) {
  const EndpointCase cases[] = {
      {"https://h", "stable", "income-statement", "https://h/stable/income-statement"},
      {"https://h/", "stable", "/income-statement", "https://h/stable/income-statement"},
      {"https://h/", "stable", "income-statement/", "https://h/stable/income-statement"},
      {"https://h/api/", "/stable/", "/income-statement/", "https://h/api/stable/income-statement"},
      {"https://h/api", "stable", "quote", "https://h/api/stable/quote"},
      // Only the one empty last segment of the base path is dropped.
      {"https://h/api//", "stable", "quote", "https://h/api//stable/quote"},
      {"https://h/api/", "", "", "https://h/api"},
      {"https://h/", "beta//stable", "a//b", "https://h/beta/stable/a/b"},
      {"https://h", "stable", "", "https://h/stable"},
      {"https://h", "", "quote", "https://h/quote"},
      {"https://h", "", "", "https://h/"},
      {"https://h", "stable", "a b%c", "https://h/stable/a%20b%25c"},
      {"https://h", "stable", "\xC3\xA9\xC2\xA0", "https://h/stable/%C3%A9%C2%A0"},
      {"https://h", "...", ".well", "https://h/.../.well"},
      {"http://127.0.0.1:9000/v1", "stable", "quote-short", "http://127.0.0.1:9000/v1/stable/quote-short"},
  };
  for (const auto& c : cases) {
    const Url base = *Url::parse(c.base);
    EXPECT_EQ(quarn::build_endpoint_url(base, c.prefix, c.path).href(), c.href) << c.base << " " << c.prefix
                                                                                << " " << c.path;
    EXPECT_EQ(base.href(), Url::parse(c.base)->href());  // the base is not changed
  }
}

TEST(SameOrigin, SchemeHostAndEffectivePort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"https://a.b/x", "https://a.b:443/y?z", true},
      {"https://A.B/", "https://a.b/", true},
      {"http://[::1]:8080/", "http://[0:0::1]:8080/q", true},
      {"http://127.0.0.1/", "http://127.1/", true},
      {"https://a.b/", "http://a.b/", false},
      {"https://a.b/", "https://c.b/", false},
      {"https://a.b/", "https://a.b:8443/", false},
      {"http://a.b:80/", "http://a.b:8080/", false},
      {"http://127.0.0.1/", "http://localhost/", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quarn::same_origin(*Url::parse(c.a), *Url::parse(c.b)), c.same) << c.a << " " << c.b;
}

TEST(ApplyQueryAuth, DropsEveryCaseOfTheNameAndAppendsLast) {
  const quarn::AuthMaterial::QueryPair apikey{"apikey", quarn::SecretString("s3cr&t")};
  struct Case {
    const char* url;
    const char* query;
  } cases[] = {
      {"https://h/x", "apikey=s3cr%26t"},
      {"https://h/x?", "apikey=s3cr%26t"},
      {"https://h/x?symbol=AAPL", "symbol=AAPL&apikey=s3cr%26t"},
      {"https://h/x?APIKEY=old&symbol=AAPL&ApiKey=x&b", "symbol=AAPL&b=&apikey=s3cr%26t"},
      {"https://h/x?a=1+2&c=%41%2c&&d=%zz", "a=1+2&c=A%2C&d=%25zz&apikey=s3cr%26t"},
      {"https://h/x?api%4Bey=old&apikey2=k", "apikey2=k&apikey=s3cr%26t"},
  };
  for (const auto& c : cases) {
    Url u = *Url::parse(c.url);
    quarn::apply_query_auth(u, &apikey);
    EXPECT_EQ(u.query(), std::optional<std::string>(c.query)) << c.url;
  }

  // The name keeps its letter case; applying twice leaves one pair.
  const quarn::AuthMaterial::QueryPair custom{"Token", quarn::SecretString("a b")};
  Url u = *Url::parse("https://h/x?token=1&q=z");
  quarn::apply_query_auth(u, &custom);
  quarn::apply_query_auth(u, &custom);
  EXPECT_EQ(u.href(), "https://h/x?q=z&Token=a+b");

  Url untouched = *Url::parse("https://h/x?a=b c");
  quarn::apply_query_auth(untouched, nullptr);
  EXPECT_EQ(untouched.href(), "https://h/x?a=b%20c");
}

TEST(AppendEndpointQuery, IntoUrl) {
  Url u = *Url::parse("https://h/stable/quote");
  quarn::Query empty;
  ASSERT_TRUE(quarn::append_endpoint_query(u, empty, nullptr).ok());
  EXPECT_EQ(u.href(), "https://h/stable/quote");

  quarn::Query q;
  q.add("symbol", "BRK.B");
  q.add("query", "a b&c");
  ASSERT_TRUE(quarn::append_endpoint_query(u, q, nullptr).ok());
  EXPECT_EQ(u.href(), "https://h/stable/quote?symbol=BRK.B&query=a+b%26c");
}

}  // namespace
