// Authentication modes: compiled material, header construction and redactor registration.
#include <gtest/gtest.h>

#include "auth.h"

namespace {

using quarn::Authentication;
using quarn::ConfigReason;

// One row of the refusal table: a mode to compile, with the reason and the text its error must
// carry. The text is compared in full, so rewording a message in the library means changing the
// rows too.
struct Refusal {
  Authentication auth;
  ConfigReason reason;
  const char* message;
};

// Rows with two faults fix the order of the checks. For a custom header the secret comes first:
// "bad name" with an empty secret reports the empty credential. For a custom query the name comes
// first: a name holding U+0085 with an empty secret reports the name.
TEST(CompileAuthentication, Refusals) {
  // The header rows also show that reserved names match in any letter case ("user-AGENT"), and
  // that a line break is refused in the prefix as well as in the secret.
  const Refusal cases[] = {
      {Authentication::quarn_header(""), ConfigReason::EmptyCredential, "authentication credential must not be empty"},
      {Authentication::bearer(""), ConfigReason::EmptyCredential, "authentication credential must not be empty"},
      {Authentication::quarn_query(""), ConfigReason::EmptyCredential, "authentication credential must not be empty"},
      // The secret is checked before the name.
      {Authentication::custom_header("bad name", std::nullopt, ""), ConfigReason::EmptyCredential,
       "authentication credential must not be empty"},
      {Authentication::custom_header("", std::nullopt, "k"), ConfigReason::InvalidHeaderName,
       "header name is not a valid HTTP field name"},
      {Authentication::custom_header("X Key", std::nullopt, "k"), ConfigReason::InvalidHeaderName,
       "header name is not a valid HTTP field name"},
      {Authentication::custom_header("Host", std::nullopt, "k"), ConfigReason::ReservedHeader,
       "authentication header is owned by HTTP framing or transport"},
      {Authentication::custom_header("TE", std::nullopt, "k"), ConfigReason::ReservedHeader,
       "authentication header is owned by HTTP framing or transport"},
      {Authentication::custom_header("Proxy-Authorization", std::nullopt, "k"), ConfigReason::ReservedHeader,
       "authentication header is owned by HTTP framing or transport"},
      {Authentication::custom_header("user-AGENT", std::nullopt, "k"), ConfigReason::ReservedHeader,
       "authentication header is owned by HTTP framing or transport"},
      {Authentication::bearer("a\r\nb"), ConfigReason::InvalidHeaderValue, "header value is not a valid HTTP field value"},
      {Authentication::custom_header("X-Key", std::string("pre\n"), "k"), ConfigReason::InvalidHeaderValue,
       "header value is not a valid HTTP field value"},
      {Authentication::quarn_header("k\x7F"), ConfigReason::InvalidHeaderValue,
       "header value is not a valid HTTP field value"},
      {Authentication::custom_query("", "k"), ConfigReason::InvalidQueryName,
       "secret query name must not be empty or contain controls"},
      {Authentication::custom_query("to\tken", "k"), ConfigReason::InvalidQueryName,
       "secret query name must not be empty or contain controls"},
      {Authentication::custom_query("tok\xC2\x85", ""), ConfigReason::InvalidQueryName,
       "secret query name must not be empty or contain controls"},
      {Authentication::custom_query("token", ""), ConfigReason::EmptyCredential,
       "authentication credential must not be empty"},
  };
  for (const auto& c : cases) {
    auto r = quarn::compile_authentication(c.auth);
    // An accepted row ends the test here, because the lines below read an error that exists only
    // after a refusal.
    ASSERT_FALSE(r.ok()) << c.message;
    EXPECT_EQ(r.error().reason(), c.reason) << c.message;
    EXPECT_EQ(r.error().message(), c.message);
    EXPECT_EQ(r.error().category(), quarn::ErrorCategory::Configuration);
    // A configuration error displays as its bare message, with no category or reason put before
    // it.
    EXPECT_EQ(r.error().display(), c.message);
  }
}

// A compiled mode carries a header or a query parameter, not both, and the mode without
// authentication carries neither.
TEST(CompileAuthentication, Material) {
  auto none = quarn::compile_authentication(Authentication::none());
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->header);
  EXPECT_FALSE(none->query);

  // Names come out in lower case. The value is the prefix and the secret joined with nothing
  // between them, so "sid=" and "k" give "sid=k", and a prefix that needs a separator must bring
  // its own. An absent prefix and an empty one give the same value. Bytes above 0x7F pass,
  // although 0x7F itself is refused in the table above.
  struct HeaderCase {
    Authentication auth;
    const char* name;
    const char* value;
  } headers[] = {
      {Authentication::quarn_header("k1"), "apikey", "k1"},
      {Authentication::bearer("k\xC3\xA9"), "authorization", "Bearer k\xC3\xA9"},
      {Authentication::custom_header("X-API-Key", std::nullopt, "k"), "x-api-key", "k"},
      {Authentication::custom_header("X-API-Key", std::string(""), "k"), "x-api-key", "k"},
      {Authentication::custom_header("Cookie", std::string("sid="), "k"), "cookie", "sid=k"},
      {Authentication::custom_header("Authorization", std::string("Token\t"), "k"), "authorization", "Token\tk"},
  };
  for (const auto& c : headers) {
    auto m = quarn::compile_authentication(c.auth);
    ASSERT_TRUE(m.ok()) << c.name;
    // The header is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(m->header);
    EXPECT_FALSE(m->query);
    EXPECT_EQ(m->header->name, c.name);
    EXPECT_EQ(m->header->value, c.value);
  }

