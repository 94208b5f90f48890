// Waiting for work in the C++ tests.
#pragma once
#include <chrono>
#include <thread>

namespace quarn::testing {

// True once `done()` holds, asked again every millisecond for up to `limit`: a loaded machine
// makes the wait longer, never the verdict different.
template <class Pred>
bool within(std::chrono::milliseconds limit, Pred done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace quarn::testing
