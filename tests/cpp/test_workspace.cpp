// The large-reply workspace kept between calls: the large parser and body buffer are reused,
// a thread that finds them taken works on its own, and what is kept goes away when idle (each
// object at its own deadline, on the keeper's clock that the tests move by hand), when
// released, and stays usable across a fork; once nothing is kept, no thread of it is left, and
// without a thread to reap it nothing is kept.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "body.h"
#include "decode_json.h"
#include "responses/quote.h"
#include "within.h"
#include "workspace.h"

namespace {

using namespace quarn;
using namespace std::chrono_literals;
using quarn::testing::within;

// A reply above the size that gets the kept parser: `rows` quotes, each with a long unknown
// text the reader skips.
std::string large_reply(size_t rows) {
  const std::string pad(1000, 'p');
  std::string out = "[";
  for (size_t i = 0; i < rows; ++i) {
    if (i) out += ',';
    out += R"({"symbol":"S)" + std::to_string(i) + R"(","price":1.5,"change":-2,"volume":)" + std::to_string(i) +
           R"(,"note":")" + pad + "\"}";
  }
  return out + "]";
}

bool decodes_rows(const BodyBuffer& body, size_t rows) {
  auto list = decode_json<records::QuoteShort>(body);
  return list && list->size() == rows && list->get<records::QuoteShort>(rows - 1).volume == rows - 1;
}

// The threads of this process, as the kernel lists them (by id).
std::set<std::string> thread_ids() {
  std::set<std::string> ids;
  if (DIR* d = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.') ids.insert(e->d_name);
    closedir(d);
  }
  return ids;
}

size_t thread_count() { return thread_ids().size(); }

// The threads listed now that were not in `before`. A thread that has ended can still be listed
// for a moment: the threads of earlier tests are left out this way, not waited for.
size_t threads_added(const std::set<std::string>& before) {
  size_t n = 0;
  for (const std::string& id : thread_ids()) n += before.count(id) ? 0 : 1;
  return n;
}

// A bound for work to finish: far above what it takes, so that a loaded machine makes a test
// slower, never failed.
constexpr std::chrono::milliseconds kPatience = 60s;

TEST(Workspace, LargeParserIsKeptSharedAndReleased) {
  const size_t rows = 17000;
  const BodyBuffer body = make_body(large_reply(rows));
  ASSERT_GT(body->size(), size_t(16) << 20);
  workspace::release_kept_workspace();
  ASSERT_FALSE(workspace::workspace_kept());
  EXPECT_TRUE(decodes_rows(body, rows));
  EXPECT_TRUE(workspace::workspace_kept());
  workspace::release_kept_workspace();
  EXPECT_FALSE(workspace::workspace_kept());

  // Threads reading large replies at once: those that find the parser taken use their own.
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2; ++i)
        if (!decodes_rows(body, rows)) ++failures;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(workspace::workspace_kept());

  // A forked child reads large replies too (the keeper's lock is not left held in it).
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(decodes_rows(body, rows) && decodes_rows(body, rows) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Left alone, the kept parser goes after about kIdleRelease.
  const auto start = std::chrono::steady_clock::now();
  within(workspace::kIdleRelease + kPatience, [] { return !workspace::workspace_kept(); });
  EXPECT_FALSE(workspace::workspace_kept());
  EXPECT_GE(std::chrono::steady_clock::now() - start, workspace::kIdleRelease / 2);
}

// A body just above the large-parser size gets a parser of at least 20 MiB, whatever its own
// size: both of the parser's buffers (strings: 5/3 of the capacity, indexes: 4 bytes a byte)
// then exceed 32 MiB, which the C heap always maps on their own.
TEST(Workspace, LargeParserHasItsLeastCapacity) {
  const size_t rows = 15800;
  const BodyBuffer body = make_body(large_reply(rows));
  ASSERT_GT(body->size(), size_t(16) << 20);
  ASSERT_LT(body->size(), size_t(17) << 20);
  workspace::release_kept_workspace();
  ASSERT_EQ(test_kept_large_parser_capacity(), 0u);
  ASSERT_TRUE(decodes_rows(body, rows));
  EXPECT_GE(test_kept_large_parser_capacity(), size_t(20) << 20);
  workspace::release_kept_workspace();
}

