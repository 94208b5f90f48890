// Trust locations: the search order and loading one into an OpenSSL store.
#include "trust.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <filesystem>
#include <string_view>

#include "fault_points.h"

namespace quarn {

#ifdef QUARN_TEST_HOOKS
std::atomic<bool (*)()> fault_points::trust_store_new{nullptr};
std::atomic<void (*)()> fault_points::trust_directory_entry{nullptr};
#endif

// Never destroyed: a daemon thread can still be building a client while the process exits and
// runs the library's static destructors.
const std::vector<TrustLocation>& system_trust_locations() {
  static const auto* locations = new std::vector<TrustLocation>{
      {"/etc/ssl/certs/ca-certificates.crt", ""},                 // Debian, Ubuntu, Gentoo
      {"/etc/pki/tls/certs/ca-bundle.crt", ""},                   // Fedora, RHEL, CentOS
      {"/etc/pki/ca-trust/extracted/pem/tls-ca-bundle.pem", ""},  // Fedora, RHEL 7 and later
      {"/etc/ssl/ca-bundle.pem", ""},                             // openSUSE, SLES
      {"/var/lib/ca-certificates/ca-bundle.pem", ""},             // openSUSE
      {"/etc/ssl/cert.pem", ""},                                  // Alpine
      {"/etc/ca-certificates/extracted/tls-ca-bundle.pem", ""},   // Arch
      {"", "/etc/ssl/certs"},                                     // Debian, openSUSE, Alpine, Arch
      {"", "/etc/pki/tls/certs"},                                 // Fedora, RHEL
      {"", "/var/lib/ca-certificates/openssl"},                   // openSUSE
  };
  return *locations;
}

std::vector<TrustLocation> trust_search_order(const char* env_file, const char* env_dir,
                                              const std::string& default_file, const std::string& default_dir) {
  if (env_file != nullptr || env_dir != nullptr) {
    return {TrustLocation{env_file ? env_file : default_file, env_dir ? env_dir : default_dir}};
  }
  std::vector<TrustLocation> order{TrustLocation{default_file, default_dir}};
  const auto& system = system_trust_locations();
  order.insert(order.end(), system.begin(), system.end());
  return order;
}

std::optional<size_t> load_first_holding(const std::vector<TrustLocation>& order,
                                         const std::function<bool(const TrustLocation&)>& load) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (load(order[i]) || order.size() == 1) return i;
  }
  return std::nullopt;
}

namespace {

// A certificate's name in a hashed directory: eight hex digits, a dot and a sequence number.
bool hashed_certificate_name(std::string_view name) {
  if (name.size() < 10 || name[8] != '.') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i == 8) continue;
    const char c = name[i];
    const bool ok = i < 8 ? ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  return true;
}

bool file_holds_certificate(const std::string& path) {
  BIO* bio = BIO_new_file(path.c_str(), "r");
  if (bio == nullptr) return false;
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (cert == nullptr) return false;
  X509_free(cert);
  return true;
}

bool directory_holds_certificates(const std::string& dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
#ifdef QUARN_TEST_HOOKS
    if (auto entry = fault_points::trust_directory_entry.load()) entry();
#endif
    const std::string name = it->path().filename().string();
    if (hashed_certificate_name(name) && file_holds_certificate(it->path().string())) return true;
  }
  return false;
}

}  // namespace

bool load_certs_and_crls(X509_STORE* store, const TrustLocation& location) {
  bool found = false;
  if (!location.file.empty()) {
    X509_LOOKUP* file = X509_STORE_add_lookup(store, X509_LOOKUP_file());
    // The number of certificates and CRLs loaded.
    if (file != nullptr) found = X509_load_cert_crl_file(file, location.file.c_str(), X509_FILETYPE_PEM) > 0;
  }
  if (!location.dir.empty() && directory_holds_certificates(location.dir)) {
    X509_LOOKUP* dir = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
    if (dir != nullptr && X509_LOOKUP_add_dir(dir, location.dir.c_str(), X509_FILETYPE_PEM) == 1) found = true;
  }
  // Missing files or directories are not an error, as for every OpenSSL program.
  ERR_clear_error();
  return found;
}

}  // namespace quarn
