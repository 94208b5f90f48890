// ClientBuilder::build: its checks in order, the compiled state, and the helpers it uses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "client.h"
#include "client_inner.h"
#include "url.h"

namespace {

using quarn::Authentication;
using quarn::ClientBuilder;
using quarn::ConfigReason;

// Checks which settings ClientBuilder::build accepts, which reason it gives for refusing others,
// and what a built client holds. Most tests take a builder from good(), change a few fields, then
// either expect success or hand it to expect_refused, which checks the whole error. NullExecutor
// is the transport good() installs: it sends nothing and answers with an ExecutorError, which is
// enough because these tests only build clients. The last fixture works on the process environment
// instead and puts the variable back afterwards.
class NullExecutor : public quarn::HttpExecutor {
 public:
  std::string fmt() const override { return "NullExecutor"; }
  quarn::ExchangeOutcome execute(quarn::TransportRequest) const override { return quarn::ExecutorError{}; }
};

// A builder that passes every rule, with a caller-supplied transport so that no HTTP client
// is constructed.
ClientBuilder good() {
  ClientBuilder b = ClientBuilder::make_default();
  // The default address demands authentication, so a builder without any needs another host. With
  // https the plain HTTP rule also stays out of the way when a test adds a credential.
  b.base_url = "https://other.example";
  b.executor = std::make_shared<NullExecutor>();
  return b;
}

// Takes the builder by value, so the caller's own stays unchanged. The call to authentication()
// uses up the single one a builder allows; passing in a builder that already had one makes build()
// fail.
ClientBuilder with_auth(ClientBuilder b, Authentication a) {
  b.authentication(std::move(a));
  return b;
}

// Gives the fixed text for reasons that have just one, and null for those such as ReservedHeader
// or InvalidQueryName, whose text the caller passes in if it wants it checked.
const char* message_for(ConfigReason r) {
  switch (r) {
    case ConfigReason::InvalidBaseUrl: return "base URL must be an absolute HTTP(S) URL";
    case ConfigReason::BaseUrlExtras: return "base URL must not contain credentials, a query, or a fragment";
    case ConfigReason::UnsafePath: return "path must contain only safe relative segments";
    case ConfigReason::InvalidHeaderName: return "header name is not a valid HTTP field name";
    case ConfigReason::InvalidHeaderValue: return "header value is not a valid HTTP field value";
    case ConfigReason::EmptyCredential: return "authentication credential must not be empty";
    case ConfigReason::AuthenticationRequired: return "direct QUARN access requires explicit authentication";
    case ConfigReason::InsecureAuthentication: return "authenticated plaintext HTTP requires an explicit dangerous opt-in";
    case ConfigReason::AuthenticationRepeated: return "authentication can be configured only once";
    case ConfigReason::HttpClientUnavailable: return "HTTP client could not be constructed";
    default: return nullptr;  // several messages share the code
  }
}

// Builds and expects the configuration error with `reason` (and its message when the code
// has only one).
void expect_refused(const ClientBuilder& b, ConfigReason reason, const char* message = nullptr, const char* what = "") {
  auto r = b.build();
  // Stops before error() is read from a successful result. ASSERT returns from this helper only,
  // so the calling test carries on with its next check.
  ASSERT_FALSE(r.ok()) << what;
  const quarn::Error& e = r.error();
  EXPECT_EQ(e.category(), quarn::ErrorCategory::Configuration) << what;
  EXPECT_EQ(e.reason(), reason) << what << ": " << e.display();
  // A message from the caller wins over the table. If both are null the text is not compared and
  // only the reason counts.
  if (!message) message = message_for(reason);
  if (message) EXPECT_EQ(e.message(), message) << what;
  // The failure comes before any request exists, so there is no endpoint, status or body to
  // report, and display() adds nothing to the message.
  EXPECT_EQ(e.endpoint(), nullptr);
  EXPECT_FALSE(e.status());
  EXPECT_FALSE(e.body());
  EXPECT_EQ(e.display(), e.message());
}

TEST(ClientBuilderDefaults, Values) {
  ClientBuilder b = ClientBuilder::make_default();
  EXPECT_EQ(b.base_url, "https://api.quarn.example");
  EXPECT_STREQ(quarn::kDefaultBaseUrl, "https://api.quarn.example");
  EXPECT_EQ(b.path_prefix, "stable");
  EXPECT_TRUE(b.headers.empty());
  EXPECT_EQ(b.user_agent, "ruruzide/1.0.0");
  EXPECT_EQ(b.auth().mode, Authentication::Mode::None);
  EXPECT_EQ(b.timeout, std::chrono::seconds(30));
  EXPECT_EQ(b.connect_timeout, std::chrono::seconds(10));
  // 64 MiB, that is 64 * 1024 * 1024 bytes.
  EXPECT_EQ(b.max_response_body_bytes, 67108864u);
  EXPECT_FALSE(b.executor);
  EXPECT_FALSE(b.danger_allow_insecure_authentication);
  EXPECT_TRUE(b.follow_redirects);
  // The unchanged default has no authentication and points at the service itself.
  expect_refused(b, ConfigReason::AuthenticationRequired);
}

// The rule compares scheme, host and port after parsing. Letter case, the explicit port 443 and a
// path make no difference, so those forms still count as the service itself. Port 8443, plain
// http, or a longer host that merely begins with the service's name are different origins and
// build without authentication.
TEST(ClientBuilderBuild, DefaultOriginRule) {
  struct Case {
    const char* url;
    bool refused;
  } cases[] = {
      {"https://api.quarn.example", true},
      {"HTTPS://API.Quarn.EXAMPLE:443/", true},
      {"https://api.quarn.example/v2/", true},
      {"https://api.quarn.example:8443", false},
      {"http://api.quarn.example", false},
      {"https://other.example", false},
      {"https://api.quarn.example.evil", false},
  };
  for (const auto& c : cases) {
    ClientBuilder b = good();
    b.base_url = c.url;
    if (c.refused)
      expect_refused(b, ConfigReason::AuthenticationRequired, nullptr, c.url);
    else
      EXPECT_TRUE(b.build().ok()) << c.url;
  }
  // The same origin is accepted once a credential is set, so the refusals above come from the
  // missing authentication and not from the address.
  ClientBuilder authed = with_auth(good(), Authentication::quarn_header("k"));
  authed.base_url = "https://api.quarn.example";
  EXPECT_TRUE(authed.build().ok());
}

TEST(ClientBuilderBuild, RepeatedAuthenticationComesFirst) {
  ClientBuilder b = good();
  // Even none() counts as configuring authentication: the first call is accepted, the second is
  // refused although it changes nothing.
  b.authentication(Authentication::none());
  EXPECT_TRUE(b.build().ok());
  b.authentication(Authentication::none());
  expect_refused(b, ConfigReason::AuthenticationRepeated);
  // The builder now breaks two rules, and the repeated call is still the one reported, so it is
  // checked before the URL is parsed.
  b.base_url = "not a url";
  expect_refused(b, ConfigReason::AuthenticationRepeated);
  ClientBuilder copy = b;  // a copy keeps the flags
  expect_refused(copy, ConfigReason::AuthenticationRepeated);
}

TEST(ClientBuilderBuild, BaseUrls) {
  struct Case {
    const char* url;
    // Empty means the URL must be accepted.
    std::optional<ConfigReason> reason;
  } cases[] = {
      {"ftp://files.example/", ConfigReason::InvalidBaseUrl},
      {"ws://h.example/", ConfigReason::InvalidBaseUrl},
      {"api.quarn.example", ConfigReason::InvalidBaseUrl},
      {"/stable", ConfigReason::InvalidBaseUrl},
      {"", ConfigReason::InvalidBaseUrl},
      {"https://", ConfigReason::InvalidBaseUrl},
      {"https://exa mple.com", ConfigReason::InvalidBaseUrl},
      {"https://h.example:70000", ConfigReason::InvalidBaseUrl},
      {"mailto:someone@h.example", ConfigReason::InvalidBaseUrl},
      {"https://user@h.example", ConfigReason::BaseUrlExtras},
      {"https://user:pw@h.example", ConfigReason::BaseUrlExtras},
      {"https://:pw@h.example", ConfigReason::BaseUrlExtras},
      {"https://h.example/?a=1", ConfigReason::BaseUrlExtras},
      {"https://h.example?", ConfigReason::BaseUrlExtras},
      {"https://h.example#top", ConfigReason::BaseUrlExtras},
      {"https://h.example/#", ConfigReason::BaseUrlExtras},
      {"https://h.example/api/v3/", std::nullopt},
      {"http://127.0.0.1:8080", std::nullopt},
      {"  https://h.example  ", std::nullopt},
  };
  // Port 70000 is above 65535 and fails to parse. A lone ? or # with nothing after it already
  // counts as an extra, as does a password without a user name. Spaces around the URL are dropped
  // by parsing, while one inside the host makes it invalid.
  for (const auto& c : cases) {
    ClientBuilder b = good();
    b.base_url = c.url;
    if (c.reason)
      expect_refused(b, *c.reason, nullptr, c.url);
    else
      EXPECT_TRUE(b.build().ok()) << c.url;
  }
}

TEST(ValidateRelativePath, Table) {
  // Dots are refused only when a whole segment is "." or "..", so "..." and ".well" pass. Controls
  // are judged by character, not byte: C2 85 is the control U+0085 and fails, while C2 A0 is a
  // no-break space and passes. That literal is written in two pieces because a hex escape would
  // otherwise swallow the b as another digit.
  struct Case {
    const char* path;
    bool ok;
  } cases[] = {
      {"", true},           {"stable", true},     {"/stable", true},     {"stable/", true},
      {"/stable/", true},   {"beta//stable", true}, {"...", true},       {".well", true},
      {"a b", true},        {"%2e%2e", true},     {"\xC2\xA0", true},    {"a/.../b", true},
      {"//", true},
      {".", false},         {"..", false},        {"a/./b", false},      {"a/../b", false},
      {"/../", false},      {"a/..", false},      {"quote?symbol=X", false}, {"quote#top", false},
      {"a\\b", false},      {"a\tb", false},      {"a\xC2\x85" "b", false}, {"a\x7F", false},
  };
  for (const auto& c : cases) {
    quarn::Status st = quarn::validate_relative_path(c.path);
    EXPECT_EQ(st.ok(), c.ok) << c.path;
    if (!st.ok()) {
      EXPECT_EQ(st.error().message(), "path must contain only safe relative segments");
      EXPECT_EQ(st.error().reason(), ConfigReason::UnsafePath);
    }
  }
  // The same check reached through build(); an empty prefix is allowed there too.
  ClientBuilder b = good();
  b.path_prefix = "stable/../admin";
  expect_refused(b, ConfigReason::UnsafePath);
  b.path_prefix = "";
  EXPECT_TRUE(b.build().ok());
}

TEST(ClientBuilderBuild, PlainHttpRule) {
  struct Case {
    const char* url;
    bool ok_without_switch;
  } cases[] = {
      {"http://127.0.0.1", true},      {"http://127.0.0.1:8080/api", true}, {"http://127.255.3.4", true},
      {"http://[::1]", true},          {"http://[::1]:9000", true},         {"http://localhost", false},
      {"http://localhost:8080", false}, {"http://192.168.1.10", false},     {"http://[::2]", false},
      {"http://128.0.0.1", false},     {"https://192.168.1.10", true},      {"https://localhost", true},
  };
  for (const auto& c : cases) {
    ClientBuilder b = with_auth(good(), Authentication::bearer("k"));
    b.base_url = c.url;
    if (c.ok_without_switch) {
      EXPECT_TRUE(b.build().ok()) << c.url;
    } else {
      expect_refused(b, ConfigReason::InsecureAuthentication, nullptr, c.url);
      // Only the switch changes between the two builds, so it alone turns the refusal into
      // success.
      b.danger_allow_insecure_authentication = true;
      EXPECT_TRUE(b.build().ok()) << c.url;
    }
  }
  // Without authentication the rule does not apply.
  ClientBuilder plain = good();
  plain.base_url = "http://192.168.1.10";
  EXPECT_TRUE(plain.build().ok());
}

TEST(IsLoopbackOrigin, AddressesOnly) {
  for (const char* u : {"http://127.0.0.1", "http://127.1", "http://127.200.0.9:1", "http://[::1]",
                        "http://[0:0:0:0:0:0:0:1]"})
    EXPECT_TRUE(quarn::is_loopback_origin(*quarn::Url::parse(u))) << u;
  for (const char* u : {"http://localhost", "http://126.0.0.1", "http://[::ffff:127.0.0.1]", "http://[::]",
                        "http://127.example"})
    EXPECT_FALSE(quarn::is_loopback_origin(*quarn::Url::parse(u))) << u;
}

// Names are matched against the reserved set without regard to letter case, and X-Api-Key is in
// that set even for a builder with no authentication. In values a tab and bytes above 0x7F pass,
// while a line feed and 0x7F do not.
TEST(ClientBuilderBuild, DefaultHeaders) {
  using H = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    H headers;
    std::optional<ConfigReason> reason;
    const char* message;
  } cases[] = {
      {{{"Authorization", "x"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"COOKIE", "x"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"host", "x"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"User-Agent", "x"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"X-Api-Key", "x"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"X-Trace", "a\nb"}}, ConfigReason::InvalidHeaderValue, nullptr},
      {{{"X-Trace", "a\x7F"}}, ConfigReason::InvalidHeaderValue, nullptr},
      {{{"X Trace", "1"}}, ConfigReason::InvalidHeaderName, nullptr},
      {{{"", "1"}}, ConfigReason::InvalidHeaderName, nullptr},
      // The name is checked before the reserved set, the reserved set before the value.
      {{{"Cookie", "\n"}}, ConfigReason::ReservedHeader, "default header collides with a transport-owned header"},
      {{{"X-Ok", "1"}, {"Bad Name", "\n"}}, ConfigReason::InvalidHeaderName, nullptr},
      {{{"X-Trace", "caf\xC3\xA9\t1"}}, std::nullopt, nullptr},
  };
  // Failures are labelled with the last header's name, so a refused case needs at least one
  // header. The case with X-Ok shows that a valid first header does not end the checking.
  for (const auto& c : cases) {
    ClientBuilder b = good();
    b.headers = c.headers;
    if (c.reason)
      expect_refused(b, *c.reason, c.message, c.headers.back().first.c_str());
    else
      EXPECT_TRUE(b.build().ok());
  }

