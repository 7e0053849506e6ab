#include "tools/pictures/scenery.h"

#include <algorithm>
#include <cmath>

namespace {
struct SkyStop {
  float at;  // 0 top, 1 horizon
  Colour colour;
};
constexpr SkyStop kSkyStops[] = {
    {0.00f, {4, 6, 22}},     {0.30f, {12, 15, 46}},  {0.62f, {34, 30, 84}},
    {0.85f, {70, 52, 112}},  {1.00f, {128, 88, 120}},
};

Colour SkyAt(float t) {
  t = Clamp01(t);
  for (size_t i = 1; i < std::size(kSkyStops); ++i) {
    if (t <= kSkyStops[i].at) {
      const SkyStop& a = kSkyStops[i - 1];
      const SkyStop& b = kSkyStops[i];
      return Mix(a.colour, b.colour, SmoothStep(0.0f, 1.0f, (t - a.at) / (b.at - a.at)));
    }
  }
  return kSkyStops[std::size(kSkyStops) - 1].colour;
}
}  // namespace

void PaintSky(Canvas& canvas, int horizonY, uint32_t seed) {
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      // Thin veils of high cloud, stretched sideways, and a grain that hides banding.
      const float veil = Fbm(x * 0.004f, y * 0.018f, seed, 4) - 0.5f;
      const float grain = (Hash2(x, y, seed + 1u) & 255u) / 255.0f - 0.5f;
      const float t = (y + veil * 40.0f) / horizonY;
      Colour c = SkyAt(t);
      c = c + Colour{4, 4, 8} * veil + Colour{1.6f, 1.6f, 2.2f} * grain;
      canvas.at(x, y) = c;
    }
  }
}

void PaintStars(Canvas& canvas, uint32_t seed, int count, int bottomY, int dimRows, KeepOut keepOut) {
  Random random(seed);
  for (int i = 0; i < count; ++i) {
    const float x = random.Range(2, canvas.width - 2.0f);
    const float y = random.Range(2, static_cast<float>(bottomY));
    float brightness = random.Uniform();
    brightness = 0.18f + 0.82f * brightness * brightness * brightness;
    const float tint = random.Uniform();
    if (keepOut.Contains(x, y, 8.0f)) continue;
    // Fade toward the horizon, where the sky glows.
    brightness *= 1.0f - SmoothStep(bottomY * 0.55f, static_cast<float>(bottomY), y);
    if (y < dimRows) brightness = std::min(brightness, 0.3f);
    const Colour colour = tint < 0.2f   ? Colour{255, 226, 170}
                          : tint < 0.55f ? Colour{200, 215, 255}
                                         : Colour{240, 242, 255};
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const float fx = x - ix, fy = y - iy;
    // Spread over four pixels by position so that faint stars stay round and soft.
    canvas.Add(ix, iy, colour * (brightness * (1 - fx) * (1 - fy)));
    canvas.Add(ix + 1, iy, colour * (brightness * fx * (1 - fy)));
    canvas.Add(ix, iy + 1, colour * (brightness * (1 - fx) * fy));
    canvas.Add(ix + 1, iy + 1, colour * (brightness * fx * fy));
    if (brightness > 0.75f) {
      for (int d = 1; d <= 3; ++d) {
        const float arm = brightness * 0.32f / d;
        canvas.Add(ix - d, iy, colour * arm);
        canvas.Add(ix + d + 1, iy, colour * arm);
        canvas.Add(ix, iy - d, colour * arm);
        canvas.Add(ix, iy + d + 1, colour * arm);
      }
      AddGlow(canvas, x + 0.5f, y + 0.5f, 6.0f, colour * 0.12f);
    }
  }
}

void PaintMoon(Canvas& canvas, float cx, float cy, float radius, uint32_t seed) {
  AddGlow(canvas, cx, cy, radius * 7.0f, Colour{30, 26, 34});
  AddGlow(canvas, cx, cy, radius * 3.2f, Colour{70, 60, 40});
  const Colour bright{252, 246, 222}, maria{212, 204, 184};
  const int x0 = static_cast<int>(cx - radius - 2), x1 = static_cast<int>(cx + radius + 2);
  const int y0 = static_cast<int>(cy - radius - 2), y1 = static_cast<int>(cy + radius + 2);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = (x + 0.5f - cx) / radius, dy = (y + 0.5f - cy) / radius;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float coverage = Clamp01((1.0f - d) * radius + 0.5f);
      if (coverage <= 0) continue;
      const float seas = SmoothStep(0.52f, 0.68f, Fbm(dx * 1.6f + 3.0f, dy * 1.6f + 5.0f, seed, 4));
      const float speckle = Fbm(dx * 9.0f, dy * 9.0f, seed + 3u, 2) - 0.5f;
      const float limb = 0.86f + 0.14f * std::sqrt(std::max(0.0f, 1.0f - d * d));
      Colour c = Mix(bright, maria, seas) * (limb + speckle * 0.06f);
      canvas.Blend(x, y, c, coverage);
    }
  }
}

