// Where TLS trust comes from: the search order over the environment, the compiled-in
// locations and the distributions' locations, and loading one location into a store.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "test_server.h"
#include "trust.h"

using quarn::TrustLocation;
using quarn::testing::TestCertificate;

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

}  // namespace
