// The default executor against the loopback test server: body cap, redirect replies,
// header fields, keep-alive, parallel use, failures, TLS trust and proxy selection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "body.h"
#include "test_server.h"
#include "transport.h"

using namespace std::chrono_literals;
using quarn::ExchangeOutcome;
using quarn::HeaderMap;
using quarn::TransportRequest;
using quarn::testing::Reply;
using quarn::testing::ScopedEnv;
using quarn::testing::TestCertificate;
using quarn::testing::TestServer;

namespace {

// The proxy variables of the machine running the tests must not steer loopback requests.
class NoProxyEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy",
                             "NO_PROXY", "no_proxy", "REQUEST_METHOD"}) {
      unsetenv(name);
    }
  }
};
const auto* const kNoProxyEnvironment = ::testing::AddGlobalTestEnvironment(new NoProxyEnvironment);

// Limits far above what a loopback exchange takes, even on a loaded machine; the tests of the
// limits themselves give their own.
std::shared_ptr<quarn::HttpExecutor> make_executor(std::chrono::nanoseconds timeout = 60s,
                                                   std::chrono::nanoseconds connect_timeout = 30s) {
  auto exec = quarn::make_default_executor(timeout, connect_timeout);
  EXPECT_NE(exec, nullptr);
  return exec;
}

TransportRequest get(const std::string& url, uint64_t limit = 1 << 20) {
  TransportRequest r;
  r.url = url;
  r.body_limit = limit;
  r.headers.insert("user-agent", "ruruzide/1.0.0");
  return r;
}

// A loopback port with nothing listening on it.
uint16_t closed_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(DefaultExecutor, RendersWithoutSettings) {
  EXPECT_EQ(make_executor()->fmt(), "DefaultHttpExecutor(..)");
}

struct CapCase {
  const char* name;
  Reply::Framing framing;
  std::vector<size_t> chunk_sizes;  // for chunked replies; one entry for a declared length
  uint64_t limit;
  bool exceeded;
};

TEST(DefaultExecutor, BodyCap) {
  const CapCase cases[] = {
      {"declared, exactly the limit", Reply::Framing::Length, {1000}, 1000, false},
      {"declared, one past the limit", Reply::Framing::Length, {1001}, 1000, true},
      {"chunked, exactly the limit", Reply::Framing::Chunked, {400, 400, 200}, 1000, false},
      {"chunked, past the limit in the third chunk", Reply::Framing::Chunked, {400, 400, 201}, 1000, true},
      {"close-delimited, one past the limit", Reply::Framing::Close, {1001}, 1000, true},
      {"limit 0, empty body", Reply::Framing::Length, {0}, 0, false},
      {"limit 0, one byte", Reply::Framing::Length, {1}, 0, true},
      {"limit 0, one chunked byte", Reply::Framing::Chunked, {1}, 0, true},
  };
  TestServer server;
  auto exec = make_executor();
  for (const CapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply;
    reply.framing = c.framing;
    reply.chunk_delay = c.framing == Reply::Framing::Chunked ? 5ms : 0ms;
    std::string body;
    for (size_t n : c.chunk_sizes) {
      reply.chunks.push_back(repeat('a' + static_cast<char>(reply.chunks.size()), n));
      body += reply.chunks.back();
    }
    reply.body = body;
    server.route("/cap", reply);
    ExchangeOutcome out = exec->execute(get(server.origin() + "/cap", c.limit));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.response().status, 200);
    EXPECT_EQ(out.response().body_limit_exceeded, c.exceeded);
    ASSERT_NE(out.response().body, nullptr);
    EXPECT_EQ(out.response().body->view(), c.exceeded ? std::string() : body);
    // The buffer is padded with zeros for in-place parsing.
    const char* end = out.response().body->data() + out.response().body->size();
    EXPECT_EQ(std::memcmp(end, std::string(quarn::kBodyPadding, '\0').data(), quarn::kBodyPadding), 0);
  }
}