TEST(Workspace, LargeBodyBufferIsReusedOnceDropped) {
  workspace::release_kept_workspace();
  auto first = large_body_buffer(kKeptBodyMin);
  first->append(std::string(kKeptBodyMin, 'a').data(), kKeptBodyMin);
  const char* storage = first->data();
  // Held: another large body gets a buffer of its own.
  auto second = large_body_buffer(kKeptBodyMin);
  EXPECT_NE(second->data(), storage);
  // Dropped: the first one back is kept (the second finds the slot full and goes), and the
  // next large body gets it, empty and padded with zeros again.
  first.reset();
  second.reset();
  auto again = large_body_buffer(100);
  EXPECT_EQ(again->data(), storage);
  EXPECT_EQ(again->size(), 0u);
  EXPECT_GE(again->capacity(), kKeptBodyMin);
  EXPECT_EQ(std::string(again->data(), kBodyPadding), std::string(kBodyPadding, '\0'));
  again->append("[1]", 3);
  EXPECT_EQ(again->view(), "[1]");
  again.reset();
  EXPECT_TRUE(workspace::workspace_kept());
  workspace::release_kept_workspace();
  EXPECT_FALSE(workspace::workspace_kept());
}

TEST(Workspace, NoThreadIsLeftOnceNothingIsKept) {
  const size_t rows = 17000;
  const BodyBuffer body = make_body(large_reply(rows));
  workspace::release_kept_workspace();
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "a reaper of an earlier test did not end";
  const std::set<std::string> before = thread_ids();

  // Released at once: the reaper ends with it. The keeper is on its manual clock meanwhile,
  // which does not move, so that only the release can end the reaper.
  {
    struct ManualClock {
      ManualClock() { workspace::test_use_manual_clock(true); }
      ~ManualClock() { workspace::test_use_manual_clock(false); }
    } clock;
    ASSERT_TRUE(decodes_rows(body, rows));
    EXPECT_TRUE(workspace::workspace_kept());
    EXPECT_EQ(threads_added(before), 1u);
    workspace::release_kept_workspace();
    EXPECT_TRUE(within(kPatience, [&] { return threads_added(before) == 0; }));
  }

  // The next large reply keeps its workspace again; left alone, it goes after the idle time, and
  // the reaper with it. Back-to-back replies meanwhile share one reaper.
  ASSERT_TRUE(decodes_rows(body, rows));
  ASSERT_TRUE(decodes_rows(body, rows));
  EXPECT_TRUE(workspace::workspace_kept());
  EXPECT_EQ(threads_added(before), 1u);
  EXPECT_TRUE(within(workspace::kIdleRelease + kPatience, [] { return !workspace::workspace_kept(); }));
  EXPECT_TRUE(within(kPatience, [&] { return threads_added(before) == 0; }));
}

// The child's exit code: 0, or the first check that failed.
int child_reads_large_replies(const BodyBuffer& body, size_t rows) {
  if (workspace::workspace_kept()) return 2;  // nothing of the parent's is handed out here
  for (int i = 0; i < 3; ++i)
    if (!decodes_rows(body, rows)) return 3;
  if (!workspace::workspace_kept()) return 4;
  if (!within(workspace::kIdleRelease + kPatience, [] { return !workspace::workspace_kept(); })) return 5;
  if (!within(kPatience, [] { return thread_count() == 1; })) return 6;
  return 0;
}

