#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "tools/common/paint.h"
#include "tools/pictures/pictures.h"

namespace {
struct Puff {
  float x, y, r;
};

struct CloudShape {
  int width, height;
  uint32_t seed;
  std::vector<Puff> puffs;
  float baseY;  // the flattened underside
};

// Night clouds lit by the moon: grey-blue, no lighter than the heads-up texts drawn over them
// can stand (3:1 against the lightest of them), with a lavender cast like the mountains. The rim
// is the colour the soft edge fades to before the cut to black, kept well above the key.
constexpr Colour kCloudLit{116, 123, 166};
constexpr Colour kCloudRim{62, 64, 102};
constexpr Colour kCloudLining{168, 174, 212};
constexpr float kLiningDepth = 3.5f;    // surface height within which the outline is lined
constexpr float kLiningFacing = 0.35f;  // how squarely the outline must face the moon

// A row of smaller puffs along the flat underside, larger ones heaped over the middle and a cap.
CloudShape MakeShape(int width, int height, uint32_t seed) {
  CloudShape shape{width, height, seed, {}, height * 0.80f};
  Random random(seed);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const int bottom = 4 + static_cast<int>(random.Uniform() * 2.0f);
  for (int i = 0; i < bottom; ++i) {
    const float t = (i + random.Range(0.3f, 0.7f)) / bottom;
    const float r = h * random.Range(0.15f, 0.25f);
    shape.puffs.push_back({w * (0.11f + 0.78f * t), h * 0.78f - r * 0.8f + random.Range(-2, 2), r});
  }
  const int middle = 2 + static_cast<int>(random.Uniform() * 2.0f);
  for (int i = 0; i < middle; ++i) {
    const float t = (i + random.Range(0.3f, 0.7f)) / middle;
    const float r = h * random.Range(0.24f, 0.33f);
    shape.puffs.push_back({w * (0.28f + 0.44f * t), h * 0.52f + random.Range(-3, 3), r});
  }
  const float capR = h * random.Range(0.22f, 0.29f);
  shape.puffs.push_back({w * random.Range(0.38f, 0.58f), capR + 3.0f, capR});
  return shape;
}

// The cloud's body as one smooth field: every puff adds a Gaussian of its radius, so where two
// puffs meet the field swells smoothly instead of creasing along the edge of a circle. For a lone
// puff of radius r, G = 1 + ln(field) / k = 1 - d^2 / r^2 and the surface height r sqrt(G) is
// exactly its sphere; where puffs overlap the height follows their merged bulk. Returns the height
// above the picture plane; outside the cloud it is negative (minus the distance-like depth outside
// the outline).
float Surface(const CloudShape& shape, float x, float y) {
  constexpr float kSharpness = 5.0f;  // higher keeps the puffs rounder where they meet
  float field = 0, weightedRadius = 0;
  for (const Puff& p : shape.puffs) {
    const float d2 = (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y);
    const float g = std::exp(-kSharpness * d2 / (p.r * p.r));
    field += g;
    weightedRadius += g * p.r;
  }
  if (field <= 1e-12f) return -100.0f;
  const float radius = weightedRadius / field;
  const float billows = (Fbm(x * 0.12f, y * 0.12f, shape.seed, 3) - 0.5f) * 0.09f;
  const float underside = std::max(0.0f, y - shape.baseY) * 0.06f;
  const float g = std::log(field) / kSharpness + 1.0f + billows - underside;
  return g > 0 ? radius * std::sqrt(g) : radius * g;
}

constexpr float kEdge = 0.0f;  // surface height at the cloud's outline

// Ordered dither that lets the rim thin out over two pixels and the tones meet in a short
// checkered seam.
float BayerThreshold(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
}

// The few tones a cloud is shaded in, from its rim and underside to its moonlit top.
constexpr Colour kCloudTones[] = {
    kCloudRim, {76, 80, 120}, {90, 96, 138}, {103, 110, 153}, kCloudLit};
constexpr int kCloudToneCount = static_cast<int>(std::size(kCloudTones));

Image PaintShape(const CloudShape& shape) {
  Canvas canvas(shape.width, shape.height);
  // Light from the moon, high on the right, and a little from the front.
  const float lx = 0.62f, ly = -0.62f, lz = 0.48f;
  for (int y = 1; y < shape.height - 1; ++y) {
    for (int x = 1; x < shape.width - 1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float height = Surface(shape, px, py);
      const float coverage = SmoothStep(kEdge - 0.6f, kEdge + 0.6f, height);
      if (coverage <= BayerThreshold(x, y) * 0.9f) continue;
      // The surface normal follows the height's slope; the rim, where the surface turns away,
      // is clamped so that the outline stays lit like the body next to it.
      const float gx = Surface(shape, px + 0.5f, py) - Surface(shape, px - 0.5f, py);
      const float gy = Surface(shape, px, py + 0.5f) - Surface(shape, px, py - 0.5f);
      float nx = -std::clamp(gx, -3.0f, 3.0f), ny = -std::clamp(gy, -3.0f, 3.0f), nz = 1.0f;
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= len;
      ny /= len;
      nz /= len;
      const float lambert = nx * lx + ny * ly + nz * lz;
      const float up = 1.0f - py / shape.height;
      const float light =
          Clamp01(0.05f + 0.85f * lambert + 0.35f * up) * SmoothStep(kEdge, kEdge + 2.5f, height);
      const float level = light * (kCloudToneCount - 1) + (BayerThreshold(x, y) - 0.5f) * 0.6f;
      const int tone = std::clamp(static_cast<int>(std::lround(level)), 0, kCloudToneCount - 1);
      // A thin silver lining where the outline faces the moon; it is kept to a sliver so that
      // the texts drawn over the cloud stay readable.
      const float facing = (nx * lx + ny * ly) / std::sqrt(lx * lx + ly * ly);
      const bool lining = height < kLiningDepth && facing > kLiningFacing;
      canvas.at(x, y) = lining ? kCloudLining : kCloudTones[tone];
    }
  }
  return ToImage(canvas);
}
}  // namespace

Image PaintCloud(CloudSize size) {
  switch (size) {
    case CloudSize::Large:
      return PaintShape(MakeShape(CloudLargeWidth, CloudLargeHeight, 0xC10D01u));
    case CloudSize::Medium:
      return PaintShape(MakeShape(CloudMediumWidth, CloudMediumHeight, 0xC10D02u));
    case CloudSize::Small:
      break;
  }
  return PaintShape(MakeShape(CloudSmallWidth, CloudSmallHeight, 0xC10D03u));
}