TEST(DefaultExecutor, DeclaredBodyGrowsOnceToItsLength) {
  // Past the first small allocation a declared body is held in a buffer of exactly its
  // length; without a declared length the buffer grows geometrically.
  TestServer server;
  auto exec = make_executor();
  const std::string body = repeat('x', 100000);
  for (Reply::Framing framing : {Reply::Framing::Length, Reply::Framing::Chunked}) {
    Reply reply;
    reply.framing = framing;
    reply.chunks = {body.substr(0, 30000), body.substr(30000)};
    reply.body = body;
    server.route("/grow", reply);
    ExchangeOutcome out = exec->execute(get(server.origin() + "/grow", 1 << 20));
    ASSERT_TRUE(out.ok());
    ASSERT_NE(out.response().body, nullptr);
    EXPECT_EQ(out.response().body->view(), body);
    if (framing == Reply::Framing::Length) EXPECT_EQ(out.response().body->capacity(), body.size());
    else EXPECT_GE(out.response().body->capacity(), body.size());
  }
}

TEST(DefaultExecutor, LargeBodiesInTheKeptBuffer) {
  // Bodies of kKeptBodyMin and more are read into the kept large buffer: each reads whole,
  // padded with zeros, whether it is shorter than the one before, delimited another way, or
  // read while an earlier one is still held.
  TestServer server;
  auto exec = make_executor();
  const size_t big = quarn::kKeptBodyMin + 100000;
  std::vector<quarn::BodyBuffer> held;
  const std::pair<Reply::Framing, size_t> cases[] = {
      {Reply::Framing::Length, big}, {Reply::Framing::Length, big - 50000},
      {Reply::Framing::Chunked, big}, {Reply::Framing::Close, big - 1000}};
  for (bool hold : {false, true}) {
    for (const auto& [framing, size] : cases) {
      Reply reply;
      reply.framing = framing;
      reply.body = repeat('a' + static_cast<char>(held.size() % 26), size);
      reply.body[size / 2] = '!';
      if (framing == Reply::Framing::Chunked) reply.chunks = {reply.body.substr(0, 5000), reply.body.substr(5000)};
      server.route("/large", reply);
      ExchangeOutcome out = exec->execute(get(server.origin() + "/large", 64 << 20));
      ASSERT_TRUE(out.ok());
      const quarn::BodyBuffer& body = out.response().body;
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->view(), reply.body);
      EXPECT_EQ(std::memcmp(body->data() + body->size(), std::string(quarn::kBodyPadding, '\0').data(),
                            quarn::kBodyPadding), 0);
      if (hold) held.push_back(body);
    }
  }
}

TEST(DefaultExecutor, DeclaredLengthAboveLimitIsNotRead) {
  // The server declares a huge body and sends none of it: reading would wait forever.
  TestServer server;
  Reply reply;
  reply.declared_length = uint64_t{1} << 40;
  server.route("/huge", reply);
  Reply redirect = Reply::redirect("/next", 302);
  redirect.declared_length = uint64_t{1} << 40;
  server.route("/moved", redirect);

  auto exec = make_executor();
  auto start = std::chrono::steady_clock::now();
  ExchangeOutcome out = exec->execute(get(server.origin() + "/huge", 1000));
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(out.response().body_limit_exceeded);
  EXPECT_EQ(out.response().body->size(), 0u);

  // A redirect is never read, whatever it declares: empty body, flag clear, fields kept.
  ExchangeOutcome moved = exec->execute(get(server.origin() + "/moved", 1000));
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(moved.response().status, 302);
  EXPECT_FALSE(moved.response().body_limit_exceeded);
  EXPECT_EQ(moved.response().body->size(), 0u);
  ASSERT_NE(moved.response().headers.get("location"), nullptr);
  EXPECT_EQ(*moved.response().headers.get("location"), "/next");
  // Far below the executor's limit, which a body waited for would reach.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
}

