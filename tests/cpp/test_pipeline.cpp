// Client::execute end to end against the loopback server: preparation errors, the redirect
// loop, body cap, status and content-type checks, decoding, redaction and deadlines with
// the default and with a caller-supplied executor.
#include <dirent.h>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "client.h"
#include "test_server.h"
#include "within.h"

using namespace std::chrono_literals;
using quarn::Authentication;
using quarn::Client;
using quarn::ClientBuilder;
using quarn::EndpointSpec;
using quarn::Error;
using quarn::ErrorCategory;
using quarn::ExchangeOutcome;
using quarn::TransportRequest;
using quarn::testing::RecordedRequest;
using quarn::testing::Reply;
using quarn::testing::TestServer;
using quarn::testing::within;

namespace {

// The redaction tests search error text for this exact value, so it has to stay distinctive enough
// not to turn up in a reply by accident.
constexpr const char* kKey = "sekrit-key-123";

// Returned by value so that a test can change single fields before calling build. The base URL is
// the bare origin. Routes are nevertheless registered under /stable/, because the client puts that
// prefix before an endpoint's path: "quote-short" arrives as /stable/quote-short.
ClientBuilder builder_for(const TestServer& server) {
  ClientBuilder b = ClientBuilder::make_default();
  b.base_url = server.origin();
  // Far above what a loopback call takes, even on a loaded machine; the tests of deadlines
  // give their own.
  b.timeout = 60s;
  b.connect_timeout = 30s;
  b.authentication(Authentication::quarn_query(kKey));
  return b;
}

// Uses EXPECT rather than ASSERT because gtest's fatal assertions return void and cannot be used
// in a function that returns a value. A failed build is recorded and the test goes on with a
// default-constructed Client.
Client build(const ClientBuilder& b) {
  auto built = b.build();
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : std::string(built.error().message()));
  return built.ok() ? built.value() : Client();
}

// Stands in for a record decoder: accepts a body that is a JSON array, text unchanged.
std::optional<std::string> decode_array(const quarn::BodyBuffer& body, const quarn::DecodeContext&) {
  std::string_view v = body->view();
  // The size test has to come first: front() and back() are undefined on an empty view, and a lone
  // "[" would otherwise be compared with itself. Only the outer characters are checked, so "[1,2]"
  // and a bracketed run of blanks both pass.
  if (v.size() < 2 || v.front() != '[' || v.back() != ']') return std::nullopt;
  return std::string(v);
}

// The name stays "quote-short" whatever path is given. That lets expect_error compare the endpoint
// with one fixed string even for calls to hop0 or big404. The query is handed over as a pointer,
// so the caller keeps it alive until execute has returned.
EndpointSpec<std::string> spec(const char* path = "quote-short", const quarn::Query* query = nullptr) {
  EndpointSpec<std::string> s;
  s.name = "quote-short";
  s.path = path;
  s.query = query;
  s.decode = &decode_array;
  return s;
}

std::string body_text(const Error& e) { return e.body() ? e.body()->text : "<none>"; }

// The ASSERT lines end only this helper, not the calling test. Leaving out status and has_body is
// itself a check: the error must then carry neither, as is expected of the transport errors here.
void expect_error(const quarn::Result<std::string>& r, ErrorCategory category, std::string_view message,
                  std::optional<uint16_t> status = std::nullopt, bool has_body = false) {
  // gtest evaluates the streamed text only when the assertion fails, which is exactly when r holds
  // a value to print.
  ASSERT_FALSE(r.ok()) << "succeeded with " << r.value();
  const Error& e = r.error();
  EXPECT_EQ(e.category(), category);
  EXPECT_EQ(e.message(), message);
  ASSERT_NE(e.endpoint(), nullptr);
  EXPECT_STREQ(e.endpoint(), "quote-short");
  EXPECT_EQ(e.status(), status);
  EXPECT_EQ(e.body().has_value(), has_body);
}

// Counts this process's threads by the name Linux lists for each under /proc/self/task. It gives
// -1 when the directory cannot be opened, so a caller waiting for 0 does not take that failure for
// "no such thread".
int threads_named(const char* name) {
  int n = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return -1;
  while (dirent* ent = readdir(dir)) {
    if (ent->d_name[0] == '.') continue;
    // A thread can exit between the directory read and this open. The stream then fails, line
    // stays empty and the thread is not counted.
    std::ifstream comm(std::string("/proc/self/task/") + ent->d_name + "/comm");
    std::string line;
    std::getline(comm, line);
    n += line == name ? 1 : 0;
  }
  closedir(dir);
  return n;
}

