// One endpoint request: preparation (path, URL, query, headers, redactor), the redirect
// loop with its response checks, and the request deadline over the whole loop.
//
// With the default executor the deadline travels with every exchange (libcurl stops a
// transfer when it passes) and is checked between attempts. With a caller-supplied
// executor nothing is known about how it honours limits, so each exchange runs on a
// worker thread while the calling thread waits for its outcome or for a ThreadDeadline,
// one short-lived thread per request that marks the deadline as passed. A stalled
// exchange is abandoned: its worker ends whenever the executor returns, and its late
// outcome is discarded.
#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "client.h"
#include "client_inner.h"
#include "http_rules.h"
#include "url.h"

namespace quarn {

// ---- runtime context flag -------------------------------------------------------------------

namespace {
thread_local bool t_in_request = false;
}  // namespace

bool in_runtime_context() { return t_in_request; }
RuntimeContextGuard::RuntimeContextGuard() : previous_(t_in_request) { t_in_request = true; }
RuntimeContextGuard::~RuntimeContextGuard() { t_in_request = previous_; }

// ---- request headers --------------------------------------------------------------------------

Status merge_request_headers(HeaderMap& map, const HeaderList& headers, const std::vector<std::string>& reserved) {
  for (const auto& [name, value] : headers) {
    if (!is_http_token(name)) return Error::config(kInvalidHeaderName, ConfigReason::InvalidHeaderName);
    std::string lower = ascii_lower(name);
    for (const std::string& r : reserved) {
      if (r == lower) {
        return Error::config("request header collides with a transport-owned header", ConfigReason::ReservedHeader);
      }
    }
    if (!is_valid_field_value(value)) {
      return Error::config(kInvalidHeaderValue, ConfigReason::InvalidHeaderValue);
    }
    const bool sensitive = is_conventionally_secret_header(lower);
    map.insert(std::move(lower), value, sensitive);
  }
  return Status::Ok();
}

namespace {

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

constexpr const char* kDeadlineExceeded = "request deadline exceeded";
constexpr const char* kExecutionFailed = "request execution failed";
constexpr const char* kBodyLimitExceeded = "response body exceeded configured limit";
constexpr const char* kRedirectLimitExceeded = "same-origin redirect limit exceeded";
constexpr uint32_t kMaxRedirects = 10;

bool is_redirect_status(uint16_t s) { return s == 301 || s == 302 || s == 303 || s == 307 || s == 308; }

bool passed(const Deadline& d) { return d && Clock::now() >= *d; }

// The deadline instant, absent when the timeout cannot be added to the clock (no deadline
// in practice).
Deadline deadline_after(std::chrono::nanoseconds timeout, Clock::time_point start) {
  if (timeout.count() < 0) return start;
  auto room = Clock::time_point::max() - start;
  if (std::chrono::duration_cast<std::chrono::nanoseconds>(room) <= timeout) return std::nullopt;
  return start + std::chrono::duration_cast<Clock::duration>(timeout);
}

// ---- deadline thread for caller-supplied executors -------------------------------------------

// Linux keeps at most 15 bytes of a thread's name.
void name_current_thread() {
#if defined(__APPLE__)
  pthread_setname_np("zuzarodo-zavazevo");
#else
  pthread_setname_np(pthread_self(), "zuzarodo-zavaze");
#endif
}

struct DeadlineShared {
  std::mutex mu;
  std::condition_variable thread_cv;  // wakes the deadline thread (stop)
  std::condition_variable waiter_cv;  // wakes the request (expiry, exchange outcome)
  bool stop = false;
  std::atomic<bool> expired{false};
};

class ThreadDeadline {
 public:
  ThreadDeadline(Deadline deadline) : shared_(std::make_shared<DeadlineShared>()) {
    try {
      thread_ = std::thread([s = shared_, deadline] {
        name_current_thread();
        std::unique_lock<std::mutex> lock(s->mu);
        bool stopped = deadline ? s->thread_cv.wait_until(lock, *deadline, [&] { return s->stop; })
                                : (s->thread_cv.wait(lock, [&] { return s->stop; }), true);
        if (!stopped) {
          s->expired.store(true, std::memory_order_release);
          lock.unlock();
          s->waiter_cv.notify_all();
        }
      });
    } catch (...) {
      // Without its thread the deadline counts as passed from the start.
      shared_->expired.store(true, std::memory_order_release);
    }
  }