  ClientBuilder b = good();
  // X-Trace and x-trace are one name, so the later value replaces the earlier one.
  b.headers = {{"X-Trace", "1"}, {"Accept", "application/json"}, {"x-trace", "2"}};
  auto client = b.build();
  ASSERT_TRUE(client.ok());
  const quarn::HeaderMap& map = client->inner().default_headers;
  ASSERT_TRUE(map.get("x-trace"));
  EXPECT_EQ(*map.get("x-trace"), "2");
  EXPECT_EQ(*map.get("accept"), "application/json");
  EXPECT_EQ(*map.get("user-agent"), "ruruzide/1.0.0");
  size_t traces = 0;
  // Compares with the lower-case spelling, in which names are stored. A count of one shows the
  // first entry was replaced, not kept beside the second, which get() alone could not tell.
  for (const auto& f : map.fields()) traces += f.name == "x-trace";
  EXPECT_EQ(traces, 1u);

  // A custom authentication header's own name is reserved too, in any letter case.
  ClientBuilder custom = with_auth(good(), Authentication::custom_header("X-Auth", std::nullopt, "k"));
  custom.headers = {{"x-AUTH", "v"}};
  expect_refused(custom, ConfigReason::ReservedHeader, "default header collides with a transport-owned header");
}

TEST(ClientBuilderBuild, UserAgent) {
  ClientBuilder b = good();
  b.user_agent = "agent\x01";
  expect_refused(b, ConfigReason::InvalidHeaderValue);
  // An empty user agent is a valid header value; only the control byte above is refused.
  b.user_agent = "";
  EXPECT_TRUE(b.build().ok());
}