// Lets a test supply the transport as a lambda. When a deadline passes, Client::execute returns
// while the function may still be running, so a function that can outlast its call must own what
// it captures instead of referring to the test's locals.
class FnExecutor : public quarn::HttpExecutor {
 public:
  explicit FnExecutor(std::function<ExchangeOutcome(TransportRequest)> fn) : fn_(std::move(fn)) {}
  std::string fmt() const override { return "FnExecutor"; }
  ExchangeOutcome execute(TransportRequest r) const override { return fn_(std::move(r)); }

 private:
  std::function<ExchangeOutcome(TransportRequest)> fn_;
};

// Builds the smallest response that can succeed. The content type is needed because a successful
// status without one is refused before the body reaches the decoder.
quarn::TransportResponse json_response(std::string body) {
  quarn::TransportResponse r;
  r.status = 200;
  r.headers.append("content-type", "application/json");
  auto buf = std::make_shared<quarn::ByteBuffer>();
  buf->append(body.data(), body.size());
  r.body = buf;
  return r;
}

TEST(Pipeline, SuccessfulRequest) {
  TestServer server;
  server.route("/stable/quote-short", Reply::json("[{\"symbol\":\"AAPL\"}]"));
  Client client = build(builder_for(server));
  quarn::Query q;
  q.add("symbol", "AAPL");
  // Holds a space and an ampersand to exercise the encoding: the space becomes "+", and "&"
  // becomes "%26", since a bare one would start another parameter.
  q.add("note", "a b&c");
  auto r = client.execute(spec("quote-short", &q));
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r.value(), "[{\"symbol\":\"AAPL\"}]");
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Compares the whole target, which also fixes the order: the caller's parameters as they were
  // added, then the credential last.
  EXPECT_EQ(reqs[0].target, std::string("/stable/quote-short?symbol=AAPL&note=a+b%26c&apikey=") + kKey);
  EXPECT_EQ(reqs[0].header("user-agent"), "ruruzide/1.0.0");
  EXPECT_EQ(reqs[0].header("accept"), "*/*");
  // The calling thread must not be left marked as inside the runtime once execute has returned;
  // DeadlineWithCustomExecutor checks that the mark is set while an executor runs.
  EXPECT_FALSE(quarn::in_runtime_context());
}

TEST(Pipeline, ConnectionsArePooledPerClient) {
  TestServer server;
  server.route("/stable/quote-short", Reply::json("[]"));
  Client client = build(builder_for(server));
  // The calls run one after another, so each can reuse the connection the previous one gave back.
  // With the call through the copy, 101 requests share one accepted connection.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(client.execute(spec()).ok()) << i;
  Client copy = client;  // a handle to the same client shares its pool
  ASSERT_TRUE(copy.execute(spec()).ok());
  EXPECT_EQ(server.connections_accepted(), 1u);
  // Equal settings do not make a shared pool: a second build opens its own connection, which takes
  // the server's running total from 1 to 2.
  Client other = build(builder_for(server));
  ASSERT_TRUE(other.execute(spec()).ok());
  EXPECT_EQ(server.connections_accepted(), 2u);
}

TEST(Pipeline, Tls) {
  TestServer server(/*tls=*/true);
  server.route("/stable/quote-short", Reply::json("[\"tls\"]"));
  {
    quarn::testing::ScopedEnv file("SSL_CERT_FILE", nullptr);
    quarn::testing::ScopedEnv dir("SSL_CERT_DIR", nullptr);
    // With no trust in the test certificate the handshake fails, and the caller sees only the
    // general transport message. Each half of the test builds its own client after the variables
    // are set, so neither can reuse the other's trust settings or connection.
    expect_error(build(builder_for(server)).execute(spec()), ErrorCategory::Transport, "request execution failed");
  }
  // SSL_CERT_FILE is OpenSSL's variable for the file of trusted certificates; pointing it at the
  // server's own certificate lets verification succeed.
  quarn::testing::ScopedEnv file("SSL_CERT_FILE", quarn::testing::TestCertificate::get().cert_file.c_str());
  auto r = build(builder_for(server)).execute(spec());
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r.value(), "[\"tls\"]");
}