// A call on another thread while the process exits (a daemon thread of the interpreter) may
// still be answered after the library's static destructors have run: a reply whose body is not
// kept (one over the limit, a redirect) still gets the shared empty body. A handler registered
// before the first such reply runs after those destructors.
TEST(DefaultExecutor, RepliesWithoutABodyWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no such reply read yet
  EXPECT_EXIT(
      {
        // Never destroyed: both are used during the exit. The executor is made before the
        // handler is registered, as a client is made before its process exits, so that the
        // TLS library's own exit handler runs after this one.
        static TestServer* const server = new TestServer;
        static auto* const exec = new std::shared_ptr<quarn::HttpExecutor>(make_executor());
        server->route("/over", Reply::json("[1,2,3]"));
        server->route("/moved", Reply::redirect("/next"));
        std::atexit([] {
          const std::pair<const char*, uint16_t> replies[] = {{"/over", 200}, {"/moved", 302}};
          int code = 0;
          for (const auto& [path, status] : replies) {
            ++code;  // 1, 2: the reply that went wrong
            ExchangeOutcome out = (*exec)->execute(get(server->origin() + path, 3));
            if (!out.ok() || out.response().status != status || out.response().body == nullptr ||
                out.response().body->size() != 0)
              std::_Exit(code);
          }
          std::_Exit(7);
        });
        {
          // Dropped before the exit, so that only the library holds the empty body then.
          ExchangeOutcome first = (*exec)->execute(get(server->origin() + "/over", 3));
          if (!first.ok() || !first.response().body_limit_exceeded) std::_Exit(9);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(DefaultExecutor, ResponseFieldsAndStatuses) {
  TestServer server;
  Reply multi = Reply::json("[]");
  multi.headers.push_back({"X-Multi", "one"});
  multi.headers.push_back({"x-multi", "two"});
  multi.headers.push_back({"X-Padded", "  spaced value \t"});
  server.route("/multi", multi);
  Reply chunked = Reply::json("");
  chunked.framing = Reply::Framing::Chunked;
  chunked.chunks = {"[1,", "2]"};
  chunked.trailers = {{"X-Trailer", "late"}};
  server.route("/trailer", chunked);
  Reply not_modified;
  not_modified.status = 304;
  not_modified.framing = Reply::Framing::Length;
  not_modified.declared_length = 0;
  not_modified.headers = {{"ETag", "\"v1\""}};
  server.route("/304", not_modified);

  auto exec = make_executor();
  ExchangeOutcome a = exec->execute(get(server.origin() + "/multi"));
  ASSERT_TRUE(a.ok());
  const HeaderMap& h = a.response().headers;
  EXPECT_EQ(*h.get("content-type"), "application/json");
  EXPECT_EQ(*h.get("X-MULTI"), "one");
  size_t multi_count = 0;
  for (const auto& f : h.fields()) multi_count += f.name == "x-multi" ? 1 : 0;
  EXPECT_EQ(multi_count, 2u);
  EXPECT_EQ(*h.get("x-padded"), "spaced value");
  EXPECT_EQ(a.response().body->view(), "[]");

  ExchangeOutcome b = exec->execute(get(server.origin() + "/trailer"));
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(b.response().body->view(), "[1,2]");
  EXPECT_EQ(b.response().headers.get("x-trailer"), nullptr);

  ExchangeOutcome c = exec->execute(get(server.origin() + "/304"));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.response().status, 304);
  EXPECT_FALSE(c.response().body_limit_exceeded);
  EXPECT_EQ(*c.response().headers.get("etag"), "\"v1\"");
}

TEST(DefaultExecutor, RequestFields) {
  TestServer server;
  server.route("/h", Reply::json("[]"));
  auto exec = make_executor();

  ASSERT_TRUE(exec->execute(get(server.origin() + "/h")).ok());
  TransportRequest custom = get(server.origin() + "/h");
  custom.headers.insert("accept", "application/json");
  custom.headers.insert("x-empty", "");
  custom.headers.insert("x-bytes", "caf\xC3\xA9");
  ASSERT_TRUE(exec->execute(std::move(custom)).ok());

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].method, "GET");
  EXPECT_EQ(reqs[0].header_count("accept"), 1u);
  EXPECT_EQ(reqs[0].header("accept"), "*/*");
  EXPECT_EQ(reqs[0].header_count("accept-encoding"), 0u);
  EXPECT_EQ(reqs[0].header("user-agent"), "ruruzide/1.0.0");
  EXPECT_EQ(reqs[1].header_count("accept"), 1u);
  EXPECT_EQ(reqs[1].header("accept"), "application/json");
  EXPECT_EQ(reqs[1].header("x-empty"), "");
  EXPECT_EQ(reqs[1].header("x-bytes"), "caf\xC3\xA9");
  for (const auto& r : reqs) EXPECT_EQ(r.header_count("cookie"), 0u);

  // A field value that would break the framing is never sent.
  TransportRequest injected = get(server.origin() + "/h");
  injected.headers.insert("x-evil", "a\r\nx-injected: 1");
  EXPECT_FALSE(exec->execute(std::move(injected)).ok());
  EXPECT_EQ(server.request_count(), 2u);
}

TEST(DefaultExecutor, SequentialCallsReuseOneConnection) {
  TestServer server;
  server.route("/q", Reply::json("[{\"a\":1}]"));
  auto exec = make_executor();
  for (int i = 0; i < 100; ++i) {
    ExchangeOutcome out = exec->execute(get(server.origin() + "/q"));
    ASSERT_TRUE(out.ok()) << i;
  }
  EXPECT_EQ(server.request_count(), 100u);
  EXPECT_EQ(server.connections_accepted(), 1u);

  // Another executor (another client) has its own pool.
  auto other = make_executor();
  ASSERT_TRUE(other->execute(get(server.origin() + "/q")).ok());
  EXPECT_EQ(server.connections_accepted(), 2u);
}

TEST(DefaultExecutor, ParallelCallsFromSeveralThreads) {
  constexpr int kThreads = 8, kCalls = 10;
  // The first request of each thread is held at the server until all of them are there, which
  // only calls under way at the same time reach (a loaded machine makes them later, not fewer);
  // for half a minute at most, well within the executor's limit.
  std::mutex mu;
  std::condition_variable cv;
  int in_flight = 0, most_in_flight = 0;
  bool gave_up = false;
  TestServer server;
  server.route("/p", [&](const quarn::testing::RecordedRequest&) {
    std::unique_lock<std::mutex> lock(mu);
    most_in_flight = std::max(most_in_flight, ++in_flight);
    cv.notify_all();
    if (!cv.wait_for(lock, 30s, [&] { return most_in_flight == kThreads || gave_up; })) {
      gave_up = true;  // serialised: the others are not held as well
      cv.notify_all();
    }
    --in_flight;
    return Reply::json("[]");
  });
  auto exec = make_executor();
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCalls; ++i) ok += exec->execute(get(server.origin() + "/p")).ok() ? 1 : 0;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads * kCalls);
  {
    std::lock_guard<std::mutex> lock(mu);
    EXPECT_EQ(most_in_flight, kThreads) << "the calls were not all under way at once";
  }
  EXPECT_LE(server.connections_accepted(), static_cast<size_t>(kThreads));
}

