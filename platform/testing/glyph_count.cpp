// The text cache's count of rasterised characters, for the tests that show it serves repeats.
#include "platform/testing.h"
#include "platform/video_internal.h"

uint64_t TestGlyphRasterisations() {
  return glyphRasterisations.load(std::memory_order_relaxed);
}