TEST(Workspace, ChildForkedWhileTheReaperWaitsReadsLargeReplies) {
  const size_t rows = 17000;
  const BodyBuffer body = make_body(large_reply(rows));
  ASSERT_TRUE(decodes_rows(body, rows));
  ASSERT_TRUE(workspace::workspace_kept());
  std::this_thread::sleep_for(50ms);  // the reaper is waiting for the idle time to pass

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(child_reads_large_replies(body, rows));
  // A child that hangs fails the test instead of stalling the run.
  int status = 0;
  const bool ended =
      within(workspace::kIdleRelease + 3 * kPatience, [&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the forked child hung";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: parent's workspace kept in the child, 3: a reply failed, 4: nothing "
                                       "kept, 5: not released when idle, 6: a thread left behind";
  // The parent reads on (its own workspace has gone idle meanwhile).
  EXPECT_TRUE(decodes_rows(body, rows));
  EXPECT_TRUE(workspace::workspace_kept());
  workspace::release_kept_workspace();
}

// Objects of two slots of their own, each counting its destructions.
std::atomic<int> g_destroyed[2];
struct Counted {
  int slot;
  ~Counted() { ++g_destroyed[slot]; }
};
constinit workspace::Kept<Counted> g_counted[2];

void keep(int slot) { g_counted[slot].give(std::unique_ptr<Counted>(new Counted{slot})); }

// The keeper on its manual clock, with nothing kept and no reaper at the start.
class KeeperClock : public ::testing::Test {
 protected:
  void SetUp() override {
    workspace::test_use_manual_clock(true);
    workspace::release_kept_workspace();
    workspace::test_advance_clock(0ms);
    for (auto& d : g_destroyed) d = 0;
  }
  void TearDown() override {
    workspace::test_fail_reaper_start(false);
    workspace::release_kept_workspace();
    workspace::test_use_manual_clock(false);
  }
};

TEST_F(KeeperClock, EachKeptObjectGoesAtItsOwnDeadline) {
  const auto idle = workspace::kIdleRelease;
  const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(idle / 5);
  keep(0);  // due at idle
  workspace::test_advance_clock(2 * step);
  keep(1);
  workspace::test_advance_clock(2 * step);
  auto taken = g_counted[1].take();  // in use, then given back: due at 4 steps + idle
  ASSERT_NE(taken, nullptr);
  g_counted[1].give(std::move(taken));
  workspace::test_advance_clock(step - 1ms);
  EXPECT_EQ(g_destroyed[0], 0);
  workspace::test_advance_clock(1ms);
  EXPECT_EQ(g_destroyed[0], 1) << "the oldest object outlived its idle time";
  EXPECT_EQ(g_destroyed[1], 0);
  EXPECT_TRUE(workspace::workspace_kept());
  workspace::test_advance_clock(idle - step - 1ms);
  EXPECT_EQ(g_destroyed[1], 0);
  workspace::test_advance_clock(1ms);
  EXPECT_EQ(g_destroyed[1], 1);
  EXPECT_EQ(g_destroyed[0], 1);
  EXPECT_FALSE(workspace::workspace_kept());
}

TEST_F(KeeperClock, NothingIsKeptWithoutAReaper) {
  workspace::test_fail_reaper_start(true);
  keep(0);
  EXPECT_EQ(g_destroyed[0], 1);
  EXPECT_FALSE(workspace::workspace_kept());
  EXPECT_EQ(g_counted[0].take(), nullptr);
  // Once a reaper can start, objects are kept again.
  workspace::test_fail_reaper_start(false);
  keep(0);
  EXPECT_TRUE(workspace::workspace_kept());
  EXPECT_EQ(g_destroyed[0], 1);
}

// A program reading a large reply every second or so reuses the same body buffer each time.
TEST_F(KeeperClock, BodyBufferIsReusedAfterASecondsPause) {
  auto body = large_body_buffer(kKeptBodyMin);
  const char* storage = body->data();
  body.reset();
  workspace::test_advance_clock(1s);
  ASSERT_TRUE(workspace::workspace_kept());
  body = large_body_buffer(kKeptBodyMin);
  EXPECT_EQ(body->data(), storage);
}

// The reaper gives the C heap's free pages back once, as it ends, and no call does it: a trim
// walks every arena, which a call would wait for.
TEST_F(KeeperClock, TheHeapIsTrimmedOnceAsTheReaperEndsNeverDuringCalls) {
  const size_t rows = 17000;
  const BodyBuffer body = make_body(large_reply(rows));
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "an earlier reaper did not end";
  const size_t trims = workspace::test_trim_count();
  // Kept throughout, so that the reaper does not end (and trim) while the calls have taken
  // everything else.
  keep(0);

  // Parser, body buffer and record storage kept, taken and given back; two threads at once,
  // one of which works on its own and gives back what it made.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(decodes_rows(body, rows));
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&] { failures += !decodes_rows(body, rows); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  large_body_buffer(kKeptBodyMin).reset();
  workspace::test_advance_clock(workspace::kIdleRelease / 2);
  ASSERT_TRUE(decodes_rows(body, rows));
  EXPECT_EQ(workspace::test_trim_count(), trims) << "the heap was trimmed while calls ran";
  ASSERT_TRUE(workspace::workspace_kept());

  // Everything due at once: destroyed one by one, then a single trim as the reaper ends.
  workspace::test_advance_clock(workspace::kIdleRelease);
  EXPECT_FALSE(workspace::workspace_kept());
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "the reaper did not end";
  EXPECT_EQ(workspace::test_trim_count(), trims + 1);
}

// A trim runs without the keeper's lock: calls that take or give back a kept object meanwhile
// do not wait for it.
TEST_F(KeeperClock, ATrimHoldsUpNoTakeOrGive) {
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "an earlier reaper did not end";
  workspace::test_hold_trim(true);
  // The calls run on threads of their own: a held trim on a call's path holds them, not the test.
  std::thread releasing([] {
    keep(0);
    workspace::release_kept_workspace();  // the reaper finds nothing kept and ends with its trim
  });
  const bool held = workspace::test_wait_trim_held(kPatience);
  std::atomic<bool> done{false};
  std::thread other([&] {
    keep(1);
    auto taken = g_counted[1].take();
    const bool took = taken != nullptr;
    g_counted[1].give(std::move(taken));
    done = took;
  });
  const bool finished = within(kPatience, [&] { return done.load(); });
  workspace::test_hold_trim(false);
  releasing.join();
  other.join();
  ASSERT_TRUE(held) << "no trim was reached";
  EXPECT_TRUE(finished) << "a take or give waited for the trim";
  EXPECT_EQ(g_destroyed[1], 0);
}

TEST_F(KeeperClock, TrimsRunOneAtATime) {
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "an earlier reaper did not end";
  const size_t before = workspace::test_trim_count();
  workspace::test_hold_trim(true);
  std::thread first([] {
    keep(0);
    workspace::release_kept_workspace();  // its reaper ends, and is held inside its trim
  });
  const bool held = workspace::test_wait_trim_held(kPatience);
  // A second reaper ends while the first still trims: its trim must wait for the first's.
  std::thread second([] {
    keep(1);
    workspace::release_kept_workspace();
  });
  const bool overlapped = within(500ms, [&] { return workspace::test_trim_count() >= before + 2; });
  workspace::test_hold_trim(false);
  first.join();
  second.join();
  ASSERT_TRUE(held) << "no trim was reached";
  EXPECT_FALSE(overlapped) << "a second trim began while the first ran";
  EXPECT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "the reapers did not end";
  EXPECT_EQ(workspace::test_trim_count(), before + 2);
}

// The child's exit code: 0, or the first check that failed.
int child_trims_after_a_fork_during_a_trim() {
  workspace::test_hold_trim(false);  // the parent's hold, inherited
  const size_t before = workspace::test_trim_count();
  large_body_buffer(kKeptBodyMin).reset();
  if (!workspace::workspace_kept()) return 2;
  workspace::release_kept_workspace();
  if (!workspace::test_wait_reaper_end(kPatience)) return 3;
  if (workspace::test_trim_count() != before + 1) return 4;
  return 0;
}

// A child forked while a reaper of the parent's trims does not inherit the trim as running: its
// own reaper trims and ends.
TEST_F(KeeperClock, ChildForkedDuringATrimTrimsToo) {
  ASSERT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "an earlier reaper did not end";
  workspace::test_hold_trim(true);
  std::thread releasing([] {
    keep(0);
    workspace::release_kept_workspace();  // its reaper ends, and is held inside its trim
  });
  if (!workspace::test_wait_trim_held(kPatience)) {
    workspace::test_hold_trim(false);
    releasing.join();
    FAIL() << "no trim was reached";
  }
  const pid_t child = fork();
  if (child == 0) _exit(child_trims_after_a_fork_during_a_trim());
  int status = 0;
  const bool ended = child > 0 && within(2 * kPatience, [&] { return waitpid(child, &status, WNOHANG) == child; });
  if (child > 0 && !ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  workspace::test_hold_trim(false);
  releasing.join();
  ASSERT_GT(child, 0) << "fork failed";
  ASSERT_TRUE(ended) << "the forked child hung";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: nothing kept, 3: the child's reaper did not end, 4: not one trim";
  EXPECT_TRUE(workspace::test_wait_reaper_end(kPatience)) << "the parent's reaper did not end";
}

}  // namespace
