#pragma once
// The ticker's seam: StartTickThread and StopAndAwaitTickThread call through tickerBackend,
// which starts at the real back-end (a thread of its own). Only the test library
// (ticker/testing/) stores another: a manual ticker that runs the same cycles on the test's
// thread.
#include <atomic>
#include <cstdint>

#include "ticker/ticker.h"

struct TickerBackend {
  uintptr_t (*start)(TickCallback callback);
  void (*stopAndAwait)();
};
extern const TickerBackend threadTicker;
extern std::atomic<const TickerBackend*> tickerBackend;

// The pieces of the tick thread that any back-end runs the same way.
constexpr int32_t TickStartRate = 80;
enum class TickCycle { Continue, End };
// One cycle in whatever state the words are: stop, take a new rate, wait out a pause, or run.
TickCycle RunTickCycle(int32_t* interval);
// One running cycle: polls keyboard and mouse, then the callback (*called set when it was).
// Ends the thread on a missing or refusing callback, writing why into tickState.
TickCycle RunRunningTickCycle(bool* called);
// What an ending thread writes last: handle, rate and callback cleared.
void WriteTickThreadEnd();
