/*
 * Paints the title screen picture on one canvas, back to front: sky, aurora, stars, moon, two
 * mountain ranges, back pines, the near hill, the cabin with its presents, front pines, then a
 * darkened menu region, snowfall, the gold name and glints. HillTop is the shared ground line: the
 * hill fill, the cabin's ground and every pine's foot all come from it, so changing it moves them
 * together. The kMenu rectangle keeps stars and snowfall away from the menu and centres the
 * darkening oval there. Each stage paints over or adds onto the ones before, so the order of calls
 * decides what shows.
 */
#include <algorithm>
#include <cmath>

#include "tools/common/paint.h"
#include "tools/pictures/lettering.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/scenery.h"

namespace {
// Each stage adds its own offset to this seed, so changing the base reshuffles the noise of every
// layer at once.
constexpr uint32_t kSeed = 0x717E5u;
constexpr int kHorizonY = 470;
constexpr const char* kTitleFont = "LiberationSerif-BoldItalic.ttf";
constexpr const char* kGameName = "Flurrix";
constexpr float kNameSize = 150.0f;
constexpr int kNameCentreX = 515;
constexpr int kNameTop = 26;
// Passed to RenderText as padding around the glyphs, and half of it is added to the name's
// vertical placement.
constexpr int kNamePad = 24;

// The menu words and the walking figures stand here; the picture keeps this region plain and dark.
constexpr int kMenuLeft = 24, kMenuTop = 150, kMenuRight = 430, kMenuBottom = 318;
// Built from the same four constants that QuietMenuRegion uses, so the star and snowfall tests and
// the darkened oval stay on one box.
constexpr KeepOut kMenu{kMenuLeft, kMenuTop, kMenuRight, kMenuBottom};

constexpr Colour kGoldTop{255, 246, 188};
constexpr Colour kGoldMiddle{246, 196, 70};
constexpr Colour kGoldFoot{176, 98, 18};
constexpr Colour kOutline{58, 30, 10};
constexpr Colour kIceRim{176, 214, 255};
constexpr Colour kSnowLit{250, 252, 255};
constexpr Colour kSnowShade{150, 176, 226};
constexpr Colour kWindowLight{255, 200, 96};

// Adds light to rows 0 to 299 only. For each column the curtain's lower hem follows a wavy centre
// line; below it the light drops quickly (below = 1 gives exp(-3), about 0.05), above it the light
// fades slowly (below = -2 gives exp(-0.7), about 0.50).
void PaintAurora(Canvas& canvas) {
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const float centre = 150.0f + 46.0f * std::sin(x * 0.009f + 0.6f) +
                           30.0f * (Fbm(x * 0.006f, 2.0f, kSeed + 40u, 3) - 0.5f);
      const float below = (y - centre) / 26.0f;
      // Curtains: brightest at their lower hem, fading slowly upward.
      const float hem = below > 0 ? std::exp(-below * below * 3.0f) : std::exp(below * 0.35f);
      const float rays = 0.35f + 0.65f * Fbm(x * 0.06f, y * 0.004f, kSeed + 41u, 3);
      // Limits the aurora horizontally: none left of x 280, full from 520 to 740, gone by 800.
      const float reach = SmoothStep(280.0f, 520.0f, x) * (1.0f - SmoothStep(740.0f, 800.0f, x));
      // Squaring rays deepens the gaps between the bright streaks.
      const float strength = hem * rays * rays * reach;
      const Colour green{26, 120, 96}, violet{70, 40, 120};
      // The colour turns fully violet at below = -4, that is 104 pixels above the hem.
      canvas.Add(x, y, Mix(green, violet, Clamp01(-below * 0.25f)) * strength);
    }
  }
}

// Blends a flat ground at y 548 toward a mound near y 432 with a bell curve centred on x 640 and
// 190 wide; at x 830 the weight is exp(-1), about 0.37, so the top is about 548 - 116 × 0.37, near
// 505, before the small ripple is added.
float HillTop(float x) {
  const float house = 432.0f - 18.0f * (Fbm(x * 0.01f, 1.0f, kSeed + 50u, 2) - 0.5f);
  const float rise = std::exp(-((x - 640.0f) / 190.0f) * ((x - 640.0f) / 190.0f));
  return 548.0f + (house - 548.0f) * rise + 8.0f * (Fbm(x * 0.02f, 3.0f, kSeed + 51u, 2) - 0.5f);
}

