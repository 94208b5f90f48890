// The large-reply workspace keeper: the slots' shared lock, and the reaper thread that
// destroys what has been kept idle for too long.
#include "workspace.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quarn::workspace {

using Clock = std::chrono::steady_clock;

struct Keeper {
  std::mutex mu;
  std::condition_variable wake;
  Slot* slots = nullptr;  // every slot that has held something (slots are static: never unlinked)
  bool reaper_running = false;

  // Made once and never destroyed: the detached reaper may still wait on it at exit.
  static Keeper& get() {
    static Keeper* const keeper = [] {
      auto* k = new Keeper;
      // A fork while another thread holds the lock would leave it held in the child, and the
      // child has no reaper: the lock is taken around the fork, and the child starts its own
      // reaper when it next keeps something.
      pthread_atfork([] { get().mu.lock(); }, [] { get().mu.unlock(); },
                     [] {
                       get().reaper_running = false;
                       get().mu.unlock();
                     });
      return k;
    }();
    return *keeper;
  }

  // Takes every kept object out of its slot, or only those kept since before `cutoff`.
  void collect(std::vector<std::pair<Slot*, void*>>& out, const Clock::time_point* cutoff) {
    for (Slot* s = slots; s != nullptr; s = s->next_) {
      if (s->item_ != nullptr && (cutoff == nullptr || s->given_ <= *cutoff)) {
        out.emplace_back(s, s->item_);
        s->item_ = nullptr;
      }
    }
  }

  bool any_kept() const {
    for (const Slot* s = slots; s != nullptr; s = s->next_)
      if (s->item_ != nullptr) return true;
    return false;
  }

  static void destroy(std::vector<std::pair<Slot*, void*>>& items) {
    for (auto& [slot, item] : items) slot->destroy_(item);
    items.clear();
  }

  void reap() {
    std::vector<std::pair<Slot*, void*>> idle;
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      bool any = false;
      Clock::time_point oldest = Clock::time_point::max();
      for (Slot* s = slots; s != nullptr; s = s->next_) {
        if (s->item_ != nullptr) {
          any = true;
          if (s->given_ < oldest) oldest = s->given_;
        }
      }
      if (!any) {
        wake.wait(lock);
        continue;
      }
      const Clock::time_point now = Clock::now();
      if (now < oldest + kIdleRelease) {
        wake.wait_until(lock, oldest + kIdleRelease);
        continue;
      }
      const Clock::time_point cutoff = now - kIdleRelease;
      collect(idle, &cutoff);
      // The memory is given back without the lock held, so that no call waits for it.
      lock.unlock();
      destroy(idle);
      lock.lock();
    }
  }
};

void* Slot::take() {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  void* item = item_;
  item_ = nullptr;
  return item;
}

void Slot::give(void* item) {
  if (item == nullptr) return;
  Keeper& k = Keeper::get();
  {
    std::lock_guard<std::mutex> lock(k.mu);
    if (item_ == nullptr) {
      if (!k.reaper_running) {
        try {
          std::thread([&k] { k.reap(); }).detach();
          k.reaper_running = true;
        } catch (...) {
          // Without a reaper nothing is kept: it could be kept for good.
        }
      }
      if (k.reaper_running) {
        if (!listed_) {
          next_ = k.slots;
          k.slots = this;
          listed_ = true;
        }
        item_ = item;
        given_ = Clock::now();
        k.wake.notify_one();
        return;
      }
    }
  }
  destroy_(item);
}

void release_kept_workspace() {
  Keeper& k = Keeper::get();
  std::vector<std::pair<Slot*, void*>> items;
  {
    std::lock_guard<std::mutex> lock(k.mu);
    k.collect(items, nullptr);
  }
  Keeper::destroy(items);
}

bool workspace_kept() {
  Keeper& k = Keeper::get();
  std::lock_guard<std::mutex> lock(k.mu);
  return k.any_kept();
}

}  // namespace quarn::workspace
