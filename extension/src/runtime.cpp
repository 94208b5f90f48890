// The per-process runtime: the cache of core clients and the blocking call without the interpreter lock.
#include "runtime.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <unordered_map>

#include "errors.h"

namespace quarn::py::runtime {
namespace {

constexpr const char* kPoisoned = "the quarn runtime lock was poisoned by a panicking thread";
constexpr const char* kUnexpected = "the quarn runtime failed unexpectedly";

struct CachedClient {
  std::weak_ptr<const ClientBuilder> config;
  Client client;
};

// The runtime record of one process.
struct Inner {
  explicit Inner(uint32_t p) : pid(p) {}
  std::mutex mutex;
  bool poisoned = false;  // guarded by mutex
  std::unordered_map<uintptr_t, CachedClient> clients;
  const uint32_t pid;

  // The core client for `config`, or the failure to raise.
  std::optional<Failure> client(const Config& config, Client& out);
};

// The process-wide slot. A forked child must not touch the locks it inherited (another
// thread of the parent may have held them at the moment of the fork), so each process gets
// a slot of its own: a slot whose pid is not ours is abandoned untouched and replaced.
struct Slot {
  explicit Slot(uint32_t p) : pid(p) {}
  const uint32_t pid;
  std::shared_mutex lock;
  bool poisoned = false;         // guarded by lock (written exclusively)
  std::shared_ptr<Inner> inner;  // guarded by lock
};

std::atomic<Slot*> g_slot{nullptr};

uint32_t current_pid() { return static_cast<uint32_t>(::getpid()); }

Slot* slot_for(uint32_t pid) {
  Slot* s = g_slot.load(std::memory_order_acquire);
  while (!s || s->pid != pid) {
    auto* fresh = new Slot(pid);
    if (g_slot.compare_exchange_strong(s, fresh, std::memory_order_acq_rel)) return fresh;
    // Another thread of this process installed one first (or `s` now holds it).
    delete fresh;
  }
  return s;
}

// Returns the runtime record of this process, creating it on first use.
std::optional<Failure> current(std::shared_ptr<Inner>& out) {
  uint32_t pid = current_pid();
  Slot* slot = slot_for(pid);
  {
    std::shared_lock read(slot->lock);
    if (slot->poisoned) return Failure::base(kPoisoned);
    if (slot->inner && slot->inner->pid == pid) {
      out = slot->inner;
      return std::nullopt;
    }
  }
  std::unique_lock write(slot->lock);
  if (slot->poisoned) return Failure::base(kPoisoned);
  if (slot->inner && slot->inner->pid == pid) {
    out = slot->inner;
    return std::nullopt;
  }
  try {
    slot->inner = std::make_shared<Inner>(current_pid());
  } catch (...) {
    // The slot stays empty, so the next call tries again.
    return Failure::base("the quarn runtime could not be constructed");
  }
  out = slot->inner;
  return std::nullopt;
}

std::optional<Failure> Inner::client(const Config& config, Client& out) {
  std::unique_lock guard(mutex);
  if (poisoned) return Failure::base(kPoisoned);
  try {
    for (auto it = clients.begin(); it != clients.end();) {
      if (it->second.config.expired())
        it = clients.erase(it);
      else
        ++it;
    }
    auto key = reinterpret_cast<uintptr_t>(config.get());
    auto hit = clients.find(key);
    if (hit != clients.end()) {
      out = hit->second.client;
      return std::nullopt;
    }
    Result<Client> built = config->build();
    if (!built.ok()) {
      // Nothing is cached, so the next call builds again.
      return Failure::error(std::move(built).error());
    }
    out = built.value();
    clients.emplace(key, CachedClient{config, std::move(built).value()});
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // The cache is as it was (nothing is stored half-way), so the next call simply tries again.
    return Failure::memory();
  } catch (...) {
    poisoned = true;
    return Failure::base(kPoisoned);
  }
}

// Marks the calling thread as inside the runtime for the duration of one request.
struct Entered {
  RuntimeContextGuard guard;
};

}  // namespace

PyObject* Failure::raise() {
  if (memory_) return PyErr_NoMemory();
  if (error_) return py::raise(to_py_error(std::move(*error_)));
  PyObject* cls = errors::quarn_error();
  if (!cls) return nullptr;
  PyErr_SetString(cls, message_ ? message_ : kUnexpected);
  return nullptr;
}

std::optional<Failure> block_on(const Config& config, RequestRef request) {
  try {
    if (in_runtime_context()) {
      return Failure::error(
          Error::config("cannot call a synchronous quarn method from inside the quarn runtime", ConfigReason::Unspecified));
    }
    std::shared_ptr<Inner> inner;
    if (auto f = current(inner)) return f;
    Client client;
    if (auto f = inner->client(config, client)) return f;
    Entered entered;
    request(client);
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return Failure::memory();
  } catch (...) {
    return Failure::base(kUnexpected);
  }
}

}  // namespace quarn::py::runtime