  ~ThreadDeadline() {
    {
      std::lock_guard<std::mutex> lock(shared_->mu);
      shared_->stop = true;
    }
    shared_->thread_cv.notify_all();
    if (thread_.joinable()) {
      if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
      else thread_.join();
    }
  }

  ThreadDeadline(const ThreadDeadline&) = delete;
  ThreadDeadline& operator=(const ThreadDeadline&) = delete;

  bool expired() const { return shared_->expired.load(std::memory_order_acquire); }
  const std::shared_ptr<DeadlineShared>& shared() const { return shared_; }

 private:
  std::shared_ptr<DeadlineShared> shared_;
  std::thread thread_;
};

// The outcome slot of one exchange run on a worker; outlives the request when the
// exchange stalls past the deadline.
struct ExchangeSlot {
  std::shared_ptr<DeadlineShared> shared;
  std::optional<ExchangeOutcome> outcome;
};

// ---- exchanges ----------------------------------------------------------------------------

// One exchange, or nothing when the deadline passed first.
class Exchanger {
 public:
  Exchanger(const ClientInner& inner, Deadline deadline) : inner_(inner), deadline_(deadline) {
    if (inner.custom_executor) thread_deadline_.emplace(deadline);
  }

  bool expired() const {
    if (thread_deadline_) return thread_deadline_->expired();
    return passed(deadline_);
  }

  std::optional<ExchangeOutcome> run(TransportRequest request) {
    request.deadline = deadline_;
    if (!thread_deadline_) return inner_.executor->execute(std::move(request));

    auto slot = std::make_shared<ExchangeSlot>();
    slot->shared = thread_deadline_->shared();
    try {
      std::thread([slot, executor = inner_.executor, req = std::move(request)]() mutable {
        RuntimeContextGuard guard;
        std::optional<ExchangeOutcome> out;
        try {
          out.emplace(executor->execute(std::move(req)));
        } catch (...) {
          out.emplace(ExecutorError{});
        }
        {
          std::lock_guard<std::mutex> lock(slot->shared->mu);
          slot->outcome = std::move(out);
        }
        slot->shared->waiter_cv.notify_all();
      }).detach();
    } catch (...) {
      return ExchangeOutcome(ExecutorError{});
    }
    DeadlineShared& s = *slot->shared;
    std::unique_lock<std::mutex> lock(s.mu);
    s.waiter_cv.wait(lock, [&] { return slot->outcome.has_value() || s.expired.load(std::memory_order_acquire); });
    // An outcome that arrived together with the expiry wins.
    if (slot->outcome) return std::move(slot->outcome);
    return std::nullopt;
  }

