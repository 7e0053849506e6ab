/*
 * Implements the painting helpers declared in paint.h. Noise is built in layers: Hash2 gives a
 * hash per integer point, Lattice maps it to 0..1, ValueNoise interpolates smoothly between
 * lattice points, and Fbm sums octaves of that noise. RidgeProfile instead interpolates straight
 * between points in one dimension. FillShape and AddGlow draw through Canvas::Blend and
 * Canvas::Add, which both skip pixels outside the canvas. ToImage is the single step that rounds
 * the float pixels to 8-bit values.
 */
#include "tools/pictures/paint.h"

#include <algorithm>
#include <cmath>

#include "tools/common/hash.h"

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

// Example: edges 0 and 0.45 with v 0.225 give t 0.5, and the result is 0.5.
float SmoothStep(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

// Opacity is capped at 1 so that Mix never pushes past the target colour, and an opacity of 0 or
// less leaves the pixel unchanged.
void Canvas::Blend(int x, int y, Colour colour, float opacity) {
  if (!inside(x, y) || opacity <= 0.0f) return;
  Colour& c = at(x, y);
  c = Mix(c, colour, std::min(1.0f, opacity));
}

void Canvas::Add(int x, int y, Colour light) {
  if (!inside(x, y)) return;
  Colour& c = at(x, y);
  // Added light has no cap, so channels may exceed 255 until ToImage clamps them.
  c = c + light;
}

static uint8_t ToByte(float v) {
  // Clamps the value to 0..255 and then rounds half up; for example, 254.5 gives 255 and -3 gives
  // 0.
  return static_cast<uint8_t>(std::floor(std::min(255.0f, std::max(0.0f, v)) + 0.5f));
}

Image ToImage(const Canvas& canvas) {
  Image image(canvas.width, canvas.height);
  for (size_t i = 0; i < canvas.pixels.size(); ++i) {
    const Colour& c = canvas.pixels[i];
    image.pixels[i] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
  }
  return image;
}

uint64_t Random::Next() {
  // The state advances on every call, so the same seed always yields the same sequence.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform() {
  // The top 24 bits are divided by 2^24, which gives a value in [0, 1) that a float holds exactly.
  return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
}

float Random::Range(float low, float high) {
  return low + (high - low) * Uniform();
}

uint32_t Hash2(int x, int y, uint32_t seed) {
  return HashCell(x, y, seed);
}

static float Lattice(int x, int y, uint32_t seed) {
  // Keeps 24 bits of the hash and divides by their maximum, so the value spans 0..1 inclusive.
  return static_cast<float>(Hash2(x, y, seed) & 0xFFFFFFu) / 16777215.0f;
}

float ValueNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Uses the same fade curve as SmoothStep, so the slope is zero at each lattice point and the
  // cell seams do not show.
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  // Interpolates the four surrounding lattice values, first along x and then along y.
  const float top =
      Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
  const float bottom =
      Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0, scale = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, and the weights are summed for normalisation; for example,
    // three octaves give a total of 1 + 0.5 + 0.25 = 1.75.
    sum += ValueNoise(x * scale, y * scale, seed + static_cast<uint32_t>(o) * 7919u) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 2.0f;
  }
  return sum / total;
}

float RidgeProfile(float x, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0, scale = 1;
  for (int o = 0; o < octaves; ++o) {
    const float p = x * scale;
    const float f = std::floor(p);
    const int i = static_cast<int>(f);
    const uint32_t s = seed + static_cast<uint32_t>(o) * 104729u;
    const float a = Lattice(i, 0, s), b = Lattice(i + 1, 0, s);
    // Linear interpolation with no fade, so kinks appear at the lattice points; finer layers decay
    // by 0.45.
    sum += (a + (b - a) * (p - f)) * weight;
    total += weight;
    weight *= 0.45f;
    scale *= 2.0f;
  }
  return sum / total;
}

void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1,
               const std::function<bool(float, float)>& inside,
               const std::function<Colour(float, float)>& colour) {
  // 16 samples per pixel give the coverage; for example, 6 hits blend at an opacity of 0.375. The
  // box is clipped to the canvas, and colour is evaluated once per covered pixel, at its centre.
  constexpr int kSamples = 4;
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(canvas.width, x1);
  y1 = std::min(canvas.height, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
      if (hits == 0) continue;
      canvas.Blend(x, y, colour(x + 0.5f, y + 0.5f), hits / float(kSamples * kSamples));
    }
  }
}

void AddGlow(Canvas& canvas, float cx, float cy, float radius, Colour light) {
  const int x0 = static_cast<int>(std::floor(cx - radius)),
            x1 = static_cast<int>(std::ceil(cx + radius));
  const int y0 = static_cast<int>(std::floor(cy - radius)),
            y1 = static_cast<int>(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d = std::sqrt(dx * dx + dy * dy) / radius;
      if (d >= 1.0f) continue;
      // The falloff is (1-d)^4; for example, d 0.5 gives 0.0625 of the light.
      const float fall = (1.0f - d) * (1.0f - d);
      canvas.Add(x, y, light * (fall * fall));
    }
  }
}