void PaintHill(Canvas& canvas) {
  for (int x = 0; x < canvas.width; ++x) {
    const float top = HillTop(x + 0.5f);
    // The height change over four pixels; its effect on light is scaled by exp(-depth/20), so it
    // shows only near the surface.
    const float slope = HillTop(x + 2.5f) - HillTop(x - 1.5f);
    for (int y = std::max(0, static_cast<int>(top)); y < canvas.height; ++y) {
      const float depth = y + 0.5f - top;
      const float drift = Fbm(x * 0.008f, y * 0.04f, kSeed + 52u, 4) - 0.5f;
      // The moon stands to the upper left: slopes facing it are bright.
      const float light = Clamp01(0.78f - depth / 170.0f +
                                  slope * 0.18f * std::exp(-depth / 20.0f) + drift * 0.45f);
      // Dims the left part of the hill: factor 0.55 up to x 80, rising to 1 by x 520.
      const float leftShade = 0.55f + 0.45f * SmoothStep(80.0f, 520.0f, x);
      // Using depth + 0.5 as coverage blends the top row: a pixel whose centre sits exactly on the
      // ridge gets half, deeper ones get all.
      canvas.Blend(x, y, Mix(Colour{30, 34, 84}, Colour{184, 196, 240}, light * leftShade),
                   Clamp01(depth + 0.5f));
    }
  }
}

// Fills the half-open box from x0 to x1 and y0 to y1; the bounds handed to FillShape are widened
// so fractional edges fall inside them.
void FillRect(Canvas& canvas, float x0, float y0, float x1, float y1, Colour colour) {
  FillShape(
      canvas, static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1) + 2,
      static_cast<int>(y1) + 2,
      [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
      [=](float, float) { return colour; });
}

void PaintPresent(Canvas& canvas, float x, float ground, float w, float h, Colour paper,
                  Colour ribbon) {
  // Later fills cover earlier ones: the shaded box first, then the lighter left 55 percent, both
  // ribbons, a snow lid one pixel wider on each side, and a glow for the bow.
  FillRect(canvas, x, ground - h, x + w, ground, paper * 0.78f);
  FillRect(canvas, x, ground - h, x + w * 0.55f, ground, paper);
  FillRect(canvas, x + w * 0.42f, ground - h, x + w * 0.58f, ground, ribbon);
  FillRect(canvas, x, ground - h * 0.62f, x + w, ground - h * 0.48f, ribbon);
  FillRect(canvas, x - 1, ground - h - 2, x + w + 1, ground - h + 1, Colour{236, 244, 255});
  AddGlow(canvas, x + w * 0.5f, ground - h - 3, 5.0f, ribbon * 0.8f);
}

