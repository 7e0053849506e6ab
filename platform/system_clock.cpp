// The millisecond clock, sleeping and the local wall clock, each with a fake for tests.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/system.h"
#include "platform/testing.h"

namespace {
constexpr int64_t NanosecondsPerMillisecond = 1000000;
constexpr int64_t MillisecondsPerSecond = 1000;
constexpr std::string_view SecondsMask = "%ss";
}  // namespace

static std::atomic<bool> fakeClockOn{false};
static std::atomic<uint32_t> fakeMilliseconds{0};
static std::atomic<int64_t> fakeLocalSeconds{0};

uint32_t timeGetTime() {
  if (fakeClockOn.load(std::memory_order_relaxed))
    return fakeMilliseconds.load(std::memory_order_relaxed);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t milliseconds =
      int64_t{now.tv_sec} * MillisecondsPerSecond + now.tv_nsec / NanosecondsPerMillisecond;
  return static_cast<uint32_t>(milliseconds);
}

void SleepMilliseconds(int milliseconds) {
  if (fakeClockOn.load(std::memory_order_relaxed)) {
    if (milliseconds > 0)
      fakeMilliseconds.fetch_add(static_cast<uint32_t>(milliseconds), std::memory_order_relaxed);
    std::this_thread::yield();
    return;
  }
  if (milliseconds <= 0) {
    std::this_thread::yield();
    return;
  }
  timespec pause{milliseconds / MillisecondsPerSecond,
                 (milliseconds % MillisecondsPerSecond) * NanosecondsPerMillisecond};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

int64_t LocalClockSeconds() {
  if (fakeClockOn.load(std::memory_order_relaxed))
    return fakeLocalSeconds.load(std::memory_order_relaxed);
  return static_cast<int64_t>(std::time(nullptr));
}

static int SecondOfMinute(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return 0;
  return local.tm_sec;
}

std::string FormatClock(std::string_view mask, int64_t seconds) {
  std::string out;
  for (std::size_t at = 0; at < mask.size();) {
    if (mask.substr(at, SecondsMask.size()) == SecondsMask) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%02d", SecondOfMinute(seconds));
      out += digits;
      at += SecondsMask.size();
    } else {
      out += mask[at++];
    }
  }
  return out;
}

void TestUseFakeClock(bool on) {
  fakeClockOn.store(on, std::memory_order_relaxed);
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
