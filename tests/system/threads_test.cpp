#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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

// A null handle names no thread; a priority step must not land on the caller (who 0 would mean
// the calling process to setpriority).
TEST(ThreadTest, NullProcedureAndNullHandleAreHarmless) {
  EXPECT_EQ(SpawnThread(nullptr, nullptr, 4096), 0u);
  const int before = CurrentNice();
  AdjustThreadPriority(0, 15);
  EXPECT_EQ(CurrentNice(), before);
  JoinThread(0);
}

int32_t TryLowerOwnNice(void* raw) {
  const int nice = CurrentNice();
  const bool lowered =
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice - 1) == 0;
  static_cast<Shared*>(raw)->result.store(lowered ? 1 : 0);
  return 0;
}

// Whether this process may lower a thread's nice value (root, CAP_SYS_NICE or RLIMIT_NICE),
// asked by a thread of its own that tries it on itself.
bool MayLowerNice() {
  Shared shared;
  const ThreadHandle thread = SpawnThread(TryLowerOwnNice, &shared, 4096);
  if (thread == 0) return false;
  JoinThread(thread);
  return shared.result.load() == 1;
}

struct PriorityCase {
  const char* name;
  int priority;  // 16 is normal
  int niceStep;  // expected change of the thread's nice value
  std::size_t stackBytes;
};

constexpr PriorityCase priorityCases[] = {
    {"below normal raises the nice value by one", 15, +1, 4096},
    {"normal changes nothing (and a stack size of 0 is taken)", 16, 0, 0},
    {"above normal lowers the nice value by one where allowed", 17, -1, 4096},
};

// Each step lands on the spawned thread alone. Lowering needs a right the system may refuse;
// the thread then stays where it was.
TEST(ThreadTest, PriorityStepsMoveTheThreadsNiceValueOnly) {
  const bool mayLower = MayLowerNice();
  for (const PriorityCase& c : priorityCases) {
    SCOPED_TRACE(c.name);
    const int callerBefore = CurrentNice();
    Shared shared;
    const ThreadHandle thread = SpawnReporter(shared, c.stackBytes);
    ASSERT_NE(thread, 0u);
    AdjustThreadPriority(thread, c.priority);
    shared.go.store(true);
    JoinThread(thread);
    const int before = shared.niceBefore.load();
    int expected = std::clamp(before + c.niceStep, -20, 19);
    if (c.niceStep < 0 && !mayLower) expected = before;
    EXPECT_EQ(shared.niceAfter.load(), expected) << "allowed to lower: " << mayLower;
    EXPECT_EQ(CurrentNice(), callerBefore);
  }
}

}  // namespace
