// The test interface's view of the screen: the back buffer and the active flag.
#include <algorithm>

#include "platform/testing.h"
#include "platform/video.h"
#include "platform/video_internal.h"

const uint16_t* TestBackBuffer() {
  return BackBufferPixels();
}

uint16_t TestPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
  return BackBufferPixels()[y * ScreenWidth + x];
}

void TestClearBackBuffer(uint16_t colour) {
  std::fill(BackBufferPixels(), BackBufferPixels() + ScreenWidth * ScreenHeight, colour);
}

void TestSetAppActive(bool active) {
  SetAppActive(active ? 1 : 0);
}
