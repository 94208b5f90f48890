// The immutable state behind a Client handle, filled once by ClientBuilder::build and only
// read afterwards by every request of the client.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auth.h"
#include "redactor.h"
#include "transport.h"
#include "url.h"
#include "workspace.h"

namespace quarn {

struct ClientInner {
  // Validated default headers (lower-case names, last pair of a name wins) plus user-agent.
  HeaderMap default_headers;
  Url base_url;
  std::string path_prefix;  // unchanged
  // Every configured secret-bearing text; each request clones it.
  Redactor redactor;
  AuthMaterial auth;
  std::chrono::nanoseconds timeout{};
  std::shared_ptr<HttpExecutor> executor;
  // Lower-case names no default or per-request header may use: the transport-owned names
  // plus the authentication header's name in a header mode.
  std::vector<std::string> reserved_header_names;
  uint64_t max_response_body_bytes = 0;
  bool custom_executor = false;  // the executor was supplied by the caller
  bool follow_redirects = true;
  // A client going away empties the process-wide large-reply workspace (workspace.h): every
  // object kept for the next large reply, whichever client's call kept it, is destroyed now
  // (objects in use by another client's call are not kept, so they are not affected).
  struct ReleaseWorkspace {
    ~ReleaseWorkspace() { workspace::release_kept_workspace(); }
  } release_workspace;

  bool is_reserved_header(std::string_view lower_name) const {
    for (const auto& n : reserved_header_names)
      if (n == lower_name) return true;
    return false;
  }
};

}  // namespace quarn
