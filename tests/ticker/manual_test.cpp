// The ticker's manual mode: StartTickThread records, RunManualTick runs one cycle on the
// test's thread with the same state handling and end writes as the real thread.
#include "ticker_support.h"

namespace {

// Returns the recorder's result, which is nonzero unless the call number equals recorder::endAt;
// these tests leave endAt at 0, so this callback keeps asking to go on.
int32_t Counting() {
  return recorder::Record();
}
// Returning 0 is how a callback ends the ticker, with the state TickCallbackStopped.
int32_t Refusing() {
  recorder::Record();
  return 0;
}

class ManualTickerTest : public TickerTest {
 protected:
  void SetUp() override {
    TickerTest::SetUp();
    // Manual mode is set only after the base fixture has stopped any real tick thread.
    SetTickerManualMode(true);
  }
};

// An ended ticker has the given state, no handle, rate 0 and no callback, and a further manual
// tick calls nothing.
void ExpectEnded(int32_t state) {
  EXPECT_EQ(GetTickState(), state);
  EXPECT_EQ(tickThreadHandle.load(), 0u);
  EXPECT_EQ(GetTickRate(), 0);
  EXPECT_EQ(tickCallback.load(), nullptr);
  EXPECT_FALSE(RunManualTick());
}

// Starting records a handle, rate 80 and the callback but leaves nothing to call it, so calls
// happen only through RunManualTick. Each tick polls before calling, so the key state set just
// before that tick is visible at the call.
TEST_F(ManualTickerTest, StartRecordsAndEachTickPollsThenCalls) {
  EXPECT_TRUE(TickerManualMode());
  EXPECT_FALSE(RunManualTick());  // nothing started
  const uintptr_t handle = StartTickThread(Counting);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(tickThreadHandle.load(), handle);
  EXPECT_EQ(GetTickRate(), 80);
  EXPECT_EQ(GetTickState(), TickRunning);
  EXPECT_EQ(tickCallback.load(), &Counting);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(recorder::calls.load(), 0);  // no thread calls it on its own

  for (int tick = 1; tick <= 3; ++tick) {
    TestSetKey(KeySpace, tick % 2 == 1);
    EXPECT_TRUE(RunManualTick());
    EXPECT_EQ(recorder::calls.load(), tick);
    EXPECT_EQ(IsKeyDown(KeySpace), tick % 2 == 1);  // polled before the call
  }
}

// While paused, a tick returns false and calls nothing. After SetTickRate(40), the next tick still
// calls nothing but leaves the state running at rate 40, and the tick after it calls.
TEST_F(ManualTickerTest, PauseAndRateChangeCallNothing) {
  StartTickThread(Counting);
  PauseTickThread();
  TestSetKey(KeySpace, true);
  EXPECT_FALSE(RunManualTick());
  EXPECT_FALSE(RunManualTick());
  EXPECT_EQ(recorder::calls.load(), 0);
  EXPECT_EQ(GetTickState(), TickPaused);

  SetTickRate(40);
  EXPECT_FALSE(RunManualTick());
  EXPECT_EQ(GetTickState(), TickRunning);
  EXPECT_EQ(GetTickRate(), 40);
  EXPECT_TRUE(RunManualTick());
  EXPECT_EQ(recorder::calls.load(), 1);

  PauseTickThread();
  ResumeTickThread();
  EXPECT_TRUE(RunManualTick());
}

// Each case starts a ticker, disturbs it, runs one tick and expects it ended with the given state:
// a stop request, a missing or removed callback, a callback returning 0 (the only case that
// calls), or an unknown state value.
TEST_F(ManualTickerTest, EndingsMatchTheThread) {
  struct Case {
    TickCallback callback;
    void (*before)();
    bool called;
    int32_t state;
  };
  const Case cases[] = {
      {Counting, [] { StopTickThread(); }, false, TickStopRequested},
      {nullptr, [] {}, false, TickNoCallback},
      {Counting, [] { SetTickCallback(nullptr); }, false, TickNoCallback},
      {Refusing, [] {}, true, TickCallbackStopped},
      {Counting, [] { tickState.store(0); }, false, TickBadState},
      {Counting, [] { tickState.store(TickCallbackStopped); }, false, TickBadState},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    recorder::Reset();
    StartTickThread(c.callback);
    c.before();
    EXPECT_EQ(RunManualTick(), c.called);
    EXPECT_EQ(recorder::calls.load(), c.called ? 1 : 0);
    ExpectEnded(c.state);
  }
}

// The second start replaces the first callback, so the refusing callback never runs and the ticker
// keeps running.
TEST_F(ManualTickerTest, RestartReplacesTheRecordedCallback) {
  StartTickThread(Refusing);
  StartTickThread(Counting);
  EXPECT_TRUE(RunManualTick());
  EXPECT_TRUE(RunManualTick());
  EXPECT_EQ(GetTickState(), TickRunning);
  EXPECT_EQ(recorder::calls.load(), 2);
}

TEST_F(ManualTickerTest, StopAndAwaitEndsTheRecordedThread) {
  StopAndAwaitTickThread();  // none running: nothing changes
  EXPECT_EQ(GetTickRate(), 0);
  StartTickThread(Counting);
  StopAndAwaitTickThread();
  ExpectEnded(TickStopRequested);
}

// Switching mode in either direction ends what the other mode started, whether the recorded manual
// ticker or the real thread, and a manual tick afterwards finds nothing to run.
TEST_F(TickerTest, SwitchingModesEndsWhatRuns) {
  SetTickerManualMode(true);
  StartTickThread(Counting);
  SetTickerManualMode(false);
  EXPECT_TRUE(ThreadEnded());
  EXPECT_EQ(tickCallback.load(), nullptr);

  StartTickThread(Counting);
  ASSERT_TRUE(WaitUntil([] { return recorder::calls.load() >= 1; }));
  SetTickerManualMode(true);
  EXPECT_TRUE(ThreadEnded());
  const int calls = recorder::calls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(recorder::calls.load(), calls);  // the real thread is gone
  EXPECT_FALSE(RunManualTick());
}

}  // namespace