// Zavid's house at the North Pole: a log cabin under deep snow with warm lit windows.
void PaintHouse(Canvas& canvas) {
  // The cabin's foot sits 10 pixels below the hill's surface at the door's x, so its base is sunk
  // into the snow; walls are 62 pixels high and the ridge is 58 above them.
  const float left = 560, right = 690, ground = HillTop(625) + 10, wallTop = ground - 62;
  const float ridgeX = 625, ridgeY = wallTop - 58;
  // Warm light spilling onto the snow in front.
  for (float wx : {585.0f, 655.0f}) AddGlow(canvas, wx, ground + 8, 60.0f, Colour{70, 44, 14});
  FillShape(
      canvas, static_cast<int>(left), static_cast<int>(wallTop), static_cast<int>(right),
      static_cast<int>(ground),
      [=](float x, float y) { return x >= left && x < right && y >= wallTop && y < ground; },
      [=](float x, float y) {
        // Each log is a 9-pixel band; its first 15 percent is darkened to 0.55 as a seam, and the
        // rest darkens by up to 35 percent toward the right wall.
        const float log = std::fmod(y - wallTop, 9.0f) / 9.0f;
        const float grain = Fbm(x * 0.08f, y * 0.5f, kSeed + 60u, 2);
        const Colour wood = Mix(Colour{46, 26, 20}, Colour{96, 58, 36}, 0.3f + 0.5f * grain);
        return wood * (log < 0.15f ? 0.55f : 1.0f - 0.35f * (x - left) / (right - left));
      });
  // Windows with cross bars, and the door between them.
  for (float wx : {585.0f, 655.0f}) {
    AddGlow(canvas, wx, wallTop + 28, 34.0f, Colour{120, 80, 24});
    FillRect(canvas, wx - 13, wallTop + 16, wx + 13, wallTop + 40, Colour{60, 34, 18});
    FillShape(
        canvas, static_cast<int>(wx - 11), static_cast<int>(wallTop + 18),
        static_cast<int>(wx + 12), static_cast<int>(wallTop + 39),
        [=](float x, float y) {
          return x >= wx - 11 && x < wx + 11 && y >= wallTop + 18 && y < wallTop + 38;
        },
        [=](float x, float y) {
          const float d =
              std::sqrt((x - wx) * (x - wx) + (y - wallTop - 28) * (y - wallTop - 28)) / 15.0f;
          // The pane is brightest at its centre and reaches the darker window colour 15 pixels
          // out.
          return Mix(Colour{255, 236, 170}, kWindowLight * 0.85f, Clamp01(d));
        });
    FillRect(canvas, wx - 1.5f, wallTop + 18, wx + 1.5f, wallTop + 38, Colour{60, 34, 18});
    FillRect(canvas, wx - 11, wallTop + 26.5f, wx + 11, wallTop + 29.5f, Colour{60, 34, 18});
    FillRect(canvas, wx - 14, wallTop + 38, wx + 14, wallTop + 43, Colour{226, 236, 255});
  }
  // The door is 26 wide and 44 tall on the ridge line, with a 20-wide inner panel and a small knob
  // glow to its right.
  FillRect(canvas, ridgeX - 13, ground - 44, ridgeX + 13, ground, Colour{58, 30, 18});
  FillRect(canvas, ridgeX - 10, ground - 41, ridgeX + 10, ground, Colour{88, 50, 28});
  AddGlow(canvas, ridgeX + 6, ground - 20, 3.0f, Colour{255, 210, 100});
  // A wreath on the door.
  FillShape(
      canvas, static_cast<int>(ridgeX - 8), static_cast<int>(ground - 38),
      static_cast<int>(ridgeX + 9), static_cast<int>(ground - 22),
      [=](float x, float y) {
        const float d =
            std::sqrt((x - ridgeX) * (x - ridgeX) + (y - ground + 30) * (y - ground + 30));
        // The wreath is a ring between radii 3 and 6.5 centred 30 pixels above the ground.
        return d < 6.5f && d > 3.0f;
      },
      [=](float x, float y) {
        // About one ring pixel in eight, where the low three hash bits are zero, becomes a red
        // berry.
        return (Hash(static_cast<int>(x), static_cast<int>(y), kSeed + 61u) & 7u) == 0
                   ? Colour{220, 40, 40}
                   : Colour{30, 90, 50};
      });
  // The roof under its thick cushion of snow, then the chimney standing out of it.
  auto underRoof = [=](float x, float y) {
    // The roof triangle widens by 1.32 pixels per row below the ridge and stops 4 pixels under the
    // wall top.
    const float half = (y - ridgeY) * 1.32f;
    return y >= ridgeY && y < wallTop + 4 && std::abs(x - ridgeX) < half;
  };
  FillShape(
      canvas, static_cast<int>(left - 24), static_cast<int>(ridgeY - 8),
      static_cast<int>(right + 24), static_cast<int>(wallTop + 10),
      [=](float x, float y) {
        const float lump = 3.0f * ValueNoise(x * 0.09f, 1.0f, kSeed + 62u);
        // Testing the roof at y + 7 + lump moves it up by 7 to 10 pixels, giving a lumpy snow
        // cushion over it, plus a band along the eaves reaching 22 pixels past each wall.
        return underRoof(x, y + 7 + lump) ||
               (y > wallTop - 2 - lump && y < wallTop + 8 && x > left - 22 && x < right + 22);
      },
      [=](float x, float y) {
        // The snow brightens toward the left and upward.
        const float lit = Clamp01(0.9f - (x - ridgeX + 40) / 180.0f + (ridgeY + 10 - y) / 200.0f);
        return Mix(kSnowShade, kSnowLit, lit);
      });
  // Drawn after the snow so the chimney stands out of it, then capped with its own snow.
  FillRect(canvas, 656, ridgeY + 16, 672, ridgeY + 40, Colour{82, 46, 40});
  FillRect(canvas, 653, ridgeY + 10, 675, ridgeY + 18, Colour{236, 244, 255});
  // Icicles along the eaves.
  Random random(kSeed + 63u);
  // Icicles hang from wallTop + 8, spaced 7 to 13 pixels apart and 5 to 14 long; each narrows
  // evenly from 2.2 pixels either side to a point, with its left half lit.
  for (float x = left - 16; x < right + 16; x += random.Range(7, 13)) {
    const float length = random.Range(5, 14), top = wallTop + 8;
    FillShape(
        canvas, static_cast<int>(x - 3), static_cast<int>(top), static_cast<int>(x + 3),
        static_cast<int>(top + length + 1),
        [=](float px, float py) { return std::abs(px - x) < 2.2f * (1.0f - (py - top) / length); },
        [=](float px, float) {
          return px < x ? Colour{230, 240, 255} : Colour{140, 170, 220};
        });
  }
  // Smoke curling from the chimney.
  for (int i = 0; i < 14; ++i) {
    // Fourteen puffs rise 90 pixels while drifting 22 right with a sine sway; their radius grows
    // from 9 to 23 and strength falls from 0.9 to 0.15.
    const float t = i / 13.0f;
    const float sx = 664 + 18 * std::sin(t * 4.0f) + 22 * t, sy = ridgeY + 6 - 90 * t;
    AddGlow(canvas, sx, sy, 9 + 14 * t, Colour{70, 70, 96} * (0.9f - 0.75f * t));
  }
  // Two presents stand left of the cabin wall at 560 and one right of it past 690, each placed
  // relative to the same ground.
  PaintPresent(canvas, 518, ground + 4, 20, 16, Colour{200, 40, 44}, Colour{255, 210, 80});
  PaintPresent(canvas, 537, ground + 6, 16, 12, Colour{40, 130, 80}, Colour{255, 210, 80});
  PaintPresent(canvas, 700, ground + 2, 18, 20, Colour{60, 70, 190}, Colour{255, 220, 110});
}

