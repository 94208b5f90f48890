// Where TLS trust comes from: the search order over the environment, the compiled-in
// locations and the distributions' locations, loading one location into a store, and an
// executor's store: loaded once however many threads make the first TLS call, and a load that
// fails fails the exchange before any handshake and is done again by the next one.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <new>
#include <set>
#include <thread>

#include "fault_points.h"
#include "test_server.h"
#include "transport.h"
#include "trust.h"

using namespace std::chrono_literals;
using quarn::TrustLocation;
using quarn::testing::Reply;
using quarn::testing::ScopedEnv;
using quarn::testing::TestCertificate;
using quarn::testing::TestServer;

namespace {

const std::string kDefaultFile = "/usr/lib/ssl/cert.pem";
const std::string kDefaultDir = "/usr/lib/ssl/certs";

struct ChoiceCase {
  const char* name;
  const char* env_file;
  const char* env_dir;
  std::set<std::string> holding;    // files and directories that hold certificates
  std::optional<TrustLocation> used;  // absent: none
};

TEST(TrustLocations, FirstHoldingLocationWins) {
  const std::vector<ChoiceCase> cases = {
      {"compiled-in bundle", nullptr, nullptr, {kDefaultFile, "/etc/pki/tls/certs/ca-bundle.crt"},
       TrustLocation{kDefaultFile, kDefaultDir}},
      {"compiled-in directory", nullptr, nullptr, {kDefaultDir, "/etc/ssl/cert.pem"},
       TrustLocation{kDefaultFile, kDefaultDir}},
      {"Debian", nullptr, nullptr, {"/etc/ssl/certs/ca-certificates.crt", "/etc/ssl/certs"},
       TrustLocation{"/etc/ssl/certs/ca-certificates.crt", ""}},
      {"Fedora", nullptr, nullptr,
       {"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem", "/etc/pki/tls/certs/ca-bundle.crt"},
       TrustLocation{"/etc/pki/tls/certs/ca-bundle.crt", ""}},
      {"RHEL extracted bundle only", nullptr, nullptr, {"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem"},
       TrustLocation{"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem", ""}},
      {"openSUSE", nullptr, nullptr, {"/var/lib/ca-certificates/openssl", "/var/lib/ca-certificates/ca-bundle.pem"},
       TrustLocation{"/var/lib/ca-certificates/ca-bundle.pem", ""}},
      {"Alpine", nullptr, nullptr, {"/etc/ssl/certs", "/etc/ssl/cert.pem"}, TrustLocation{"/etc/ssl/cert.pem", ""}},
      {"Arch", nullptr, nullptr, {"/etc/ssl/certs", "/etc/ca-certificates/extracted/tls-ca-bundle.pem"},
       TrustLocation{"/etc/ca-certificates/extracted/tls-ca-bundle.pem", ""}},
      {"hashed directory only", nullptr, nullptr, {"/etc/pki/tls/certs"}, TrustLocation{"", "/etc/pki/tls/certs"}},
      {"nothing anywhere", nullptr, nullptr, {}, std::nullopt},
      // The environment is used alone, whatever it holds.
      {"SSL_CERT_FILE missing", "/nonexistent.pem", nullptr, {"/etc/pki/tls/certs/ca-bundle.crt"},
       TrustLocation{"/nonexistent.pem", kDefaultDir}},
      {"SSL_CERT_DIR", nullptr, "/opt/certs", {"/etc/ssl/certs/ca-certificates.crt"},
       TrustLocation{kDefaultFile, "/opt/certs"}},
      {"both variables", "/opt/ca.pem", "/opt/certs", {kDefaultFile}, TrustLocation{"/opt/ca.pem", "/opt/certs"}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto order = quarn::trust_search_order(c.env_file, c.env_dir, kDefaultFile, kDefaultDir);
    std::vector<TrustLocation> loaded;
    auto used = quarn::load_first_holding(order, [&](const TrustLocation& l) {
      loaded.push_back(l);
      return c.holding.count(l.file) > 0 || c.holding.count(l.dir) > 0;
    });
    ASSERT_EQ(used.has_value(), c.used.has_value());
    if (!used) {
      EXPECT_EQ(loaded.size(), 1 + quarn::system_trust_locations().size());
      continue;
    }
    EXPECT_EQ(order[*used], *c.used);
    // Nothing past the location used is read.
    EXPECT_EQ(loaded.size(), *used + 1);
  }
}

// Whether a store loaded from `location` verifies the test certificate.
bool store_trusts_test_certificate(const TrustLocation& location, bool* found) {
  X509_STORE* store = X509_STORE_new();
  *found = quarn::load_certs_and_crls(store, location);
  BIO* bio = BIO_new_mem_buf(TestCertificate::get().cert_pem.data(), -1);
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, cert, nullptr);
  const bool ok = X509_verify_cert(ctx) == 1;
  X509_STORE_CTX_free(ctx);
  X509_free(cert);
  X509_STORE_free(store);
  return ok;
}

// A client built on another thread while the process exits (a daemon thread of the
// interpreter) still reads the search order after the library's static destructors have run:
// a handler registered before the first use runs after them.
TEST(TrustLocations, SearchOrderStaysReadableWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing of the order built yet
  EXPECT_EXIT(
      {
        std::atexit([] {
          auto order = quarn::trust_search_order(nullptr, nullptr, "f", "d");
          bool same = order.size() == 1 + quarn::system_trust_locations().size() &&
                      order[1].file == "/etc/ssl/certs/ca-certificates.crt" && order.back().dir == "/var/lib/ca-certificates/openssl";
          std::_Exit(same ? 7 : 1);
        });
        (void)quarn::trust_search_order(nullptr, nullptr, "f", "d");
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST(TrustLocations, LoadsOnlyWhatParses) {
  const TestCertificate& cert = TestCertificate::get();
  char tmpl[] = "/tmp/quarn-test-trust-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  std::ofstream(dir / "garbage.pem") << "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n";
  std::ofstream(dir / "empty.pem");
  std::filesystem::create_directory(dir / "unhashed");
  std::ofstream(dir / "unhashed" / "cert.pem") << cert.cert_pem;  // a certificate, but not under its hash
  std::filesystem::create_directory(dir / "bad-hashed");
  std::ofstream(dir / "bad-hashed" / "0123abcd.0") << "junk";

  struct Case {
    const char* name;
    TrustLocation location;
    bool found;
  };
  const std::vector<Case> cases = {
      {"bundle", {cert.cert_file, ""}, true},
      {"hashed directory", {"", cert.cert_dir}, true},
      {"missing bundle, good directory", {(dir / "none.pem").string(), cert.cert_dir}, true},
      {"garbage bundle", {(dir / "garbage.pem").string(), ""}, false},
      {"empty bundle", {(dir / "empty.pem").string(), ""}, false},
      {"missing bundle", {(dir / "none.pem").string(), ""}, false},
      {"directory without hashed names", {"", (dir / "unhashed").string()}, false},
      {"hashed name that does not parse", {"", (dir / "bad-hashed").string()}, false},
      {"missing directory", {"", (dir / "none").string()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = false;
    EXPECT_EQ(store_trusts_test_certificate(c.location, &found), c.found);
    EXPECT_EQ(found, c.found);
  }
  std::filesystem::remove_all(dir);
}

// Sets the trust fault points for its lifetime.
struct TrustFaults {
  TrustFaults(bool (*store_new)(), void (*directory_entry)()) {
    quarn::fault_points::trust_store_new = store_new;
    quarn::fault_points::trust_directory_entry = directory_entry;
  }
  ~TrustFaults() {
    quarn::fault_points::trust_store_new = nullptr;
    quarn::fault_points::trust_directory_entry = nullptr;
  }
};

quarn::TransportRequest get(const std::string& url) {
  quarn::TransportRequest r;
  r.url = url;
  r.body_limit = 1 << 20;
  return r;
}

std::atomic<bool> g_store_fails{false};
std::atomic<int> g_entries{0};  // directory entries looked at
std::atomic<int> g_fail_at{0};  // the entry whose look runs out of memory; 0: none

// A new executor's first exchange, with trust that fails to load, fails before the server sees
// a handshake begin (without our trust store no connection goes on); the next exchange loads
// the whole store again and succeeds.
TEST(TrustStore, FailedLoadFailsTheExchangeBeforeAnyHandshake) {
  TestServer server(/*tls=*/true);
  server.route("/t", Reply::json("[]"));
  const std::string url = server.origin() + "/t";
  // The test certificate in a hashed directory, among entries that hold none.
  char tmpl[] = "/tmp/quarn-test-trust-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  for (const char* junk : {"0000000a.0", "0000000b.0", "notes.txt"}) std::ofstream(dir / junk) << "junk";
  for (const auto& e : std::filesystem::directory_iterator(TestCertificate::get().cert_dir))
    std::filesystem::copy_file(e.path(), dir / e.path().filename());
  ScopedEnv file("SSL_CERT_FILE", "/nonexistent/quarn.pem");
  ScopedEnv dir_env("SSL_CERT_DIR", dir.c_str());

  // False when the first exchange did not reach the fault (and succeeded).
  auto fails_then_recovers = [&](auto reached, auto disarm) {
    auto exec = quarn::make_default_executor(60s, 30s);  // far above a loopback exchange's time
    EXPECT_NE(exec, nullptr);
    if (exec == nullptr) return false;
    const size_t hellos = server.client_hellos();
    const bool ok = exec->execute(get(url)).ok();
    if (!reached()) {
      EXPECT_TRUE(ok);
      return false;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(server.client_hellos(), hellos) << "a handshake began without the trust store";
    disarm();
    EXPECT_TRUE(exec->execute(get(url)).ok()) << "the store was not loaded again in full";
    return true;
  };
  {
    SCOPED_TRACE("the store cannot be made");
    g_store_fails = true;
    TrustFaults faults([] { return !g_store_fails; }, nullptr);
    EXPECT_TRUE(fails_then_recovers([] { return true; }, [] { g_store_fails = false; }));
  }
  // Memory runs out at the n-th entry looked at, for each n until the load no longer reaches it.
  TrustFaults faults(nullptr, [] {
    if (++g_entries == g_fail_at) throw std::bad_alloc();
  });
  for (int n = 1;; ++n) {
    SCOPED_TRACE("out of memory at directory entry " + std::to_string(n));
    ASSERT_LT(n, 20);
    g_entries = 0;
    g_fail_at = n;
    if (!fails_then_recovers([n] { return g_entries >= n; }, [] { g_fail_at = 0; })) {
      EXPECT_GT(n, 1) << "the load looked at no entry";
      break;
    }
  }
  std::filesystem::remove_all(dir);
}

std::atomic<int> g_stores_made{0};

// Threads making a new executor's first TLS calls at once: one store is made and loaded, and
// every call is verified against it.
TEST(TrustStore, ThreadsRacingTheFirstTlsCallShareOneStore) {
  TestServer server(/*tls=*/true);
  server.route("/t", Reply::json("[]"));
  ScopedEnv file("SSL_CERT_FILE", TestCertificate::get().cert_file.c_str());
  ScopedEnv dir("SSL_CERT_DIR", nullptr);
  auto exec = quarn::make_default_executor(60s, 30s);  // far above a loopback exchange's time
  ASSERT_NE(exec, nullptr);
  // The first store made waits a while for another to be begun, which only a load that other
  // threads can enter at the same time lets happen.
  g_stores_made = 0;
  TrustFaults faults(
      [] {
        ++g_stores_made;
        for (int i = 0; i < 500 && g_stores_made < 2; ++i) std::this_thread::sleep_for(1ms);
        return true;
      },
      nullptr);
  constexpr int kThreads = 6;
  std::latch start(kThreads);
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      if (exec->execute(get(server.origin() + "/t")).ok()) ++ok;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), kThreads);
  EXPECT_EQ(g_stores_made.load(), 1);
}

}  // namespace