TEST(ClientBuilderBuild, CustomQueryNameChecks) {
  // A blank passes the compile step and fails at registration ...
  ClientBuilder b = with_auth(good(), Authentication::custom_query("my key", "k"));
  // The two messages tell the steps apart: this one comes from registration, the one for the line
  // feed from the compile step.
  expect_refused(b, ConfigReason::InvalidQueryName, "custom secret query name is invalid");
  // ... so an earlier fault, such as an invalid default header, is reported instead.
  b.headers = {{"X-Trace", "\n"}};
  expect_refused(b, ConfigReason::InvalidHeaderValue);
  // A line feed fails at the compile step.
  ClientBuilder lf = with_auth(good(), Authentication::custom_query("my\nkey", "k"));
  // The same bad header as before, yet now the query name is reported, because the compile step
  // runs ahead of the header checks.
  lf.headers = {{"X-Trace", "\n"}};
  expect_refused(lf, ConfigReason::InvalidQueryName, "secret query name must not be empty or contain controls");
  // Capitals are kept.
  auto ok = with_auth(good(), Authentication::custom_query("API_Key", "k")).build();
  ASSERT_TRUE(ok.ok());
  // Unlike a custom header name, which is stored in lower case, a query name keeps its spelling.
  EXPECT_EQ(ok->inner().auth.query->name, "API_Key");
}