void PaintSnowfall(Canvas& canvas) {
  Random random(kSeed + 70u);
  for (int i = 0; i < 170; ++i) {
    // All four random draws come before the menu test, so skipping a flake does not shift the ones
    // after it.
    const float x = random.Range(0, canvas.width), y = random.Range(0, canvas.height);
    const float size = random.Range(1.0f, 2.6f);
    const float strength = random.Range(0.25f, 0.7f);
    if (kMenu.Contains(x, y, 6.0f)) continue;
    AddGlow(canvas, x, y, size * 1.8f, Colour{210, 220, 255} * strength);
  }
}

// Calms and darkens the region behind the menu, fading out softly over a wide oval so that no
// edge of it shows.
void QuietMenuRegion(Canvas& canvas) {
  // Here the oval is centred at (227, 234) with radii 323 and 174; pixels within 0.45 of the
  // radius are darkened to 70 percent, fading to no change at the rim.
  const float cx = (kMenuLeft + kMenuRight) * 0.5f, cy = (kMenuTop + kMenuBottom) * 0.5f;
  const float rx = (kMenuRight - kMenuLeft) * 0.5f + 120.0f,
              ry = (kMenuBottom - kMenuTop) * 0.5f + 90.0f;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      const float inside = 1.0f - SmoothStep(0.45f, 1.0f, std::sqrt(dx * dx + dy * dy));
      Colour& c = canvas.at(x, y);
      c = Mix(c, c * 0.7f, inside);
    }
}

Colour GoldAt(float t) {
  // t is 0 at the ink top and 1 at the baseline: pale at the top, mid gold at the middle, deep
  // gold at the foot.
  return t < 0.5f ? Mix(kGoldTop, kGoldMiddle, SmoothStep(0.0f, 0.5f, t))
                  : Mix(kGoldMiddle, kGoldFoot, SmoothStep(0.5f, 1.0f, t));
}