TEST(DefaultExecutor, Failures) {
  auto exec = make_executor(300ms, 300ms);
  // Nothing listening.
  ExchangeOutcome refused = exec->execute(get("http://127.0.0.1:" + std::to_string(closed_port()) + "/x"));
  ASSERT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error().deadline_passed);
  // Only http and https are spoken.
  EXPECT_FALSE(exec->execute(get("file:///etc/hostname")).ok());

  // The per-exchange limit.
  TestServer server;
  Reply stall;
  stall.stall = true;
  server.route("/stall", stall);
  auto start = std::chrono::steady_clock::now();
  ExchangeOutcome timed_out = exec->execute(get(server.origin() + "/stall"));
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(timed_out.ok());
  EXPECT_FALSE(timed_out.error().deadline_passed);
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 30s);  // only an end far past the limit fails here, not a loaded machine
}

TEST(DefaultExecutor, DeadlineBoundsTheExchange) {
  TestServer server;
  Reply stall;
  stall.stall = true;
  server.route("/stall", stall);
  auto exec = make_executor(120s);
  TransportRequest req = get(server.origin() + "/stall");
  auto start = std::chrono::steady_clock::now();
  req.deadline = start + 200ms;
  ExchangeOutcome out = exec->execute(std::move(req));
  auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(out.ok());
  EXPECT_TRUE(out.error().deadline_passed);
  EXPECT_GE(took, 190ms);
  EXPECT_LT(took, 60s);  // ended by the deadline, far before the executor's own limit

  // A deadline already passed sends nothing.
  TransportRequest late = get(server.origin() + "/stall");
  late.deadline = std::chrono::steady_clock::now() - 1ms;
  size_t before = server.request_count();
  ExchangeOutcome none = exec->execute(std::move(late));
  ASSERT_FALSE(none.ok());
  EXPECT_TRUE(none.error().deadline_passed);
  EXPECT_EQ(server.request_count(), before);
}