// Each case breaks two rules at once and expects the reason of the step that runs first. Together
// the cases trace the order: base URL, its extras, path prefix, authentication, plain HTTP,
// default headers, user agent, default origin. Moving a step in build() changes which error a
// caller sees.
TEST(ClientBuilderBuild, EarliestStepWins) {
  struct Case {
    const char* what;
    ClientBuilder builder;
    ConfigReason reason;
  };
  // Builds a fresh builder for each row, so the faults of one case cannot leak into the next.
  auto make = [](auto&& edit) {
    ClientBuilder b = good();
    edit(b);
    return b;
  };
  const Case cases[] = {
      {"base url before prefix", make([](ClientBuilder& b) { b.base_url = "nope"; b.path_prefix = ".."; }),
       ConfigReason::InvalidBaseUrl},
      {"extras before prefix", make([](ClientBuilder& b) { b.base_url = "https://h?"; b.path_prefix = ".."; }),
       ConfigReason::BaseUrlExtras},
      {"prefix before auth", make([](ClientBuilder& b) {
         b.path_prefix = "..";
         b.authentication(Authentication::bearer(""));
       }), ConfigReason::UnsafePath},
      {"auth before plain http", make([](ClientBuilder& b) {
         // An empty bearer credential on plain http would break the opt-in rule too, but the
         // credential itself is examined first.
         b.base_url = "http://h.example";
         b.authentication(Authentication::bearer(""));
       }), ConfigReason::EmptyCredential},
      {"plain http before headers", make([](ClientBuilder& b) {
         b.base_url = "http://h.example";
         b.authentication(Authentication::bearer("k"));
         b.headers = {{"Host", "x"}};
       }), ConfigReason::InsecureAuthentication},
      {"headers before user agent", make([](ClientBuilder& b) {
         b.headers = {{"X-A", "\r"}};
         b.user_agent = "\n";
       }), ConfigReason::InvalidHeaderValue},
      {"user agent before default origin", make([](ClientBuilder& b) {
         b.base_url = "https://api.quarn.example";
         b.user_agent = "\n";
       }), ConfigReason::InvalidHeaderValue},
      {"headers before default origin", make([](ClientBuilder& b) {
         // Back on the service's own address without authentication, so the origin rule would
         // refuse this builder if the Cookie header did not do so first.
         b.base_url = "https://api.quarn.example";
         b.headers = {{"Cookie", "x"}};
       }), ConfigReason::ReservedHeader},
  };
  for (const auto& c : cases) expect_refused(c.builder, c.reason, nullptr, c.what);
}