TEST(Pipeline, PreparationErrorsSendNothing) {
  TestServer server;
  Client client = build(builder_for(server));
  quarn::Query clash;
  // Spelled differently from the "apikey" parameter the client appends, so the case passes only if
  // the collision check ignores letter case.
  clash.add("ApiKey", "x");
  quarn::Query empty_name;
  empty_name.add("", "x");
  struct Case {
    const char* label;
    const char* path;
    const quarn::Query* query;
    quarn::HeaderList headers;
    const char* message;
    quarn::ConfigReason reason;
  };
  // Each row breaks one rule and leaves the rest valid, so the message and reason can be tied to
  // that rule. X-Api-Key is refused although this client authenticates through the query, so the
  // reserved names do not depend on the scheme in use.
  const Case cases[] = {
      {"dot-dot", "a/../b", nullptr, {}, "path must contain only safe relative segments", quarn::ConfigReason::UnsafePath},
      {"query mark", "quote?symbol=X", nullptr, {}, "path must contain only safe relative segments",
       quarn::ConfigReason::UnsafePath},
      {"auth name", "quote", &clash, {}, "endpoint query collides with transport authentication",
       quarn::ConfigReason::ReservedHeader},
      {"empty name", "quote", &empty_name, {}, "query parameter name must not be empty or contain controls",
       quarn::ConfigReason::InvalidQueryName},
      {"blank in name", "quote", nullptr, {{"X Trace", "1"}}, "header name is not a valid HTTP field name",
       quarn::ConfigReason::InvalidHeaderName},
      {"reserved", "quote", nullptr, {{"User-Agent", "x"}}, "request header collides with a transport-owned header",
       quarn::ConfigReason::ReservedHeader},
      {"reserved apikey", "quote", nullptr, {{"X-Api-Key", "x"}}, "request header collides with a transport-owned header",
       quarn::ConfigReason::ReservedHeader},
      {"line feed", "quote", nullptr, {{"X-Trace", "a\nb"}}, "header value is not a valid HTTP field value",
       quarn::ConfigReason::InvalidHeaderValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = client.execute(spec(c.path, c.query), c.headers);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().category(), ErrorCategory::Configuration);
    EXPECT_EQ(r.error().message(), c.message);
    EXPECT_EQ(r.error().reason(), c.reason);
    // Unlike the failures that expect_error checks, a preparation error names no endpoint, which
    // is why this loop does its own comparisons.
    EXPECT_EQ(r.error().endpoint(), nullptr);
  }
  // Checked once after the loop: a single request sent by one of the cases would make the total
  // differ from zero.
  EXPECT_EQ(server.request_count(), 0u);
}

TEST(Pipeline, RequestHeadersMerge) {
  TestServer server;
  server.route("/stable/quote-short", Reply::json("[]"));
  ClientBuilder b = builder_for(server);
  // Client-wide defaults: the first is overridden by the request below under a differently cased
  // name, the second is left alone and must still arrive.
  b.headers = {{"Accept", "application/json"}, {"X-Default", "d"}};
  Client client = build(b);
  // Names match without regard to case. "accept" replaces the default instead of adding a second
  // header, and of the two x-trace entries the later one wins, giving "2". A tab is allowed inside
  // a value, whereas PreparationErrorsSendNothing shows a line feed refused.
  auto r = client.execute(spec(), {{"accept", "text/plain"}, {"X-Trace", "1"}, {"x-trace", "2"}, {"X-Tab", "a\tb"}});
  ASSERT_TRUE(r.ok()) << r.error().message();
  RecordedRequest req = server.requests().at(0);
  EXPECT_EQ(req.header_count("accept"), 1u);
  EXPECT_EQ(req.header("accept"), "text/plain");
  EXPECT_EQ(req.header_count("x-trace"), 1u);
  EXPECT_EQ(req.header("x-trace"), "2");
  EXPECT_EQ(req.header("x-default"), "d");
  EXPECT_EQ(req.header("x-tab"), "a\tb");
}

