#pragma once
// Shared by the asset generators: an 8-bit RGB picture and deterministic PNG and baseline JPEG
// writers (no timestamps or other varying chunks, so every run writes the same bytes).
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row

  Image() = default;
  Image(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Rgb& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Rgb& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Writes an 8-bit RGB PNG without alpha. Throws std::runtime_error on failure.
void WritePng(const std::string& path, const Image& image);
// Writes a baseline (not progressive) JPEG with 4:4:4 sampling at the given quality.
void WriteJpeg(const std::string& path, const Image& image, int quality);
// Reads an 8-bit RGB PNG (for the contact sheet and the tests). Throws on failure.
Image ReadPng(const std::string& path);

// True when the colour is black in RGB565 (every channel below 8/4/8): transparent when keyed.
inline bool IsKeyBlack(Rgb c) {
  return c.r < 8 && c.g < 4 && c.b < 8;
}