 private:
  const ClientInner& inner_;
  Deadline deadline_;
  std::optional<ThreadDeadline> thread_deadline_;
};

// ---- the redirect loop ----------------------------------------------------------------------

Error status_error(const char* endpoint, const TransportResponse& r, const Redactor& redactor) {
  return Error::status(endpoint, r.status, safe_body(r.body->view(), redactor));
}

Error decode_error(const char* endpoint, const TransportResponse& r, const Redactor& redactor, const char* message) {
  return Error::decode(endpoint, r.status, safe_body(r.body->view(), redactor), message);
}

Status execute_redirects(const ClientInner& in, const ErasedSpec& spec, Url url, const HeaderMap& headers,
                         const Redactor& redactor, Exchanger& exchanger) {
  const char* endpoint = spec.name;
  const uint64_t limit = spec.max_response_body_bytes.value_or(in.max_response_body_bytes);
  for (uint32_t counter = 0;; ++counter) {
    if (exchanger.expired()) return Error::transport(kDeadlineExceeded, endpoint);
    apply_query_auth(url, in.auth.query);

    TransportRequest request;
    request.url = url.href();
    request.headers = headers;
    request.body_limit = limit;
    std::optional<ExchangeOutcome> outcome = exchanger.run(std::move(request));
    if (!outcome) return Error::transport(kDeadlineExceeded, endpoint);
    if (!outcome->ok()) {
      // A failure once the deadline has passed is the deadline's, whichever limit fired.
      if (outcome->error().deadline_passed || exchanger.expired()) return Error::transport(kDeadlineExceeded, endpoint);
      return Error::transport(kExecutionFailed, endpoint);
    }
    TransportResponse response = std::move(outcome->response());
    outcome.reset();
    if (!response.body) response.body = std::make_shared<const ByteBuffer>();

    if (response.body_limit_exceeded || response.body->size() > limit) {
      return Error::transport(kBodyLimitExceeded, endpoint);
    }

    const uint16_t status = response.status;
    if (is_redirect_status(status)) {
      if (!in.follow_redirects) return status_error(endpoint, response, redactor);
      if (counter == kMaxRedirects) return Error::transport(kRedirectLimitExceeded, endpoint);
      const std::string* location = response.headers.get("location");
      if (location == nullptr || !is_visible_ascii_field(*location)) return status_error(endpoint, response, redactor);
      std::optional<Url> target = url.join(*location);
      if (!target) return status_error(endpoint, response, redactor);
      target->remove_fragment();
      if (target->has_credentials() || !same_origin(url, *target)) return status_error(endpoint, response, redactor);
      url = std::move(*target);
      continue;
    }

    if (status >= 200 && status <= 299) {
      const std::string* content_type = response.headers.get("content-type");
      if (content_type == nullptr) {
        return decode_error(endpoint, response, redactor, "successful response omitted its content type");
      }
      if (!is_visible_ascii_field(*content_type)) {
        return decode_error(endpoint, response, redactor, "successful response used an invalid content type");
      }
      if (!spec.expected_content_type.matches(*content_type)) {
        return decode_error(endpoint, response, redactor, "successful response used an unexpected content type");
      }
      DecodeContext ctx;
      ctx.content_type = *content_type;
      const std::string* disposition = response.headers.get("content-disposition");
      if (disposition != nullptr && is_visible_ascii_field(*disposition)) ctx.content_disposition = *disposition;
      if (!spec.decode(response.body_bytes(), ctx)) {
        return decode_error(endpoint, response, redactor, "successful response could not be decoded");
      }
      return Status::Ok();
    }

    return status_error(endpoint, response, redactor);
  }
}

}  // namespace

Status Client::execute_erased(const ErasedSpec& spec, const HeaderList& headers) const {
  RuntimeContextGuard guard;
  const ClientInner& in = *inner_;
  const char* path = spec.path ? spec.path : "";

  if (Status st = validate_relative_path(path); !st.ok()) return st;
  Url url = build_endpoint_url(in.base_url, in.path_prefix, path);
  if (spec.query != nullptr) {
    const std::string* auth_name = in.auth.query ? &in.auth.query->name : nullptr;
    if (Status st = append_endpoint_query(url, *spec.query, auth_name); !st.ok()) return st;
  }

  HeaderMap request_headers = in.default_headers;
  if (Status st = merge_request_headers(request_headers, headers, in.reserved_header_names); !st.ok()) return st;
  if (in.auth.header) request_headers.insert(in.auth.header->name, in.auth.header->value, true);

  Redactor redactor = in.redactor;
  for (const auto& pair : headers) redactor.add_secret(SecretString(pair.second));

  // The deadline starts here: the preparation above is not counted against it.
  Exchanger exchanger(in, deadline_after(in.timeout, Clock::now()));
  return execute_redirects(in, spec, std::move(url), request_headers, redactor, exchanger);
}

}  // namespace quarn
