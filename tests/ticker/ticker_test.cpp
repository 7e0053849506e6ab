// The real tick thread: pacing on a fake clock, control requests, endings and restarts.
#include "ticker_support.h"

namespace {

// Its return value decides the thread's fate: non-zero keeps the tick thread running, and 0 makes
// RunRunningTickCycle write TickCallbackStopped and end the thread.
int32_t Counting() {
  return recorder::Record();
}
// Returning 0 at the first call ends the thread in its first running cycle, with
// TickCallbackStopped as the reason.
int32_t Refusing() {
  return 0;
}

// Runs Counting on a fresh thread with the fake clock at `start` until it returns 0 at call
// `calls`, then awaits the thread.
void RunOnFakeClock(uint32_t start, int calls) {
  TestUseFakeClock(true);
  TestSetClock(start);
  recorder::endAt = calls;
  ASSERT_NE(StartTickThread(Counting), 0u);
  // Both conditions are needed because the state is written before WriteTickThreadEnd.
  // StopAndAwaitTickThread then joins the thread, so the next run starts from cleared words.
  ASSERT_TRUE(WaitUntil([] { return GetTickState() == TickCallbackStopped && ThreadEnded(); }));
  StopAndAwaitTickThread();
  ASSERT_EQ(recorder::calls.load(), calls);
}

using Gaps = std::vector<uint32_t>;

// TickThreadMain runs its first cycle before any wait. Each new deadline is taken from the clock
// after the wait, so a late cycle is never made up. With slowAt 3, call 3 runs at 24 and returns
// at 74. Deadline 36 has already passed, so call 4 runs at 74, a gap of 50, and call 5 follows at
// 86.
TEST_F(TickerTest, FirstCallAtOnceThenTwelveApartAndNoMakeUpAfterASlowCall) {
  // Plain, and across the clock's sign change and wrap.
  for (uint32_t start : {1000u, 0x7FFFFFF0u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(start);
    recorder::Reset();
    recorder::slowAt = 3;
    recorder::slowBy = 50;
    RunOnFakeClock(start, 7);
    EXPECT_EQ(recorder::times[0].load(), start);
    EXPECT_EQ(recorder::Gaps(7), (Gaps{12, 12, 50, 12, 12, 12}));
  }
}

TEST_F(TickerTest, RealClockGivesNoRunOfQuickCycles) {
  const uint32_t begin = timeGetTime();
  ASSERT_NE(StartTickThread(Counting), 0u);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 10; }));
  StopAndAwaitTickThread();
  const uint32_t elapsed = timeGetTime() - begin;
  // Cycle k cannot begin before k intervals have passed since the start.
  EXPECT_LE(static_cast<uint32_t>(recorder::calls.load()), elapsed / 12 + 1);
  // Ten calls mean nine full 12 ms intervals have passed.
  EXPECT_GE(elapsed, 9u * 12u);
}

TEST_F(TickerTest, RateAndWordsOverALifetime) {
  EXPECT_EQ(GetTickRate(), 0);
  const uintptr_t handle = StartTickThread(Counting);
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 1; }));
  // TickThreadMain writes rate 80 before its first cycle, so it is visible once a call has
  // happened.
  EXPECT_EQ(GetTickRate(), 80);
  EXPECT_EQ(tickThreadHandle.load(), handle);
  EXPECT_EQ(tickCallback.load(), &Counting);
  // StopTickThread only writes the state. The thread ends at its next cycle, and
  // WriteTickThreadEnd clears handle, rate and callback but leaves the state as the controller
  // wrote it.
  EXPECT_EQ(StopTickThread(), 0);
  EXPECT_EQ(GetTickState(), TickStopRequested);
  ASSERT_TRUE(WaitUntil(ThreadEnded));
  StopAndAwaitTickThread();
  EXPECT_EQ(GetTickRate(), 0);
  EXPECT_EQ(tickThreadHandle.load(), 0u);
  EXPECT_EQ(tickCallback.load(), nullptr);
  EXPECT_EQ(GetTickState(), TickStopRequested);
}

TEST_F(TickerTest, EndingsWriteWhyTheThreadEnded) {
  const struct {
    TickCallback callback;
    int32_t state;
  } cases[] = {{nullptr, TickNoCallback}, {Refusing, TickCallbackStopped}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    StartTickThread(c.callback);
    ASSERT_TRUE(WaitUntil([&] { return GetTickState() == c.state && ThreadEnded(); }));
    StopAndAwaitTickThread();
    EXPECT_EQ(GetTickState(), c.state);
    EXPECT_EQ(tickCallback.load(), nullptr);
    EXPECT_EQ(tickThreadHandle.load(), 0u);
  }
}

