#pragma once
// Pictures made in the tests: PNG of any colour type through libpng, baseline JPEG through
// libjpeg, and BMP written byte by byte, all in memory, with the colours they must decode to.
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
};

// What the screen format makes of a colour, written out independently of the platform.
constexpr uint16_t To565(Colour c) {
  return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}

struct PngPicture {
  int width = 0;
  int height = 0;
  int colourType = 0;  // PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::vector<uint16_t>> samples;  // per pixel, row by row: its channel values
  std::vector<Colour> palette;
};

Bytes EncodePng(const PngPicture& picture);

// Baseline, 4:4:4 sampling.
Bytes EncodeJpeg(int width, int height, const std::vector<Colour>& pixels, int quality);

// Uncompressed 24-bit BMP; rows bottom-up unless topDown.
Bytes EncodeBmp24(int width, int height, const std::vector<Colour>& pixels, bool topDown = false);

// A picture whose pixels are all different (up to 31 x 63) and none black in RGB565.
std::vector<Colour> DistinctColours(int width, int height);
