// Secret literals and secret query parameter values in body excerpts.
#include <gtest/gtest.h>

#include "redactor.h"

namespace {

using quarn::Redactor;
using quarn::SecretString;

Redactor with_secrets(std::initializer_list<const char*> secrets) {
  Redactor r = Redactor::make_default();
  for (const char* s : secrets) r.add_secret(SecretString(s));
  return r;
}

TEST(Redactor, Defaults) {
  Redactor r = Redactor::make_default();
  EXPECT_TRUE(r.secrets().empty());
  EXPECT_EQ(r.secret_query_names(),
            (std::vector<std::string>{"access_token", "api_key", "apikey", "key", "sig", "signature", "token",
                                      "x-amz-signature", "x-goog-signature"}));
  EXPECT_EQ(r.secret_header_names(),
            (std::vector<std::string>{"apikey", "authorization", "proxy-authorization", "x-api-key"}));
}

TEST(Redactor, Registration) {
  Redactor r = Redactor::make_default();
  r.add_secret(SecretString(""));
  r.add_secret(SecretString("abc"));
  r.add_secret(SecretString("abc"));
  r.add_secret(SecretString("ABC"));
  ASSERT_EQ(r.secrets().size(), 2u);
  EXPECT_EQ(r.secrets()[0].expose(), "abc");

  using E = Redactor::NameError;
  EXPECT_EQ(r.add_secret_query_name(""), E::Empty);
  EXPECT_EQ(r.add_secret_query_name("a b"), E::InvalidCharacter);
  EXPECT_EQ(r.add_secret_query_name("a=b"), E::InvalidCharacter);
  EXPECT_EQ(r.add_secret_query_name("\xC3\xA9"), E::InvalidCharacter);
  const size_t before = r.secret_query_names().size();
  EXPECT_EQ(r.add_secret_query_name("Sig"), std::nullopt);  // already present as "sig"
  EXPECT_EQ(r.secret_query_names().size(), before);
  EXPECT_EQ(r.add_secret_query_name("My-Key.v_1~"), std::nullopt);
  EXPECT_EQ(r.secret_query_names().back(), "my-key.v_1~");

  EXPECT_EQ(r.add_secret_header_name(""), E::Empty);
  EXPECT_EQ(r.add_secret_header_name("X Key"), E::InvalidCharacter);
  EXPECT_EQ(r.add_secret_header_name("X-Custom!"), std::nullopt);
  EXPECT_EQ(r.secret_header_names().back(), "x-custom!");
}

struct Case {
  const char* text;
  const char* redacted;
};

TEST(Redactor, Literals) {
  const Redactor r = with_secrets({"s3cret", "aa", "XYZW", "ZWQ"});
  const Case cases[] = {
      {"token s3cret here", "token [REDACTED] here"},
      {"S3CRET stays", "S3CRET stays"},                  // case-sensitive
      {"s3crets3cret!", "[REDACTED]!"},                   // touching occurrences merge
      {"baaab", "b[REDACTED]b"},                          // overlapping occurrences merge
      {"_XYZWQ_", "_[REDACTED]_"},                        // a second literal starting inside the first
      {"nothing to hide", "nothing to hide"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(r.redact(c.text), c.redacted) << c.text;

  // After a match the search restarts one character further, multi-byte characters included.
  // A long run of overlapping repeats collapses into one marker.
  EXPECT_EQ(r.redact(std::string(1 << 20, 'a')), "[REDACTED]");

  const Redactor wide = with_secrets({"\xC3\xA9\xC3\xA9"});
  EXPECT_EQ(wide.redact("x\xC3\xA9\xC3\xA9\xC3\xA9y"), "x[REDACTED]y");

  // A literal holding part of a character takes the whole character: no stray byte is left.
  const Redactor partial = with_secrets({"\xC8", "\x89q"});
  EXPECT_EQ(partial.redact("a\xC8\xB2" "b"), "a[REDACTED]b");
  EXPECT_EQ(partial.redact("a\xE2\x80\x89q!"), "a[REDACTED]!");
}

TEST(Redactor, SecretQueryValues) {
  const Redactor r = with_secrets({"s3cret"});
  const Case cases[] = {
      {"GET /q?symbol=A&apikey=abc&limit=5", "GET /q?symbol=A&apikey=[REDACTED]&limit=5"},
      {"APIKEY=abc&x=1", "APIKEY=[REDACTED]&x=1"},              // at the start, any letter case
      {"/q?myapikey=abc&x_token=1&2key=3", "/q?myapikey=abc&x_token=1&2key=3"},  // tails of longer names
      {"u?key=abc#frag", "u?key=[REDACTED]#frag"},
      {"u?key=a,b,c d", "u?key=[REDACTED] d"},                  // a comma does not end the value
      {"{\"url\":\"https://h/x?token=abc\",\"n\":1}", "{\"url\":\"https://h/x?token=[REDACTED]\",\"n\":1}"},
      {"u?sig=&b=2", "u?sig=[REDACTED]&b=2"},                   // an empty value is marked too
      {"u?key =abc", "u?key =abc"},                             // "=" must follow the name directly
      {"u?apikey=s3cret&z", "u?apikey=[REDACTED]&z"},           // literal and value give one marker
      {"a;api_key=v1'b\"token=v2\tc", "a;api_key=[REDACTED]'b\"token=[REDACTED]\tc"},
      {"x key=v", "x key=[REDACTED]"},                          // value runs to the end of the text
      {"x?access_token=a&signature=b&x-amz-signature=c&x-goog-signature=d",
       "x?access_token=[REDACTED]&signature=[REDACTED]&x-amz-signature=[REDACTED]&x-goog-signature=[REDACTED]"},
  };
  for (const auto& c : cases) EXPECT_EQ(r.redact(c.text), c.redacted) << c.text;

  Redactor custom = Redactor::make_default();
  ASSERT_EQ(custom.add_secret_query_name("Auth"), std::nullopt);
  EXPECT_EQ(custom.redact("?AUTH=zz&auth=yy"), "?AUTH=[REDACTED]&auth=[REDACTED]");
}

TEST(ReplaceRanges, SortMergeAndMark) {
  using R = std::vector<std::pair<size_t, size_t>>;
  EXPECT_EQ(quarn::replace_ranges("abcdef", {}), "abcdef");
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{4, 5}, {0, 1}}), "[REDACTED]bcd[REDACTED]f");
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{1, 3}, {3, 4}}), "a[REDACTED]ef");  // touching
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{1, 5}, {2, 3}}), "a[REDACTED]f");   // contained
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{2, 2}}), "ab[REDACTED]cdef");       // empty range inserts
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{6, 6}}), "abcdef[REDACTED]");
  EXPECT_EQ(quarn::replace_ranges("abcdef", R{{2, 2}, {2, 4}}), "ab[REDACTED]ef");
}

}  // namespace
