#pragma once
// Painting helpers for the picture generator: a floating-point canvas, colour mixing, a seeded
// random source and value noise. Everything is plain IEEE arithmetic on fixed seeds, so every run
// paints the same pixels.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/common/raster.h"

struct Colour {
  float r = 0, g = 0, b = 0;  // 0..255
};

inline Colour operator+(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, float s) {
  return {a.r * s, a.g * s, a.b * s};
}
inline Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// A picture being painted, in floating point so that layers blend without rounding.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;

  Canvas(int w, int h, Colour fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Colour& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Colour& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Blends `colour` over the pixel with the given opacity (0..1); outside pixels are ignored.
  void Blend(int x, int y, Colour colour, float opacity);
  // Adds light to the pixel (glows, stars).
  void Add(int x, int y, Colour light);
};

// Rounds every channel to 8 bits.
Image ToImage(const Canvas& canvas);

// A small deterministic random source (splitmix64); the standard distributions are not used
// because their results differ between library implementations.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t Next();
  float Uniform();                     // 0..1
  float Range(float low, float high);  // low..high
};

uint32_t Hash2(int x, int y, uint32_t seed);
// Smooth value noise in 0..1 with features about one unit apart.
float ValueNoise(float x, float y, uint32_t seed);
// Fractal sum of `octaves` value-noise layers, each twice as fine and half as strong; 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves);
// One-dimensional fractal with straight segments between its points: sharp, mountain-like ridges.
float RidgeProfile(float x, uint32_t seed, int octaves);

// Fills a shape with 4 x 4 samples per pixel inside the box [x0, x1) x [y0, y1): `inside` tells
// whether a point lies in the shape, `colour` gives its colour at a pixel centre.
void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1,
               const std::function<bool(float, float)>& inside,
               const std::function<Colour(float, float)>& colour);

// Adds a soft round glow of the given radius (the light halves at about 0.35 of it).
void AddGlow(Canvas& canvas, float cx, float cy, float radius, Colour light);
