#include "tools/pictures/scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
struct SkyStop {
  float at;  // 0 top, 1 horizon
  Colour colour;
};
constexpr SkyStop kSkyStops[] = {
    {0.00f, {4, 6, 22}},    {0.30f, {12, 15, 46}},   {0.62f, {34, 30, 84}},
    {0.85f, {70, 52, 112}}, {1.00f, {128, 88, 120}},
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
      const float grain = (Hash(x, y, seed + 1u) & 255u) / 255.0f - 0.5f;
      const float t = (y + veil * 40.0f) / horizonY;
      Colour c = SkyAt(t);
      c = c + Colour{4, 4, 8} * veil + Colour{1.6f, 1.6f, 2.2f} * grain;
      canvas.at(x, y) = c;
    }
  }
}

void PaintStars(Canvas& canvas, uint32_t seed, int count, int bottomY, int dimRows,
                KeepOut keepOut) {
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
    const Colour colour = tint < 0.2f    ? Colour{255, 226, 170}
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
// Ordered dither threshold in 0..1 for the pixel (4 x 4 Bayer matrix).
float Bayer(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5f) / 16.0f;
}

// Picks one of `steps` + 1 levels for v in 0..1, so that a slow gradient turns into flat bands
// with a short checkered seam between them instead of a smooth smear.
float Banded(float v, int steps, int x, int y) {
  constexpr float kSeam = 0.35f;  // the part of each band given to the dithered seam
  const float scaled = Clamp01(v) * steps;
  const float base = std::floor(scaled);
  const float threshold = 0.5f + (Bayer(x, y) - 0.5f) * kSeam;
  return std::min(static_cast<float>(steps), base + (scaled - base > threshold ? 1.0f : 0.0f)) /
         steps;
}

// A range is a row of peaks joined by saddles. From each summit a ridge line runs straight down
// to the range's foot and splits the peak into a lit and a shaded face; a spur halfway down
// splits each face again, so that every peak shows four flat planes. Gullies run down from the
// saddles and part one peak from the next.
struct Peak {
  float x, top;                        // the summit
  float footX;                         // where its ridge line meets the foot of the range
  float saddleX, saddleY, gullyDrift;  // the saddle to its right and the gully below it
  float spurAt, spurSlope;             // where the spurs leave the ridge (0 summit .. 1 foot)
};

std::vector<Peak> MakePeaks(const MountainRange& m, int width) {
  Random random(m.seed);
  const float spacing = 1.0f / m.frequency;
  std::vector<Peak> peaks;
  for (float x = -spacing * random.Range(0.2f, 0.8f); x < width + spacing;
       x += spacing * random.Range(0.6f, 1.3f)) {
    Peak p{};
    p.x = x;
    p.top = m.baseY - m.amplitude * random.Range(0.55f, 1.5f);
    p.footX = x + m.amplitude * random.Range(-0.5f, 0.5f);
    p.spurAt = random.Range(0.3f, 0.55f);
    p.spurSlope = random.Range(0.5f, 1.1f);
    p.gullyDrift = random.Range(-0.35f, 0.35f);
    peaks.push_back(p);
  }
  for (size_t i = 0; i + 1 < peaks.size(); ++i) {
    Peak& a = peaks[i];
    const Peak& b = peaks[i + 1];
    a.saddleX = a.x + (b.x - a.x) * random.Range(0.35f, 0.65f);
    const float lower = std::max(a.top, b.top);
    a.saddleY = std::min(m.baseY, lower + (m.baseY - lower) * random.Range(0.35f, 0.8f));
  }
  peaks.back().saddleX = width + 10 * spacing;
  peaks.back().saddleY = m.baseY;
  return peaks;
}

// Small crags along the skyline: straight segments between random points a few pixels apart.
float Crags(const MountainRange& m, float x) {
  return (RidgeProfile(x * 0.08f, m.seed + 3u, 3) - 0.5f) * 9.0f;
}