TEST(ClientBuilderBuild, CompiledState) {
  auto executor = std::make_shared<NullExecutor>();
  ClientBuilder b = ClientBuilder::make_default();
  // Written in mixed case to show normalisation: scheme and host come out in lower case. The path
  // prefix, in contrast, is stored with its slashes as given.
  b.base_url = "HTTPS://H.Example/api/";
  b.path_prefix = "/v3/";
  // A repeated name and an empty value, both of which matter for the list of secrets checked
  // further down.
  b.headers = {{"X-Team", "blue"}, {"X-Team", "green"}, {"X-Empty", ""}};
  b.executor = executor;
  b.timeout = std::chrono::milliseconds(1500);
  // Zero is kept as a limit of zero and not replaced by the default.
  b.max_response_body_bytes = 0;
  b.follow_redirects = false;
  b.authentication(Authentication::custom_header("X-Auth", std::string("Key "), "tok"));
  auto client = b.build();
  ASSERT_TRUE(client.ok());
  const quarn::ClientInner& in = client->inner();

  EXPECT_EQ(in.base_url.href(), "https://h.example/api/");
  EXPECT_EQ(in.path_prefix, "/v3/");
  EXPECT_EQ(in.timeout, std::chrono::milliseconds(1500));
  EXPECT_EQ(in.max_response_body_bytes, 0u);
  EXPECT_FALSE(in.follow_redirects);
  EXPECT_TRUE(in.custom_executor);
  // The client holds the very object the caller supplied, not another executor.
  EXPECT_EQ(in.executor.get(), executor.get());
  ASSERT_TRUE(in.auth.header);
  EXPECT_EQ(in.auth.header->name, "x-auth");
  // Prefix and credential are joined as they are: the space comes from "Key ", none is added.
  EXPECT_EQ(in.auth.header->value, "Key tok");
  EXPECT_FALSE(in.auth.query);
  // The 16 names reserved for any client, plus x-auth from the custom header.
  EXPECT_EQ(in.reserved_header_names.size(), 17u);
  EXPECT_TRUE(in.is_reserved_header("x-auth"));
  EXPECT_TRUE(in.is_reserved_header("cookie"));
  EXPECT_FALSE(in.is_reserved_header("x-team"));

  // The redactor's list is compared in order: the bare credential, the base URL as typed and as
  // normalised, the prefix, the user agent, then the header values. "blue" is listed although a
  // later X-Team follows it, and the empty X-Empty value is left out.
  std::vector<std::string> secrets;
  for (const auto& s : in.redactor.secrets()) secrets.push_back(s.expose());
  EXPECT_EQ(secrets, (std::vector<std::string>{"tok", "HTTPS://H.Example/api/", "https://h.example/api/", "/v3/",
                                               "ruruzide/1.0.0", "blue", "green"}));
  EXPECT_EQ(in.redactor.secret_header_names().back(), "x-auth");

  // The bearer header name is already reserved; the query modes add no header name.
  auto bearer = with_auth(good(), Authentication::bearer("k")).build();
  ASSERT_TRUE(bearer.ok());
  EXPECT_EQ(bearer->inner().reserved_header_names.size(), 16u);
  auto query = with_auth(good(), Authentication::quarn_query("k")).build();
  ASSERT_TRUE(query.ok());
  EXPECT_EQ(query->inner().auth.query->name, "apikey");
  EXPECT_EQ(query->inner().reserved_header_names.size(), 16u);
}

