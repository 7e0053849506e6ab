// The manual ticker: a stand-in for the tick thread that runs its cycles only when a test asks,
// on the test's thread, with the same state handling and end writes as the real thread.
#include "platform/system.h"
#include "ticker/testing.h"
#include "ticker/ticker_backend.h"

namespace {

constexpr int32_t MillisecondsPerSecond = 1000;
constexpr uintptr_t ManualHandle = 1;

// Whether the manual stand-in for a thread runs; only the controlling (test) thread touches it.
bool manualThreadRunning = false;

void EndManualThread() {
  manualThreadRunning = false;
  WriteTickThreadEnd();
}

void StopAndAwaitManualThread() {
  if (!manualThreadRunning) return;
  tickState.store(TickStopRequested, std::memory_order_relaxed);
  EndManualThread();
}

uintptr_t StartManualThread(TickCallback callback) {
  tickState.store(TickRunning, std::memory_order_relaxed);
  tickThreadHandle.store(ManualHandle, std::memory_order_relaxed);
  tickRate.store(TickStartRate, std::memory_order_relaxed);
  tickCallback.store(callback, std::memory_order_relaxed);
  manualThreadRunning = true;
  return ManualHandle;
}

const TickerBackend manualTicker{StartManualThread, StopAndAwaitManualThread};

}  // namespace

void SetTickerManualMode(bool on) {
  if (on == TickerManualMode()) return;
  StopAndAwaitTickThread();
  tickerBackend.store(on ? &manualTicker : &threadTicker, std::memory_order_relaxed);
}

bool TickerManualMode() {
  return tickerBackend.load(std::memory_order_relaxed) == &manualTicker;
}

bool RunManualTick() {
  if (!TickerManualMode() || !manualThreadRunning) return false;
  int32_t interval = MillisecondsPerSecond / TickStartRate;  // nothing waits in manual mode
  bool called = false;
  TickCycle next = TickCycle::Continue;
  switch (tickState.load(std::memory_order_relaxed)) {
    case TickPaused:
      return false;
    case TickRunning:
      next = RunRunningTickCycle(&called);
      break;
    default:
      next = RunTickCycle(&interval);
      break;
  }
  if (next == TickCycle::End) EndManualThread();
  return called;
}