TEST(Pipeline, HeaderAuthentication) {
  TestServer server;
  server.route("/stable/quote-short", Reply::json("[]"));
  // Starts from the plain defaults because builder_for would install query authentication, and the
  // empty query expected below shows that a bearer credential travels only in its header.
  ClientBuilder b = ClientBuilder::make_default();
  b.base_url = server.origin();
  b.authentication(Authentication::bearer(kKey));
  Client client = build(b);
  ASSERT_TRUE(client.execute(spec()).ok());
  RecordedRequest req = server.requests().at(0);
  EXPECT_EQ(req.header("authorization"), std::string("Bearer ") + kKey);
  EXPECT_EQ(req.query, "");
  // The authentication header's own name is reserved for the request too.
  auto r = client.execute(spec(), {{"AUTHORIZATION", "x"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "request header collides with a transport-owned header");
}

TEST(Pipeline, Redirects) {
  TestServer server;
  TestServer other;
  other.route("/stable/elsewhere", Reply::json("[\"other\"]"));
  const std::string port = std::to_string(server.port());
  // Echoes the query it received, so the followed cases can check what the second request carried,
  // including that the fragment was not sent.
  server.route("/stable/done", [](const RecordedRequest& r) { return Reply::json("[\"" + r.query + "\"]"); });

  struct Case {
    const char* label;
    uint16_t status;
    std::optional<std::string> location;
    bool followed;
  };
  // A redirect is followed only for 301, 302, 303, 307 and 308, and only within the same scheme,
  // host and port. The host is compared as written: localhost is refused although it reaches the
  // same machine as 127.0.0.1. User information in the target is refused even when the origin
  // matches.
  const Case cases[] = {
      {"301 path-absolute", 301, "/stable/done?x=1", true},
      {"302 path-relative", 302, "done?x=1", true},
      {"303", 303, "/stable/done?x=1", true},
      {"307", 307, "/stable/done?x=1", true},
      {"308", 308, "/stable/done?x=1", true},
      {"absolute same origin", 302, "http://127.0.0.1:" + port + "/stable/done?x=1", true},
      {"with fragment", 302, "/stable/done?x=1#frag", true},
      {"other port", 302, other.origin() + "/stable/elsewhere", false},
      {"other host", 302, "http://localhost:" + port + "/stable/done", false},
      {"other scheme", 302, "https://127.0.0.1:" + port + "/stable/done", false},
      {"user info", 302, "http://user:pw@127.0.0.1:" + port + "/stable/done", false},
      {"password only", 302, "http://:pw@127.0.0.1:" + port + "/stable/done", false},
      {"byte above 0x7E", 302, "/stable/d\xC3\xA9", false},
      {"unparsable", 302, "http://[::1/x", false},
      {"missing", 302, std::nullopt, false},
      {"300 not a redirect", 300, "/stable/done?x=1", false},
      {"304 not a redirect", 304, "/stable/done?x=1", false},
      {"305 not a redirect", 305, "/stable/done?x=1", false},
      {"306 not a redirect", 306, "/stable/done?x=1", false},
  };
  Client client = build(builder_for(server));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Reply start;
    start.status = c.status;
    if (c.location) start.headers.push_back({"Location", *c.location});
    // A 304 response has no body by definition, so it is left out here. The other three carry the
    // key in their text, which lets the check below prove that the excerpt is redacted.
    if (c.status == 300 || c.status == 305 || c.status == 306) start.body = "choose <" + std::string(kKey) + ">";
    server.route("/stable/start", start);
    // The server's counter runs on across the cases, so each one is measured against its own
    // starting point: two more requests when followed, one when not.
    size_t before = server.request_count();
    auto r = client.execute(spec("start"));
    if (c.followed) {
      ASSERT_TRUE(r.ok()) << r.error().message();
      // The target keeps its own parameters; the credential is appended once.
      EXPECT_EQ(r.value(), std::string("[\"x=1&apikey=") + kKey + "\"]");
      EXPECT_EQ(server.request_count(), before + 2);
    } else {
      // A redirect that is not followed is reported as a status error with the redirect's own
      // code. The body is expected to be present even where the reply had no text.
      expect_error(r, ErrorCategory::Status, "provider returned HTTP status " + std::to_string(c.status), c.status,
                   true);
      EXPECT_EQ(server.request_count(), before + 1);
      EXPECT_EQ(body_text(r.error()).find(kKey), std::string::npos);
    }
  }
  // The credential is part of every request, so a single hit here would mean it had been sent to
  // another origin.
  EXPECT_EQ(other.request_count(), 0u);
}

TEST(Pipeline, RedirectReferencesAndQueryAuthentication) {
  TestServer server;
  server.route("/stable/list", [](const RecordedRequest& r) {
    // The first request carries only the credential, so its query does not begin with page=2 and
    // it gets the redirect. The second one does and is echoed. Both use the same path, because a
    // reference that starts with "?" keeps the current one.
    if (r.query.rfind("page=2", 0) == 0) return Reply::json("[\"" + r.query + "\"]");
    return Reply::redirect("?page=2&APIKEY=stolen&b=3&flag");
  });
  Client client = build(builder_for(server));
  auto r = client.execute(spec("list"));
  ASSERT_TRUE(r.ok()) << r.error().message();
  // The target's APIKEY parameter is dropped despite its different case and the client's own
  // credential is added at the end. The bare "flag" comes back as "flag=" because the query is
  // parsed and written again.
  EXPECT_EQ(r.value(), std::string("[\"page=2&b=3&flag=&apikey=") + kKey + "\"]");

  // An empty Location is the current URL itself: followed until the limit.
  server.route("/stable/self", Reply::redirect(""));
  size_t before = server.request_count();
  expect_error(client.execute(spec("self")), ErrorCategory::Transport, "same-origin redirect limit exceeded");
  // Eleven requests are the first one plus ten followed redirects; the redirect in the eleventh
  // reply is the one that exceeds the limit.
  EXPECT_EQ(server.request_count() - before, 11u);
}

TEST(Pipeline, RedirectLimitAndSwitch) {
  TestServer server;
  // /stable/hopN redirects to hopN+1 up to the last hop, which answers.
  auto chain = [&server](int hops) {
    // The hop count is captured by value because the handler is called long after chain has
    // returned. Calling chain again installs a new handler, which the second half of the test uses
    // for a longer chain.
    server.fallback([hops](const RecordedRequest& r) {
      int n = std::stoi(r.path.substr(std::string("/stable/hop").size()));
      // The relative reference replaces the last path segment, so "hop1" received from
      // /stable/hop0 leads to /stable/hop1.
      if (n < hops) return Reply::redirect("hop" + std::to_string(n + 1), 307);
      return Reply::json("[" + std::to_string(n) + "]");
    });
  };
  Client client = build(builder_for(server));
  chain(10);
  auto ten = client.execute(spec("hop0"));
  ASSERT_TRUE(ten.ok()) << ten.error().message();
  EXPECT_EQ(ten.value(), "[10]");
  EXPECT_EQ(server.request_count(), 11u);

  chain(11);
  expect_error(client.execute(spec("hop0")), ErrorCategory::Transport, "same-origin redirect limit exceeded");
  // Another eleven requests, hop0 to hop10. hop10 now answers with a redirect to hop11, which is
  // never requested.
  EXPECT_EQ(server.request_count(), 22u);

  ClientBuilder off = builder_for(server);
  off.follow_redirects = false;
  auto r = build(off).execute(spec("hop0"));
  expect_error(r, ErrorCategory::Status, "provider returned HTTP status 307", 307, true);
  EXPECT_EQ(body_text(r.error()), "");
  EXPECT_EQ(server.request_count(), 23u);
}

TEST(Pipeline, StatusErrorExcerptIsRedacted) {
  TestServer server;
  Reply failure;
  failure.status = 500;
  failure.headers = {{"Content-Type", "text/plain"}};
  // Three kinds of secret in one text: the configured key, a value known to be sensitive only from
  // its parameter name "token", and the value of a header sent with this request. page=1 is the
  // counterexample that must survive.
  failure.body = std::string("bad key ") + kKey + " in /x?token=tok-999&page=1 trace per-request-secret";
  server.route("/stable/quote-short", failure);
  Client client = build(builder_for(server));
  auto r = client.execute(spec(), {{"X-Trace", "per-request-secret"}});
  expect_error(r, ErrorCategory::Status, "provider returned HTTP status 500", 500, true);
  const std::string text = body_text(r.error());
  EXPECT_EQ(text.find(kKey), std::string::npos) << text;
  EXPECT_EQ(text.find("tok-999"), std::string::npos) << text;
  EXPECT_EQ(text.find("per-request-secret"), std::string::npos) << text;
  EXPECT_NE(text.find("[REDACTED]"), std::string::npos);
  EXPECT_NE(text.find("page=1"), std::string::npos);
  EXPECT_EQ(r.error().display().find(kKey), std::string::npos);

  // The per-request value is a secret of that request only.
  auto later = client.execute(spec());
  ASSERT_FALSE(later.ok());
  EXPECT_NE(body_text(later.error()).find("per-request-secret"), std::string::npos);
}

TEST(Pipeline, BodyCap) {
  TestServer server;
  Reply big_404;
  big_404.status = 404;
  // One byte over the cap of 100. The error expected below is the transport one, not the 404, so
  // the cap takes precedence over the status.
  big_404.body = std::string(101, 'x');
  server.route("/stable/big404", big_404);
  Reply exact_404 = big_404;
  exact_404.body = std::string(100, 'x');
  server.route("/stable/exact404", exact_404);
  // Two brackets and 98 blanks make exactly 100 bytes, which is still allowed: the cap is the
  // largest size accepted.
  server.route("/stable/ok", Reply::json("[" + std::string(98, ' ') + "]"));
  ClientBuilder b = builder_for(server);
  b.max_response_body_bytes = 100;
  Client client = build(b);

  expect_error(client.execute(spec("big404")), ErrorCategory::Transport, "response body exceeded configured limit");
  expect_error(client.execute(spec("exact404")), ErrorCategory::Status, "provider returned HTTP status 404", 404, true);
  EXPECT_TRUE(client.execute(spec("ok")).ok());
  auto tight = spec("ok");
  tight.max_response_body_bytes = 99;  // the endpoint's override replaces the client's cap
  expect_error(client.execute(tight), ErrorCategory::Transport, "response body exceeded configured limit");

  // An executor that hands back more than the limit is caught as well.
  ClientBuilder custom = builder_for(server);
  custom.max_response_body_bytes = 4;
  // "[1,2]" is five bytes against a cap of four.
  custom.executor = std::make_shared<FnExecutor>([](TransportRequest) { return ExchangeOutcome(json_response("[1,2]")); });
  expect_error(build(custom).execute(spec()), ErrorCategory::Transport, "response body exceeded configured limit");
}

TEST(Pipeline, ContentTypeChecksAndDecoding) {
  TestServer server;
  Client client = build(builder_for(server));
  struct Case {
    const char* label;
    std::optional<std::string> content_type;
    std::string body;
    const char* message;  // nullptr: decoded
  };
  // Letter case, surrounding blanks and parameters do not matter, and a "+json" suffix counts as
  // JSON, but text/json does not. A missing header and an empty one give different messages. The
  // html row fails on its type, before the decoder sees the body.
  const Case cases[] = {
      {"json", "application/json", "[1]", nullptr},
      {"suffix with parameters", " Application/Problem+JSON ; charset=utf-8", "[1]", nullptr},
      {"missing", std::nullopt, "[1]", "successful response omitted its content type"},
      {"empty", "", "[1]", "successful response used an unexpected content type"},
      {"byte above 0x7E", "application/json\xC3\xA9", "[1]", "successful response used an invalid content type"},
      {"text/json", "text/json", "[1]", "successful response used an unexpected content type"},
      {"html", "text/html", "<html>", "successful response used an unexpected content type"},
      {"not an array", "application/json", std::string("{\"key\":\"") + kKey + "\"}",
       "successful response could not be decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Reply reply;
    if (c.content_type) reply.headers.push_back({"Content-Type", *c.content_type});
    reply.body = c.body;
    server.route("/stable/quote-short", reply);
    auto r = client.execute(spec());
    if (c.message == nullptr) {
      ASSERT_TRUE(r.ok()) << r.error().message();
      EXPECT_EQ(r.value(), c.body);
      continue;
    }
    // The status stays 200 because the exchange itself worked; the error still carries an excerpt
    // of the body, so redaction matters here as well.
    expect_error(r, ErrorCategory::Decode, c.message, 200, true);
    EXPECT_EQ(body_text(r.error()).find(kKey), std::string::npos);
  }
}

TEST(Pipeline, BinaryDownload) {
  TestServer server;
  Reply sheet;
  sheet.headers = {{"Content-Type", "Application/Octet-Stream; x=1"},
                   {"Content-Disposition", "attachment; filename=\"r.xlsx\""}};
  // The length is given because the data contains a zero byte: without it the string would end
  // after four of the six bytes.
  sheet.body = std::string("PK\x03\x04\x00\xFF", 6);
  server.route("/stable/report", sheet);
  Client client = build(builder_for(server));
  EndpointSpec<quarn::BinaryResponse> s;
  s.name = "report";
  s.path = "report";
  s.decode = &quarn::decode_binary;
  s.expected_content_type = quarn::ExpectedContentType::exact(quarn::kSpreadsheetContentTypes, 2);
  auto r = client.execute(s);
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r.value().body->view(), sheet.body);
  // Matching ignores case and parameters, but the response hands back the header text exactly as
  // the server sent it.
  EXPECT_EQ(r.value().content_type, "Application/Octet-Stream; x=1");
  EXPECT_EQ(r.value().content_disposition, "attachment; filename=\"r.xlsx\"");

  // Index 1 is Content-Disposition, so this relies on the order of the header list above.
  sheet.headers[1].second = "attachment; filename=\"r\xC3\xA9.xlsx\"";
  server.route("/stable/report", sheet);
  auto no_disposition = client.execute(s);
  ASSERT_TRUE(no_disposition.ok());
  // An unusable disposition is dropped and the download still succeeds, whereas the same bytes in
  // a Content-Type make the whole call fail.
  EXPECT_EQ(no_disposition.value().content_disposition, std::nullopt);

  server.route("/stable/report", Reply::json("[]"));
  auto json = client.execute(s);
  ASSERT_FALSE(json.ok());
  EXPECT_EQ(json.error().message(), "successful response used an unexpected content type");
}

TEST(Pipeline, TransportFailure) {
  // A port that was just released: the connection is refused.
  uint16_t port;
  {
    TestServer gone;
    port = gone.port();
  }
  ClientBuilder b = ClientBuilder::make_default();
  b.base_url = "http://127.0.0.1:" + std::to_string(port);
  b.authentication(Authentication::quarn_query(kKey));
  expect_error(build(b).execute(spec()), ErrorCategory::Transport, "request execution failed");

  ClientBuilder custom = b;
  // A failure reported by a supplied executor must look the same to the caller as a refused
  // connection with the default one.
  custom.executor = std::make_shared<FnExecutor>([](TransportRequest) { return ExchangeOutcome(quarn::ExecutorError{}); });
  expect_error(build(custom).execute(spec()), ErrorCategory::Transport, "request execution failed");
}

TEST(Pipeline, DeadlineWithDefaultExecutor) {
  TestServer server;
  Reply stall;
  stall.stall = true;
  server.route("/stable/stall", stall);
  // Each hop answers after 150 ms: the deadline bounds the sum of the attempts.
  server.fallback([](const RecordedRequest& r) {
    // Every hop leads to a new path (hop, hopx, hopxx), so the chain has no end of its own. At 150
    // ms each, two replies fit into the 400 ms timeout and the third would arrive at about 450 ms.
    // A deadline counted per attempt would never fire here.
    Reply hop = Reply::redirect(r.path + "x");
    hop.delay = 150ms;
    return hop;
  });
  ClientBuilder b = builder_for(server);
  b.timeout = 400ms;
  Client client = build(b);
  // The stall never answers and eleven hops take longer than the deadline, so only the deadline
  // ends these calls with this message. The upper bound is far above it: a loaded machine
  // makes the end later, never the verdict different.
  auto start = std::chrono::steady_clock::now();
  expect_error(client.execute(spec("stall")), ErrorCategory::Transport, "request deadline exceeded");
  auto took = std::chrono::steady_clock::now() - start;
  // The lower bound sits 10 ms under the 400 ms timeout to allow for timer rounding, while still
  // showing that the call did not give up early.
  EXPECT_GE(took, 390ms);
  EXPECT_LT(took, 30s);

  start = std::chrono::steady_clock::now();
  expect_error(client.execute(spec("hop")), ErrorCategory::Transport, "request deadline exceeded");
  took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 390ms);
  EXPECT_LT(took, 30s);

  // A timeout too large for the clock means no deadline.
  server.route("/stable/fine", Reply::json("[]"));
  ClientBuilder huge = builder_for(server);
  huge.timeout = std::chrono::nanoseconds::max();
  EXPECT_TRUE(build(huge).execute(spec("fine")).ok());

  // A zero timeout sends nothing.
  ClientBuilder zero = builder_for(server);
  zero.timeout = 0ns;
  size_t before = server.request_count();
  expect_error(build(zero).execute(spec("stall")), ErrorCategory::Transport, "request deadline exceeded");
  EXPECT_EQ(server.request_count(), before);
}