// Snow lying on the letters: the topmost pixels of each column of ink, thicker in lumps, and a
// little heaped above the ink.
Mask SnowCaps(const Mask& glyphs) {
  // Scans each column top to bottom: the first 5 to 11 ink pixels after open air become snow, and
  // so do gap pixels 2 to 5 rows above an ink top, where ink lies d rows below a gap pixel.
  Mask snow(glyphs.width, glyphs.height);
  for (int x = 0; x < glyphs.width; ++x) {
    const float depth = 5.0f + 6.0f * Fbm(x * 0.09f, 7.0f, kSeed + 80u, 2);
    const float heap = 2.0f + 3.0f * Fbm(x * 0.12f, 9.0f, kSeed + 81u, 2);
    int run = -1;  // pixels of ink since the last gap, -1 before any ink
    for (int y = 0; y < glyphs.height; ++y) {
      if (glyphs.at(x, y) >= 0.5f) {
        run = run < 0 ? 0 : run + 1;
        // Only a top that is reached from open air carries snow.
        if (run < depth) snow.ref(x, y) = 1.0f;
      } else {
        run = -1;
        for (int d = 1; d <= static_cast<int>(heap); ++d)
          if (glyphs.at(x, y + d) >= 0.5f && glyphs.at(x, y + d - 1) < 0.5f) snow.ref(x, y) = 1.0f;
      }
    }
  }
  // Snow slides off steep flanks: keep it only where ink lies under it for a good run.
  return Blur(snow, 1, 1);
}

void PaintName(Canvas& canvas) {
  const Lettering name = RenderText(kTitleFont, kGameName, kNameSize, 2.0f, kNamePad);
  const Mask& ink = name.mask;
  const Mask snow = SnowCaps(ink);
  Mask body(ink.width, ink.height);
  // Joins ink and snow so the outline, rim, glow and shadow also wrap the heaped snow.
  for (size_t i = 0; i < body.cover.size(); ++i)
    body.cover[i] = std::max(ink.cover[i], snow.cover[i]);
  const Mask outline = Dilate(body, 4.0f);
  const Mask rim = Dilate(body, 6.5f);
  const Mask glow = Blur(Dilate(body, 8.0f), 6, 3);
  const Mask shadow = Blur(rim, 3, 2);
  const Mask relief = Blur(ink, 2, 2);
  // Centres the mask on x 515 and puts the first ink row at kNameTop + kNamePad / 2, which is y
  // 38.
  const int ox = kNameCentreX - ink.width / 2, oy = kNameTop - name.inkTop + kNamePad / 2;
  const float inkHeight = static_cast<float>(name.baseline - name.inkTop);

  for (int gy = 0; gy < ink.height; ++gy) {
    for (int gx = 0; gx < ink.width; ++gx) {
      const int x = ox + gx, y = oy + gy;
      if (!canvas.inside(x, y)) continue;
      Colour& c = canvas.at(x, y);
      c = c + Colour{70, 120, 200} * (glow.at(gx, gy) * 0.55f);
      // Sampling at (gx - 6, gy - 8) shifts the shadow 6 right and 8 down; the wider masks go
      // first so each narrower one covers them inside.
      c = Mix(c, Colour{6, 6, 20}, shadow.at(gx - 6, gy - 8) * 0.7f);
      // Icy rim, lit on its upper-left side.
      const float rimLight =
          Clamp01(0.6f - (rim.at(gx + 2, gy + 2) - rim.at(gx - 2, gy - 2)) * 1.5f);
      c = Mix(c, kIceRim * (0.55f + 0.45f * rimLight), rim.at(gx, gy));
      c = Mix(c, kOutline, outline.at(gx, gy));
      // The slope of the blurred ink gives a bevel: positive on flanks facing up and left. With
      // gradX = gradY = 0.25, bevel is 0.8 and the gold is mixed 56 percent toward near white; at
      // -0.8 it is scaled to 0.64.
      const float gradX = relief.at(gx + 1, gy) - relief.at(gx - 1, gy);
      const float gradY = relief.at(gx, gy + 1) - relief.at(gx, gy - 1);
      const float bevel = (gradX + gradY) * 1.6f;
      // Mask rows above the ink top clamp to the top colour.
      const float t = Clamp01((gy - name.inkTop) / inkHeight);
      Colour gold = GoldAt(t) * Clamp01(1.0f + bevel * 0.45f);
      gold = Mix(gold, Colour{255, 252, 232}, Clamp01(bevel) * 0.7f);
      c = Mix(c, gold, ink.at(gx, gy));
      const float snowLight =
          Clamp01(0.75f - (snow.at(gx + 1, gy + 2) - snow.at(gx, gy - 1)) * 0.8f -
                  (gx / float(ink.width)) * 0.2f);
      c = Mix(c, Mix(kSnowShade, kSnowLit, snowLight), snow.at(gx, gy));
    }
  }
}