  auto q = quarn::compile_authentication(Authentication::quarn_query("k"));
  ASSERT_TRUE(q.ok());
  EXPECT_FALSE(q->header);
  EXPECT_EQ(q->query->name, "apikey");
  EXPECT_EQ(q->query->secret.expose(), "k");
  // A custom name passes the compile step unchanged, capitals and all; the narrower
  // character rule belongs to the redactor registration.
  auto cq = quarn::compile_authentication(Authentication::custom_query("My Token", "k"));
  ASSERT_TRUE(cq.ok());
  EXPECT_EQ(cq->query->name, "My Token");
}

// Each refusal below mends the fault that the one before reported and keeps a later one. "Host"
// with a line break and no secret has three faults and reports the empty secret; with a secret,
// "Ho st" reports its name, "Host" reports the reservation, and "X-Key" leaves just the line break
// to report.
TEST(SecretHeader, ChecksInOrder) {
  auto ok = quarn::secret_header("X-Key", "", "s");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->name, "x-key");
  EXPECT_EQ(ok->value, "s");
  EXPECT_EQ(quarn::secret_header("Host", "\n", "").error().reason(), ConfigReason::EmptyCredential);
  EXPECT_EQ(quarn::secret_header("Ho st", "\n", "s").error().reason(), ConfigReason::InvalidHeaderName);
  EXPECT_EQ(quarn::secret_header("Host", "\n", "s").error().reason(), ConfigReason::ReservedHeader);
  EXPECT_EQ(quarn::secret_header("X-Key", "\n", "s").error().reason(), ConfigReason::InvalidHeaderValue);
}

// The lookup is exact and expects lower case: "Authorization" is not found, so a caller has to
// lower the name first. A cookie does not count, even though a custom header may use that name.
TEST(ConventionallySecretHeader, FourNames) {
  for (const char* n : {"apikey", "x-api-key", "authorization", "proxy-authorization"})
    EXPECT_TRUE(quarn::is_conventionally_secret_header(n)) << n;
  for (const char* n : {"cookie", "x-apikey", "Authorization", "api-key"})
    EXPECT_FALSE(quarn::is_conventionally_secret_header(n)) << n;
}

TEST(RegisterAuthRedaction, PerMode) {
  using quarn::Redactor;
  // Registers one mode on a fresh default redactor and returns it, so no case sees the secrets or
  // names of another. The status goes out through st for the cases that expect a refusal.
  auto registered = [](const Authentication& a, quarn::Status* st = nullptr) {
    Redactor r = Redactor::make_default();
    quarn::Status s = quarn::register_auth_redaction(r, a);
    if (st) *st = s;
    return r;
  };
  // The defaults to compare with: the mode without authentication must leave the query names as
  // they were.
  const Redactor base = Redactor::make_default();

  Redactor none = registered(Authentication::none());
  EXPECT_TRUE(none.secrets().empty());
  EXPECT_EQ(none.secret_query_names(), base.secret_query_names());

  // The bare secret, not the header value with its prefix.
  Redactor bearer = registered(Authentication::bearer("tok"));
  ASSERT_EQ(bearer.secrets().size(), 1u);
  EXPECT_EQ(bearer.secrets()[0].expose(), "tok");
  Redactor custom = registered(Authentication::custom_header("X-Auth", std::string("Key "), "tok"));
  ASSERT_EQ(custom.secrets().size(), 1u);
  EXPECT_EQ(custom.secrets()[0].expose(), "tok");
  // The custom name is added after the default ones, in lower case.
  EXPECT_EQ(custom.secret_header_names().back(), "x-auth");
  // The prefix stays readable and just the secret is replaced. Had the whole value "Key tok" been
  // registered, a "tok" standing alone in a text would not match it.
  EXPECT_EQ(custom.redact("Key tok"), "Key [REDACTED]");

  Redactor query = registered(Authentication::custom_query("MyKey", "tok"));
  EXPECT_EQ(query.secret_query_names().back(), "mykey");
  // Neither value is the registered secret "tok", so both are replaced because of the parameter's
  // name. The name matches in any letter case and keeps the spelling found in the text.
  EXPECT_EQ(query.redact("?mykey=other&MYKEY=x"), "?mykey=[REDACTED]&MYKEY=[REDACTED]");

  // These names hold a space, a query delimiter, a percent sign or a non-ASCII letter.
  // Registration refuses them, while the compile step lets a space through, as "My Token" shows.
  for (const char* bad : {"a b", "a=b", "a&b", "a%20", "t\xC3\xA9"}) {
    quarn::Status st;
    registered(Authentication::custom_query(bad, "tok"), &st);
    ASSERT_FALSE(st.ok()) << bad;
    EXPECT_EQ(st.error().message(), "custom secret query name is invalid");
    EXPECT_EQ(st.error().reason(), ConfigReason::InvalidQueryName);
  }
}

}  // namespace