TEST(Pipeline, DeadlineWithCustomExecutor) {
  // Linux keeps at most 15 bytes of a thread name. This one is exactly 15 long, so the full
  // comparison in threads_named can match; a longer name would be listed cut short and never be
  // found.
  constexpr const char* kThreadName = "zuzarodo-zavaze";
  // A joined thread can still be listed for a moment after its join.
  auto no_deadline_thread = [&] { return within(60s, [&] { return threads_named(kThreadName) == 0; }); };
  ASSERT_TRUE(no_deadline_thread()) << "left by an earlier test";
  TestServer server;
  ClientBuilder b = builder_for(server);

  // While the executor works, one deadline thread watches the call (the deadline far off, so
  // that the thread is there throughout, and would outlast every wait below if it were left
  // to run to it), and the executor runs in the runtime context. A request that completes in
  // time returns its result and leaves no deadline thread.
  std::atomic<int> deadline_threads_seen{-1};
  std::atomic<bool> context_seen{false};
  b.timeout = 1h;
  // Capturing by reference works here because the one-hour deadline lets the executor finish
  // before execute returns, while the atomics are still in scope.
  b.executor = std::make_shared<FnExecutor>([&](TransportRequest) {
    // The deadline thread names itself once it runs.
    within(60s, [&] { return threads_named(kThreadName) > 0; });
    deadline_threads_seen = threads_named(kThreadName);
    context_seen = quarn::in_runtime_context();
    return ExchangeOutcome(json_response("[\"ok\"]"));
  });
  auto r = build(b).execute(spec());
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(r.value(), "[\"ok\"]");
  EXPECT_EQ(deadline_threads_seen.load(), 1);
  EXPECT_TRUE(context_seen.load());
  EXPECT_TRUE(no_deadline_thread());
  b.timeout = std::chrono::nanoseconds::max();
  EXPECT_TRUE(build(b).execute(spec()).ok());
  EXPECT_TRUE(no_deadline_thread());

  // An executor that stalls far past the deadline: the call ends at the deadline while the
  // executor still works, and leaves no deadline thread either.
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Holds -1 until the executor has run, then 0 or 1 for its answer, so the test can wait for a
  // report and tell "not yet" from "no".
  auto stalled_context = std::make_shared<std::atomic<int>>(-1);
  b.timeout = 300ms;
  // Captures copies of the shared pointers because this executor is still running when the call
  // returns, and may outlive the test's own variables.
  b.executor = std::make_shared<FnExecutor>([release, finished, stalled_context](TransportRequest) {
    *stalled_context = quarn::in_runtime_context() ? 1 : 0;
    // Until released, after the call has ended (a minute at most).
    within(60s, [&] { return release->load(); });
    *finished = true;
    return ExchangeOutcome(json_response("[\"late\"]"));
  });
  Client stalled = build(b);
  auto start = std::chrono::steady_clock::now();
  expect_error(stalled.execute(spec()), ErrorCategory::Transport, "request deadline exceeded");
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  // Has to be read before release is set below; after that the executor may finish at any moment
  // and the check would prove nothing.
  EXPECT_FALSE(finished->load()) << "the call waited for the executor";
  EXPECT_TRUE(no_deadline_thread());
  // The executor works on another thread, which may not have been scheduled by the time the call
  // ended, so its report is waited for before it is compared.
  EXPECT_TRUE(within(60s, [&] { return stalled_context->load() != -1; }));
  EXPECT_EQ(stalled_context->load(), 1);
  release->store(true);
}

TEST(Pipeline, ParallelRequestsOnOneClient) {
  TestServer server;
  server.route("/stable/quote-short", [](const RecordedRequest& r) { return Reply::json("[\"" + r.query + "\"]"); });
  Client client = build(builder_for(server));
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the thread
    // runs. The rest is captured by reference and stays in scope until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 15; ++i) {
        quarn::Query q;
        // Each request gets its own symbol, for example S2-7, so a reply handed to the wrong
        // caller fails the comparison instead of passing unnoticed.
        q.add("symbol", "S" + std::to_string(t) + "-" + std::to_string(i));
        auto r = client.execute(spec("quote-short", &q));
        // Adds 1 only when the call succeeded and the echoed query is its own. The counter is
        // atomic because six threads add to it, and 6 times 15 calls give the 90 expected below.
        ok += r.ok() && r.value() == "[\"symbol=S" + std::to_string(t) + "-" + std::to_string(i) + "&apikey=" + kKey + "\"]";
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 90);
  // No more than six requests are under way at once, so the pool should never need a seventh
  // connection. It is an upper bound because threads that happen not to overlap can share one.
  EXPECT_LE(server.connections_accepted(), 6u);
}

}  // namespace
