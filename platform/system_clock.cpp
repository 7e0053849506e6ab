// The millisecond clock, sleeping and the local wall clock.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/backends.h"
#include "platform/system.h"

namespace {
constexpr int64_t NanosecondsPerMillisecond = 1000000;
constexpr int64_t MillisecondsPerSecond = 1000;
constexpr std::string_view SecondsMask = "%ss";
}  // namespace

// The monotonic count of seconds and nanoseconds becomes milliseconds in 64 bits, and only the low
// 32 bits are kept, so the value wraps. For example, 5 s and 250,000,000 ns gives 5250. Changing
// the wall clock does not move it.
static uint32_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t milliseconds =
      int64_t{now.tv_sec} * MillisecondsPerSecond + now.tv_nsec / NanosecondsPerMillisecond;
  return static_cast<uint32_t>(milliseconds);
}

static void SleepForReal(int milliseconds) {
  // A zero or negative wait only yields the thread.
  if (milliseconds <= 0) {
    std::this_thread::yield();
    return;
  }
  timespec pause{milliseconds / MillisecondsPerSecond,
                 (milliseconds % MillisecondsPerSecond) * NanosecondsPerMillisecond};
  // nanosleep writes the time still owed back into pause, so a wait cut short by a signal resumes
  // with the rest.
  while (nanosleep(&pause, &pause) != 0) {
  }
}

static int64_t WallClockSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

extern const ClockBackend systemClock{MonotonicMilliseconds, SleepForReal, WallClockSeconds};
// Tests swap this pointer for a fake clock; each call reads it again.
std::atomic<const ClockBackend*> clockBackend{&systemClock};

uint32_t timeGetTime() {
  return clockBackend.load(std::memory_order_relaxed)->milliseconds();
}

void SleepMilliseconds(int milliseconds) {
  clockBackend.load(std::memory_order_relaxed)->sleep(milliseconds);
}

int64_t LocalClockSeconds() {
  return clockBackend.load(std::memory_order_relaxed)->localSeconds();
}

static int SecondOfMinute(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  // If the local time cannot be worked out, the second reads as 0.
  if (localtime_r(&when, &local) == nullptr) return 0;
  return local.tm_sec;
}

std::string FormatClock(std::string_view mask, int64_t seconds) {
  std::string out;
  for (std::size_t at = 0; at < mask.size();) {
    // The mask is matched at each byte. For example, "T%ss" at 15:04:07 gives "T07".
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