TEST_F(TickerTest, UnknownStateEndsTheThread) {
  StartTickThread(Counting);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 1; }));
  // 9 is no TickState value, so RunTickCycle's default branch writes TickBadState and ends the
  // thread.
  tickState.store(9);
  ASSERT_TRUE(WaitUntil([] { return GetTickState() == TickBadState && ThreadEnded(); }));
  StopAndAwaitTickThread();
  EXPECT_EQ(GetTickState(), TickBadState);
}

TEST_F(TickerTest, PausedThreadPollsWithoutCallsAndResumesAtOnce) {
  TestUseFakeClock(true);
  TestSetClock(5000);
  recorder::pauseAt = 2;
  StartTickThread(Counting);
  ASSERT_TRUE(WaitUntil([] { return GetTickState() == TickPaused; }));
  ASSERT_TRUE(TwoPollsSeen());
  const int calls = recorder::calls.load();
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(TwoPollsSeen());
  ASSERT_TRUE(TwoPollsSeen());
  EXPECT_EQ(recorder::calls.load(), calls);
  // The pause has outlasted the interval: the first running cycle calls without a wait.
  const uint32_t pausedSince = recorder::times[1];
  // The deadline set before the pause lies long in the past by now. After WaitWhilePaused returns,
  // WaitFor does not sleep, and call 3 follows at once.
  ASSERT_TRUE(WaitUntil([&] { return timeGetTime() - pausedSince > 100; }));
  EXPECT_EQ(ResumeTickThread(), 0);
  const uint32_t resumedAt = timeGetTime();
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 3; }));
  // The signed cast keeps the difference right across a clock wrap.
  EXPECT_LT(static_cast<int32_t>(recorder::times[2] - resumedAt), 12);
  EXPECT_EQ(GetTickState(), TickRunning);
}

struct RateChangeCase {
  const char* name;
  int32_t newRate;  // set by the callback at its second or third call
  int rateAt;
  int calls;
  std::vector<uint32_t> gaps;
};

// A rate cycle calls nothing and waits out the old interval; from then on the new interval holds.
const RateChangeCase rateChangeCases[] = {
    // Calls at 0, 12, 24; the rate cycle at 36 calls nothing; then 48, 73, 98.
    {"40 a second", 40, 3, 6, {12, 12, 24, 25, 25}},
    {"2000 a second: interval 0, no sleep step between cycles", 2000, 2, 6, {12, 24, 0, 0, 0}},
    {"0 keeps the pace instead of failing", 0, 2, 5, {12, 24, 12, 12}},
};

// The TickRateChanged cycle stores the new interval and TickRunning but calls nothing. The wait
// after it still uses the deadline set with the old 12, so the gap around it is 24. For 2000 a
// second, 1000 / 2000 gives 0, and IntervalFor keeps 12 only for a rate of 0.
TEST_F(TickerTest, RateChangeSkipsACallThenPacesAtTheNewRate) {
  for (const RateChangeCase& c : rateChangeCases) {
    SCOPED_TRACE(c.name);
    recorder::Reset();
    recorder::rateAt = c.rateAt;
    recorder::newRate = c.newRate;
    RunOnFakeClock(1000, c.calls);
    EXPECT_EQ(recorder::Gaps(c.calls), c.gaps);
  }
}

TEST_F(TickerTest, RateChangeWhilePausedResumes) {
  TestUseFakeClock(true);
  TestSetClock(1000);
  recorder::pauseAt = 2;
  StartTickThread(Counting);
  ASSERT_TRUE(WaitUntil([] { return GetTickState() == TickPaused; }));
  ASSERT_TRUE(TwoPollsSeen());
  // TickRateChanged overwrites TickPaused, so WaitWhilePaused returns. The rate cycle then stores
  // TickRunning, so the thread resumes at 1000 / 40 = 25 ms.
  EXPECT_EQ(SetTickRate(40), 0);
  EXPECT_EQ(GetTickRate(), 40);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 5; }));
  EXPECT_EQ(GetTickState(), TickRunning);
  EXPECT_EQ(recorder::times[4] - recorder::times[3], 25u);
}

