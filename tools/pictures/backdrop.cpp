#include "tools/common/paint.h"
#include "tools/pictures/pictures.h"
#include "tools/pictures/scenery.h"

namespace {
constexpr uint32_t kSeed = 0xBAC0D7u;
// The heads-up texts sit in the top rows; only faint stars may stand behind them.
constexpr int kHudRows = 40;
constexpr int kHorizonY = 440;
}  // namespace

Image PaintBackdrop() {
  Canvas canvas(ScreenPictureWidth, ScreenPictureHeight);
  PaintSky(canvas, kHorizonY, kSeed);
  PaintStars(canvas, kSeed + 1u, 240, kHorizonY - 40, kHudRows);
  PaintMoon(canvas, 652, 128, 34, kSeed + 2u);
  // The sky, its glow and the moon in flat bands like the tiles in front of them.
  BandColours(canvas, 12.0f);

  MountainRange far{};
  far.baseY = 420;
  far.amplitude = 150;
  far.frequency = 1.0f / 230.0f;
  far.seed = kSeed + 10u;
  far.lightFromRight = true;
  far.snowLit = {150, 148, 200};
  far.snowShade = {86, 80, 140};
  far.rock = {52, 44, 96};
  far.haze = {82, 64, 120};
  far.hazeAmount = 0.42f;
  far.snowDepth = 90;
  PaintMountains(canvas, far);

  MountainRange mid = far;
  mid.baseY = 470;
  mid.amplitude = 120;
  mid.frequency = 1.0f / 170.0f;
  mid.seed = kSeed + 20u;
  mid.snowLit = {170, 178, 226};
  mid.snowShade = {72, 78, 140};
  mid.rock = {34, 36, 78};
  mid.haze = {60, 52, 108};
  mid.hazeAmount = 0.18f;
  mid.snowDepth = 70;
  PaintMountains(canvas, mid);

  const float hillBase = 528, hillRise = 26, hillFrequency = 1.0f / 260.0f;
  const uint32_t hillSeed = kSeed + 30u;
  // Pines first at the back of the hill, so the snow field's crest runs in front of their feet.
  const float pines[][2] = {{34, 62},  {58, 46},  {82, 70}, {700, 58},
                            {728, 76}, {756, 50}, {782, 64}};
  for (const auto& pine : pines) {
    const float foot = SnowHillTop(pine[0], hillBase, hillRise, hillFrequency, hillSeed) + 8;
    PaintPine(canvas, pine[0], foot, pine[1], {16, 30, 46}, {128, 140, 190});
  }
  PaintSnowHills(canvas, hillBase, hillRise, hillFrequency, hillSeed, {138, 148, 206},
                 {40, 46, 96});
  return ToImage(canvas);
}
