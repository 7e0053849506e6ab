// A fake clock behind timeGetTime, SleepMilliseconds and LocalClockSeconds: time stands until a
// test moves it, and SleepMilliseconds(n) advances it by n and yields.
#include <atomic>
#include <thread>

#include "platform/backends.h"
#include "platform/testing.h"

static std::atomic<uint32_t> fakeMilliseconds{0};
static std::atomic<int64_t> fakeLocalSeconds{0};

static uint32_t FakeMilliseconds() {
  return fakeMilliseconds.load(std::memory_order_relaxed);
}

static void FakeSleep(int milliseconds) {
  if (milliseconds > 0)
    fakeMilliseconds.fetch_add(static_cast<uint32_t>(milliseconds), std::memory_order_relaxed);
  std::this_thread::yield();
}

static int64_t FakeLocalSeconds() {
  return fakeLocalSeconds.load(std::memory_order_relaxed);
}

static const ClockBackend fakeClock{FakeMilliseconds, FakeSleep, FakeLocalSeconds};

void TestUseFakeClock(bool on) {
  clockBackend.store(on ? &fakeClock : &systemClock, std::memory_order_relaxed);
}
void TestSetClock(uint32_t milliseconds) {
  fakeMilliseconds.store(milliseconds, std::memory_order_relaxed);
}
void TestAdvanceClock(uint32_t milliseconds) {
  fakeMilliseconds.fetch_add(milliseconds, std::memory_order_relaxed);
}
void TestSetLocalSeconds(int64_t seconds) {
  fakeLocalSeconds.store(seconds, std::memory_order_relaxed);
}