int32_t Second() {
  recorder::Record();
  return 1;
}
int32_t First() {
  // This swaps the callback at the second call. RunRunningTickCycle loads the callback once per
  // cycle, so Second runs from the third call on, at the same pace.
  if (recorder::calls.load() == 1) SetTickCallback(Second);
  return recorder::Record();
}

TEST_F(TickerTest, NewCallbackRunsFromTheNextCycle) {
  TestUseFakeClock(true);
  TestSetClock(1000);
  StartTickThread(First);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 4; }));
  EXPECT_EQ(tickCallback.load(), &Second);
  StopAndAwaitTickThread();
  EXPECT_EQ(recorder::Gaps(4), (Gaps{12, 12, 12}));
}

// These flags are written on the tick threads and read on the test thread, so they are atomic.
std::atomic<bool> oldInside{false};
std::atomic<int> oldReturned{0};
std::atomic<bool> overlapped{false};
std::atomic<int> newCalls{0};

int32_t SlowOld() {
  oldInside = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  oldInside = false;
  ++oldReturned;
  return 1;
}
int32_t New() {
  if (oldInside.load()) overlapped = true;
  ++newCalls;
  return 1;
}

TEST_F(TickerTest, RestartAwaitsTheOldThreadsLastCall) {
  oldReturned = 0;
  newCalls = 0;
  overlapped = false;
  StartTickThread(SlowOld);
  ASSERT_TRUE(WaitUntil([] { return oldInside.load(); }));
  // SpawnTickThread writes TickStopRequested and joins the old thread first. It therefore returns
  // only after SlowOld's current call has returned and that thread has written its end words.
  const uintptr_t handle = StartTickThread(New);
  EXPECT_NE(handle, 0u);
  EXPECT_FALSE(oldInside.load());
  const int oldCalls = oldReturned.load();
  EXPECT_GE(oldCalls, 1);
  ASSERT_TRUE(WaitUntil([] { return newCalls.load() >= 3; }));
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(oldReturned.load(), oldCalls);
  EXPECT_EQ(GetTickState(), TickRunning);
  EXPECT_EQ(GetTickRate(), 80);
  EXPECT_EQ(tickCallback.load(), &New);
}

TEST_F(TickerTest, RestartAfterASelfEndedThreadKeepsTheNewWords) {
  // Refusing may end its thread before, during or after the second start. Repeating the rounds
  // varies that timing, and the join before the new words are written must keep them intact each
  // time.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    newCalls = 0;
    StartTickThread(Refusing);
    StartTickThread(New);
    ASSERT_TRUE(WaitUntil([] { return newCalls.load() >= 2; }));
    EXPECT_EQ(GetTickRate(), 80);
    EXPECT_EQ(tickCallback.load(), &New);
    EXPECT_NE(tickThreadHandle.load(), 0u);
    StopAndAwaitTickThread();
    EXPECT_TRUE(ThreadEnded());
  }
}

TEST_F(TickerTest, StopAndAwaitEndsRunningAndPausedThreadsAndIsSafeWithout) {
  // With no thread spawned, lastSpawnedThread is 0 and the call returns at once.
  StopAndAwaitTickThread();
  EXPECT_TRUE(ThreadEnded());
  for (bool paused : {false, true}) {
    SCOPED_TRACE(paused);
    StartTickThread(Counting);
    // TickStopRequested overwrites TickPaused, which releases WaitWhilePaused so the thread can
    // end.
    if (paused) PauseTickThread();
    StopAndAwaitTickThread();
    EXPECT_TRUE(ThreadEnded());
    EXPECT_EQ(tickCallback.load(), nullptr);
    EXPECT_EQ(GetTickState(), TickStopRequested);
  }
  StopAndAwaitTickThread();
  EXPECT_EQ(GetTickState(), TickStopRequested);
}

TEST_F(TickerTest, WritesWithoutAThreadDoNotLastIntoTheNext) {
  // These writes hit the shared words with no thread running. A new start writes TickRunning, and
  // TickThreadMain writes rate 80, so the run keeps its 12 ms gaps.
  SetTickRate(5);
  PauseTickThread();
  EXPECT_EQ(GetTickState(), TickPaused);
  EXPECT_EQ(GetTickRate(), 5);
  RunOnFakeClock(1000, 3);
  EXPECT_EQ(recorder::Gaps(3), (Gaps{12, 12}));
}

}  // namespace
