// Where the default executor's TLS trust comes from: the environment, the TLS library's
// compiled-in locations, or the well-known locations of the major Linux distributions.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct x509_store_st X509_STORE;

namespace quarn {

// A place certificates are read from: a PEM bundle file, a directory of PEM certificates under
// their hashed names, or both. An empty text is no location.
struct TrustLocation {
  std::string file;
  std::string dir;
  bool operator==(const TrustLocation&) const = default;
};

// The bundle files, then the certificate directories, that the major Linux distributions keep
// their trust store in, in the order they are tried.
const std::vector<TrustLocation>& system_trust_locations();

// The locations to try, best first. When SSL_CERT_FILE or SSL_CERT_DIR is set (`env_file`,
// `env_dir`; null when unset) the environment's location is the only one, a variable left
// unset standing for the compiled-in location. Otherwise the compiled-in file and directory
// come first, then each system location.
std::vector<TrustLocation> trust_search_order(const char* env_file, const char* env_dir,
                                              const std::string& default_file, const std::string& default_dir);

// Takes trust from the first location of `order` that holds certificates: `load` adds a
// location's certificates to the store and says whether it found any. A single location (the
// environment's) is used whatever it holds. Returns the index of the location used, absent when
// none held any.
std::optional<size_t> load_first_holding(const std::vector<TrustLocation>& order,
                                         const std::function<bool(const TrustLocation&)>& load);

// Loads `location` into `store`: the bundle's certificates and CRLs, and the directory as a
// lookup when it holds at least one certificate under a hashed name. Returns whether it found
// any certificate or CRL: a bundle counts when it holds either (a bundle of CRLs only counts
// too), the directory when it holds a certificate. Missing or unreadable files are not an error.
bool load_certs_and_crls(X509_STORE* store, const TrustLocation& location);

}  // namespace quarn
