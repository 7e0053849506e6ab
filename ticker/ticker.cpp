// The tick thread and its control procedures.
#include "ticker/ticker.h"

#include "platform/input.h"
#include "platform/system.h"

std::atomic<TickCallback> tickCallback{nullptr};
std::atomic<int32_t> tickState{0};
std::atomic<uintptr_t> tickThreadHandle{0};
std::atomic<int32_t> tickRate{0};

// The thread started last, kept until it is joined: an ending thread clears tickThreadHandle
// before its last writes, so the public word alone cannot tell when it is safe to start anew.
// Only the controlling thread touches it.
static ThreadHandle lastSpawnedThread = 0;
static std::atomic<bool> manualMode{false};
// Whether the manual stand-in for a thread runs; only the controlling (test) thread touches it.
static bool manualThreadRunning = false;

namespace {

constexpr int32_t StartRate = 80;
constexpr int32_t MillisecondsPerSecond = 1000;
constexpr std::size_t TickStackBytes = 4096;
constexpr int AboveNormalPriority = 17;
// Stands in tickThreadHandle while a new thread is being made, so that a thread that ends
// before its handle is known leaves the word 0 instead of having it overwritten afterwards.
constexpr uintptr_t HandlePending = ~uintptr_t{0};
constexpr uintptr_t ManualHandle = 1;

int32_t Load(const std::atomic<int32_t>& word) {
  return word.load(std::memory_order_relaxed);
}
void Store(std::atomic<int32_t>& word, int32_t value) {
  word.store(value, std::memory_order_relaxed);
}

// A rate of 0 has no interval; the thread then keeps the pace it had instead of dividing by 0.
int32_t IntervalFor(int32_t rate, int32_t previous) {
  return rate == 0 ? previous : MillisecondsPerSecond / rate;
}

void WriteThreadEnd() {
  tickThreadHandle.store(0, std::memory_order_relaxed);
  Store(tickRate, 0);
  tickCallback.store(nullptr, std::memory_order_relaxed);
}

enum class Cycle { Continue, End };

// One running cycle: polls, then the callback. Ends the thread on a missing or refusing
// callback, writing why.
Cycle RunRunningCycle(bool* called) {
  PollKeyboard();
  PollMouse();
  const TickCallback callback = tickCallback.load(std::memory_order_relaxed);
  if (callback == nullptr) {
    Store(tickState, TickNoCallback);
    return Cycle::End;
  }
  *called = true;
  if (callback() != 0) return Cycle::Continue;
  Store(tickState, TickCallbackStopped);
  return Cycle::End;
}

void WaitWhilePaused() {
  while (Load(tickState) == TickPaused) {
    PollKeyboard();
    PollMouse();
    SleepMilliseconds(1);
  }
}

Cycle RunCycle(int32_t* interval) {
  bool called = false;
  switch (Load(tickState)) {
    case TickStopRequested:
      return Cycle::End;
    case TickRateChanged:
      *interval = IntervalFor(Load(tickRate), *interval);
      Store(tickState, TickRunning);
      return Cycle::Continue;
    case TickPaused:
      WaitWhilePaused();
      return Cycle::Continue;
    case TickRunning:
      return RunRunningCycle(&called);
    default:
      Store(tickState, TickBadState);
      return Cycle::End;
  }
}

// Sleeps in 1-ms steps until the deadline; the signed difference keeps it right across the
// clock's wrap.
void WaitFor(uint32_t deadline) {
  while (TimeIsBefore(timeGetTime(), deadline)) SleepMilliseconds(1);
}

int32_t TickThreadEntry(void* parameter) {
  return TickThreadMain(reinterpret_cast<TickCallback>(parameter));
}

void AwaitLastSpawnedThread() {
  if (lastSpawnedThread == 0) return;
  JoinThread(lastSpawnedThread);
  lastSpawnedThread = 0;
}

void EndManualThread() {
  manualThreadRunning = false;
  WriteThreadEnd();
}

void StopAndAwaitManualThread() {
  if (!manualThreadRunning) return;
  Store(tickState, TickStopRequested);
  EndManualThread();
}

uintptr_t StartManualThread(TickCallback callback) {
  Store(tickState, TickRunning);
  tickThreadHandle.store(ManualHandle, std::memory_order_relaxed);
  Store(tickRate, StartRate);
  tickCallback.store(callback, std::memory_order_relaxed);
  manualThreadRunning = true;
  return ManualHandle;
}

}  // namespace

