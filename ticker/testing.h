#pragma once
// The ticker's manual mode, for tests: StartTickThread starts no thread but records the
// callback and acts as a freshly started thread (rate 80, state running); RunManualTick runs one
// running cycle (keyboard and mouse poll, then the callback) on the calling thread. Lives in the
// test library only.

// Switching modes ends whatever runs in the old one, so no thread or stand-in outlives it.
void SetTickerManualMode(bool on);
bool TickerManualMode();
// Returns false when no callback is recorded or the manual thread has ended.
bool RunManualTick();
