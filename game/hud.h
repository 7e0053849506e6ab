#pragma once
// Test access to the frame-rate counter's clock.
#include <cstdint>

using LocalClockReader = int64_t (*)();

// FpsTick reads the local clock twice per call through this reader; tests install one that
// changes between the two readings. nullptr restores the platform's LocalClockSeconds.
void SetFpsClockReader(LocalClockReader reader);
