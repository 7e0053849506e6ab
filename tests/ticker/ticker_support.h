#pragma once
// Shared pieces of the ticker tests: a recorder of callbacks that the callbacks (plain
// functions) write into, and a fixture that leaves no tick thread behind.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "ticker/testing.h"
#include "ticker/ticker.h"

namespace recorder {
constexpr int MaxCalls = 64;
inline std::atomic<int> calls{0};
inline std::array<std::atomic<uint32_t>, MaxCalls> times{};
// What a callback does at a given call (from 1); each test sets the ones it needs.
inline std::atomic<int> endAt{0};   // returns 0 at this call
inline std::atomic<int> slowAt{0};  // advances the fake clock by slowBy at this call
inline std::atomic<uint32_t> slowBy{0};
inline std::atomic<int> rateAt{0};  // calls SetTickRate(newRate) at this call
inline std::atomic<int32_t> newRate{0};
inline std::atomic<int> pauseAt{0};  // calls PauseTickThread at this call

inline void Reset() {
  calls = 0;
  for (auto& t : times) t = 0;
  endAt = slowAt = rateAt = pauseAt = 0;
  slowBy = 0;
  newRate = 0;
}

inline int32_t Record() {
  const int n = calls.load() + 1;
  if (n <= MaxCalls) times[n - 1] = timeGetTime();
  calls = n;
  if (n == slowAt) TestAdvanceClock(slowBy);
  if (n == rateAt) SetTickRate(newRate);
  if (n == pauseAt) PauseTickThread();
  return n == endAt ? 0 : 1;
}

// The gaps between successive recorded calls, as 32-bit clock differences.
inline std::vector<uint32_t> Gaps(int count) {
  std::vector<uint32_t> gaps;
  for (int i = 1; i < count && i < MaxCalls; ++i) gaps.push_back(times[i] - times[i - 1]);
  return gaps;
}
}  // namespace recorder

// Waits in real time (never through the platform's sleep, which would move a fake clock)
// until the condition holds; gives up only after a long time so that a hang fails, not hangs.
template <typename Condition>
bool WaitUntil(Condition done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

inline bool ThreadEnded() {
  return tickThreadHandle.load() == 0 && tickRate.load() == 0;
}

// Two polls seen one after the other: the key's state follows the injected one twice.
inline bool TwoPollsSeen() {
  TestSetKey(KeySpace, true);
  if (!WaitUntil([] { return IsKeyDown(KeySpace); })) return false;
  TestSetKey(KeySpace, false);
  return WaitUntil([] { return !IsKeyDown(KeySpace); });
}

class TickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTickerManualMode(false);
    StopAndAwaitTickThread();
    TestUseFakeClock(false);
    TestResetInput();
    recorder::Reset();
  }
  void TearDown() override {
    StopAndAwaitTickThread();
    SetTickerManualMode(false);
    TestUseFakeClock(false);
  }
};
