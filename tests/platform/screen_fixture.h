#pragma once
// The screen opened headless, pacing off, decoders registered: what every platform test starts
// from.
#include <gtest/gtest.h>

#include <vector>

#include "picture_builders.h"
#include "platform/testing.h"
#include "platform/video.h"

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitVideo(), 1);
    ASSERT_EQ(OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix"), 1);
    TestSetFramePacing(false);
    RegisterPngDecoder();
    RegisterJpegDecoder();
  }

  // The sprite's current clip rectangle as an opaque blit at (0, 0) leaves it on the screen.
  static std::vector<uint16_t> BlittedPixels(int number, int width, int height) {
    TestClearBackBuffer(0x1234);
    BlitSprite(number, 0, 0);
    std::vector<uint16_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(TestPixel(x, y));
    }
    return pixels;
  }

  static std::vector<uint16_t> SpritePixels(int number) {
    return BlittedPixels(number, SpriteWidthOf(number), SpriteHeightOf(number));
  }

  static std::vector<uint16_t> Expected565(const std::vector<Colour>& colours) {
    std::vector<uint16_t> pixels;
    for (Colour c : colours) pixels.push_back(To565(c));
    return pixels;
  }

  static int MakeSprite(int number, const Bytes& bytes) {
    return SpriteFromMemory(number, bytes.data(), bytes.size());
  }
};