// Four-pointed glints in gold and ice around the name.
void PaintGlints(Canvas& canvas) {
  // Each row gives x, y and size; arms reach 1.6 × size pixels each way with a squared falloff,
  // and the centre pixel is added by both arms.
  const float glints[][3] = {
      {292, 50, 14}, {748, 152, 10}, {688, 34, 7}, {452, 150, 6}, {760, 64, 5}};
  for (const auto& g : glints) {
    const float cx = g[0], cy = g[1], size = g[2];
    AddGlow(canvas, cx, cy, size * 1.2f, Colour{120, 100, 50});
    for (int d = -static_cast<int>(size * 1.6f); d <= static_cast<int>(size * 1.6f); ++d) {
      const float fall = 1.0f - std::abs(float(d)) / (size * 1.6f);
      const Colour light = Colour{255, 236, 170} * (fall * fall * 0.9f);
      canvas.Add(static_cast<int>(cx) + d, static_cast<int>(cy), light);
      canvas.Add(static_cast<int>(cx), static_cast<int>(cy) + d, light);
    }
  }
}
}  // namespace

Image PaintTitle() {
  Canvas canvas(ScreenPictureWidth, ScreenPictureHeight);
  PaintSky(canvas, kHorizonY, kSeed);
  PaintAurora(canvas);
  // 230 stars end 50 rows above the horizon, with no dimmed top rows, and none in the menu box.
  PaintStars(canvas, kSeed + 1u, 230, kHorizonY - 50, 0, kMenu);
  PaintMoon(canvas, 96, 76, 32, kSeed + 2u);

  MountainRange far{};
  far.baseY = 440;
  far.amplitude = 90;  // the summits stay below the menu
  far.frequency = 1.0f / 210.0f;
  far.seed = kSeed + 10u;
  far.lightFromRight = false;
  far.snowLit = {150, 148, 204};
  far.snowShade = {80, 76, 140};
  far.rock = {48, 40, 92};
  far.haze = {80, 62, 120};
  far.hazeAmount = 0.45f;
  far.snowDepth = 80;
  PaintMountains(canvas, far);
  // Starts as a copy of the far range, so it keeps the same light side.
  MountainRange mid = far;
  mid.baseY = 500;
  mid.amplitude = 110;
  mid.frequency = 1.0f / 160.0f;
  mid.seed = kSeed + 20u;
  mid.snowLit = {168, 176, 228};
  mid.snowShade = {64, 70, 134};
  mid.rock = {30, 32, 74};
  mid.haze = {58, 50, 104};
  mid.hazeAmount = 0.2f;
  mid.snowDepth = 64;
  PaintMountains(canvas, mid);

  // Painted before the hill with their feet 10 pixels below its surface, so the hill hides their
  // bases.
  const float backPines[][2] = {{470, 70}, {498, 92}, {744, 96}, {772, 74}};
  for (const auto& p : backPines)
    PaintPine(canvas, p[0], HillTop(p[0]) + 10, p[1], {14, 30, 42}, {170, 186, 232});
  PaintHill(canvas);
  PaintHouse(canvas);
  // Painted after the hill and cabin with feet 40 pixels below the surface, so they stand in front
  // and lower.
  const float frontPines[][2] = {{440, 112}, {790, 128}, {18, 150}, {60, 104}};
  for (const auto& p : frontPines)
    PaintPine(canvas, p[0], HillTop(p[0]) + 40, p[1], {10, 22, 34}, {150, 166, 218});
  // Done after the scenery but before snowfall and the name, so only the background behind the
  // menu is darkened.
  QuietMenuRegion(canvas);
  PaintSnowfall(canvas);
  PaintName(canvas);
  PaintGlints(canvas);
  return ToImage(canvas);
}
