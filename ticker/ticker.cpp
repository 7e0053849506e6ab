// The tick thread and its control procedures.
#include "ticker/ticker.h"

#include "platform/input.h"
#include "platform/system.h"
#include "ticker/ticker_backend.h"

std::atomic<TickCallback> tickCallback{nullptr};
std::atomic<int32_t> tickState{0};
std::atomic<uintptr_t> tickThreadHandle{0};
std::atomic<int32_t> tickRate{0};

// The thread started last, kept until it is joined: an ending thread clears tickThreadHandle
// before its last writes, so the public word alone cannot tell when it is safe to start anew.
// Only the controlling thread touches it.
static ThreadHandle lastSpawnedThread = 0;

namespace {

constexpr int32_t MillisecondsPerSecond = 1000;
constexpr std::size_t TickStackBytes = 4096;
constexpr int AboveNormalPriority = 17;
// Stands in tickThreadHandle while a new thread is being made, so that a thread that ends
// before its handle is known leaves the word 0 instead of having it overwritten afterwards.
constexpr uintptr_t HandlePending = ~uintptr_t{0};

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

}  // namespace

void WriteTickThreadEnd() {
  tickThreadHandle.store(0, std::memory_order_relaxed);
  Store(tickRate, 0);
  tickCallback.store(nullptr, std::memory_order_relaxed);
}

TickCycle RunRunningTickCycle(bool* called) {
  PollKeyboard();
  PollMouse();
  const TickCallback callback = tickCallback.load(std::memory_order_relaxed);
  if (callback == nullptr) {
    Store(tickState, TickNoCallback);
    return TickCycle::End;
  }
  *called = true;
  if (callback() != 0) return TickCycle::Continue;
  Store(tickState, TickCallbackStopped);
  return TickCycle::End;
}

static void WaitWhilePaused() {
  while (Load(tickState) == TickPaused) {
    PollKeyboard();
    PollMouse();
    SleepMilliseconds(1);
  }
}

TickCycle RunTickCycle(int32_t* interval) {
  bool called = false;
  switch (Load(tickState)) {
    case TickStopRequested:
      return TickCycle::End;
    case TickRateChanged:
      *interval = IntervalFor(Load(tickRate), *interval);
      Store(tickState, TickRunning);
      return TickCycle::Continue;
    case TickPaused:
      WaitWhilePaused();
      return TickCycle::Continue;
    case TickRunning:
      return RunRunningTickCycle(&called);
    default:
      Store(tickState, TickBadState);
      return TickCycle::End;
  }
}

namespace {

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

}  // namespace

int32_t TickThreadMain(TickCallback callback) {
  Store(tickRate, TickStartRate);
  tickCallback.store(callback, std::memory_order_relaxed);
  int32_t interval = IntervalFor(Load(tickRate), MillisecondsPerSecond / TickStartRate);
  uint32_t deadline = timeGetTime() + static_cast<uint32_t>(interval);
  while (RunTickCycle(&interval) == TickCycle::Continue) {
    WaitFor(deadline);
    deadline = timeGetTime() + static_cast<uint32_t>(interval);
  }
  WriteTickThreadEnd();
  return 0;
}

static uintptr_t SpawnTickThread(TickCallback callback) {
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

static void StopAndAwaitSpawnedThread() {
  if (tickThreadHandle.load(std::memory_order_relaxed) != 0) Store(tickState, TickStopRequested);
  AwaitLastSpawnedThread();
}

extern const TickerBackend threadTicker{SpawnTickThread, StopAndAwaitSpawnedThread};
std::atomic<const TickerBackend*> tickerBackend{&threadTicker};

uintptr_t StartTickThread(TickCallback callback) {
  return tickerBackend.load(std::memory_order_relaxed)->start(callback);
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
  tickerBackend.load(std::memory_order_relaxed)->stopAndAwait();
}
