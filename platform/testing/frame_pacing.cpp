// Frame pacing off: PresentFrame returns as soon as the frame is shown, so tests and benchmarks
// run frames as fast as they are drawn.
#include "platform/backends.h"
#include "platform/testing.h"

static void NoPacing() {}

void TestSetFramePacing(bool on) {
  framePacer.store(on ? PaceFrame : NoPacing, std::memory_order_relaxed);
}
