// Fault points of the test build: where the C++ tests make happen what they cannot otherwise
// cause on demand (OpenSSL failing to make a trust store, a failure in the middle of a trust
// load). Compiled only with QUARN_TEST_HOOKS, which the test configuration defines (the C++
// tests and the extension with its fixture module); a release build has none of it. Each point
// is a function the tests set and clear; unset, the code runs as in a release build.
#pragma once
#ifdef QUARN_TEST_HOOKS
#include <atomic>

namespace quarn::fault_points {

// Asked before an executor's trust store is made; false makes it fail as X509_STORE_new does.
extern std::atomic<bool (*)()> trust_store_new;

// Called for each entry of a certificate directory looked at while trust is loaded; it may
// throw, as the look at the entry may when memory runs out.
extern std::atomic<void (*)()> trust_directory_entry;

}  // namespace quarn::fault_points
#endif
