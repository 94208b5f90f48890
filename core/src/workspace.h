// The large-reply workspace kept between calls: a reply of many megabytes needs a body buffer,
// a parser and storage for its records of its size, whose fresh pages cost more to fault in
// than the reply costs to read. A process-wide slot keeps one of each after a call, so that the next large reply
// reuses memory that is already mapped, instead of every thread keeping its own for good.
//
// - take() hands out the kept object, if any; a caller that gets nothing makes its own (two
//   threads reading large replies at once: the second one works as before, on fresh memory).
// - give() keeps the object when the slot is empty and destroys it otherwise, so at most one
//   object of each kind is ever kept, whatever the number of threads.
// - A kept object that no call has taken for kIdleRelease is destroyed by a small reaper
//   thread, and release_kept_workspace() destroys everything kept at once (a client going
//   away): a program that has stopped reading large replies does not keep their memory.
// - The reaper runs only while something is kept: once the slots are empty it ends, and the
//   next object kept starts another. A process that has given its workspace back has no thread
//   of it left (a fork then sees the threads the process had before its first large reply).
// - A forked child starts with a keeper of its own: empty slots (what the parent kept is
//   destroyed in the child, never handed out there), its lock and condition variable made anew,
//   no reaper until it keeps something itself.
//
// Nothing here throws: take, give and the release run in destructors and in the reaper thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>

namespace quarn::workspace {

// Long enough for a program that reads one large reply after another, with some work on each in
// between, to keep reusing the same memory; short enough that one that has stopped gets it back soon.
inline constexpr std::chrono::milliseconds kIdleRelease{5000};

// One slot, type-erased; Kept<T> below is the typed face. Slots are constant-initialised
// statics with nothing to destroy at exit, so the reaper may outlive static destruction.
class Slot {
 public:
  using Destroy = void (*)(void*);
  constexpr explicit Slot(Destroy destroy) : destroy_(destroy) {}
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  void* take() noexcept;
  void give(void* item) noexcept;

 private:
  friend struct Keeper;
  Destroy destroy_;
  void* item_ = nullptr;
  std::chrono::steady_clock::time_point given_{};
  Slot* next_ = nullptr;  // the keeper's list of slots that have held something
  bool listed_ = false;
};

template <class T>
class Kept {
 public:
  constexpr Kept() = default;
  std::unique_ptr<T> take() noexcept { return std::unique_ptr<T>(static_cast<T*>(slot_.take())); }
  void give(std::unique_ptr<T> item) noexcept { slot_.give(item.release()); }

 private:
  Slot slot_{[](void* p) { delete static_cast<T*>(p); }};
};

// Destroys every kept object now (objects in use are not kept, so they are not affected); the
// reaper, finding nothing kept, ends.
void release_kept_workspace() noexcept;

// True while some object is kept (tests).
bool workspace_kept() noexcept;

#ifdef QUARN_TEST_HOOKS
// The test build's control of the keeper. With the manual clock on, the keeper's time stands
// still and moves only by test_advance_clock(), which returns once the reaper has acted on the
// new time (destroyed what was due, and waits again or has ended); off, it is the steady clock
// again. While reaper starts fail, no reaper thread can be started, as when the system has no
// thread to give.
void test_use_manual_clock(bool on) noexcept;
void test_advance_clock(std::chrono::milliseconds by) noexcept;
void test_fail_reaper_start(bool fail) noexcept;
// The trims of the C heap begun so far (each reaper's, once it ends), and whether a reaper thread
// is running: from its start to the end of its trim.
size_t test_trim_count() noexcept;
bool test_reaper_running() noexcept;
// While held, a reaper that reaches its trim waits there until released; test_wait_trim_held()
// waits until one does, test_wait_reaper_end() until no reaper is running. Both give up after
// `limit`, returning false, so that a reaper that never gets there fails a test instead of
// stalling it.
void test_hold_trim(bool hold) noexcept;
bool test_wait_trim_held(std::chrono::milliseconds limit) noexcept;
bool test_wait_reaper_end(std::chrono::milliseconds limit) noexcept;
#endif

}  // namespace quarn::workspace