int32_t TickThreadMain(TickCallback callback) {
  Store(tickRate, StartRate);
  tickCallback.store(callback, std::memory_order_relaxed);
  int32_t interval = IntervalFor(Load(tickRate), MillisecondsPerSecond / StartRate);
  uint32_t deadline = timeGetTime() + static_cast<uint32_t>(interval);
  while (RunCycle(&interval) == Cycle::Continue) {
    WaitFor(deadline);
    deadline = timeGetTime() + static_cast<uint32_t>(interval);
  }
  WriteThreadEnd();
  return 0;
}

uintptr_t StartTickThread(TickCallback callback) {
  if (manualMode.load(std::memory_order_relaxed)) return StartManualThread(callback);
  if (tickThreadHandle.load(std::memory_order_relaxed) != 0) Store(tickState, TickStopRequested);
  AwaitLastSpawnedThread();
  Store(tickState, TickRunning);
  tickThreadHandle.store(HandlePending, std::memory_order_relaxed);
  const ThreadHandle thread =
      SpawnThread(TickThreadEntry, reinterpret_cast<void*>(callback), TickStackBytes);
  lastSpawnedThread = thread;
  uintptr_t expected = HandlePending;
  tickThreadHandle.compare_exchange_strong(expected, thread, std::memory_order_relaxed);
  if (thread != 0) AdjustThreadPriority(thread, AboveNormalPriority);
  return thread;
}

int32_t PauseTickThread() {
  Store(tickState, TickPaused);
  return 0;
}

int32_t ResumeTickThread() {
  Store(tickState, TickRunning);
  return 0;
}

int32_t StopTickThread() {
  Store(tickState, TickStopRequested);
  return 0;
}

int32_t GetTickRate() {
  return Load(tickRate);
}

int32_t SetTickRate(int32_t rate) {
  Store(tickRate, rate);
  Store(tickState, TickRateChanged);
  return 0;
}

int32_t SetTickCallback(TickCallback callback) {
  tickCallback.store(callback, std::memory_order_relaxed);
  return 0;
}

int32_t GetTickState() {
  return Load(tickState);
}

void StopAndAwaitTickThread() {
  if (manualMode.load(std::memory_order_relaxed)) {
    StopAndAwaitManualThread();
    return;
  }
  if (tickThreadHandle.load(std::memory_order_relaxed) != 0) Store(tickState, TickStopRequested);
  AwaitLastSpawnedThread();
}

// Switching modes ends whatever runs in the old one, so no thread or stand-in outlives it.
void SetTickerManualMode(bool on) {
  if (on == manualMode.load(std::memory_order_relaxed)) return;
  StopAndAwaitTickThread();
  manualMode.store(on, std::memory_order_relaxed);
}

bool TickerManualMode() {
  return manualMode.load(std::memory_order_relaxed);
}

bool RunManualTick() {
  if (!manualMode.load(std::memory_order_relaxed) || !manualThreadRunning) return false;
  int32_t interval = MillisecondsPerSecond / StartRate;  // nothing waits in manual mode
  bool called = false;
  Cycle next = Cycle::Continue;
  switch (Load(tickState)) {
    case TickPaused:
      return false;
    case TickRunning:
      next = RunRunningCycle(&called);
      break;
    default:
      next = RunCycle(&interval);
      break;
  }
  if (next == Cycle::End) EndManualThread();
  return called;
}
