#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/system.h"

namespace {

struct Shared {
  std::atomic<int> started{0};
  std::atomic<bool> go{false};
  std::atomic<int> niceBefore{0};
  std::atomic<int> niceAfter{0};
  std::atomic<int> result{0};
};

int CurrentNice() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

int32_t ReportNice(void* raw) {
  auto* shared = static_cast<Shared*>(raw);
  shared->niceBefore.store(CurrentNice());
  shared->started.store(1);
  while (!shared->go.load()) usleep(100);
  shared->niceAfter.store(CurrentNice());
  return 0;
}

// Starts a ReportNice thread and waits until it has noted its nice value, so a priority change
// made afterwards can never be taken for the value it started with.
ThreadHandle SpawnReporter(Shared& shared, std::size_t stackBytes = 4096) {
  const ThreadHandle thread = SpawnThread(ReportNice, &shared, stackBytes);
  if (thread != 0)
    while (shared.started.load() == 0) usleep(100);
  return thread;
}

// Deep enough that a 4 KiB stack taken literally would overflow.
int32_t UseStack(void* raw) {
  volatile char scratch[64 * 1024];
  std::memset(const_cast<char*>(scratch), 1, sizeof scratch);
  static_cast<Shared*>(raw)->result.store(scratch[100] + scratch[60000]);
  return 0;
}

TEST(ThreadTest, RunsTheProcedureWithItsParameterAndJoins) {
  Shared shared;
  const ThreadHandle thread = SpawnThread(UseStack, &shared, 4096);
  ASSERT_NE(thread, 0u);
  JoinThread(thread);
  EXPECT_EQ(shared.result.load(), 2);
}

TEST(ThreadTest, NullProcedureAndNullHandleAreHarmless) {
  EXPECT_EQ(SpawnThread(nullptr, nullptr, 4096), 0u);
  AdjustThreadPriority(0, 17);
  JoinThread(0);
}

TEST(ThreadTest, PriorityBelowNormalRaisesTheNiceValueByOne) {
  Shared shared;
  const ThreadHandle thread = SpawnReporter(shared);
  ASSERT_NE(thread, 0u);
  AdjustThreadPriority(thread, 15);
  shared.go.store(true);
  JoinThread(thread);
  EXPECT_EQ(shared.niceAfter.load(), std::min(shared.niceBefore.load() + 1, 19));
}

TEST(ThreadTest, PriorityAboveNormalLowersTheNiceValueOrStaysWhenRefused) {
  Shared shared;
  const ThreadHandle thread = SpawnReporter(shared);
  ASSERT_NE(thread, 0u);
  AdjustThreadPriority(thread, 17);
  shared.go.store(true);
  JoinThread(thread);
  const int before = shared.niceBefore.load();
  const int after = shared.niceAfter.load();
  EXPECT_TRUE(after == before - 1 || after == before) << before << " -> " << after;
  EXPECT_EQ(CurrentNice(), before);  // the caller's own priority is untouched
}

TEST(ThreadTest, NormalPriorityChangesNothing) {
  Shared shared;
  const ThreadHandle thread = SpawnReporter(shared, 0);
  ASSERT_NE(thread, 0u);
  AdjustThreadPriority(thread, 16);
  shared.go.store(true);
  JoinThread(thread);
  EXPECT_EQ(shared.niceAfter.load(), shared.niceBefore.load());
}

}  // namespace