TEST(DefaultExecutor, TlsTrustFollowsOpenSslDefaultPaths) {
  const TestCertificate& cert = TestCertificate::get();
  TestServer server(/*tls=*/true);
  server.route("/t", Reply::json("[]"));
  const std::string url = server.origin() + "/t";
  {
    ScopedEnv file("SSL_CERT_FILE", nullptr);
    ScopedEnv dir("SSL_CERT_DIR", nullptr);
    auto untrusted = make_executor();
    EXPECT_FALSE(untrusted->execute(get(url)).ok());
  }
  {
    ScopedEnv file("SSL_CERT_FILE", cert.cert_file.c_str());
    auto trusted = make_executor();
    ExchangeOutcome out = trusted->execute(get(url));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.response().body->view(), "[]");
  }
  {
    ScopedEnv file("SSL_CERT_FILE", "/nonexistent/quarn.pem");
    ScopedEnv dir("SSL_CERT_DIR", cert.cert_dir.c_str());
    auto trusted = make_executor();
    EXPECT_TRUE(trusted->execute(get(url)).ok());
  }
  // Where trust comes from is settled when the executor is made, not per exchange.
  std::shared_ptr<quarn::HttpExecutor> made_trusting;
  {
    ScopedEnv file("SSL_CERT_FILE", cert.cert_file.c_str());
    made_trusting = make_executor();
  }
  EXPECT_TRUE(made_trusting->execute(get(url)).ok());
}

TEST(DefaultExecutor, ProxiesFromTheEnvironment) {
  TestServer target;
  TestServer proxy;
  target.route("/x", Reply::json("[\"direct\"]"));
  proxy.fallback([](const quarn::testing::RecordedRequest&) { return Reply::json("[\"proxied\"]"); });
  const std::string proxy_url = proxy.origin();
  const std::string url = target.origin() + "/x";

  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> env;
    bool proxied;
  };
  const Case cases[] = {
      {"none", {}, false},
      {"HTTP_PROXY", {{"HTTP_PROXY", proxy_url.c_str()}}, true},
      {"http_proxy", {{"http_proxy", proxy_url.c_str()}}, true},
      {"ALL_PROXY", {{"ALL_PROXY", proxy_url.c_str()}}, true},
      {"HTTPS_PROXY only", {{"HTTPS_PROXY", proxy_url.c_str()}}, false},
      {"NO_PROXY", {{"HTTP_PROXY", proxy_url.c_str()}, {"NO_PROXY", "localhost, 127.0.0.1"}}, false},
      {"no_proxy *", {{"http_proxy", proxy_url.c_str()}, {"no_proxy", "*"}}, false},
      {"CGI ignores HTTP_PROXY", {{"HTTP_PROXY", proxy_url.c_str()}, {"REQUEST_METHOD", "GET"}}, false},
      {"CGI keeps http_proxy", {{"http_proxy", proxy_url.c_str()}, {"REQUEST_METHOD", "GET"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<quarn::HttpExecutor> exec;
    {
      std::vector<std::unique_ptr<ScopedEnv>> env;
      for (const auto& [k, v] : c.env) env.push_back(std::make_unique<ScopedEnv>(k, v));
      exec = make_executor();
    }
    // The variables are read once, when the executor is made.
    ExchangeOutcome out = exec->execute(get(url));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.response().body->view(), c.proxied ? "[\"proxied\"]" : "[\"direct\"]");
  }
  auto reqs = proxy.requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ(reqs[0].target, url);  // absolute form through the proxy
}

}  // namespace
