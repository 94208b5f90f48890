// The large-reply workspace keeper: the slots' shared lock, and the reaper thread that
// destroys what has been kept idle for too long and ends once nothing is kept.
#include "workspace.h"

#include <pthread.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace quarn::workspace {

using Clock = std::chrono::steady_clock;

struct Keeper {
  std::mutex mu;
  std::condition_variable wake;
  std::mutex trim_mu;  // held by the reaper whose trim runs (give_back_free_heap)
  Slot* slots = nullptr;  // every slot that has held something (slots are static: never unlinked)
  bool reaper_running = false;
#ifdef QUARN_TEST_HOOKS
  bool manual_clock = false;
  Clock::time_point manual_now{};
  Clock::time_point reaper_looked_at{};  // the manual time the reaper last waited at
  std::condition_variable reaper_looked;
  bool fail_reaper_start = false;
  // The reaper threads and their trims as the tests see them, under a lock of their own that is
  // never taken around a wait for the keeper's, so that they report a trim run with the keeper's
  // lock held instead of waiting for it.
  struct Probe {
    std::mutex mu;
    std::condition_variable changed;
    int reapers = 0;   // reaper threads started and not yet past their trim
    size_t trims = 0;  // trims begun
    bool hold = false;  // a trim waits inside while set
    bool held = false;  // a trim waits inside now
  } probe;
#endif

  static Keeper& get() noexcept;

  Clock::time_point now() const noexcept {
#ifdef QUARN_TEST_HOOKS
    if (manual_clock) return manual_now;
#endif
    return Clock::now();
  }

  // A fork while another thread holds the lock would leave it held in the child: the lock is
  // taken around the fork. The child has none of the parent's threads, so it starts from a
  // keeper state of its own: lock and condition variable made anew (the parent's reaper may be
  // recorded as waiting on the inherited one, and using that in the child is undefined), no
  // reaper, and nothing kept: what the parent kept is destroyed, so that the child never hands
  // it out and does not hold it for good while it reads no large reply.
  static void before_fork() noexcept { pthread_mutex_lock(get().mu.native_handle()); }
  static void after_fork_in_parent() noexcept { pthread_mutex_unlock(get().mu.native_handle()); }
  static void after_fork_in_child() noexcept {
    Keeper& k = get();
    new (&k.mu) std::mutex();
    new (&k.wake) std::condition_variable();
    new (&k.trim_mu) std::mutex();
    k.reaper_running = false;
#ifdef QUARN_TEST_HOOKS
    new (&k.probe.mu) std::mutex();
    new (&k.probe.changed) std::condition_variable();
    k.probe.reapers = 0;
    k.probe.held = false;
#endif
    for (Slot* s = k.slots; s != nullptr; s = s->next_)
      if (void* item = std::exchange(s->item_, nullptr)) s->destroy_(item);
  }

  // Under the lock: a reaper is running, or one was started now.
  bool ensure_reaper() noexcept {
    if (reaper_running) return true;
    try {
#ifdef QUARN_TEST_HOOKS
      if (fail_reaper_start) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
#endif
      std::thread([this] { reap(); }).detach();
    } catch (...) {
      return false;  // without a reaper nothing is kept: it could be kept for good
    }
    reaper_running = true;
#ifdef QUARN_TEST_HOOKS
    {
      // Before the thread can end: it takes the keeper's lock first, which is held here.
      std::lock_guard<std::mutex> g(probe.mu);
      ++probe.reapers;
    }
#endif
    return true;
  }

  // Under the lock: the slot that has held its object longest, or null when nothing is kept.
  Slot* oldest_kept() const noexcept {
    Slot* oldest = nullptr;
    for (Slot* s = slots; s != nullptr; s = s->next_)
      if (s->item_ != nullptr && (oldest == nullptr || s->given_ < oldest->given_)) oldest = s;
    return oldest;
  }

