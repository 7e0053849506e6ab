#pragma once
// The pieces of the winter night that the backdrop and the title picture share: the sky, stars,
// the moon, layered snowy mountains, snow hills and pine trees.
#include <cstdint>

#include "tools/common/paint.h"

// Night-blue at the top through violet to a faint warm glow at the horizon row.
void PaintSky(Canvas& canvas, int horizonY, uint32_t seed);

// Rounds every channel to a multiple of `step`, with short dithered seams between the bands,
// so that a smooth gradient takes on the flat bands of the tile art.
void BandColours(Canvas& canvas, float step);

// A rectangle of the picture that must stay plain (where the game draws over it).
struct KeepOut {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(float x, float y, float margin) const {
    return x > x0 - margin && x < x1 + margin && y > y0 - margin && y < y1 + margin;
  }
};

// Scatters stars above `bottomY`, none in `keepOut`; in the top `dimRows` rows only faint ones,
// so text there stays readable.
void PaintStars(Canvas& canvas, uint32_t seed, int count, int bottomY, int dimRows,
                KeepOut keepOut = {});

// A full moon with a warm halo.
void PaintMoon(Canvas& canvas, float cx, float cy, float radius, uint32_t seed);

struct MountainRange {
  float baseY;      // lowest the ridge comes
  float amplitude;  // how far the peaks rise above baseY
  float frequency;  // ridge features per pixel
  uint32_t seed;
  bool lightFromRight;  // the side the moon lights
  Colour snowLit, snowShade, rock;
  Colour haze;       // aerial colour the range fades into
  float hazeAmount;  // 0 near .. 1 lost in haze
  float snowDepth;   // pixels of snow below the ridge
};
void PaintMountains(Canvas& canvas, const MountainRange& range);

// Rolling snow fields whose top edge lies around baseY.
void PaintSnowHills(Canvas& canvas, float baseY, float amplitude, float frequency, uint32_t seed,
                    Colour lit, Colour shade);
// The ridge height of those hills at x (to stand trees and houses on them).
float SnowHillTop(float x, float baseY, float amplitude, float frequency, uint32_t seed);

// A snow-laden pine standing with its foot at (x, baseY).
void PaintPine(Canvas& canvas, float x, float baseY, float height, Colour body, Colour snow);
