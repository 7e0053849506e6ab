#pragma once
// The fixed-rate tick thread: polls keyboard and mouse, then calls one callback, at most once
// every 1000 / rate milliseconds.
#include <atomic>
#include <cstdint>

using TickCallback = int32_t (*)();

enum TickState : int32_t {
  TickRunning = 1,
  TickStopRequested = 2,
  TickPaused = 3,
  TickRateChanged = 4,
  TickNoCallback = 5,
  TickCallbackStopped = 6,
  TickBadState = 7,
};

// The four words shared by the controlling thread and the tick thread.
extern std::atomic<TickCallback> tickCallback;
extern std::atomic<int32_t> tickState;
extern std::atomic<uintptr_t> tickThreadHandle;
extern std::atomic<int32_t> tickRate;

int32_t TickThreadMain(TickCallback callback);

// Ends and awaits a tick thread that still runs (and every thread started before), then
// starts a new one. Returns its handle (0 when none could be made).
uintptr_t StartTickThread(TickCallback callback);
int32_t PauseTickThread();
int32_t ResumeTickThread();
int32_t StopTickThread();
int32_t GetTickRate();
int32_t SetTickRate(int32_t rate);
int32_t SetTickCallback(TickCallback callback);
int32_t GetTickState();

// Asks a running tick thread to stop and waits until every tick thread has ended. Used by the
// exit path before input devices and memory are released.
void StopAndAwaitTickThread();