namespace {
float RidgeY(const MountainRange& m, float x) {
  const float p = RidgeProfile(x * m.frequency, m.seed, 6);
  return m.baseY - m.amplitude * p * p * 1.6f;
}
}  // namespace

void PaintMountains(Canvas& canvas, const MountainRange& m) {
  for (int x = 0; x < canvas.width; ++x) {
    const float ridge = RidgeY(m, x + 0.5f);
    for (int y = std::max(0, static_cast<int>(ridge)); y < canvas.height; ++y) {
      const float depth = y + 0.5f - ridge;
      const float coverage = Clamp01(depth + 0.5f);
      // Faces: the ridge's slope, measured over a span that widens with depth, so that small
      // crags near the crest merge into the great flanks of each peak further down.
      const float span = 2.0f + depth * 0.55f;
      const float sx = x + 0.5f + (Fbm(x * 0.03f, y * 0.012f, m.seed + 5u, 3) - 0.5f) * depth * 0.35f;
      float slope = (RidgeY(m, sx + span) - RidgeY(m, sx - span)) / (2.0f * span);
      if (!m.lightFromRight) slope = -slope;
      const float lit = SmoothStep(-0.12f, 0.12f, slope) * 0.85f + 0.15f * Fbm(x * 0.05f, y * 0.05f, m.seed + 6u, 2);
      const float snowLine = m.snowDepth * (0.55f + 0.9f * Fbm(x * 0.012f, 0.5f, m.seed + 9u, 3));
      const float streaks = (Fbm(x * 0.06f, y * 0.012f, m.seed + 7u, 3) - 0.5f) * m.snowDepth * 0.9f;
      const float snow = 1.0f - SmoothStep(snowLine * 0.6f, snowLine * 1.25f, depth + streaks);
      const Colour snowColour = Mix(m.snowShade, m.snowLit, lit);
      const Colour rockColour = Mix(m.rock * 0.75f, m.rock, lit);
      Colour c = Mix(rockColour, snowColour, snow);
      const float mist = m.hazeAmount + (1.0f - m.hazeAmount) * 0.75f *
                                            SmoothStep(0.0f, m.amplitude * 1.6f + 40.0f, depth);
      c = Mix(c, m.haze, mist);
      canvas.Blend(x, y, c, coverage);
    }
  }
}

float SnowHillTop(float x, float baseY, float amplitude, float frequency, uint32_t seed) {
  return baseY - amplitude * (Fbm(x * frequency, 0.5f, seed, 3) - 0.5f) * 2.0f;
}

void PaintSnowHills(Canvas& canvas, float baseY, float amplitude, float frequency, uint32_t seed,
                    Colour lit, Colour shade) {
  for (int x = 0; x < canvas.width; ++x) {
    const float top = SnowHillTop(x + 0.5f, baseY, amplitude, frequency, seed);
    const float slope = SnowHillTop(x + 2.5f, baseY, amplitude, frequency, seed) -
                        SnowHillTop(x - 1.5f, baseY, amplitude, frequency, seed);
    for (int y = std::max(0, static_cast<int>(top)); y < canvas.height; ++y) {
      const float depth = y + 0.5f - top;
      const float coverage = Clamp01(depth + 0.5f);
      const float drift = Fbm(x * 0.02f, y * 0.06f, seed + 3u, 3) - 0.5f;
      // Lit just below the crest, then darkening into the hollows.
      const float light = Clamp01(0.75f - depth / 140.0f - slope * 0.25f * std::exp(-depth / 20.0f) + drift * 0.5f);
      canvas.Blend(x, y, Mix(shade, lit, light), coverage);
    }
  }
}

void PaintPine(Canvas& canvas, float x, float baseY, float height, Colour body, Colour snow) {
  const float top = baseY - height;
  const float halfWidth = height * 0.30f;
  const int tiers = 4;
  auto inside = [=](float px, float py) {
    if (py < top || py > baseY) return false;
    if (py > baseY - height * 0.08f) return std::abs(px - x) < height * 0.035f;  // trunk
    const float t = (py - top) / (height * 0.92f);
    const float tierT = t * tiers - std::floor(t * tiers);
    const float width = halfWidth * (0.25f + 0.75f * t) * (0.55f + 0.45f * tierT);
    return std::abs(px - x) < width;
  };
  auto colour = [=](float px, float py) {
    const float t = (py - top) / (height * 0.92f);
    const float tierT = t * tiers - std::floor(t * tiers);
    // Snow lies on the upper part of each tier, more on the moonlit side.
    const float onTop = 1.0f - SmoothStep(0.05f, 0.35f, tierT);
    const float side = Clamp01(0.5f + (x - px) / (halfWidth * 2.0f));
    return Mix(body, snow, Clamp01(onTop * (0.45f + 0.55f * side)));
  };
  FillShape(canvas, static_cast<int>(x - halfWidth - 1), static_cast<int>(top - 1),
            static_cast<int>(x + halfWidth + 2), static_cast<int>(baseY + 1), inside, colour);
}