TEST(ClientBuilderBuild, DefaultExecutor) {
  ClientBuilder b = good();
  // With no executor given, build() has to make its own; custom_executor records which of the two
  // happened.
  b.executor = nullptr;
  auto client = b.build();
  ASSERT_TRUE(client.ok()) << client.error().display();
  EXPECT_FALSE(client->inner().custom_executor);
  EXPECT_TRUE(client->inner().executor);
}

// Saves QUARN_API_KEY before each test and restores it after, since the tests overwrite a variable
// that the whole process shares.
class ApiKeyEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because the pointer from getenv may stop being valid once the variable
    // is changed.
    if (const char* v = std::getenv("QUARN_API_KEY")) saved_ = v;
  }
  void TearDown() override {
    // A variable that was unset is removed again, not set to an empty string, so later code sees
    // the same state as before.
    if (saved_)
      setenv("QUARN_API_KEY", saved_->c_str(), 1);
    else
      unsetenv("QUARN_API_KEY");
  }
  // Empty when the variable did not exist, which differs from its existing with an empty value.
  std::optional<std::string> saved_;
};

TEST_F(ApiKeyEnv, TrimmedOrAbsent) {
  unsetenv("QUARN_API_KEY");
  EXPECT_EQ(quarn::quarn_api_key_from_env(), std::nullopt);
  struct Case {
    const char* value;
    // Empty when no key should be found. Trimming covers Unicode spaces such as U+00A0 and U+3000
    // at the ends, while blanks inside the key stay; a value of nothing but blanks counts as
    // absent.
    std::optional<std::string> key;
  } cases[] = {
      {"  k3y \t", "k3y"},
      {"\xC2\xA0k e y\xE3\x80\x80", "k e y"},
      {"", std::nullopt},
      {" \t\n ", std::nullopt},
      {"k\xFF", std::nullopt},  // not UTF-8
  };
  for (const auto& c : cases) {
    // The final 1 lets each case overwrite the value left by the one before.
    setenv("QUARN_API_KEY", c.value, 1);
    EXPECT_EQ(quarn::quarn_api_key_from_env(), c.key) << c.value;
  }
}

}  // namespace