float SkylineY(const std::vector<Peak>& peaks, const MountainRange& m, float x, size_t* owner) {
  for (size_t i = 0; i < peaks.size(); ++i) {
    const Peak& p = peaks[i];
    const float leftX = i == 0 ? p.x - 10000.0f : peaks[i - 1].saddleX;
    const float leftY = i == 0 ? m.baseY : peaks[i - 1].saddleY;
    if (x >= p.saddleX) continue;
    *owner = i;
    const float y = x < p.x ? leftY + (p.top - leftY) * (x - leftX) / (p.x - leftX)
                            : p.top + (p.saddleY - p.top) * (x - p.x) / (p.saddleX - p.x);
    // The crags fade out at the summit so that it stays a clean point.
    return y + Crags(m, x) * Clamp01(std::abs(x - p.x) / 12.0f);
  }
  *owner = peaks.size() - 1;
  return m.baseY;
}

// The x of the gully below saddle i at height y (straight down to the saddle above it).
float GullyX(const Peak& p, float y) {
  return p.saddleX + std::max(0.0f, y - p.saddleY) * p.gullyDrift;
}
}  // namespace

void PaintMountains(Canvas& canvas, const MountainRange& m) {
  const std::vector<Peak> peaks = MakePeaks(m, canvas.width);
  // Four tones per material, from the steep face in shade to the steep face in the light.
  const Colour snowTones[4] = {m.snowShade, Mix(m.snowShade, m.snowLit, 0.3f),
                               Mix(m.snowShade, m.snowLit, 0.72f), m.snowLit};
  const Colour rockTones[4] = {m.rock * 0.6f, m.rock * 0.78f, m.rock * 0.95f, m.rock * 1.18f};
  const Colour crest = Mix(m.snowLit, Colour{240, 240, 255}, 0.4f);
  for (int x = 0; x < canvas.width; ++x) {
    size_t skyOwner = 0;
    const float sky = SkylineY(peaks, m, x + 0.5f, &skyOwner);
    for (int y = std::max(0, static_cast<int>(std::ceil(sky - 0.5f))); y < canvas.height; ++y) {
      const float px = x + 0.5f, py = y + 0.5f;
      // The peak whose gullies enclose the pixel.
      size_t i = skyOwner;
      while (i > 0 && px < GullyX(peaks[i - 1], py)) --i;
      while (i + 1 < peaks.size() && px >= GullyX(peaks[i], py)) ++i;
      const Peak& p = peaks[i];
      const float along = Clamp01((py - p.top) / std::max(1.0f, m.baseY - p.top));
      const float ridgeX = p.x + (p.footX - p.x) * along;
      bool lit = px >= ridgeX;
      if (!m.lightFromRight) lit = !lit;
      // Below the spur the face turns away from the light.
      const float spurY =
          p.top + (m.baseY - p.top) * p.spurAt + std::abs(px - ridgeX) * p.spurSlope;
      const bool steep = py < spurY;
      const int tone = lit ? (steep ? 3 : 2) : (steep ? 0 : 1);
      // Snow caps end in jagged teeth that run further down the gullies.
      const float snowLine =
          p.top + m.snowDepth * (0.8f + 0.5f * (along < 1 ? 1.0f - along : 0.0f)) +
          (RidgeProfile(px * 0.07f, m.seed + 11u, 2) - 0.5f) * m.snowDepth * 0.9f;
      const bool snow = py < snowLine;
      Colour c = snow ? snowTones[tone] : rockTones[tone];
      // A thin bright crest along the lit skyline and down the lit edge of each ridge.
      const bool onRidge = std::abs(px - ridgeX) < 0.8f && py < snowLine;
      if ((py - sky < 1.5f && lit) || onRidge) c = snow ? crest : rockTones[3] * 1.15f;
      // Distance haze in a few dithered bands.
      const float depth = py - sky;
      const float mist = m.hazeAmount + (1.0f - m.hazeAmount) * 0.75f *
                                            SmoothStep(0.0f, m.amplitude * 1.6f + 40.0f, depth);
      c = Mix(c, m.haze, Banded(mist, 5, x, y));
      canvas.Blend(x, y, c, 1.0f);
    }
  }
}

void BandColours(Canvas& canvas, float step) {
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      Colour& c = canvas.at(x, y);
      for (float* channel : {&c.r, &c.g, &c.b})
        *channel = Banded(*channel / 255.0f, static_cast<int>(255.0f / step), x, y) * 255.0f;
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
      const float light =
          Clamp01(0.75f - depth / 140.0f - slope * 0.25f * std::exp(-depth / 20.0f) + drift * 0.5f);
      canvas.Blend(x, y, Mix(shade, lit, Banded(light, 5, x, y)), coverage);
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