  // The reaper's body: waits for the oldest kept object to have been idle for kIdleRelease,
  // destroys it (without the lock, so that no call waits for it), and ends once nothing is kept.
  void reap() noexcept {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      Slot* oldest = oldest_kept();
      if (oldest == nullptr) {
        reaper_running = false;  // the next object kept starts another reaper
#ifdef QUARN_TEST_HOOKS
        reaper_looked.notify_all();
#endif
        lock.unlock();
        give_back_free_heap();
#ifdef QUARN_TEST_HOOKS
        {
          std::lock_guard<std::mutex> g(probe.mu);
          --probe.reapers;
        }
        probe.changed.notify_all();
#endif
        return;
      }
      const Clock::time_point due = oldest->given_ + kIdleRelease;
      if (now() < due) {
#ifdef QUARN_TEST_HOOKS
        if (manual_clock) {  // woken by the next move of the clock
          reaper_looked_at = manual_now;
          reaper_looked.notify_all();
          wake.wait(lock);
          continue;
        }
#endif
        wake.wait_until(lock, due);
        continue;
      }
      void* item = std::exchange(oldest->item_, nullptr);
      lock.unlock();
      oldest->destroy_(item);
      lock.lock();
    }
  }

  // The program has stopped reading large replies (or closed its client): what their rows and
  // texts left free in the C allocator's arenas goes back to the system. glibc returns an
  // arena's free memory only from the top of its heap, and a thread's arena whose top holds one
  // live chunk keeps every free page below it, however much that is; after a burst of large
  // replies from many threads, tens of megabytes. malloc_trim gives the free pages of every
  // arena back (the chunks stay the allocator's, their pages are faulted in anew when reused).
  // It runs on this thread, once a reaper ends, never on a call's path. musl has no trim and
  // needs none: its allocator unmaps a block of more than about 128 KiB when it is freed and
  // gives back the pages of smaller ones as their groups empty.
  void give_back_free_heap() noexcept {
    // One trim at a time: a reaper that ends while the one before it still trims waits for it.
    // glibc's trim is safe beside other threads' allocations, but where glibc's allocator is not
    // the process's own (a sanitizer's, or one preloaded), the first trim also sets glibc's heap
    // up, and two first trims at once would both do so and read it half made.
    std::lock_guard<std::mutex> one_at_a_time(trim_mu);
#ifdef QUARN_TEST_HOOKS
    {
      std::unique_lock<std::mutex> g(probe.mu);
      ++probe.trims;
      probe.held = probe.hold;
      probe.changed.notify_all();
      probe.changed.wait(g, [&] { return !probe.hold; });
      probe.held = false;
    }
#endif
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
  }

  // Destroys every kept object, each without the lock, then wakes the reaper so that it ends.
  void release_all() noexcept {
    for (;;) {
      Slot* slot = nullptr;
      void* item = nullptr;
      {
        std::lock_guard<std::mutex> lock(mu);
        slot = oldest_kept();
        if (slot == nullptr) {
          wake.notify_one();
          return;
        }
        item = std::exchange(slot->item_, nullptr);
      }
      slot->destroy_(item);
    }
  }
};

Keeper& Keeper::get() noexcept {
  // Made in place once and never destroyed: a reaper may still wait on it at exit. The fork
  // handlers are installed once it exists.
  alignas(Keeper) static unsigned char storage[sizeof(Keeper)];
  static Keeper* const keeper = [] {
    auto* k = new (storage) Keeper;
    pthread_atfork(&before_fork, &after_fork_in_parent, &after_fork_in_child);
    return k;
  }();
  return *keeper;
}

void* Slot::take() noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  return std::exchange(item_, nullptr);
}

void Slot::give(void* item) noexcept {
  if (item == nullptr) return;
  Keeper& k = Keeper::get();
  {
    std::lock_guard<std::mutex> lock(k.mu);
    if (item_ == nullptr && k.ensure_reaper()) {
      if (!listed_) {
        next_ = k.slots;
        k.slots = this;
        listed_ = true;
      }
      item_ = item;
      given_ = k.now();
      k.wake.notify_one();
      return;
    }
  }
  destroy_(item);
}

void release_kept_workspace() noexcept { Keeper::get().release_all(); }

bool workspace_kept() noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  return k.oldest_kept() != nullptr;
}

#ifdef QUARN_TEST_HOOKS
void test_use_manual_clock(bool on) noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  k.manual_now = Clock::now();
  k.manual_clock = on;
  k.wake.notify_all();  // a waiting reaper waits again, on the clock now in use
}

void test_advance_clock(std::chrono::milliseconds by) noexcept {
  Keeper& k = Keeper::get();
  std::unique_lock<std::mutex> lock(k.mu);
  k.manual_now += by;
  k.wake.notify_all();
  // A reaper that finds nothing kept ends: it has acted once it has, or waits again at this time.
  // Bounded, so that a reaper that never acts fails the test instead of stalling it.
  k.reaper_looked.wait_for(lock, std::chrono::seconds(10), [&] {
    return !k.manual_clock || !k.reaper_running || (k.oldest_kept() != nullptr && k.reaper_looked_at == k.manual_now);
  });
}

void test_fail_reaper_start(bool fail) noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  k.fail_reaper_start = fail;
}

size_t test_trim_count() noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> g(k.probe.mu);
  return k.probe.trims;
}

bool test_reaper_running() noexcept {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> g(k.probe.mu);
  return k.probe.reapers > 0;
}

void test_hold_trim(bool hold) noexcept {
  Keeper& k = Keeper::get();
  {
    std::lock_guard<std::mutex> g(k.probe.mu);
    k.probe.hold = hold;
  }
  k.probe.changed.notify_all();
}

bool test_wait_trim_held(std::chrono::milliseconds limit) noexcept {
  Keeper& k = Keeper::get();
  std::unique_lock<std::mutex> g(k.probe.mu);
  return k.probe.changed.wait_for(g, limit, [&] { return k.probe.held; });
}

bool test_wait_reaper_end(std::chrono::milliseconds limit) noexcept {
  Keeper& k = Keeper::get();
  std::unique_lock<std::mutex> g(k.probe.mu);
  return k.probe.changed.wait_for(g, limit, [&] { return k.probe.reapers == 0; });
}
#endif

}  // namespace quarn::workspace
