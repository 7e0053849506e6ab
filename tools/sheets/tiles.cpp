// The tile sheet: one winter world of snowy ground, castle and rock walls, ice, snow bridges,
// hazards, presents, launch dishes and scenery. The table at the bottom (kTiles) says which code
// holds which piece; level designers pick codes from it.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/common/paint.h"
#include "tools/sheets/sheets.h"

namespace {

// S is the side of one square cell. Every painter below draws in cell-local coordinates from 0 to
// S - 1, and MakeTileset gives each painter a Cell of exactly S by S.
constexpr int S = kTileSize;
// kPi feeds every angle in the sheet: sine sags and bumps across a cell width, ring and wreath
// positions given in degrees, star points and the dish's 45 degree lean.
constexpr double kPi = 3.14159265358979323846;

// ---- Colour ramps, darkest first ----------------------------------------------------------
const Ramp kSnow = {
    {72, 98, 170}, {112, 142, 212}, {162, 188, 238}, {210, 226, 250}, {244, 248, 255}};
// Ramps are passed to RampAt and are also indexed directly. Entry [0], the darkest, is used for
// mortar, cracks and rims, and the last entry for highlights, so reordering a ramp changes those
// details as well.
const Ramp kEarth = {{48, 32, 44}, {68, 44, 52}, {90, 60, 60}, {114, 80, 70}, {142, 104, 82}};
// The castle's solid walls are pale warm limestone; everything behind the player is cold,
// dark and flat, so what can be stood on reads at once.
const Ramp kCastle = {
    {62, 54, 58}, {104, 94, 92}, {146, 134, 122}, {184, 172, 154}, {222, 212, 192}};
// The back-wall ramps have four entries against five for most solid materials. Code that indexes
// them directly only uses [0] to [3].
const Ramp kCastleDark = {{20, 20, 40}, {27, 28, 52}, {35, 37, 64}, {44, 47, 76}};
const Ramp kCastleShade = {{30, 32, 56}, {42, 46, 74}, {56, 62, 92}, {70, 78, 110}};
const Ramp kRock = {{52, 46, 64}, {74, 66, 86}, {98, 90, 110}, {126, 118, 136}, {158, 150, 164}};
const Ramp kCave = {{24, 22, 40}, {32, 30, 52}, {42, 40, 64}, {54, 52, 78}};
const Ramp kStone = {
    {60, 70, 92}, {84, 96, 120}, {110, 124, 148}, {140, 154, 176}, {176, 188, 206}};
const Ramp kPacked = {{96, 128, 188}, {136, 166, 220}, {178, 202, 240}, {214, 230, 252}};
const Ramp kIce = {
    {70, 150, 196}, {110, 194, 228}, {156, 226, 246}, {204, 244, 255}, {240, 253, 255}};
const Ramp kWood = {{74, 42, 32}, {104, 62, 40}, {138, 86, 52}, {172, 114, 68}, {204, 146, 92}};
const Ramp kBark = {{56, 36, 34}, {80, 52, 42}, {106, 70, 52}, {132, 92, 66}};
const Ramp kPine = {{18, 52, 54}, {24, 76, 64}, {34, 102, 76}, {54, 130, 88}, {86, 160, 104}};
const Ramp kGold = {
    {150, 92, 20}, {204, 140, 28}, {244, 194, 56}, {255, 230, 130}, {255, 250, 214}};
const Ramp kRed = {{110, 18, 34}, {160, 30, 42}, {206, 52, 52}, {236, 104, 86}};
const Ramp kWater = {{22, 48, 86}, {30, 66, 110}, {42, 90, 138}, {64, 122, 166}};
const Ramp kThorn = {{96, 30, 60}, {132, 44, 78}, {170, 62, 96}, {206, 92, 120}};
const Ramp kSteel = {
    {58, 64, 82}, {88, 96, 116}, {124, 132, 150}, {168, 176, 192}, {214, 220, 232}};

// Mix blends these two warm tones for lantern glass, house windows and lit castle windows, so
// every light source shares one hue.
const Rgb kWarmLight{255, 196, 90};
const Rgb kWarmBright{255, 236, 160};

// ---- Textures ------------------------------------------------------------------------------
enum class Mat { Earth, Castle, CastleDark, Rock, Cave, Stone, Packed, FrozenStone, Wood, Ice };

// Compares the height field one pixel up-left of the pixel with one pixel down-right of it. The
// difference is positive where the surface rises towards the upper left. Adding it to a ramp
// position therefore lights slopes that face that way and shades the ones facing away, which gives
// embossed relief.
double ReliefShade(double (*height)(int, int, uint32_t), int x, int y, uint32_t seed) {
  return height(x - 1, y - 1, seed) - height(x + 1, y + 1, seed);
}
// Earth noise is called with scale argument 8 and last argument 3, rock with 16 and 4. Both are
// handed to ReliefShade as function pointers, which samples them twice for each pixel.
double EarthHeight(int x, int y, uint32_t seed) {
  return TilingFbm(x, y, 8, S, seed, 3);
}
double RockHeight(int x, int y, uint32_t seed) {
  return TilingFbm(x, y, 16, S, seed, 4);
}

// Pebbles sit inside 8 x 8 lattice squares so they never cross a cell border.
bool Pebble(int x, int y, uint32_t seed, double* shade) {
  // Each pebble belongs to one 8 by 8 lattice square. Only squares whose hash is at most 0.12 hold
  // a pebble. Its centre and radius come from three more hashes of the same square, so the test is
  // stable per pixel and needs no list of pebbles.
  int gx = x / 8, gy = y / 8;
  if (Hash01(gx, gy, seed + 55) > 0.12) return false;
  // For hash values from 0 to 1, the centre lies 2.5 to 5.5 pixels into the square and the radius
  // is 1.4 to 2.6 pixels.
  double cx = gx * 8 + 2.5 + 3 * Hash01(gx, gy, seed + 56),
         cy = gy * 8 + 2.5 + 3 * Hash01(gx, gy, seed + 57);
  double r = 1.4 + Hash01(gx, gy, seed + 58) * 1.2;
  // dx and dy scale the pixel centre by the radius, so the pebble becomes the unit disc. The
  // square root is the height of a hemisphere over that disc, and Light turns this into the shade
  // returned through *shade.
  double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
  if (dx * dx + dy * dy > 1) return false;
  *shade = Light(dx, dy, std::sqrt(std::max(0.0, 1 - dx * dx - dy * dy)));
  return true;
}

// Gives the colour of one pixel of material m from (x, y, seed) alone. Two blocks with the same
// material and seed therefore carry identical texture, and different seeds give different grain.
Rgb MatPixel(Mat m, int x, int y, uint32_t seed) {
  switch (m) {
    case Mat::Earth: {
      double peb;
      // Pebbles take precedence over the earth texture. The pebble shade is scaled by 0.55 and
      // offset by 0.05 before it picks a stone colour.
      if (Pebble(x, y, seed, &peb)) return RampAt(kStone, 0.05 + 0.55 * peb, x, y, 0.5);
      double h = EarthHeight(x, y, seed);
      // The strong relief term (three times ReliefShade) outweighs half the height offset, so
      // slopes matter more than altitude. With no slope and h = 0.7, t = 0.5 + 0.1 = 0.6.
      double t = 0.5 + 3.0 * ReliefShade(EarthHeight, x, y, seed) + (h - 0.5) * 0.5;
      return RampAt(kEarth, t, x, y, 0.5);
    }
    case Mat::Castle: {
      // Dressed blocks 16 wide and 16 high, every other course shifted by half a block, each
      // bevelled: lit on its top and left, shaded on its bottom and right.
      int course = y / 16, by = y % 16;
      // Odd courses shift by 8 pixels so the joints stagger. Example: x = 5, y = 20 gives course
      // 1, by 4, bx (5 + 8) % 16 = 13 and block 0. That pixel lies in the shaded band (bx >= 13)
      // on the block's right.
      int bx = (x + (course % 2) * 8) % 16, block = (x + (course % 2) * 8) / 16;
      // The last row and last column of every block form the mortar joint, drawn in the darkest
      // limestone.
      if (by == 15 || bx == 15) return kCastle[0];
      // block & 1 and course & 1 pick one of four tone offsets, so whole blocks alternate slightly
      // in shade in a 2 by 2 pattern. The small noise term adds grain inside a block.
      double tone = 0.55 + 0.2 * (Hash01(block & 1, course & 1, seed) - 0.5) +
                    0.25 * (TilingFbm(x, y, 4, S, seed + 3, 2) - 0.5);
      // The lit band covers the top and left two pixels and the shaded band the bottom and right
      // three. A corner pixel in both bands, such as bx = 0, by = 14, gets +0.3 and -0.3 and ends
      // at its base tone.
      if (by <= 1 || bx <= 1) tone += 0.3;
      if (by >= 13 || bx >= 13) tone -= 0.3;
      return RampAt(kCastle, tone, x, y, 0.6);
    }
    case Mat::CastleDark: {
      // Small bricks 16 wide and 8 high, every other course shifted by half a brick.
      int course = y / 8, by = y % 8;
      // Same stagger as the castle blocks, but with 8-pixel courses. block & 1 and course & 3 give
      // eight tone offsets.
      int bx = (x + (course % 2) * 8) % 16, block = (x + (course % 2) * 8) / 16;
      if (by == 7 || bx == 15) return kCastleDark[0];
      double tone = 0.55 + 0.25 * (Hash01(block & 1, course & 3, seed) - 0.5) +
                    0.2 * (TilingFbm(x, y, 4, S, seed + 3, 2) - 0.5);
      // Only one lit row and column and a one-pixel shade before the joint, so the small back
      // bricks read flatter than the solid walls.
      if (by == 0 || bx == 0) tone += 0.3;
      if (by == 6 || bx == 14) tone -= 0.25;
      return RampAt(kCastleDark, tone, x, y, 0.6);
    }
    case Mat::Rock:
    case Mat::Cave: {
      double h = RockHeight(x, y, seed);
      // Cracks follow the places where a value noise crosses its midpoint. Where |noise - 0.5| <
      // 0.03 the pixel takes the ramp's darkest colour, drawing thin winding lines.
      double crack = std::abs(TilingValueNoise(x, y, 8, S, seed + 9) - 0.5);
      const Ramp& ramp = m == Mat::Rock ? kRock : kCave;
      if (crack < 0.03) return ramp[0];
      // Rock uses twice the relief weight of earth (6 against 3) and the full height offset, which
      // gives harsher facets. Rock and Cave differ only in the ramp.
      double t = 0.5 + 6 * ReliefShade(RockHeight, x, y, seed) + (h - 0.5) * 1.0;
      return RampAt(ramp, t, x, y);
    }
    case Mat::Stone:
    case Mat::FrozenStone: {
      double t = 0.55 + 0.5 * (TilingFbm(x, y, 8, S, seed, 3) - 0.5);
      // Every eleventh row (y % 11 == 10) is darkened by 0.35, drawing horizontal bedding lines.
      if (y % 11 == 10) t -= 0.35;
      // FrozenStone keeps the stone's grain and bedding lines but paints them with the packed-snow
      // ramp at 85 percent of the position.
      if (m == Mat::FrozenStone) return RampAt(kPacked, t * 0.85, x, y);
      return RampAt(kStone, t, x, y);
    }
    case Mat::Packed: {
      double t = 0.6 + 0.6 * (TilingFbm(x, y, 8, S, seed, 3) - 0.5);
      return RampAt(kPacked, t, x, y);
    }
    case Mat::Wood: {
      // Multiplying y by 6 makes the noise change quickly down the board and slowly along it, so
      // the grain runs lengthwise.
      double g = TilingValueNoise(x, y * 6.0, 16, S, seed);
      double t = 0.55 + 0.6 * (g - 0.5);
      // A second noise, at half x and triple y, darkens pixels near its midpoint to draw knots and
      // grain lines.
      if (std::abs(TilingValueNoise(x * 0.5, y * 3.0, 8, S, seed + 4) - 0.5) < 0.04) t -= 0.3;
      return RampAt(kWood, t, x, y, 0.5);
    }
    case Mat::Ice: {
      double t = 0.55 + 0.35 * (TilingFbm(x, y, 16, S, seed, 2) - 0.5);
      // Adding 64 keeps the fmod argument positive. The pattern repeats every 32 steps of x + y,
      // and the band from 20 to 22.5 is raised by 0.45 as a diagonal glint.
      double streak = std::fmod(x + y + 64.0, 32.0);
      if (streak > 20 && streak < 22.5) t += 0.45;
      return RampAt(kIce, t, x, y, 0.7);
    }
  }
  // Reached only for a value outside the enum, because every enumerator's case returns.
  return kBlack;
}

// ---- Blocks: a mask filled with a material, bevelled on its closed sides, maybe snowed on --
bool Off(const PixelMask& m, int x, int y, int open) {
  if (x < 0) return !(open & kOpenLeft) ? true : false;
  if (x >= m.w) return !(open & kOpenRight);
  if (y < 0) return !(open & kOpenTop);
  if (y >= m.h) return !(open & kOpenBottom);
  return !m.at(x, y);
}

// A right triangle of radius pixels is cleared at a corner only when both sides meeting there are
// closed. Radius 2 clears 2 pixels on the corner row and 1 on the next, three per corner; radius 1
// clears the corner pixel alone. sx and sy step inward from the corner.
void RoundCorners(PixelMask& m, int open, int radius) {
  auto cut = [&](bool closedA, bool closedB, int cx, int cy, int sx, int sy) {
    if (!closedA || !closedB) return;
    for (int j = 0; j < radius; ++j)
      for (int i = 0; i < radius - j; ++i) m.set(cx + sx * i, cy + sy * j, false);
  };
  const int last = S - 1;
  cut(!(open & kOpenTop), !(open & kOpenLeft), 0, 0, 1, 1);
  cut(!(open & kOpenTop), !(open & kOpenRight), last, 0, -1, 1);
  cut(!(open & kOpenBottom), !(open & kOpenLeft), 0, last, 1, -1);
  cut(!(open & kOpenBottom), !(open & kOpenRight), last, last, -1, -1);
}

// Fills every set mask pixel with the material and leaves unset pixels untouched. With bevel on,
// pixels OnRim reports drop to 60 percent, pixels with empty space two steps above or left rise by
// 22 percent, and pixels with empty space two steps below or right drop to 80 percent. The tests
// run in that order, so a thin strip near both edges takes the brighter treatment.
void PaintMasked(Cell& c, const PixelMask& m, int open, Mat mat, uint32_t seed, bool bevel = true) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      if (!m.at(x, y)) continue;
      Rgb p = MatPixel(mat, x, y, seed);
      if (bevel) {
        if (OnRim(m, x, y, open))
          p = Scale(p, 0.6);
        else if (Off(m, x, y - 2, open) || Off(m, x - 2, y, open))
          p = Scale(p, 1.22);
        else if (Off(m, x, y + 2, open) || Off(m, x + 2, y, open))
          p = Scale(p, 0.8);
      }
      Put(c, x, y, p);
    }
}

// Snow lies on the top of every column of the mask; it wraps round a closed left or right side.
void PaintSnowCap(Cell& c, const PixelMask& m, int open, int depth, uint32_t seed) {
  // For each column, the first set mask pixel from the top is that column's surface. Columns with
  // no set pixel get no snow.
  for (int x = 0; x < S; ++x) {
    int top = -1;
    for (int y = 0; y < S; ++y)
      if (m.at(x, y)) {
        top = y;
        break;
      }
    if (top < 0) continue;
    // For noise between 0 and 1, the depth varies by up to three pixels either way along x. With
    // depth 8 and noise 0.75, 3 * 0.25 * 2 = 1.5 rounds to 2, so the snow is 10 rows deep.
    int d = depth + int(std::lround(3 * (TilingValueNoise(x, 0, 8, S, seed + 21) - 0.5) * 2));
    if (Hash01(x, 0, seed + 22) > 0.86) d += 2;  // a drip
    // Within three pixels of a closed left or right end the snow is three rows deeper, so it hangs
    // over the corner of the block.
    bool leftEnd = !(open & kOpenLeft) && x < 3, rightEnd = !(open & kOpenRight) && x > S - 4;
    if (leftEnd || rightEnd) d += 3;
    for (int y = top; y < top + d && y < S; ++y) {
      if (!m.at(x, y)) break;
      // Moving down, the snow darkens from 0.98 by 0.75 times the fraction of its depth, and the
      // last row is forced to 0.05 as a dark lower edge. The top row is set to the brightest
      // value, except near closed ends where it is 0.5.
      double s = double(y - top) / d;
      double t = 0.98 - 0.75 * s;
      if (y == top + d - 1) t = 0.05;
      if (y == top)
        t = (x < 2 && !(open & kOpenLeft)) || (x > S - 3 && !(open & kOpenRight)) ? 0.5 : 1.0;
      // The outermost column at a closed end is capped darker (0.3 on the left, 0.2 on the right),
      // so the side of the cap reads as shaded.
      if (x == 0 && !(open & kOpenLeft)) t = std::min(t, 0.3);
      if (x == S - 1 && !(open & kOpenRight)) t = std::min(t, 0.2);
      Rgb p = RampAt(kSnow, t, x, y, 0.7);
      // Sparkles in the body of the snow, kept off the top row and the last two rows so they never
      // break either edge.
      if (y > top && y < top + d - 2 && Hash01(x, y, seed + 23) > 0.95) p = kSnow[4];
      Put(c, x, y, p);
    }
  }
}

// Starts from a fully set mask and rounds only the corners where both sides are closed. The radius
// defaults to 2.
PixelMask FullMask(int open, int radius = 2) {
  PixelMask m(S, S);
  std::fill(m.on.begin(), m.on.end(), 1);
  RoundCorners(m, open, radius);
  return m;
}

// The standard solid cell: a full mask, the material with bevels on its closed sides, then a snow
// cap when snow is positive. The open bits decide which edges get rims and rounded corners, so a
// run of cells shows edges only at its two ends.
void Block(Cell& c, Mat mat, int open, int snow, uint32_t seed) {
  PixelMask m = FullMask(open);
  PaintMasked(c, m, open, mat, seed);
  if (snow > 0) PaintSnowCap(c, m, open, snow, seed);
}

// A slab standing out of nothing: flat top at the cell's top, a ragged underside that tapers
// towards a closed end.
PixelMask SlabMask(int open, int thickness, uint32_t seed, double taper = 1.0) {
  // Each column is filled from its start row down to b. b is a noisy thickness of about thickness
  // plus or minus two pixels.
  PixelMask m(S, S);
  for (int x = 0; x < S; ++x) {
    double b = thickness + 4 * (TilingValueNoise(x, 3, 8, S, seed + 31) - 0.5);
    // Near a closed end, b is capped at 3 plus 1.2 * taper pixels per column from that end, so the
    // underside rises towards the tip. With taper 1, column 5 from a closed left end holds at most
    // 3 + 6 = 9 rows; with taper 2 it holds 15.
    if (!(open & kOpenLeft)) b = std::min(b, 3 + x * taper * 1.2);
    if (!(open & kOpenRight)) b = std::min(b, 3 + (S - 1 - x) * taper * 1.2);
    int start = 0;
    // The outermost column of a closed end starts at row 2, which cuts off the top corner.
    if (!(open & kOpenLeft) && x == 0) start = 2;
    if (!(open & kOpenRight) && x == S - 1) start = 2;
    for (int y = start; y < int(b) && y < S; ++y) m.set(x, y);
  }
  return m;
}

// A ledge has empty space above and below it, so only the left and right open bits are kept.
// Passing top or bottom bits through would suppress the rims along the slab's top and underside.
void Ledge(Cell& c, Mat mat, int open, int thickness, int snow, uint32_t seed) {
  int sideOpen = open & (kOpenLeft | kOpenRight);
  PixelMask m = SlabMask(sideOpen, thickness, seed);
  PaintMasked(c, m, sideOpen, mat, seed);
  if (snow > 0) PaintSnowCap(c, m, sideOpen, snow, seed);
}

// ---- Icicles ------------------------------------------------------------------------------
void Icicle(Cell& c, int x, int top, int len, int width = 3) {
  // Width shrinks linearly from width at the top to one pixel at the bottom, and each row is
  // offset by w / 2 to stay centred on x. With width 3 and len 6 the rows are 3, 3, 2, 2, 1 and 1
  // pixels wide.
  for (int y = top; y < top + len; ++y) {
    double f = 1.0 - double(y - top) / len;
    int w = std::max(1, int(std::lround(width * f)));
    for (int i = 0; i < w; ++i) {
      // A one-pixel row is mid-tone. Wider rows are lit on their left pixel, shaded on their right
      // one and mid-tone between.
      double t = w == 1 ? 0.7 : (i == 0 ? 0.95 : (i == w - 1 ? 0.25 : 0.6));
      Put(c, x + i - w / 2, y, RampAt(kIce, t, x + i, y, 0.4));
    }
  }
}

// ---- Ground pieces ---------------------------------------------------------------------------
// A snow bridge: a thin crust of wind-packed snow over a gap, thinnest in the middle of each
// cell, with hairline cracks, a pinhole and icicles already at its first stage so that it never
// passes for solid ground. Each stage loses more of its underside, its cracks open into gaps
// and its holes widen, until only a broken crust is left.
int BridgeUnderside(int x, int stage, uint32_t seed) {
  // Gives how many rows of crust a column holds. It is about 11 at the cell's ends and up to 4
  // less at the middle, where the arch sine peaks. Each stage takes 0.6 off, and noise adds or
  // removes up to one pixel. Stage 0 gives about 7 rows at the middle, stage 7 about 3.
  const double arch = std::sin(kPi * (x + 0.5) / S);
  return int(std::lround(11.0 - 4.0 * arch - 0.6 * stage +
                         2.0 * (TilingValueNoise(x, 5, 8, S, seed) - 0.5)));
}

bool BridgeCrack(int x, int y, int stage, uint32_t seed) {
  // Cracks run from the top down through the crust, a pixel wider every third stage.
  const int cracks = 2 + stage / 2;
  for (int k = 0; k < cracks; ++k) {
    const double x0 = 4 + 24 * Hash01(k, 0, seed + 11);
    const double drift = (Hash01(k, 1, seed + 11) - 0.5) * 0.9;
    const double cx = x0 + drift * y + 1.2 * (TilingValueNoise(k * 8, y, 4, S, seed + 12) - 0.5);
    const double width = 0.5 + 0.35 * stage * Hash01(k, 2, seed + 11);
    if (std::abs(x + 0.5 - cx) < width) return true;
  }
  return false;
}

// The shape is built as a mask first (underside, holes, cut-through cracks), then coloured, then
// given icicles and crumbs, because colouring and icicle placement read the finished mask. The
// seed is fixed and every threshold loosens with the stage, so holes and cracks at one stage are
// kept and widened at the next.
void SnowBridge(Cell& c, int stage) {
  const uint32_t seed = 400;
  PixelMask m(S, S);
  for (int x = 0; x < S; ++x) {
    // At least two rows are kept in each column even at late stages, so the top skin spans the
    // cell wherever holes have not removed it.
    const int bottom = std::max(2, BridgeUnderside(x, stage, seed));
    for (int y = 0; y < bottom; ++y) {
      // Holes eat through the crust from below; the top skin holds longest.
      if (y >= 2 && TilingValueNoise(x, y, 4, S, seed + 1) > 0.84 - 0.05 * stage) continue;
      // The top two rows open only from stage 5, on a separate noise, with a threshold of 0.7 at
      // stage 5 and 0.5 at stage 7.
      if (y < 2 && stage >= 5 && TilingValueNoise(x, 0, 4, S, seed + 3) > 1.2 - 0.1 * stage)
        continue;
      m.set(x, y);
    }
  }
  // From the fourth stage on the widest cracks have broken clean through.
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x)
      if (stage >= 4 && BridgeCrack(x, y, stage - 3, seed + 50)) m.set(x, y, false);
  // The cut-through cracks above call BridgeCrack with stage - 3 and seed + 50. They are a
  // different, narrower set from the cracks painted below with the full stage: at stage 4, two
  // cuts up to 0.85 wide open. Left and right are open for the rim so that bridge cells join.
  const int open = kOpenLeft | kOpenRight;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      if (!m.at(x, y)) continue;
      const int bottom = BridgeUnderside(x, stage, seed);
      // White snow on top, going over into blue, glassy ice at the underside.
      const double depth = double(y) / std::max(3, bottom);
      Rgb p =
          depth < 0.55
              ? RampAt(kPacked,
                       0.95 - 0.6 * depth + 0.15 * (TilingValueNoise(x, y, 8, S, seed + 4) - 0.5),
                       x, y, 0.6)
              : RampAt(kIce, 0.5 - 0.5 * (depth - 0.55), x, y, 0.6);
      // Row 0 is the brightest snow, then crack pixels are drawn in kSnow[0], so every crack shows
      // even where it has not yet cut through.
      if (y == 0) p = kSnow[4];
      if (BridgeCrack(x, y, stage, seed)) p = kSnow[0];
      if (OnRim(m, x, y, open)) p = Scale(p, 0.65);
      Put(c, x, y, p);
    }
  // Icicles on the early stages; later they have dropped and crumbs fall instead.
  const int icicles[3] = {7, 17, 25};
  // The count is 3 - stage / 2: three icicles at stages 0 and 1, two at 2 and 3, one at 4 and 5,
  // none from 6 on.
  for (int k = 0; k < 3 - stage / 2 && k < 3; ++k) {
    const int x = icicles[k];
    // top becomes the first empty row in the icicle's column. If row 0 there is already a hole,
    // top stays 0 and no icicle is hung.
    int top = 0;
    while (top < S && m.at(x, top)) ++top;
    // Length is 5 - k, plus 2 at stages 0 and 1, minus stage / 2. The first icicle is 7 pixels at
    // stage 0 and 3 at stage 5.
    if (top > 0) Icicle(c, x, top, 5 - k + (stage < 2 ? 2 : 0) - stage / 2, 2);
  }
  // One crumb per stage at hashed positions, x 3 to 28 and y 10 to 27. Odd crumbs get a second,
  // darker pixel beside them.
  for (int k = 0; k < stage; ++k) {
    int x = 3 + int(Hash01(k, stage, seed + 6) * 26), y = 10 + int(Hash01(k, stage, seed + 7) * 18);
    Put(c, x, y, kPacked[2]);
    if (k % 2) Put(c, x + 1, y, kPacked[1]);
  }
}

// Both ends are closed and taper is 2, so the slab narrows steeply towards both sides; seed 77
// fixes its shape. The crack lines and crumbs are fixed coordinates, so they do not move if the
// thickness or seed changes.
void CrumblingBlock(Cell& c) {
  PixelMask m = SlabMask(0, 22, 77, 2.0);
  PaintMasked(c, m, 0, Mat::Packed, 77);
  PaintSnowCap(c, m, 0, 5, 77);
  const int cracks[][4] = {
      {9, 6, 12, 14}, {12, 14, 9, 20}, {21, 7, 19, 13}, {19, 13, 23, 19}, {15, 9, 16, 18}};
  for (auto& k : cracks) DrawLine(c, k[0], k[1], k[2], k[3], kSnow[0]);
  for (int k = 0; k < 6; ++k) Put(c, 5 + k * 4, 24 + (k * 5) % 7, kPacked[k % 3]);
}

// Same slab form as CrumblingBlock but 20 thick, with seed 78, frozen stone and no cracks.
void FirmRemnant(Cell& c) {
  PixelMask m = SlabMask(0, 20, 78, 2.0);
  PaintMasked(c, m, 0, Mat::FrozenStone, 78);
  PaintSnowCap(c, m, 0, 5, 78);
}

// The board fills rows 1 to 10 across the whole width. Row 0 is left for the snow line drawn
// afterwards.
void Plank(Cell& c, int open) {
  PixelMask m(S, S);
  for (int y = 1; y < 11; ++y)
    for (int x = 0; x < S; ++x) m.set(x, y);
  int sideOpen = open & (kOpenLeft | kOpenRight);
  // Radius 1 removes only the corner pixel at a closed end.
  RoundCorners(m, sideOpen, 1);
  PaintMasked(c, m, sideOpen, Mat::Wood, 90);
  // A thin snow line on top and nails where the boards meet.
  for (int x = 0; x < S; ++x) Put(c, x, 0, RampAt(kSnow, 0.8 + 0.2 * Hash01(x, 0, 91), x, 0));
  // Columns whose hash exceeds 0.6 get a second snow pixel on row 1, over the wood.
  for (int x = 0; x < S; ++x)
    if (Hash01(x, 1, 92) > 0.6) Put(c, x, 1, kSnow[3]);
  int nailX[] = {3, 28};
  for (int nx : nailX) {
    Put(c, nx, 4, kSteel[4]);
    Put(c, nx, 7, kSteel[3]);
  }
  // Support posts under closed ends.
  if (!(open & kOpenLeft)) FillRect(c, 2, 11, 3, 6, kWood[1]);
  if (!(open & kOpenRight)) FillRect(c, S - 5, 11, 3, 6, kWood[1]);
  // The icicles at x 8 and 25 hang only under closed ends, while the one at 17 hangs in every
  // plank cell.
  if (!(open & kOpenLeft)) Icicle(c, 8, 11, 6, 2);
  Icicle(c, 17, 11, 4, 2);
  if (!(open & kOpenRight)) Icicle(c, 25, 11, 7, 2);
}

// Lightness falls from 0.85 at the left edge by 0.7 towards the right, so the trunk looks round
// with light from the left. The noise varies fast across and slowly along the trunk, drawing
// vertical bark furrows.
void TrunkBar(Cell& c, int x0, int w, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      double across = (x - x0 + 0.5) / w;
      double t = 0.85 - 0.7 * across + 0.25 * (TilingValueNoise(x * 3.0, y * 0.5, 4, S, 120) - 0.5);
      Put(c, x, y, RampAt(kBark, t, x, y, 0.5));
    }
}

// A pine branch to stand on, growing out of a trunk at one side of the cell (dir -1: the trunk
// is on the right and the branch reaches left).
void Branch(Cell& c, int dir, bool trunkHere) {
  // The trunk spans x 11 to 20, the same columns as TallTrunk and Bough, so branch cells line up
  // with trunk cells above and below.
  const int trunkX = 11, trunkW = 10;
  if (trunkHere) TrunkBar(c, trunkX, trunkW, 0, S);
  // from is the root end. Thickness falls from 7 pixels there to 3 at the far end as f goes from 0
  // to 1, and the needles shorten with f.
  auto limb = [&](int from, int to) {
    int lo = std::min(from, to), hi = std::max(from, to);
    for (int x = lo; x <= hi; ++x) {
      double f = double(std::abs(x - from)) / std::max(1, hi - lo);
      int thick = int(std::lround(7 - 4 * f));
      for (int y = 2; y < 2 + thick; ++y)
        Put(c, x, y, RampAt(kBark, y == 2 ? 0.9 : 0.5 - 0.1 * (y - 2), x, y, 0.4));
      // Needles hang below the limb.
      int needles = 4 + int(6 * (1 - f) * Hash01(x, 0, 121)) + (x % 3 == 0 ? 3 : 0);
      // Needles are 4 pixels long, plus up to 6 more near the root, plus 3 on every third column,
      // so they hang in uneven strands. They stop at the cell's last row.
      for (int y = 2 + thick; y < 2 + thick + needles && y < S; ++y)
        Put(c, x, y, RampAt(kPine, 0.8 - 0.08 * (y - thick), x, y));
      // Snow along the top.
      Put(c, x, 0, kSnow[4]);
      Put(c, x, 1, kSnow[3]);
      // Snow is drawn after the limb, so the occasional third snow pixel on row 2 covers the
      // limb's lit top row.
      if (Hash01(x, 1, 122) > 0.5) Put(c, x, 2, kSnow[1]);
    }
  };
  // With the trunk present, the limb starts at the trunk's near edge: x 11 when reaching left, x
  // 20 when reaching right. Without it, the limb crosses the whole cell from the side where the
  // trunk would be.
  if (dir < 0) limb(trunkHere ? trunkX : S - 1, 0);
  if (dir > 0) limb(trunkHere ? trunkX + trunkW - 1 : 0, S - 1);
}

// A snowy pine bough that is firm ground: a limb running from x `from` to x `to`, its thickness,
// droop and needle length passing from the first to the second value of each pair, so that the
// pieces of one bough meet without a step. Needles hang under it in tufts and snow lies heaped
// on top: it reads as part of the tree it grows from, never as a flag.
struct BoughSpan {
  // One end's profile of a bough: limb thickness in pixels, droop in pixels below row 3, and the
  // needle reach. BoughLimb interpolates linearly between two of these.
  double thick, droop, needles;
};

void BoughLimb(Cell& c, int from, int to, BoughSpan a, BoughSpan b, uint32_t seed) {
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int x = lo; x <= hi; ++x) {
    // f is 0 at from and 1 at to. The max keeps the divisor at least 1 when from equals to.
    const double f = double(std::abs(x - from)) / std::max(1, hi - lo);
    const double thick = a.thick + (b.thick - a.thick) * f;
    const double droop = a.droop + (b.droop - a.droop) * f;
    // The limb's top row is 3 plus the rounded droop, and its thickness is at least one pixel, so
    // even the 1.5-pixel tip keeps a visible limb.
    const int limbTop = 3 + int(std::lround(droop));
    const int limbBottom = limbTop + std::max(1, int(std::lround(thick)));
    // cos squared of x * pi / 8 peaks every 8 pixels (x = 0, 8, 16, 24) and is zero halfway
    // between, adding up to 5 pixels of needles in tufts. At x = 4 the tuft term is 0.
    const double tuft = std::pow(std::cos(x * kPi / 8), 2);
    const double reach = a.needles + (b.needles - a.needles) * f;
    const int needles = int(std::lround(reach + 5 * tuft + 2 * Hash01(x, 0, seed)));
    // Needles go down first, from one row under the limb's top; the bark painted next covers the
    // limb rows, so needles show only below the limb.
    for (int y = limbTop + 1; y < limbBottom + needles && y < S; ++y) {
      const double down = double(y - limbBottom) / std::max(1, needles);
      // In the lower 45 percent of a strand, pixels whose hash exceeds 0.75 are skipped.
      if (down > 0.55 && Hash01(x, y, seed + 1) > 0.75) continue;  // a ragged lower edge
      double t = 0.82 - 0.6 * std::max(0.0, down);
      if ((x + y) % 3 == 0) t -= 0.18;  // needle strokes
      Put(c, x, y, RampAt(kPine, t, x, y, 0.6));
    }
    for (int y = limbTop; y < limbBottom; ++y)
      Put(c, x, y, RampAt(kBark, y == limbTop ? 0.9 : 0.6 - 0.15 * (y - limbTop), x, y, 0.4));
    // Snow heaped along the top in lumps, and a few flakes caught in the needles.
    const int snowTop = int(std::lround(droop * 0.6 + 1.2 * TilingValueNoise(x, 0, 6, S, 140)));
    const int snowBottom = limbTop + 1 + int(std::lround(1.5 * TilingValueNoise(x, 1, 5, S, 141)));
    for (int y = snowTop; y <= snowBottom; ++y)
      Put(c, x, y, y == snowTop ? kSnow[4] : (y == snowBottom ? kSnow[2] : kSnow[3]));
    // Flakes sit 2 to 5 rows under the limb, on columns whose hash exceeds 0.82, and only inside
    // the cell.
    if (Hash01(x, 2, seed + 4) > 0.82) {
      const int flake = limbBottom + 2 + int(4 * Hash01(x, 3, seed + 5));
      if (flake < S) Put(c, x, flake, kSnow[4]);
    }
  }
}

// Boughs to stand on (wall class), beside and across a tall pine trunk: side -1 a bough's tip
// reaching left (the trunk lies to its right), +1 a tip reaching right, 0 the trunk itself with
// the boughs' roots leaving it on both sides, 2 a bough's middle piece.
void Bough(Cell& c, int side) {
  const int trunkX = 11, trunkW = 10;
  // The trunk piece goes from root to edge, the middle piece from edge to edge, and the tips from
  // edge to tip. Wherever two bough cells meet, both sides have the edge profile, so the limb
  // continues without a step in height or thickness.
  const BoughSpan root{6, 0, 13}, edge{4, 1, 11}, tip{1.5, 4, 5};
  if (side == 0) {
    TrunkBar(c, trunkX, trunkW, 0, S);
    for (int y = 0; y < S; y += 7) {  // the same bark rings as the tall trunk above and below
      DrawLine(c, 12, y + 3, 15, y + 4, kBark[0]);
      DrawLine(c, 16, y + 1, 19, y + 2, kBark[0]);
    }
    // The left and right roots use different seeds (130, 131), so their needles and flakes differ.
    BoughLimb(c, trunkX, 0, root, edge, 130);
    BoughLimb(c, trunkX + trunkW - 1, S - 1, root, edge, 131);
    // All four sides are open, because this cell continues into trunk cells above and below and
    // into boughs on both sides.
    OutlineCell(c, kOpenTop | kOpenBottom | kOpenLeft | kOpenRight);
    return;
  }
  if (side == 2) {
    BoughLimb(c, 0, S - 1, edge, edge, 132);
    OutlineCell(c, kOpenLeft | kOpenRight);
    return;
  }
  // A left tip runs from the right edge to x 1 and a right tip from x 0 to x S - 2, ending one
  // pixel short of the far side. Its outline is open only towards the bough it continues.
  BoughLimb(c, side < 0 ? S - 1 : 0, side < 0 ? 1 : S - 2, edge, tip, side < 0 ? 133 : 134);
  OutlineCell(c, side < 0 ? kOpenRight : kOpenLeft);
}

// ---- Ice blocks ----------------------------------------------------------------------------
void IceBlock(Cell& c, int variant) {
  // All four sides are closed, so every ice cell is a separate block with rounded corners whatever
  // its neighbours.
  PixelMask m = FullMask(0, 2);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      if (!m.at(x, y)) continue;
      // A diagonal gradient darkens towards the bottom right: 0.62 at (0, 0), with the full 0.25
      // subtracted where x + y = 62. The variant shifts the noise seed, so the three variants
      // differ in grain.
      double t =
          0.62 - 0.25 * (x + y) / 62.0 + 0.2 * (TilingFbm(x, y, 16, S, 170 + variant, 2) - 0.5);
      double streak = x + y;
      // Two parallel diagonal glints: one where x + y is 15 to 17, one where it is 22.
      if ((streak > 14 && streak < 18) || (streak > 21 && streak < 23)) t += 0.45;
      Rgb p = RampAt(kIce, t, x, y, 0.6);
      // Bevels use fixed ice colours instead of scaling: the darkest on the rim, the brightest
      // near the top and left, the second darkest near the bottom and right.
      if (OnRim(m, x, y, 0))
        p = kIce[0];
      else if (Off(m, x, y - 2, 0) || Off(m, x - 2, y, 0))
        p = kIce[4];
      else if (Off(m, x, y + 2, 0) || Off(m, x + 2, y, 0))
        p = kIce[1];
      Put(c, x, y, p);
    }
  // Shine: a bright glint in the upper left.
  const int glint[][2] = {{5, 4}, {6, 4}, {4, 5}, {5, 5}, {4, 6}, {8, 4}};
  for (auto& g : glint) Put(c, g[0], g[1], Rgb{255, 255, 255});
  // Variant 1 adds a branching crack and two bubbles. Variant 2 adds a six-row snow cap on the
  // same mask, so the snow follows the rounded corners.
  if (variant == 1) {
    DrawLine(c, 19, 8, 23, 15, kIce[0]);
    DrawLine(c, 23, 15, 20, 22, kIce[0]);
    DrawLine(c, 23, 15, 27, 18, kIce[0]);
    FillEllipse(c, 11, 22, 1.2, 1.2, kIce[4]);
    FillEllipse(c, 15, 25, 0.9, 0.9, kIce[4]);
  }
  if (variant == 2) PaintSnowCap(c, m, 0, 6, 171);
}

// ---- Hazards -------------------------------------------------------------------------------
// Draws spikes pointing up into a scratch cell; other directions are rotations of it.
void SpikesUp(Cell& c, int count, int minH, int maxH, uint32_t seed, bool base) {
  // The cell is split into count columns of width S / count. Integer division leaves any remainder
  // as empty columns at the right. Each spike's height is chosen by its hash from minH to maxH
  // inclusive.
  int w = S / count;
  for (int i = 0; i < count; ++i) {
    int h = minH + int(Hash01(i, 0, seed) * (maxH - minH + 1));
    double cx = i * w + w / 2.0;
    // Each spike is a triangle. At row fraction f, from 0 at the tip to 1 at the base, it reaches
    // half * f + 0.3 to each side, so the tip is about one pixel wide and the base nearly fills
    // its column.
    double half = w / 2.0 - 0.2;
    for (int y = S - h; y < S; ++y)
      for (int x = i * w; x < (i + 1) * w; ++x) {
        double f = double(y - (S - h)) / h;
        double dx = x + 0.5 - cx;
        if (std::abs(dx) > half * f + 0.3) continue;
        // The left half is lit and the right half dark, both darkening towards the base. A bright
        // ridge runs within 0.8 pixel of the centre line.
        double t = dx < 0 ? 0.95 - 0.2 * f : 0.45 - 0.2 * f;
        if (std::abs(dx) < 0.8) t = 1.0;
        Put(c, x, y, RampAt(kIce, t, x, y, 0.5));
      }
  }
  // The outline comes before the steel base, so the base's four rows overwrite the spikes' bottom
  // rows and the outline there.
  OutlineCell(c, kOpenBottom | kOpenLeft | kOpenRight);
  if (base) {
    for (int x = 0; x < S; ++x)
      for (int y = S - 4; y < S; ++y) Put(c, x, y, RampAt(kSteel, y == S - 4 ? 0.8 : 0.35, x, y));
  }
}

// Draws the upward version into a scratch image, then fills each destination pixel from the source
// pixel that the rotation maps onto it. Pure black source pixels count as nothing drawn and are
// skipped, so whatever c already holds shows through there.
void Rotated(Cell& c, const std::function<void(Cell&)>& drawUp, int quarterTurns) {
  Image scratch(S, S);
  Cell tmp = CellAt(scratch, 0, 0, S, S);
  drawUp(tmp);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      int sx = x, sy = y;
      switch (quarterTurns & 3) {
        case 1:
          // One quarter turn: destination (x, y) reads source (y, S - 1 - x), so the right column
          // comes from the source's top row, where the tips are. For example, destination (S - 1,
          // 5) reads (5, 0).
          sx = y;
          sy = S - 1 - x;
          break;  // points right
        case 2:
          // A half turn flips both axes, bringing the tips to the bottom.
          sx = S - 1 - x;
          sy = S - 1 - y;
          break;  // points down
        case 3:
          // Three quarter turns read (S - 1 - y, x), bringing the top row to the left column.
          sx = S - 1 - y;
          sy = x;
          break;  // points left
        default:
          break;
      }
      Rgb p = scratch.at(sx, sy);
      if (p.r || p.g || p.b) Put(c, x, y, p);
    }
}

void Thorns(Cell& c, uint32_t seed, bool berries) {
  // Three arching bramble stems with sharp pale thorns.
  for (int s = 0; s < 3; ++s) {
    // Stems start near x 4, 15 and 26, plus up to 3, and grow up from the bottom row. Stem s stops
    // at row 7 + 3s, so the three reach different heights, and the sway 5 * f widens as they rise.
    double x0 = 4 + s * 11 + 3 * Hash01(s, 0, seed);
    for (int y = S - 1; y > 6 + s * 3; --y) {
      double f = double(S - 1 - y) / S;
      double x = x0 + 5 * std::sin(f * 5 + s * 2.0) * f;
      for (int k = -1; k <= 1; ++k)
        Put(c, int(x) + k, y, RampAt(kThorn, k < 0 ? 0.9 : (k == 0 ? 0.6 : 0.2), int(x) + k, y));
      // There is a thorn every four rows, at a row offset that differs per stem. Its direction
      // alternates with each group of four rows, and it climbs one row over its three pixels to a
      // paler tip.
      if (y % 4 == s % 4) {
        int dir = (y / 4) % 2 ? 1 : -1;
        for (int t = 2; t <= 4; ++t)
          Put(c, int(x) + dir * t, y - (t - 1) / 2,
              t == 4 ? Rgb{255, 244, 248} : Rgb{236, 200, 214});
      }
    }
  }
  OutlineCell(c, kOpenBottom);
  // Berries are four balls at hashed positions, x 5 to 26 and y 10 to 25.
  if (berries)
    for (int k = 0; k < 4; ++k) {
      int bx = 5 + int(Hash01(k, 1, seed) * 22), by = 10 + int(Hash01(k, 2, seed) * 16);
      FillBall(c, bx, by, 1.6, kRed);
    }
}

// surface puts the waterline at row 9 and leaves the rows above it empty. Deep water fills from
// row 0, so it stacks under a surface cell.
void IcyWater(Cell& c, bool surface, bool floe) {
  int top = surface ? 9 : 0;
  for (int y = top; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      // The wave repeats every 16 pixels across and shifts 0.7 radian per row, drawing slanted
      // bands. Where it exceeds 0.86 the position jumps by 0.35 as a highlight, and the water
      // darkens with depth below the waterline.
      double wave = std::sin((x + 5) * 2 * kPi / 16.0 + y * 0.7) * 0.5 + 0.5;
      double t = 0.55 - 0.35 * (y - top) / double(S) + 0.35 * (wave > 0.86 ? 1 : 0) +
                 0.15 * (TilingValueNoise(x, y, 8, S, 300) - 0.5);
      Put(c, x, y, RampAt(kWater, t, x, y, 0.6));
    }
  if (surface) {
    for (int x = 0; x < S; ++x) {
      // The crest swings up to 1.5 pixels either side of row 9 with the same 16-pixel period. Foam
      // fills from the crest down to row 10, the crest pixel is the brightest, and spray sits two
      // rows above at x 3 and 19.
      int crest = top + int(std::lround(1.5 * std::sin(x * 2 * kPi / 16.0)));
      for (int y = crest; y < top + 2; ++y) Put(c, x, y, kSnow[3]);
      Put(c, x, crest, kSnow[4]);
      if (x % 16 == 3) Put(c, x, crest - 2, kSnow[3]);  // flying spray
    }
  }
  // Sharp drifting ice shards tell the water is deadly cold.
  const int shards[][3] = {{6, 14, 0}, {22, 20, 1}, {13, 26, 0}};
  for (auto& s : shards) {
    // In deep water the shards move up 8 rows. The third value tilts a shard so it rises one row
    // every two pixels.
    int x = s[0], y = surface ? s[1] : s[1] - 8;
    for (int k = 0; k < 4; ++k) Put(c, x + k, y - (s[2] ? k / 2 : 0), kIce[3 - k % 2]);
    Put(c, x + 1, y + 1, kIce[1]);
  }
  // The floe spans x 8 to 25, from three rows above the waterline to one row below it, with a snow
  // top row.
  if (floe) {
    for (int x = 8; x < 26; ++x)
      for (int y = top - 3; y < top + 2; ++y)
        Put(c, x, y, y == top - 3 ? kSnow[4] : RampAt(kIce, 0.6 - 0.1 * (y - top), x, y));
  }
}

// ---- Presents and the exit -----------------------------------------------------------------
void Present(Cell& c, Rgb box, Rgb ribbon, double dim) {
  // For dim below 1, every colour is scaled by dim and mixed with a cold grey at 0.4, greying the
  // whole present. At dim 1 or more colours pass unchanged.
  auto d = [&](Rgb p) { return dim < 1 ? Mix(Scale(p, dim), Rgb{70, 76, 96}, 0.4) : p; };
  const int left = 5, right = 26, lidTop = 12, bottom = 31;
  for (int y = lidTop; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      // The lid is the top five rows, 12 to 16. The body is 15 percent darker than the lid, and
      // its rightmost four columns are darker again as a side face.
      bool lid = y < lidTop + 5;
      // t falls from 1 at x 5 to 0.5 at x 26. On the lid this gives Scale factors from 1.15 down
      // to 0.9.
      double t = 1.0 - 0.5 * (x - left) / double(right - left) - (lid ? 0 : 0.15);
      if (x > right - 4 && !lid) t -= 0.25;  // the side face
      Rgb p = Scale(box, 0.65 + 0.5 * t);
      // The ribbon covers columns 14 to 17 and rows 13 to 15, with a lit first column and first
      // row.
      bool vertical = x >= 14 && x <= 17, horizontal = y >= lidTop + 1 && y <= lidTop + 3;
      if (vertical || horizontal) p = Scale(ribbon, x == 14 || y == lidTop + 1 ? 1.15 : 0.9);
      if (y == lidTop + 5) p = Scale(p, 0.7);  // shadow under the lid
      Put(c, x, y, d(p));
    }
  // The lid overhangs the box by one pixel on each side, lighter on the left and darker on the
  // right.
  for (int x = left - 1; x <= right + 1; ++x)
    for (int y = lidTop; y < lidTop + 5; ++y) {
      if (x >= left && x <= right) continue;
      Put(c, x, y, d(Scale(box, x < left ? 1.1 : 0.6)));
    }
  // The bow: two loops and two tails.
  FillEllipse(c, 11.5, 8.5, 4.2, 3.0, d(ribbon));
  FillEllipse(c, 20.5, 8.5, 4.2, 3.0, d(Scale(ribbon, 0.85)));
  FillEllipse(c, 11.5, 8.5, 1.6, 1.0, d(Scale(box, 0.5)));
  FillEllipse(c, 20.5, 8.5, 1.6, 1.0, d(Scale(box, 0.45)));
  FillRect(c, 14, 7, 4, 4, d(Scale(ribbon, 1.2)));
  // All sides are closed, because a present stands alone in its cell.
  OutlineCell(c, 0);
  // Sparkle on the lid corner.
  if (dim >= 1) {
    Put(c, 7, 14, Rgb{255, 255, 255});
    Put(c, 8, 13, Rgb{255, 255, 230});
  }
}

// Ten vertices alternate between the outer and inner radius, 36 degrees apart. With rot 0 the
// first vertex points straight up, since -pi/2 is up when y grows downward. Pixels whose centres
// fall inside the polygon, within its bounding box plus one pixel, are filled.
void StarShape(Cell& c, double cx, double cy, double outer, double inner, double rot,
               const Ramp& ramp) {
  std::vector<Pt> poly;
  for (int i = 0; i < 10; ++i) {
    double a = rot + i * kPi / 5 - kPi / 2;
    double r = i % 2 ? inner : outer;
    poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  for (int y = int(cy - outer) - 1; y <= int(cy + outer) + 1; ++y)
    for (int x = int(cx - outer) - 1; x <= int(cx + outer) + 1; ++x)
      if (InPolygon(poly, x + 0.5, y + 0.5)) {
        double dist = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / outer;
        // Shading falls from the centre to the points. The upper-left quarter gains 0.25 and the
        // lower-right quarter loses 0.15, which sets the light direction.
        double side = (x + 0.5 < cx ? 0.15 : -0.1) + (y + 0.5 < cy ? 0.1 : -0.05);
        Put(c, x, y, RampAt(ramp, 1.0 - 0.85 * dist + side, x, y, 0.6));
      }
}

void ExitStar(Cell& c) {
  // A dithered glow first, then the star over it.
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16.5);
      // The glow ring lies between radius 9 and 15.5 around the star's centre and is
      // ordered-dithered. A pixel is drawn where Bayer4 is below int(16 * (15.5 - d) / 9); at d =
      // 12 the threshold is 6, and the dots thin outward.
      if (d < 15.5 && d > 9 && Bayer4(x, y) < int(16 * (15.5 - d) / 9.0))
        Put(c, x, y, Rgb{210, 150, 50});
    }
  StarShape(c, 16, 16.5, 15, 6.5, 0, kGold);
  // A white pixel and two near-white neighbours make the star's centre highlight.
  Put(c, 16, 16, Rgb{255, 255, 255});
  Put(c, 15, 16, Rgb{255, 255, 240});
  Put(c, 16, 15, Rgb{255, 255, 240});
}

// ---- Launch dishes -------------------------------------------------------------------------
// A dish is a bowl that opens the way it throws, with a big arrow leaving it in that direction
// (up-left, up or up-right). Turning dishes are teal on a round turntable ringed by a circular
// arrow; fixed ones are red on a heavy steel block bolted down to a ground plate.
const Rgb kDishOutline{30, 22, 40};

// Fills the pixels for which `inside` holds and rings them with a one-pixel dark outline.
void FillOutlined(Cell& c, const std::function<bool(double, double)>& inside,
                  const std::function<Rgb(int, int)>& colour) {
  // Builds a mask from the inside test at every pixel centre. Mask pixels get their colour, and
  // any unset pixel with a set 4-neighbour gets the dark outline, so the outline lies outside the
  // shape. Base parts, bowl and arrow each call this in turn, so each outline is drawn over what
  // is already there.
  PixelMask m(S, S);
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) m.set(x, y, inside(x + 0.5, y + 0.5));
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      if (m.at(x, y))
        Put(c, x, y, colour(x, y));
      else if (m.at(x - 1, y) || m.at(x + 1, y) || m.at(x, y - 1) || m.at(x, y + 1))
        Put(c, x, y, kDishOutline);
    }
}

// An arrow from (x0, y0) to its tip at (x1, y1).
void DishArrow(Cell& c, double x0, double y0, double x1, double y1, const Ramp& ramp) {
  // The arrow is measured in coordinates along and across its own axis. ux and uy divide by len,
  // so the start and tip must differ.
  const double len = std::hypot(x1 - x0, y1 - y0);
  const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
  const double head = 7.5, headHalf = 6.0, shaftHalf = 1.7;
  auto along = [=](double x, double y) { return (x - x0) * ux + (y - y0) * uy; };
  auto across = [=](double x, double y) { return (x - x0) * -uy + (y - y0) * ux; };
  FillOutlined(
      c,
      [=](double x, double y) {
        const double a = along(x, y), b = std::abs(across(x, y));
        // Pixels before the start or past the tip are outside. The shaft is 1.7 pixels to each
        // side until 7.5 pixels before the tip. After that the head's half-width falls linearly
        // from 6 to 0 at the tip.
        if (a < 0 || a > len) return false;
        if (a < len - head) return b <= shaftHalf;
        return b <= headHalf * (len - a) / head;
      },
      [=](int x, int y) {
        // Lit on the side towards the upper left.
        const double b = across(x + 0.5, y + 0.5) * (ux >= 0 ? -1 : 1);
        // b above 0.6 takes the last ramp entry, b below -0.9 entry 1, and the band between entry
        // 2. The sign of b is flipped according to whether the arrow leans left or right.
        return ramp[b > 0.6 ? ramp.size() - 1 : (b < -0.9 ? 1 : 2)];
      });
}

// A drum on rows 25 to 29 reaches 9 pixels either side of x 16 and is lit on the left. The plate
// disc of radius 9 at (16, 25) is then drawn over its top.
void Turntable(Cell& c) {
  // A round plate on a short drum, seen a little from above.
  for (int y = 25; y < 30; ++y)
    for (int x = 7; x < 25; ++x) {
      const double nx = (x + 0.5 - 16) / 9;
      if (std::abs(nx) <= 1) Put(c, x, y, RampAt(kSteel, 0.45 - 0.3 * nx, x, y, 0.5));
    }
  FillBall(c, 16, 25, 9, kSteel, 0.36);
  // A ring arrow running round the front of the plate from its back left to its right, where
  // the head points on round the back: this dish turns.
  const double cx = 16, cy = 26.5, rx = 13.5, ry = 4.3;
  const Rgb ring{120, 240, 230}, ringDark{40, 150, 150};
  // Gives points on the ellipse centred at (16, 26.5) with radii 13.5 and 4.3. Since y grows
  // downward, angles from 0 to 180 degrees lie on the front, lower half.
  auto at = [&](double deg) {
    const double r = deg * kPi / 180;
    return Pt{cx + rx * std::cos(r), cy + ry * std::sin(r)};
  };
  // The ring is stamped every 2 degrees from 200 down to -5: it starts just behind the left end,
  // runs round the front and ends just past the right end. Each point gets a darker pixel under it
  // for thickness.
  for (double deg = 200; deg >= -5; deg -= 2) {
    const Pt p = at(deg);
    Put(c, int(std::floor(p.x)), int(std::floor(p.y)), ring);
    Put(c, int(std::floor(p.x)), int(std::floor(p.y)) + 1, ringDark);
  }
  // The head points along the chord from 5 to -5 degrees, which climbs round the right end towards
  // the back. It spans from 1 pixel behind end to 4 ahead, 3.6 pixels wide each side at its base
  // and narrowing to the tip.
  const Pt end = at(-5), before = at(5);
  const double len = std::hypot(end.x - before.x, end.y - before.y);
  const double tx = (end.x - before.x) / len, ty = (end.y - before.y) / len;
  FillOutlined(
      c,
      [=](double x, double y) {
        const double a = (x - end.x) * tx + (y - end.y) * ty,
                     b = std::abs((x - end.x) * -ty + (y - end.y) * tx);
        return a >= -1 && a <= 4 && b <= 3.6 * (4 - a) / 5;
      },
      [=](int, int) { return ring; });
}

// The plate fills rows 30 and 31 from x 2 to 29. The block fills rows 23 to 29 from x 8 to 23,
// with a light top row, lit left columns and dark right columns.
void BoltedBase(Cell& c) {
  // Ground plate across the cell's foot, and the block standing on it.
  for (int x = 2; x < 30; ++x) {
    Put(c, x, 30, RampAt(kSteel, 0.55, x, 30));
    Put(c, x, 31, RampAt(kSteel, 0.2, x, 31));
  }
  for (int y = 23; y < 30; ++y)
    for (int x = 8; x < 24; ++x) {
      const double t = y == 23 ? 0.95 : (x < 10 ? 0.8 : (x > 21 ? 0.2 : 0.5));
      Put(c, x, y, RampAt(kSteel, t, x, y, 0.4));
    }
  // Rivet heads on the block face, centred near x 10 and 21.
  for (int x : {10, 21}) {
    FillRect(c, x - 1, 25, 2, 2, kSteel[4]);
    Put(c, x, 26, kSteel[1]);
  }
  for (int x : {4, 27}) {  // bolts through the plate
    Put(c, x, 29, kSteel[4]);
    Put(c, x + 1, 29, kSteel[2]);
    Put(c, x, 30, kSteel[3]);
    Put(c, x + 1, 30, kSteel[1]);
  }
  // Hazard stripes on the block's face: this one never moves.
  for (int y = 27; y < 29; ++y)
    for (int x = 11; x < 21; ++x)
      Put(c, x, y, ((x + y) / 2) % 2 ? Rgb{250, 200, 50} : Rgb{50, 40, 50});
}

// Draw order is base, stem, bowl, then arrow, each over the last, so the arrow and its outline
// cross the bowl.
void Dish(Cell& c, int dir, bool turning) {
  // dir: -1 throws up-left, 0 up, +1 up-right; the bowl's axis leans 45 degrees that way.
  const double angle = dir * 45 * kPi / 180;
  // The axis points from the bowl's back to its opening: dir 0 gives (0, -1), straight up, and dir
  // 1 about (0.71, -0.71), up and right. lat is the axis turned a quarter towards the right and
  // measures across the bowl.
  const double axX = std::sin(angle), axY = -std::cos(angle);  // towards the opening
  const double latX = std::cos(angle), latY = std::sin(angle);
  // The pivot shifts 3 pixels against the throw, so a bowl throwing right sits at x 13 and one
  // throwing left at x 19. A tilted bowl also sits one row higher than the upright one.
  const double pivotX = 16 - 3 * dir, pivotY = dir == 0 ? 20 : 19;
  const Ramp bowlRamp = turning
                            ? Ramp{{20, 96, 92}, {30, 138, 120}, {60, 184, 150}, {140, 228, 196}}
                            : Ramp{{110, 18, 34}, {160, 30, 42}, {206, 52, 52}, {240, 120, 100}};
  if (turning)
    Turntable(c);
  else
    BoltedBase(c);
  // The stem from the bowl's back down to the base.
  for (int y = int(pivotY); y < (turning ? 25 : 23); ++y)
    for (int x = 14; x < 18; ++x)
      Put(c, x, y, RampAt(kSteel, x == 14 ? 0.9 : (x == 17 ? 0.2 : 0.55), x, y));
  FillOutlined(
      c,
      [=](double x, double y) {
        // In axis coordinates, the bowl is the band between the parabola a = -3 + 0.07 b² and 3.2
        // pixels behind it, cut off at |b| = 10.5. At b = 0 the band spans a from -6.2 to -3; at b
        // = 10 the parabola reaches 4, so the rims rise towards the opening.
        const double dx = x - pivotX, dy = y - pivotY;
        const double a = dx * axX + dy * axY, b = dx * latX + dy * latY;
        const double inner = -3 + 0.07 * b * b;
        return std::abs(b) <= 10.5 && a <= inner && a >= inner - 3.2;
      },
      [=](int x, int y) {
        // Colour is worked out from the same pixel centres as the mask. Beyond |b| of 8.8 is the
        // gold rim. Within 1.3 of the inner surface is the lit inside. Deeper is the shaded back,
        // a little lighter on the +b side.
        const double dx = x + 0.5 - pivotX, dy = y + 0.5 - pivotY;
        const double a = dx * axX + dy * axY, b = dx * latX + dy * latY;
        const double inner = -3 + 0.07 * b * b;
        if (std::abs(b) > 8.8) return RampAt(kGold, 0.8, x, y);  // rim
        // The inside of the bowl faces us and catches the light; its back is in shade.
        const double t = a > inner - 1.3 ? 0.9 - 0.03 * std::abs(b) : 0.35 + 0.02 * b;
        return RampAt(bowlRamp, t, x, y, 0.5);
      });
  // The arrow springs from inside the bowl.
  const double startX = pivotX + axX * 1, startY = pivotY + axY * 1;
  // The tip is at (16, 1) for an upward throw, or 13.5 pixels to the side at row 2.5 for a
  // sideways one. The arrow starts one pixel along the axis from the pivot.
  const double tipX = dir == 0 ? 16 : 16 + 13.5 * dir, tipY = dir == 0 ? 1 : 2.5;
  DishArrow(c, startX, startY, tipX, tipY,
            turning ? Ramp{{40, 150, 150}, {90, 210, 200}, {150, 245, 235}, {236, 255, 250}}
                    : Ramp{{170, 110, 20}, {230, 170, 40}, {255, 214, 80}, {255, 248, 200}});
}

// ---- Markers ------------------------------------------------------------------------------
void RingMarker(Cell& c, Rgb color, double rx, double ry, double cy, bool dotted) {
  // A pixel lies on the ring where its scaled elliptic distance from (16, cy) is within 0.12 of 1.
  // dotted leaves out every pixel where (x + y) % 3 is 0, one in three.
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double nx = (x + 0.5 - 16) / rx, ny = (y + 0.5 - cy) / ry;
      double d = std::sqrt(nx * nx + ny * ny);
      if (std::abs(d - 1) < 0.12 && (!dotted || (x + y) % 3)) Put(c, x, y, color);
    }
}

// ---- Scenery -------------------------------------------------------------------------------
// A layer of pine needles: a triangle from (topY, topHalf) to (bottomY, bottomHalf) with a
// jagged lower edge and snow along its upper edges.
void PineTier(Cell& c, double cx, int topY, int bottomY, double topHalf, double bottomHalf,
              uint32_t seed) {
  // Half-width grows linearly from topHalf at topY to bottomHalf at bottomY. On columns picked by
  // the hash, up to two bottom rows are cut away, except within two pixels of the centre line,
  // giving a jagged hem.
  for (int y = topY; y <= bottomY; ++y) {
    double f = double(y - topY) / std::max(1, bottomY - topY);
    double half = topHalf + (bottomHalf - topHalf) * f;
    for (int x = int(cx - half) - 1; x <= int(cx + half) + 1; ++x) {
      double dx = x + 0.5 - cx;
      if (std::abs(dx) > half) continue;
      int jag = int(Hash01(x, 0, seed) * 3);
      if (y > bottomY - jag && std::abs(dx) > 2) continue;
      // Lit on the left: the position falls by up to 0.5 across the tier and by 0.15 from top to
      // bottom. The added 0.01 keeps the divisor above zero.
      double t = 0.7 - 0.5 * (dx + half) / (2 * half + 0.01) - 0.15 * f + 0.1;
      Put(c, x, y, RampAt(kPine, t, x, y, 0.8));
    }
  }
}

// Works on a copy of the image, so every test reads the needles as they were before any snow. Snow
// put below one pixel would otherwise count as a needle covering the pixel under it. Row 0 is open
// sky only when the top side is closed, so a tier continuing from the cell above gets no snow
// there. Pixels whose hash exceeds 0.15 get snow, and those whose second hash exceeds 0.5 get a
// darker pixel under it.
void SnowOnPine(Cell& c, int open) {
  // Snow settles on every needle pixel that has sky above it.
  Image copy = *c.image;
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      Rgb p = copy.at(c.ox + x, c.oy + y);
      if (!(p.r || p.g || p.b)) continue;
      bool skyAbove =
          y == 0 ? !(open & kOpenTop) : !IsSet(CellAt(copy, c.ox, c.oy, S, S), x, y - 1);
      if (skyAbove && Hash01(x, y, 500) > 0.15) {
        Put(c, x, y, kSnow[4]);
        if (y + 1 < S && Hash01(x, y, 501) > 0.5) Put(c, x, y + 1, kSnow[2]);
      }
    }
}

// Parts stack from 0, the tip, through middles 1 and 2 to 3, the bottom tier over the trunk, then
// 4, the trunk, and 5, the trunk in snow. Each tier runs to the cell's last row and the next
// starts at row 0, so stacked cells continue one tree.
void Pine(Cell& c, int part) {
  switch (part) {
    case 0:  // top with the tip
      PineTier(c, 16, 1, 15, 0.5, 8, 601);
      PineTier(c, 16, 10, 31, 4, 12, 602);
      break;
    case 1:  // middle
      PineTier(c, 16, 0, 15, 7, 13, 603);
      PineTier(c, 16, 12, 31, 8, 15, 604);
      break;
    case 2:  // middle, heavier with snow
      PineTier(c, 16, 0, 16, 8, 14, 605);
      PineTier(c, 16, 13, 31, 9, 15.5, 606);
      break;
    case 3:  // bottom tier with the trunk showing
      TrunkBar(c, 13, 6, 20, S);
      PineTier(c, 16, 0, 22, 9, 15.5, 607);
      break;
    case 4:  // trunk
      TrunkBar(c, 13, 6, 0, S);
      break;
    case 5:  // trunk standing in snow
      TrunkBar(c, 13, 6, 0, S);
      for (int x = 4; x < 28; ++x) {
        // A snow mound follows a half sine between x 4 and 27, rising to 6 pixels at the middle.
        int h = int(6 * std::sin((x - 4) * kPi / 24));
        for (int y = S - h; y < S; ++y)
          Put(c, x, y, RampAt(kSnow, 0.95 - 0.1 * (y - (S - h)), x, y));
      }
      break;
  }
  // Only needle parts 0 to 3 get snow, and only the tip treats its top row as sky. Every outline
  // is open at the bottom, and below the tip it is open at the top as well.
  if (part <= 3) SnowOnPine(c, part == 0 ? 0 : kOpenTop);
  OutlineCell(c, part == 0 ? kOpenBottom : kOpenTop | kOpenBottom);
}

// A wider trunk than Pine's, on x 11 to 20 to match Branch and Bough. Its rings repeat every 7
// rows in the same pattern Bough draws on its trunk piece.
void TallTrunk(Cell& c, int part) {
  TrunkBar(c, 11, 10, 0, S);
  for (int y = 0; y < S; y += 7) {  // bark rings
    DrawLine(c, 12, y + 3, 15, y + 4, kBark[0]);
    DrawLine(c, 16, y + 1, 19, y + 2, kBark[0]);
  }
  if (part == 1) {  // a snowy stub where a branch broke off
    FillRect(c, 20, 12, 5, 3, kBark[2]);
    FillRect(c, 20, 11, 5, 1, kSnow[4]);
  }
  if (part == 2) {  // crown over the trunk top
    // The crown tier covers rows 0 to 26 over the trunk, and its snow treats row 0 as open sky.
    PineTier(c, 16, 0, 26, 2, 14, 610);
    SnowOnPine(c, 0);
  }
  if (part == 3) {  // roots in the snow
    for (int x = 3; x < 29; ++x) {
      // Roots: a snow mound up to 7 pixels high, with two dark root lines spreading left and right
      // over it.
      int h = int(7 * std::sin((x - 3) * kPi / 26));
      for (int y = S - h; y < S; ++y) Put(c, x, y, RampAt(kSnow, 0.95 - 0.1 * (y - (S - h)), x, y));
    }
    DrawLine(c, 10, 27, 6, 30, kBark[1]);
    DrawLine(c, 21, 27, 25, 30, kBark[1]);
  }
  OutlineCell(c, kOpenTop | kOpenBottom);
}

// Three overlapping layers start every 10 rows, each 12 rows tall. along is the distance from the
// trunk side; dir > 0 puts the trunk on the left.
void NeedleClump(Cell& c, int dir) {
  // Foliage hanging beside a tall trunk, thickest on the trunk's side.
  for (int t = 0; t < 3; ++t) {
    int top = t * 10;
    for (int y = top; y < top + 12 && y < S; ++y)
      for (int x = 0; x < S; ++x) {
        double along = dir > 0 ? x : S - 1 - x;  // distance from the trunk
        // A layer reaches 28 pixels from the trunk at its top, shrinking by 0.4 per row and by 2
        // per layer. The second test trims the lower edge upward away from the trunk, so each
        // layer slopes like a hanging branch.
        double reach = 28 - (y - top) * 0.4 - t * 2;
        if (along > reach || (y - top) > 10 - along * 0.2) continue;
        Put(c, x, y, RampAt(kPine, 0.7 - 0.4 * along / S, x, y, 0.8));
      }
  }
  SnowOnPine(c, 0);
  // Only the side towards the trunk is open in the outline.
  OutlineCell(c, dir > 0 ? kOpenLeft : kOpenRight);
}

// Part 0 is a head cell placed over part 1, the body. The scarf on the head's bottom rows
// continues on the body's rows 0 to 2 with a hanging end. Part 2 is a whole small snowman.
void Snowman(Cell& c, int part) {
  if (part == 0) {  // head with hat, coal eyes, carrot nose and scarf
    FillBall(c, 16, 21, 9, kSnow);
    FillRect(c, 9, 9, 14, 2, Rgb{40, 36, 60});
    FillRect(c, 11, 1, 10, 8, Rgb{48, 44, 72});
    FillRect(c, 11, 6, 10, 2, kRed[2]);
    Put(c, 13, 19, Rgb{40, 40, 56});
    Put(c, 19, 19, Rgb{40, 40, 56});
    // The carrot is five pixels from x 17. The last two sit a row lower, and the first two are
    // lighter.
    for (int k = 0; k < 5; ++k)
      Put(c, 17 + k, 22 + (k > 2 ? 1 : 0), k < 2 ? Rgb{250, 140, 40} : Rgb{220, 100, 30});
    FillRect(c, 8, 28, 17, 4, kRed[2]);
    FillRect(c, 8, 28, 17, 1, kRed[3]);
    OutlineCell(c, kOpenBottom);
  } else if (part == 1) {  // body with buttons and stick arms
    FillBall(c, 16, 17, 13.5, kSnow, 1.0);
    FillRect(c, 8, 0, 17, 3, kRed[1]);
    FillRect(c, 18, 3, 4, 8, kRed[2]);
    for (int y : {9, 15, 21}) FillEllipse(c, 16, y, 1.3, 1.3, Rgb{44, 44, 62});
    DrawLine(c, 3, 10, 0, 6, kBark[2]);
    DrawLine(c, 28, 10, 31, 5, kBark[2]);
    OutlineCell(c, kOpenTop | kOpenLeft | kOpenRight);
  } else {  // a small snowman in one cell
    FillBall(c, 16, 24, 7.5, kSnow);
    FillBall(c, 16, 12, 5.5, kSnow);
    FillRect(c, 12, 3, 8, 4, Rgb{48, 44, 72});
    FillRect(c, 10, 7, 12, 1, Rgb{40, 36, 60});
    Put(c, 14, 11, Rgb{40, 40, 56});
    Put(c, 18, 11, Rgb{40, 40, 56});
    Put(c, 17, 13, Rgb{250, 140, 40});
    Put(c, 18, 13, Rgb{220, 100, 30});
    FillRect(c, 11, 16, 10, 2, Rgb{60, 150, 80});
    OutlineCell(c, 0);
  }
}

// The heap follows a half sine across the cell, peaking at height in the middle, with up to a
// pixel of noise either way. It darkens by 0.12 per row below its crest, and by 0.15 more right of
// x 20.
void Drift(Cell& c, double height, uint32_t seed) {
  for (int x = 0; x < S; ++x) {
    double h =
        height * std::sin((x + 0.5) * kPi / S) + 2 * (TilingValueNoise(x, 0, 8, S, seed) - 0.5);
    // Columns where h is below 1 stay empty, since the loop then starts at or below the last row.
    for (int y = S - int(h); y < S; ++y)
      Put(c, x, y, RampAt(kSnow, 1.0 - 0.12 * (y - (S - h)) - (x > 20 ? 0.15 : 0), x, y));
  }
  OutlineCell(c, kOpenBottom);
}

// Rails run the full width at rows 11 and 21, so fence cells join, and posts are drawn over them.
// There is always a post at x 2, plus one at x 14 when neither end flag is set (middle and broken
// cells) or at x 26 otherwise. The end flags decide which outline sides are closed.
void Fence(Cell& c, bool leftPost, bool rightPost, bool broken) {
  auto post = [&](int x0) {
    for (int y = 6; y < S; ++y)
      for (int x = x0; x < x0 + 4; ++x) Put(c, x, y, RampAt(kWood, x == x0 ? 0.9 : 0.4, x, y));
    FillRect(c, x0, 4, 4, 2, kSnow[4]);
    Put(c, x0 + 1, 3, kSnow[3]);
  };
  for (int rail : {11, 21}) {
    int from = 0, to = S;
    if (broken && rail == 11) to = 18;
    for (int y = rail; y < rail + 3; ++y)
      for (int x = from; x < to; ++x) Put(c, x, y, RampAt(kWood, y == rail ? 0.8 : 0.35, x, y));
    // Snow lies on the row above each rail, on columns whose hash exceeds 0.3.
    for (int x = from; x < to; ++x)
      if (Hash01(x, rail, 700) > 0.3) Put(c, x, rail - 1, kSnow[4]);
  }
  if (broken) DrawLine(c, 20, 13, 28, 18, kWood[1]);
  post(2);
  if (!leftPost && !rightPost)
    post(14);
  else
    post(26);
  OutlineCell(c, (leftPost ? 0 : kOpenLeft) | (rightPost ? 0 : kOpenRight) | kOpenBottom);
}

// A dithered halo that fills only empty pixels between radius r0 and r1. The threshold int(10 *
// (r1 - d) / (r1 - r0)) falls from 10 at r0 to 0 at r1, so the dots thin outward. Callers draw it
// last, so IsSet skips everything already drawn.
void Glow(Cell& c, double cx, double cy, double r0, double r1, Rgb color) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      if (IsSet(c, x, y)) continue;
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d > r0 && d < r1 && Bayer4(x, y) < int(10 * (r1 - d) / (r1 - r0))) Put(c, x, y, color);
    }
}

void Lantern(Cell& c, int part) {
  // top is the lid's first row. The glass fills rows top + 3 to top + 12 between frame columns 11
  // and 20, split by a double centre bar at 15 and 16, and its blend shifts with distance from the
  // centre and with depth. Snow lies on the row above the lid.
  auto head = [&](int top) {
    FillRect(c, 11, top, 10, 2, Rgb{40, 44, 60});
    FillRect(c, 10, top + 2, 12, 1, kSteel[1]);
    for (int y = top + 3; y < top + 13; ++y)
      for (int x = 11; x < 21; ++x) {
        bool frame = x == 11 || x == 20 || x == 15 || x == 16;
        Put(c, x, y,
            frame ? kSteel[1]
                  : Mix(kWarmBright, kWarmLight, std::abs(x - 15.5) / 5 + (y - top) * 0.03));
      }
    FillRect(c, 10, top + 13, 12, 2, kSteel[1]);
    FillRect(c, 10, top - 1, 12, 1, kSnow[4]);
  };
  // Part 0 is the lamp on top of its post, parts 1 and 2 are post pieces below it (part 2 with a
  // foot and a snow mound), and part 3 hangs from a chain off the cell top. The post covers
  // columns 14 to 17 in every post part and is lit on its first column.
  if (part == 0) {
    head(6);
    FillRect(c, 14, 21, 4, S - 21, kSteel[1]);
    FillRect(c, 14, 21, 1, S - 21, kSteel[3]);
    OutlineCell(c, kOpenBottom);
    Glow(c, 16, 13, 6, 15, Rgb{150, 110, 60});
  } else if (part == 1 || part == 2) {
    FillRect(c, 14, 0, 4, S, kSteel[1]);
    FillRect(c, 14, 0, 1, S, kSteel[3]);
    if (part == 2) {
      FillRect(c, 11, 26, 10, 6, kSteel[0]);
      for (int x = 5; x < 27; ++x) {
        int h = int(5 * std::sin((x - 5) * kPi / 22));
        for (int y = S - h; y < S; ++y)
          Put(c, x, y, RampAt(kSnow, 0.9 - 0.12 * (y - (S - h)), x, y));
      }
    }
    OutlineCell(c, kOpenTop | kOpenBottom);
  } else {  // hanging lantern on a chain
    for (int y = 0; y < 8; ++y) Put(c, 16, y, y % 2 ? kSteel[3] : kSteel[1]);
    head(9);
    OutlineCell(c, kOpenTop);
    Glow(c, 16, 16, 6, 15, Rgb{150, 110, 60});
  }
}

// Kind 3 hangs from a six-row snow lip and the other kinds from two rows. Kind 0 gives five wide
// icicles 12 to 29 pixels long, kind 1 eight icicles 4 pixels apart and 4 to 11 long, kind 2 one
// 28-pixel icicle in the middle, and kind 3 six icicles 6 to 19 long.
void Icicles(Cell& c, int kind) {
  for (int x = 0; x < S; ++x) {  // the snow or ice lip they hang from
    int lip = kind == 3 ? 6 : 2;
    for (int y = 0; y < lip; ++y) Put(c, x, y, y == 0 ? kSnow[4] : kSnow[2]);
  }
  int lip = kind == 3 ? 6 : 2;
  if (kind == 0)
    for (int k = 0; k < 5; ++k)
      Icicle(c, 3 + k * 6 + (k % 2), lip, 12 + int(Hash01(k, 0, 800) * 18), 4);
  if (kind == 1)
    for (int k = 0; k < 8; ++k) Icicle(c, 2 + k * 4, lip, 4 + int(Hash01(k, 1, 800) * 8), 3);
  if (kind == 2) Icicle(c, 16, lip, 28, 5);
  if (kind == 3)
    for (int k = 0; k < 6; ++k) Icicle(c, 3 + k * 5, lip, 6 + int(Hash01(k, 3, 800) * 14), 3);
  OutlineCell(c, kOpenTop | kOpenLeft | kOpenRight);
}

const Ramp kRoof = {{70, 30, 40}, {110, 40, 48}, {150, 56, 56}, {184, 84, 70}};
const Ramp kLogs = {{80, 46, 36}, {112, 68, 46}, {146, 94, 60}, {178, 124, 80}};

// Logs are 8-pixel rows. The sine over each row makes its middle brightest and its edges darkest,
// and the top three rows of each log are raised while the rest are lowered. Noise sampled at four
// times y adds grain along the logs.
void LogWall(Cell& c) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      int row = y % 8;
      double round = std::sin((row + 0.5) * kPi / 8);
      double t = 0.25 + 0.6 * round + (row < 3 ? 0.15 : -0.1) +
                 0.15 * (TilingValueNoise(x, y * 4, 8, S, 900) - 0.5);
      Put(c, x, y, RampAt(kLogs, t, x, y));
    }
}

// A one-pixel frame surrounds the pane and a cross of bars runs through its middle. A two-row snow
// sill sits under the frame, one pixel wider than the frame on each side.
void WarmWindow(Cell& c, int x0, int y0, int w, int h) {
  FillRect(c, x0 - 1, y0 - 1, w + 2, h + 2, kWood[0]);
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      bool bar = x == x0 + w / 2 || y == y0 + h / 2;
      Put(c, x, y, bar ? kWood[1] : Mix(kWarmBright, kWarmLight, (y - y0) / double(h)));
    }
  FillRect(c, x0 - 2, y0 + h + 1, w + 4, 2, kSnow[4]);
}

void House(Cell& c, int part) {
  // A closed side of a roof piece is its sloping eave, rising at 45 degrees towards the ridge.
  auto roof = [&](bool openL, bool openR) {
    for (int y = 0; y < S; ++y)
      for (int x = 0; x < S; ++x) {
        if (!openL && x < S - 1 - y) continue;
        if (!openR && x > y) continue;
        // Shingles are 6 by 5 tiles in a checkerboard, with a dark line every fifth row and the
        // right half 0.15 darker.
        int shingle = (y / 5 + x / 6) % 2;
        double t = 0.6 + (y % 5 == 0 ? -0.4 : 0) + shingle * 0.1 - 0.15 * (x > 16);
        Put(c, x, y, RampAt(kRoof, t, x, y));
      }
    // Thick snow along the roof's slope.
    for (int x = 0; x < S; ++x)
      for (int y = 0; y < S; ++y)
        if (IsSet(c, x, y)) {
          // In each column the first painted pixel from the top is the roof edge; four snow rows
          // are drawn from there, brightest first, and then the column ends. This reads the cell
          // itself, so it expects a cell that held nothing before the roof.
          for (int k = 0; k < 4; ++k) Put(c, x, y + k, k == 0 ? kSnow[4] : kSnow[3 - k / 2]);
          break;
        }
    // A dark eave line runs along the bottom row.
    for (int x = 0; x < S; ++x) Put(c, x, S - 1, kRoof[0]);
    OutlineCell(c, (openL ? kOpenLeft : 0) | (openR ? kOpenRight : 0) | kOpenBottom);
  };
  switch (part) {
    case 0:
      roof(false, true);
      break;  // left slope rising to the right
    case 1:
      roof(true, true);
      break;  // middle under the ridge
    case 2:
      roof(true, false);
      break;   // right slope
    case 3: {  // chimney with smoke
      FillRect(c, 10, 12, 12, 20, kRed[1]);
      for (int y = 12; y < S; ++y)
        for (int x = 10; x < 22; ++x)
          if (y % 5 == 0 || (x + (y / 5) * 3) % 6 == 0) Put(c, x, y, kRed[0]);
      FillRect(c, 8, 9, 16, 3, kSnow[4]);
      // Three smoke puffs rise up and to the right, each smaller than the last.
      for (int k = 0; k < 3; ++k)
        FillBall(c, 14 + k * 3, 6 - k * 2.5, 2.5 - k * 0.4,
                 {{120, 128, 160}, {150, 158, 186}, {184, 190, 212}});
      OutlineCell(c, kOpenBottom);
      break;
    }
    case 4:
      LogWall(c);
      WarmWindow(c, 8, 8, 16, 14);
      break;
    case 5: {  // door
      LogWall(c);
      for (int y = 4; y < S; ++y)
        for (int x = 8; x < 24; ++x)
          Put(c, x, y, RampAt(kWood, x < 12 ? 0.8 : 0.45 - (x % 4 == 0 ? 0.2 : 0), x, y));
      FillRect(c, 7, 3, 18, 1, kWood[0]);
      FillEllipse(c, 20.5, 18.5, 1.2, 1.2, kGold[3]);
      WarmWindow(c, 13, 7, 6, 5);
      break;
    }
    case 6:
      LogWall(c);
      break;
    case 7: {  // wall with a wreath
      LogWall(c);
      // Pine balls every 8 degrees on a circle of radius 8 around (16, 15) form the wreath. Five
      // red berries follow, 72 degrees apart from 20 degrees, then a red bow below.
      for (int a = 0; a < 360; a += 8) {
        double r = a * kPi / 180;
        FillBall(c, 16 + 8 * std::cos(r), 15 + 8 * std::sin(r), 2.6, kPine);
      }
      for (int a = 20; a < 360; a += 72) {
        double r = a * kPi / 180;
        FillBall(c, 16 + 8 * std::cos(r), 15 + 8 * std::sin(r), 1.4, kRed);
      }
      FillRect(c, 14, 22, 4, 3, kRed[2]);
      break;
    }
  }
}

// Starts from a dark brick back wall. The pane spans x 9 to 22 and rows 4 to 27, with its part
// above row 11 clipped to a circle of radius 7 around (16, 11) for a round arch. Lit windows blend
// from warm bright to orange down the pane with one wooden mullion; dark ones get an iron grid.
void CastleWindow(Cell& c, bool lit) {
  Block(c, Mat::CastleDark, kOpenAll, 0, 950);
  for (int y = 4; y < 28; ++y)
    for (int x = 9; x < 23; ++x) {
      double dx = x + 0.5 - 16, dy = y + 0.5 - 11;
      if (y < 11 && dx * dx + dy * dy > 49) continue;
      bool bar = !lit && (x == 12 || x == 16 || x == 19 || y == 17);
      Rgb p = lit ? Mix(kWarmBright, Rgb{230, 120, 40}, (y - 4) / 24.0) : Rgb{20, 22, 44};
      if (bar) p = kSteel[1];
      Put(c, x, y, p);
    }
  // A sill in the lightest back-wall shade runs under the pane.
  FillRect(c, 8, 28, 16, 2, kCastleShade[3]);
  if (lit)
    for (int y = 4; y < 28; ++y) Put(c, 16, y, kWood[1]);
}

void Torch(Cell& c, bool onWall) {
  // On a wall the brick block is drawn first and no outline is added, so the torch merges with the
  // wall. Alone, it gets a closed outline.
  if (onWall) Block(c, Mat::CastleDark, kOpenAll, 0, 951);
  FillRect(c, 14, 16, 4, 12, kWood[1]);
  FillRect(c, 14, 16, 1, 12, kWood[3]);
  FillRect(c, 12, 15, 8, 2, kSteel[1]);
  // Flame: bright core inside a warm body.
  FillEllipse(c, 16, 10, 4.5, 6.5, Rgb{230, 90, 30});
  FillEllipse(c, 16, 11, 3, 4.5, Rgb{255, 170, 50});
  FillEllipse(c, 16, 12, 1.5, 2.5, Rgb{255, 244, 190});
  Put(c, 16, 2, Rgb{240, 120, 40});
  if (!onWall) OutlineCell(c, 0);
}

void Banner(Cell& c) {
  // The brick wall comes first. Below row 24 a notch widening by 1.3 pixels per row cuts the
  // cloth's hem into two tails.
  Block(c, Mat::CastleDark, kOpenAll, 0, 952);
  FillRect(c, 7, 2, 18, 2, kGold[1]);
  for (int y = 4; y < 30; ++y)
    for (int x = 8; x < 24; ++x) {
      if (y > 24 && std::abs(x - 15.5) < (y - 24) * 1.3) continue;
      Put(c, x, y, RampAt(kRed, x < 12 ? 0.9 : 0.5, x, y));
    }
  // A small gold star is drawn over the cloth.
  StarShape(c, 16, 13, 5, 2.2, 0, kGold);
}

void CaveBack(Cell& c, int kind) {
  Block(c, Mat::Cave, kOpenAll, 0, 960);
  if (kind == 1) {  // stalactites hanging in the dark
    for (int k = 0; k < 4; ++k) {
      // Stalactites hang at x 3, 11, 19 and 27, 8 to 21 pixels long and narrowing from 4 pixels to
      // 1.
      int x0 = 3 + k * 8, len = 8 + int(Hash01(k, 0, 961) * 14);
      for (int y = 0; y < len; ++y) {
        int w = int(3.5 * (1 - double(y) / len)) + 1;
        for (int i = 0; i < w; ++i) Put(c, x0 + i, y, RampAt(kRock, i == 0 ? 0.7 : 0.3, x0 + i, y));
      }
    }
  }
  if (kind == 2) {  // glowing crystals
    const double pos[][3] = {{9, 24, -0.3}, {15, 26, 0.05}, {22, 23, 0.35}};
    for (auto& p : pos)
      for (int y = 0; y < 14; ++y)
        for (int x = -2; x <= 2; ++x) {
          // Each crystal leans by its third value in pixels per row as it rises from its base row,
          // and the three crystals lean different ways.
          double px = p[0] + x + p[2] * y;
          if (std::abs(x) > 2 - (y < 4 ? (4 - y) / 2 : 0)) continue;
          Put(c, int(px), int(p[1]) - y,
              RampAt({{90, 60, 160}, {140, 100, 220}, {200, 170, 255}, {240, 228, 255}},
                     x < 0 ? 0.9 : 0.4, int(px), y));
        }
  }
  if (kind == 3) {  // stalagmite rising from the floor
    // The stalagmite starts as a point at row 8 and widens by 0.45 pixel per row down to the
    // floor.
    for (int y = 8; y < S; ++y) {
      int w = int((y - 8) * 0.45) + 1;
      for (int x = 16 - w; x <= 16 + w; ++x) Put(c, x, y, RampAt(kRock, x < 16 ? 0.7 : 0.3, x, y));
    }
  }
}

// A plus whose arms fade from core towards a pale blue over arm + 1 steps. Arms of 3 or more also
// get four diagonal pixels at a half blend, and the white centre is drawn last.
void TwinkleStar(Cell& c, double cx, double cy, int arm, Rgb core) {
  for (int k = -arm; k <= arm; ++k) {
    Rgb p = Mix(core, Rgb{120, 150, 220}, std::abs(k) / double(arm + 1));
    Put(c, int(cx) + k, int(cy), p);
    Put(c, int(cx), int(cy) + k, p);
  }
  if (arm >= 3) {
    Put(c, int(cx) - 1, int(cy) - 1, Mix(core, Rgb{120, 150, 220}, 0.5));
    Put(c, int(cx) + 1, int(cy) + 1, Mix(core, Rgb{120, 150, 220}, 0.5));
    Put(c, int(cx) + 1, int(cy) - 1, Mix(core, Rgb{120, 150, 220}, 0.5));
    Put(c, int(cx) - 1, int(cy) + 1, Mix(core, Rgb{120, 150, 220}, 0.5));
  }
  Put(c, int(cx), int(cy), Rgb{255, 255, 255});
}

// Seven points at hashed positions from 2 to 29 both ways. The hashed kind 3 gives a one-pixel-arm
// twinkle, kinds 1 and 2 a bright dot, kind 0 a dim one. A given seed always gives the same field,
// and each table entry passes a different seed.
void StarField(Cell& c, uint32_t seed) {
  for (int k = 0; k < 7; ++k) {
    int x = 2 + int(Hash01(k, 0, seed) * 28), y = 2 + int(Hash01(k, 1, seed) * 28);
    int kind = int(Hash01(k, 2, seed) * 4);
    if (kind == 3)
      TwinkleStar(c, x, y, 1, Rgb{255, 250, 220});
    else
      Put(c, x, y, kind ? Rgb{200, 210, 250} : Rgb{150, 160, 220});
  }
}

// A crescent: pixels inside radius 12 of (16, 16) but outside radius 10 of (22, 12), which leaves
// a sliver to the lower left. Shade falls off from the centre and is raised by 0.2 left of x 12.
void Moon(Cell& c) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double d1 = std::hypot(x + 0.5 - 16, y + 0.5 - 16),
             d2 = std::hypot(x + 0.5 - 22, y + 0.5 - 12);
      if (d1 < 12 && d2 > 10)
        Put(c, x, y,
            RampAt({{200, 190, 140}, {236, 226, 170}, {255, 248, 210}},
                   1.0 - d1 / 14 + (x < 12 ? 0.2 : 0), x, y));
    }
}

// Kinds 0 to 2 are three leaf balls resting on the bottom row; kind 2 is scaled to 0.65 and kind 1
// uses dark holly leaves. The holly berries come after the snow, so snow never covers them.
void Bush(Cell& c, int kind) {
  if (kind == 3) {  // bare twigs
    DrawLine(c, 16, 31, 16, 14, kBark[2]);
    DrawLine(c, 16, 22, 8, 12, kBark[2]);
    DrawLine(c, 16, 18, 24, 9, kBark[2]);
    DrawLine(c, 11, 16, 9, 20, kBark[1]);
    DrawLine(c, 21, 13, 26, 16, kBark[1]);
    // Five snow pixels sit near the twig ends, their rows chosen by x.
    for (int x : {8, 9, 16, 24, 23}) Put(c, x, x == 16 ? 13 : (x < 12 ? 11 : 8), kSnow[4]);
    OutlineCell(c, kOpenBottom);
    return;
  }
  const Ramp& leaves =
      kind == 1 ? Ramp{{16, 60, 40}, {24, 88, 52}, {36, 118, 64}, {60, 150, 80}} : kPine;
  double scale = kind == 2 ? 0.65 : 1.0;
  FillBall(c, 10, 31 - 9 * scale, 8 * scale, leaves);
  FillBall(c, 22, 31 - 8 * scale, 8 * scale, leaves);
  FillBall(c, 16, 31 - 13 * scale, 9 * scale, leaves);
  SnowOnPine(c, 0);
  if (kind == 1)
    for (int k = 0; k < 6; ++k)
      FillBall(c, 7 + Hash01(k, 0, 980) * 18, 16 + Hash01(k, 1, 980) * 10, 1.5, kRed);
  OutlineCell(c, kOpenBottom);
}

// Only the letter 'W' is given a colour here.
const Palette kSignPalette = {{'W', {238, 236, 228}}};

// The post runs from row 8 to the bottom. Kinds 0 and 1 add an arrow board, a five-point polygon
// pointing right or left. Kind 2 adds a board with a letter, and kind 3 is the post alone.
void Signpost(Cell& c, int kind) {
  FillRect(c, 14, 8, 4, S - 8, kWood[1]);
  FillRect(c, 14, 8, 1, S - 8, kWood[3]);
  if (kind == 0 || kind == 1) {  // an arrow board
    std::vector<Pt> arrow = kind == 0
                                ? std::vector<Pt>{{4, 6}, {24, 6}, {29, 11}, {24, 16}, {4, 16}}
                                : std::vector<Pt>{{28, 6}, {8, 6}, {3, 11}, {8, 16}, {28, 16}};
    for (int y = 5; y < 18; ++y)
      for (int x = 0; x < S; ++x)
        if (InPolygon(arrow, x + 0.5, y + 0.5))
          Put(c, x, y, RampAt(kWood, y < 8 ? 0.9 : 0.6, x, y));
    // Snow lies on row 5 wherever the centre of row 6 lies inside the arrow, so it follows the
    // board's top edge.
    for (int x = 4; x < 28; ++x)
      if (InPolygon(arrow, x + 0.5, 6.5)) Put(c, x, 5, kSnow[4]);
    int from = kind == 0 ? 8 : 12;
    DrawLine(c, from, 11, from + 12, 11, kWood[0]);
  } else if (kind == 2) {  // a board that says "N" for the North Pole
    FillRect(c, 5, 4, 22, 14, kWood[2]);
    FillRect(c, 5, 4, 22, 2, kWood[3]);
    FillRect(c, 4, 3, 24, 1, kSnow[4]);
    // The grid is drawn from (14, 8) and is 5 pixels wide and 6 tall.
    const Grid letter = {"W...W", "WW..W", "W.W.W", "W..WW", "W...W", "W...W"};
    DrawGrid(c, 14, 8, kSignPalette, letter);
  }
  OutlineCell(c, kOpenBottom);
}

void PolePost(Cell& c, int part) {
  // Bands 4 rows tall, shifted one row for every two columns, give slanted stripes. The lit left
  // and shaded right columns make the pole look round.
  auto stripes = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 12; x < 20; ++x) {
        bool red = ((y + x / 2) / 4) % 2;
        double t = x < 14 ? 1.0 : (x > 17 ? 0.3 : 0.65);
        Put(c, x, y, red ? RampAt(kRed, t, x, y) : RampAt(kSnow, t, x, y));
      }
  };
  // The top part carries a gold ball, with a glow drawn after it into the empty pixels around it.
  if (part == 0) {
    stripes(12, S);
    FillBall(c, 16, 7, 6.5, kGold);
    Glow(c, 16, 7, 7, 12, Rgb{170, 130, 60});
  } else if (part == 1) {
    stripes(0, S);
  } else {
    stripes(0, S);
    for (int x = 3; x < 29; ++x) {
      int h = int(7 * std::sin((x - 3) * kPi / 26));
      for (int y = S - h; y < S; ++y) Put(c, x, y, RampAt(kSnow, 0.95 - 0.1 * (y - (S - h)), x, y));
    }
  }
  OutlineCell(c, part == 0 ? kOpenBottom : kOpenTop | kOpenBottom);
}

void CandyCane(Cell& c) {
  for (int y = 10; y < 31; ++y)
    for (int x = 14; x < 19; ++x)
      Put(c, x, y,
          ((y + x) / 3) % 2 ? RampAt(kRed, x < 16 ? 0.9 : 0.4, x, y)
                            : RampAt(kSnow, x < 16 ? 1 : 0.5, x, y));
  for (int a = 180; a <= 360; a += 4) {
    double r = a * kPi / 180;
    for (double rr = 3.5; rr <= 7.5; rr += 0.5) {
      int y = int(std::lround(10 + rr * std::sin(r)));
      int px = int(std::lround(11 + rr * std::cos(r)));
      Put(c, px + 5, y, (a / 30) % 2 ? kRed[2] : kSnow[4]);
    }
  }
  OutlineCell(c, 0);
}

// A string from row 0, a cap, and a ball of radius 8. The outline is open at the top so the string
// continues into the cell above.
void Bauble(Cell& c, const Ramp& ramp) {
  for (int y = 0; y < 10; ++y) Put(c, 16, y, kGold[2]);
  FillRect(c, 14, 10, 5, 3, kGold[1]);
  FillBall(c, 16.5, 20, 8, ramp);
  Put(c, 12, 16, Rgb{255, 255, 255});
  Put(c, 13, 15, Rgb{255, 255, 255});
  OutlineCell(c, kOpenTop);
}

// The wire sags in a half sine from about row 6 at the edges to row 11 in the middle. A bulb hangs
// under it every 8 pixels from x 4, and the four colours cycle in the same order in every cell.
void LightString(Cell& c) {
  const Rgb colours[] = {{255, 90, 80}, {255, 220, 80}, {90, 220, 120}, {110, 170, 255}};
  for (int x = 0; x < S; ++x) {
    int y = 6 + int(std::lround(5 * std::sin((x + 0.5) * kPi / S)));
    Put(c, x, y, kPine[2]);
    if (x % 8 == 4) {
      FillEllipse(c, x + 0.5, y + 3.5, 1.6, 2.4, colours[(x / 8) % 4]);
      Put(c, x, y + 2, Rgb{255, 255, 240});
    }
  }
}

void Sled(Cell& c) {
  for (int x = 5; x < 27; ++x) FillRect(c, x, 19, 1, 4, RampAt(kRed, 0.9 - (x - 5) * 0.02, x, 19));
  FillRect(c, 5, 18, 22, 1, kSnow[4]);
  for (int x = 3; x < 28; ++x) Put(c, x, 28, kGold[1]);
  DrawLine(c, 3, 28, 1, 25, kGold[1]);
  FillRect(c, 8, 23, 2, 5, kGold[0]);
  FillRect(c, 22, 23, 2, 5, kGold[0]);
  OutlineCell(c, 0);
}

// Six arms 60 degrees apart, each 12 pixels from the centre to a snow tip. Each arm has two
// 3-pixel barbs branching 6 pixels out, angled 0.7 radian to either side.
void Crystal(Cell& c) {
  // A six-armed frost crystal as window decoration.
  for (int a = 0; a < 6; ++a) {
    double r = a * kPi / 3;
    for (int k = 0; k <= 11; ++k)
      Put(c, int(std::lround(16 + k * std::cos(r))), int(std::lround(16 + k * std::sin(r))),
          k == 11 ? kSnow[4] : kIce[3]);
    for (int s : {-1, 1}) {
      double rb = r + s * 0.7;
      for (int k = 1; k <= 3; ++k)
        Put(c, int(std::lround(16 + 6 * std::cos(r) + k * std::cos(rb))),
            int(std::lround(16 + 6 * std::sin(r) + k * std::sin(rb))), kIce[2]);
    }
  }
  Put(c, 16, 16, Rgb{255, 255, 255});
}

// Two bells at x 11 and 21 flare by 0.35 per row, and by 1.5 more at the lip past row 20, with
// clappers at row 24.5. A red cord and bow hang above them.
void Bell(Cell& c) {
  for (int y = 0; y < 9; ++y) Put(c, 16, y, kRed[2]);
  for (int s : {-1, 1}) {
    double cx = 16 + s * 5;
    for (int y = 10; y < 24; ++y) {
      double half = 2 + (y - 10) * 0.35 + (y > 20 ? 1.5 : 0);
      for (int x = int(cx - half); x <= int(cx + half); ++x)
        Put(c, x, y, RampAt(kGold, x < cx ? 0.9 : 0.4, x, y));
    }
    FillEllipse(c, cx, 24.5, 1.3, 1.3, kGold[0]);
  }
  FillEllipse(c, 13, 9, 3, 2, kRed[2]);
  FillEllipse(c, 19, 9, 3, 2, kRed[1]);
  OutlineCell(c, kOpenTop);
}

// An ellipse 13 wide and 9.5 tall around (16, 22), shaded as a dome through Light with a little
// grain. The snow loop then finds the first drawn pixel in columns 6 to 25 and lays three rows
// there, brightest first.
void Boulder(Cell& c) {
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      double nx = (x + 0.5 - 16) / 13, ny = (y + 0.5 - 22) / 9.5;
      if (nx * nx + ny * ny > 1 || y > 31) continue;
      Put(c, x, y,
          RampAt(kRock,
                 0.2 + 0.8 * Light(nx, ny, std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny))) +
                     0.2 * (TilingFbm(x, y, 8, S, 990, 2) - 0.5),
                 x, y));
    }
  for (int x = 6; x < 26; ++x) {
    int top = 0;
    while (top < S && !IsSet(c, x, top)) ++top;
    for (int y = top; y < top + 3 && y < S; ++y) Put(c, x, y, kSnow[4 - (y - top)]);
  }
  OutlineCell(c, kOpenBottom);
}

// Every kind starts from the dark brick wall with seed 1000 + kind, so each kind gets its own
// brick tones.
void CastleBack(Cell& c, int kind) {
  Block(c, Mat::CastleDark, kOpenAll, 0, 1000 + kind);
  if (kind == 1) {
    DrawLine(c, 8, 0, 12, 10, kCastleDark[0]);
    DrawLine(c, 12, 10, 10, 19, kCastleDark[0]);
    DrawLine(c, 12, 10, 19, 14, kCastleDark[0]);
  }
  if (kind == 2)  // chains
    for (int y = 0; y < S; y += 4) {
      FillEllipse(c, 9, y + 1.5, 1.3, 2, kSteel[1]);
      FillEllipse(c, 23, y + 3.5, 1.3, 2, kSteel[1]);
    }
  if (kind == 3)  // a dark arch
    for (int y = 6; y < S; ++y)
      for (int x = 6; x < 26; ++x) {
        double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
        // The arch starts at row 6 and spans x 6 to 25, clipped above row 16 to radius 10 around
        // (16, 16). Its top two rows and left two columns are a lighter reveal.
        if (y < 16 && dx * dx + dy * dy > 100) continue;
        Put(c, x, y, y < 8 || x < 8 ? Rgb{30, 28, 48} : Rgb{16, 16, 30});
      }
  if (kind == 4) {  // a pillar
    for (int y = 0; y < S; ++y)
      for (int x = 9; x < 23; ++x)
        Put(c, x, y, RampAt(kCastleShade, 0.75 - (x - 9) / 18.0, x, y, 0.6));
  }
  if (kind == 5) {  // a shield with crossed lines
    for (int y = 5; y < 28; ++y)
      for (int x = 7; x < 25; ++x) {
        // The shield tapers by 0.9 per row below row 18. Its quarters are red or blue according to
        // which side of (16, 16) they lie on.
        double half = y < 18 ? 9 : 9 - (y - 18) * 0.9;
        if (std::abs(x + 0.5 - 16) > half) continue;
        Put(c, x, y,
            RampAt((x < 16) == (y < 16) ? kRed : Ramp{{30, 50, 110}, {44, 72, 150}, {70, 100, 190}},
                   x < 16 ? 0.9 : 0.5, x, y));
      }
    OutlineCell(c, kOpenAll);
  }
}

// The same as CaveBack kind 0 but with the caller's seed, so each plain cave cell has different
// grain.
void RockBack(Cell& c, uint32_t seed) {
  Block(c, Mat::Cave, kOpenAll, 0, seed);
}

// Four prints 7 pixels apart, alternating two rows up and down, each with a dark heel pixel.
void Footprints(Cell& c) {
  for (int k = 0; k < 4; ++k) {
    FillEllipse(c, 5 + k * 7, 27 + (k % 2) * 2, 2, 1, kSnow[1]);
    Put(c, 4 + k * 7, 26 + (k % 2) * 2, kSnow[0]);
  }
}

// The box's rounded top above row 10 is clipped to radius 9. Snow lies on row 5 at the edges and
// on row 4 in the middle, where the top is highest.
void Mailbox(Cell& c) {
  FillRect(c, 14, 18, 4, 14, kWood[1]);
  for (int y = 6; y < 18; ++y)
    for (int x = 7; x < 25; ++x) {
      if (y < 10 && std::hypot(x + 0.5 - 16, y + 0.5 - 10) > 9) continue;
      Put(c, x, y, RampAt(kRed, x < 12 ? 0.9 : 0.5, x, y));
    }
  FillRect(c, 22, 4, 2, 8, kGold[2]);
  FillRect(c, 22, 4, 4, 3, kGold[2]);
  for (int x = 8; x < 24; ++x) Put(c, x, 5 - (x > 11 && x < 20), kSnow[4]);
  OutlineCell(c, kOpenBottom);
}

// Half-width is 9 - 4 ((y - 20) / 12)²: 9 at row 20 and 5 at row 8, so the staves bulge. Steel
// hoops cover rows 12 and 27, and every fourth column is a darker stave line.
void Barrel(Cell& c) {
  for (int y = 8; y < S; ++y)
    for (int x = 7; x < 25; ++x) {
      double bulge = 9 - 2 * std::pow((y - 20) / 12.0, 2) * 2;
      if (std::abs(x + 0.5 - 16) > bulge) continue;
      double t = 0.9 - (x - 7) / 20.0;
      if (y == 12 || y == 27)
        Put(c, x, y, kSteel[1]);
      else
        Put(c, x, y, RampAt(kWood, t + ((x % 4) == 0 ? -0.2 : 0), x, y));
    }
  FillRect(c, 8, 7, 16, 2, kSnow[4]);
  OutlineCell(c, kOpenBottom);
}

// The twig crosses the whole cell, slanting from row 24 at the left to row 22 at the right.
void Robin(Cell& c) {
  DrawLine(c, 0, 24, 31, 22, kBark[2]);
  DrawLine(c, 0, 25, 31, 23, kBark[1]);
  FillBall(c, 15, 17, 5, {{70, 52, 44}, {104, 76, 60}, {136, 104, 80}});
  FillEllipse(c, 17, 18, 2.5, 2.5, Rgb{230, 90, 50});
  FillBall(c, 19, 12, 3, {{70, 52, 44}, {104, 76, 60}, {136, 104, 80}});
  Put(c, 20, 11, Rgb{30, 26, 36});
  Put(c, 22, 12, Rgb{240, 190, 60});
  DrawLine(c, 10, 17, 7, 20, Rgb{70, 52, 44});
  OutlineCell(c, kOpenLeft | kOpenRight);
}

using Painter = void (*)(Cell&);
// One table row: the code, a short description that TileLayout returns, and a painter. Painter is
// a plain function pointer, so the table's lambdas must stay captureless. The code alone decides
// where the cell sits, through TileCellX and TileCellY.
struct TileDef {
  int code;
  const char* what;
  Painter paint;
};

// Which code holds which piece. Ground is stood on from the top of its cell; walls block;
// 1 and the few codes left out of it (221-223, 249-251, 253, 255, 256) stay black.
const TileDef kTiles[] = {
    // Scenery behind the player: pine trees in stackable parts (top over middles over bottom
    // over trunk).
    {2, "pine top", [](Cell& c) { Pine(c, 0); }},
    {3, "pine middle", [](Cell& c) { Pine(c, 1); }},
    {4, "pine middle, snowy", [](Cell& c) { Pine(c, 2); }},
    {5, "pine bottom with trunk", [](Cell& c) { Pine(c, 3); }},
    {6, "pine trunk", [](Cell& c) { Pine(c, 4); }},
    {7, "pine trunk in snow", [](Cell& c) { Pine(c, 5); }},
    // Tall pine for climbing: trunk cells behind, branches to stand on are 123-126.
    {8, "tall pine trunk", [](Cell& c) { TallTrunk(c, 0); }},
    {9, "tall pine trunk, broken stub", [](Cell& c) { TallTrunk(c, 1); }},
    {10, "tall pine crown over trunk", [](Cell& c) { TallTrunk(c, 2); }},
    {11, "tall pine roots in snow", [](Cell& c) { TallTrunk(c, 3); }},
    {12, "needles left of a trunk", [](Cell& c) { NeedleClump(c, -1); }},
    {13, "needles right of a trunk", [](Cell& c) { NeedleClump(c, 1); }},
    {14, "snowman head (over 15)", [](Cell& c) { Snowman(c, 0); }},
    {15, "snowman body", [](Cell& c) { Snowman(c, 1); }},
    {16, "small snowman", [](Cell& c) { Snowman(c, 2); }},
    {17, "snowdrift", [](Cell& c) { Drift(c, 12, 17); }},
    {18, "fence left end", [](Cell& c) { Fence(c, true, false, false); }},
    {19, "fence middle", [](Cell& c) { Fence(c, false, false, false); }},
    {20, "fence right end", [](Cell& c) { Fence(c, false, true, false); }},
    {21, "fence broken", [](Cell& c) { Fence(c, false, false, true); }},
    {22, "lantern on post (over 23)", [](Cell& c) { Lantern(c, 0); }},
    {23, "lantern post", [](Cell& c) { Lantern(c, 1); }},
    {24, "lantern post foot in snow", [](Cell& c) { Lantern(c, 2); }},
    {25, "hanging lantern", [](Cell& c) { Lantern(c, 3); }},
    {26, "icicles long, hanging from the cell top", [](Cell& c) { Icicles(c, 0); }},
    {27, "icicles short row", [](Cell& c) { Icicles(c, 1); }},
    {28, "single big icicle", [](Cell& c) { Icicles(c, 2); }},
    {29, "icicles under a snow lip", [](Cell& c) { Icicles(c, 3); }},
    // North Pole house, two or three cells wide: roof 30 31 32 over walls 34-37, chimney 33
    // on a roof cell's row above.
    {30, "house roof left slope", [](Cell& c) { House(c, 0); }},
    {31, "house roof middle", [](Cell& c) { House(c, 1); }},
    {32, "house roof right slope", [](Cell& c) { House(c, 2); }},
    {33, "house chimney with smoke", [](Cell& c) { House(c, 3); }},
    {34, "house wall with lit window", [](Cell& c) { House(c, 4); }},
    {35, "house door", [](Cell& c) { House(c, 5); }},
    {36, "house log wall", [](Cell& c) { House(c, 6); }},
    {37, "house wall with wreath", [](Cell& c) { House(c, 7); }},
    // Dark castle backdrop.
    {38, "castle window, lit", [](Cell& c) { CastleWindow(c, true); }},
    {39, "castle window, barred", [](Cell& c) { CastleWindow(c, false); }},
    {40, "castle torch on wall", [](Cell& c) { Torch(c, true); }},
    {41, "castle banner", [](Cell& c) { Banner(c); }},
    {42, "castle back wall", [](Cell& c) { CastleBack(c, 0); }},
    {43, "castle back wall, cracked", [](Cell& c) { CastleBack(c, 1); }},
    {44, "castle back wall with chains", [](Cell& c) { CastleBack(c, 2); }},
    {45, "castle back arch", [](Cell& c) { CastleBack(c, 3); }},
    // Cave rock behind the player (darker than the rock walls).
    {46, "cave rock behind", [](Cell& c) { CaveBack(c, 0); }},
    {47, "cave rock behind, stalactites", [](Cell& c) { CaveBack(c, 1); }},
    {48, "cave rock behind, crystals", [](Cell& c) { CaveBack(c, 2); }},
    {49, "cave rock behind, stalagmite", [](Cell& c) { CaveBack(c, 3); }},
    // Sky.
    {50, "big star", [](Cell& c) { TwinkleStar(c, 16, 16, 6, Rgb{255, 250, 210}); }},
    {51, "small stars", [](Cell& c) { StarField(c, 51); }},
    {52, "twinkle", [](Cell& c) { TwinkleStar(c, 12, 18, 3, Rgb{230, 240, 255}); }},
    {53, "moon", [](Cell& c) { Moon(c); }},
    {54, "small stars, other", [](Cell& c) { StarField(c, 54); }},
    // Plants.
    {55, "snowy bush", [](Cell& c) { Bush(c, 0); }},
    {56, "holly bush", [](Cell& c) { Bush(c, 1); }},
    {57, "small shrub", [](Cell& c) { Bush(c, 2); }},
    {58, "bare twigs", [](Cell& c) { Bush(c, 3); }},
    // Signs and the North Pole.
    {59, "signpost arrow right", [](Cell& c) { Signpost(c, 0); }},
    {60, "signpost arrow left", [](Cell& c) { Signpost(c, 1); }},
    {61, "signboard N", [](Cell& c) { Signpost(c, 2); }},
    {62, "sign post alone", [](Cell& c) { Signpost(c, 3); }},
    {63, "North Pole post top", [](Cell& c) { PolePost(c, 0); }},
    {64, "North Pole post", [](Cell& c) { PolePost(c, 1); }},
    {65, "North Pole post in snow", [](Cell& c) { PolePost(c, 2); }},
    // Small decorations.
    {66, "candy cane", [](Cell& c) { CandyCane(c); }},
    {67, "red bauble hanging", [](Cell& c) { Bauble(c, kRed); }},
    {68, "gold bauble hanging", [](Cell& c) { Bauble(c, kGold); }},
    {69, "blue bauble hanging", [](Cell& c) { Bauble(c, {{30, 50, 120}, {50, 80, 170}, {90, 130, 220}, {160, 190, 250}}); }},
    {70, "string of lights", [](Cell& c) { LightString(c); }},
    {71, "sled", [](Cell& c) { Sled(c); }},
    {72, "frost crystal", [](Cell& c) { Crystal(c); }},
    {73, "bells", [](Cell& c) { Bell(c); }},
    {74, "boulder in snow", [](Cell& c) { Boulder(c); }},
    {75, "low snowdrift", [](Cell& c) { Drift(c, 6, 75); }},
    {76, "footprints in snow", [](Cell& c) { Footprints(c); }},
    {77, "mailbox", [](Cell& c) { Mailbox(c); }},
    {78, "barrel", [](Cell& c) { Barrel(c); }},
    {79, "robin on a twig", [](Cell& c) { Robin(c); }},
    {80, "castle pillar behind", [](Cell& c) { CastleBack(c, 4); }},
    {81, "castle shield", [](Cell& c) { CastleBack(c, 5); }},
    {82, "torch alone", [](Cell& c) { Torch(c, false); }},
    {83, "cave rock behind, plain 2", [](Cell& c) { RockBack(c, 83); }},
    {84, "cave rock behind, plain 3", [](Cell& c) { RockBack(c, 84); }},
    {85, "hanging lantern, second", [](Cell& c) { Lantern(c, 3); }},
    {86, "pine middle, second", [](Cell& c) { Pine(c, 1); }},

    {87, "small pine in one cell", [](Cell& c) { TrunkBar(c, 14, 4, 24, S); PineTier(c, 16, 2, 15, 0.5, 7, 611); PineTier(c, 16, 9, 26, 3, 10, 612); SnowOnPine(c, 0); OutlineCell(c, 0); }},
    {88, "cave rock behind, stalagmite 2", [](Cell& c) { CaveBack(c, 3); }},
    {89, "castle window, lit, second", [](Cell& c) { CastleWindow(c, true); }},
    {90, "small snowman, second", [](Cell& c) { Snowman(c, 2); }},
    {91, "fence middle, second", [](Cell& c) { Fence(c, false, false, false); }},
    {92, "lantern post, second", [](Cell& c) { Lantern(c, 1); }},
    {93, "stars, fourth", [](Cell& c) { StarField(c, 93); }},
    {94, "gold bauble, second", [](Cell& c) { Bauble(c, kGold); }},
    {95, "bare twigs, second", [](Cell& c) { Bush(c, 3); }},
    {96, "signpost arrow right, second", [](Cell& c) { Signpost(c, 0); }},

    // Ground to stand on (tops at the top of the cell).
    {97, "snowy hill top, left end", [](Cell& c) { Block(c, Mat::Earth, kOpenRight | kOpenBottom, 8, 1); }},
    {98, "snowy hill top, middle", [](Cell& c) { Block(c, Mat::Earth, kOpenLeft | kOpenRight | kOpenBottom, 8, 1); }},
    {99, "snowy hill top, right end", [](Cell& c) { Block(c, Mat::Earth, kOpenLeft | kOpenBottom, 8, 1); }},
    {100, "snowy hill top, single", [](Cell& c) { Block(c, Mat::Earth, kOpenBottom, 8, 1); }},
    {101, "earth under snow", [](Cell& c) { Block(c, Mat::Earth, kOpenAll, 0, 1); }},
    {102, "earth under snow, stony", [](Cell& c) { Block(c, Mat::Earth, kOpenAll, 0, 2); }},
    {103, "earth, left edge", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenRight | kOpenBottom, 0, 1); }},
    {104, "earth, right edge", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenLeft | kOpenBottom, 0, 1); }},
    // Snow bridge, whole (105) to the last thin remnant (112); 113 crumbles into the firm 114.
    {105, "snow bridge, whole", [](Cell& c) { SnowBridge(c, 0); }},
    {106, "snow bridge, stage 2", [](Cell& c) { SnowBridge(c, 1); }},
    {107, "snow bridge, stage 3", [](Cell& c) { SnowBridge(c, 2); }},
    {108, "snow bridge, stage 4", [](Cell& c) { SnowBridge(c, 3); }},
    {109, "snow bridge, stage 5", [](Cell& c) { SnowBridge(c, 4); }},
    {110, "snow bridge, stage 6", [](Cell& c) { SnowBridge(c, 5); }},
    {111, "snow bridge, stage 7", [](Cell& c) { SnowBridge(c, 6); }},
    {112, "snow bridge, last remnant", [](Cell& c) { SnowBridge(c, 7); }},
    {113, "crumbling snow block", [](Cell& c) { CrumblingBlock(c); }},
    {114, "firm frozen block (what 113 settles into)", [](Cell& c) { FirmRemnant(c); }},
    {115, "earth, bottom edge", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenLeft | kOpenRight, 0, 1); }},
    {116, "earth, bottom-left corner", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenRight, 0, 1); }},
    {117, "earth, bottom-right corner", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenLeft, 0, 1); }},
    {118, "snowy hill top, middle, deep snow", [](Cell& c) { Block(c, Mat::Earth, kOpenLeft | kOpenRight | kOpenBottom, 12, 3); }},
    {119, "floating ledge, left", [](Cell& c) { Ledge(c, Mat::Earth, kOpenRight, 18, 7, 5); }},
    {120, "floating ledge, middle", [](Cell& c) { Ledge(c, Mat::Earth, kOpenLeft | kOpenRight, 18, 7, 5); }},
    {121, "floating ledge, right", [](Cell& c) { Ledge(c, Mat::Earth, kOpenLeft, 18, 7, 5); }},
    {122, "floating ledge, single", [](Cell& c) { Ledge(c, Mat::Earth, 0, 20, 7, 6); }},
    {123, "tree branch reaching left (trunk to its right)", [](Cell& c) { Branch(c, -1, false); }},
    {124, "tree branch reaching right (trunk to its left)", [](Cell& c) { Branch(c, 1, false); }},
    {125, "tall pine trunk with branches both sides", [](Cell& c) { Branch(c, 1, true); Branch(c, -1, true); }},
    {126, "tall pine trunk with a branch stub to stand on", [](Cell& c) { TrunkBar(c, 11, 10, 0, S); for (int x = 8; x < 24; ++x) { Put(c, x, 0, kSnow[4]); Put(c, x, 1, kSnow[3]); } }},
    {127, "wooden plank, left", [](Cell& c) { Plank(c, kOpenRight); }},
    {128, "wooden plank, middle", [](Cell& c) { Plank(c, kOpenLeft | kOpenRight); }},
    {129, "wooden plank, right", [](Cell& c) { Plank(c, kOpenLeft); }},
    {130, "wooden plank, single", [](Cell& c) { Plank(c, 0); }},
    {131, "snowy stone ledge, left", [](Cell& c) { Ledge(c, Mat::Stone, kOpenRight, 12, 5, 7); }},
    {132, "snowy stone ledge, middle", [](Cell& c) { Ledge(c, Mat::Stone, kOpenLeft | kOpenRight, 12, 5, 7); }},
    {133, "snowy stone ledge, right", [](Cell& c) { Ledge(c, Mat::Stone, kOpenLeft, 12, 5, 7); }},
    {134, "snowy stone ledge, single", [](Cell& c) { Ledge(c, Mat::Stone, 0, 14, 5, 8); }},
    {135, "stone block with snow top", [](Cell& c) { Block(c, Mat::Stone, 0, 6, 9); }},
    {136, "stone ground, top middle", [](Cell& c) { Block(c, Mat::Stone, kOpenLeft | kOpenRight | kOpenBottom, 6, 9); }},
    {137, "stone ground, fill", [](Cell& c) { Block(c, Mat::Stone, kOpenAll, 0, 9); }},
    {138, "packed snow block", [](Cell& c) { Block(c, Mat::Packed, 0, 4, 10); }},
    {139, "packed snow, top middle", [](Cell& c) { Block(c, Mat::Packed, kOpenLeft | kOpenRight | kOpenBottom, 4, 10); }},
    {140, "packed snow, fill", [](Cell& c) { Block(c, Mat::Packed, kOpenAll, 0, 10); }},
    {141, "snowy earth ledge, left (hill without ground below)", [](Cell& c) { Ledge(c, Mat::Earth, kOpenRight, 26, 8, 11); }},
    {142, "snowy earth ledge, right", [](Cell& c) { Ledge(c, Mat::Earth, kOpenLeft, 26, 8, 11); }},
    {143, "earth under snow, rooty", [](Cell& c) { Block(c, Mat::Earth, kOpenAll, 0, 12); for (int k = 0; k < 3; ++k) DrawLine(c, 4 + k * 10, 3 + k * 5, 10 + k * 9, 9 + k * 6, kBark[1]); }},
    {144, "snowy hill top, middle, plain", [](Cell& c) { Block(c, Mat::Earth, kOpenLeft | kOpenRight | kOpenBottom, 6, 4); }},

    // Walls: castle stone.
    {145, "castle stone", [](Cell& c) { Block(c, Mat::Castle, kOpenAll, 0, 20); }},
    {146, "castle stone, top (snowy)", [](Cell& c) { Block(c, Mat::Castle, kOpenLeft | kOpenRight | kOpenBottom, 6, 20); }},
    {147, "castle stone, top-left corner", [](Cell& c) { Block(c, Mat::Castle, kOpenRight | kOpenBottom, 6, 20); }},
    {148, "castle stone, top-right corner", [](Cell& c) { Block(c, Mat::Castle, kOpenLeft | kOpenBottom, 6, 20); }},
    {149, "castle stone, left edge", [](Cell& c) { Block(c, Mat::Castle, kOpenTop | kOpenRight | kOpenBottom, 0, 20); }},
    {150, "castle stone, right edge", [](Cell& c) { Block(c, Mat::Castle, kOpenTop | kOpenLeft | kOpenBottom, 0, 20); }},
    {151, "castle stone, bottom edge", [](Cell& c) { Block(c, Mat::Castle, kOpenTop | kOpenLeft | kOpenRight, 0, 20); }},
    {152, "earth, bottom-left corner (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenRight, 0, 1); }},
    {153, "earth, bottom-right corner (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenLeft, 0, 1); }},
    {154, "castle stone, single block", [](Cell& c) { Block(c, Mat::Castle, 0, 6, 20); }},
    {155, "castle battlement (merlon)", [](Cell& c) {
       // A full block is drawn first, then a notch at x 11 to 20, rows 0 to 13, is blacked out,
       // leaving two merlons.
       Block(c, Mat::Castle, kOpenBottom, 0, 20);
       FillRect(c, 11, 0, 10, 14, kBlack);
       // The mask is rebuilt from what is now drawn, so the notch counts as empty.
       PixelMask m(S, S);
       for (int y = 0; y < S; ++y) for (int x = 0; x < S; ++x) m.set(x, y, IsSet(c, x, y));
       // Repainting with this mask gives the notch its own rims and bevels and overwrites the
       // first pass everywhere else.
       PaintMasked(c, m, kOpenBottom, Mat::Castle, 20);
       // Snow then lies on both merlon tops and on the notch floor at row 14, using seed 21 for a
       // different edge.
       PaintSnowCap(c, m, kOpenBottom, 4, 21); }},
    {156, "castle stone with arrow slit", [](Cell& c) { Block(c, Mat::Castle, kOpenAll, 0, 20); FillRect(c, 14, 6, 4, 20, Rgb{18, 18, 34}); FillRect(c, 11, 13, 10, 3, Rgb{18, 18, 34}); }},
    {157, "snowy hill top, left end (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenRight | kOpenBottom, 8, 1); }},
    {158, "snowy hill top, right end (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenLeft | kOpenBottom, 8, 1); }},
    {159, "rock, horizontal left end", [](Cell& c) { Block(c, Mat::Rock, kOpenRight, 7, 36); }},
    {160, "rock, horizontal middle", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft | kOpenRight, 7, 36); }},
    {161, "snowy pine bough, middle (wall)", [](Cell& c) { Bough(c, 2); }},
    {162, "rock, horizontal right end", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft, 7, 36); }},
    {163, "rock, third", [](Cell& c) { Block(c, Mat::Rock, kOpenAll, 0, 37); }},
    {164, "rock, fourth", [](Cell& c) { Block(c, Mat::Rock, kOpenAll, 0, 38); }},
    {165, "floating earth ledge, left end (wall)", [](Cell& c) { Ledge(c, Mat::Earth, kOpenRight, 18, 7, 5); }},
    {166, "floating earth ledge, right end (wall)", [](Cell& c) { Ledge(c, Mat::Earth, kOpenLeft, 18, 7, 5); }},
    // Ice: walls and ground that the player slides on.
    {167, "ice block", [](Cell& c) { IceBlock(c, 0); }},
    {168, "ice block, cracked", [](Cell& c) { IceBlock(c, 1); }},
    {169, "ice block, snowy top", [](Cell& c) { IceBlock(c, 2); }},
    // Walls: rock, for mountains and caves. Large faces mix 170, 171, 163 and 164.
    {170, "rock", [](Cell& c) { Block(c, Mat::Rock, kOpenAll, 0, 30); }},
    {171, "rock, second", [](Cell& c) { Block(c, Mat::Rock, kOpenAll, 0, 31); }},
    {172, "rock, top (snowy)", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft | kOpenRight | kOpenBottom, 7, 30); }},
    {173, "rock, top-left corner", [](Cell& c) { Block(c, Mat::Rock, kOpenRight | kOpenBottom, 7, 30); }},
    {174, "rock, top-right corner", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft | kOpenBottom, 7, 30); }},
    {175, "rock, left edge", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenRight | kOpenBottom, 0, 30); }},
    {176, "rock, right edge", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenLeft | kOpenBottom, 0, 30); }},
    {177, "rock, bottom edge (cave ceiling)", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenLeft | kOpenRight, 0, 30); }},
    {178, "rock, bottom-left corner", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenRight, 0, 30); }},
    {179, "rock, bottom-right corner", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenLeft, 0, 30); }},
    {180, "rock, single boulder block", [](Cell& c) { Block(c, Mat::Rock, 0, 7, 32); }},
    {181, "rock, top without snow (cave floor)", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft | kOpenRight | kOpenBottom, 0, 33); }},
    {182, "rock, cave floor left", [](Cell& c) { Block(c, Mat::Rock, kOpenRight | kOpenBottom, 0, 33); }},
    {183, "rock, cave floor right", [](Cell& c) { Block(c, Mat::Rock, kOpenLeft | kOpenBottom, 0, 33); }},
    {184, "snowy hill top, single (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenBottom, 8, 1); }},
    {185, "rock, column top", [](Cell& c) { Block(c, Mat::Rock, kOpenBottom, 7, 35); }},
    {186, "rock, column", [](Cell& c) { Block(c, Mat::Rock, kOpenTop | kOpenBottom, 0, 35); }},
    {187, "floating earth ledge, single (wall)", [](Cell& c) { Ledge(c, Mat::Earth, 0, 20, 7, 6); }},
    {188, "snowy pine bough reaching left, trunk to its right (wall)", [](Cell& c) { Bough(c, -1); }},
    {189, "snowy pine bough reaching right, trunk to its left (wall)", [](Cell& c) { Bough(c, 1); }},
    {190, "tall pine trunk with boughs leaving both sides (wall)", [](Cell& c) { Bough(c, 0); }},
    {191, "earth, left face (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenRight | kOpenBottom, 0, 1); }},
    {192, "earth, right face (wall)", [](Cell& c) { Block(c, Mat::Earth, kOpenTop | kOpenLeft | kOpenBottom, 0, 1); }},

    // Deadly.
    {193, "ice spikes up", [](Cell& c) { SpikesUp(c, 3, 20, 28, 1, false); }},
    {194, "ice spikes down", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 3, 20, 28, 2, false); }, 2); }},
    {195, "ice spikes pointing left", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 3, 18, 26, 3, false); }, 3); }},
    {196, "ice spikes pointing right", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 3, 18, 26, 4, false); }, 1); }},
    {197, "thorn bush", [](Cell& c) { Thorns(c, 5, true); }},
    {198, "icy water, surface", [](Cell& c) { IcyWater(c, true, false); }},
    {199, "icy water, deep", [](Cell& c) { IcyWater(c, false, false); }},
    {200, "spike row up on steel", [](Cell& c) { SpikesUp(c, 6, 12, 14, 6, true); }},
    {201, "spike row down on steel", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 6, 12, 14, 7, true); }, 2); }},
    {202, "single tall ice spike", [](Cell& c) { SpikesUp(c, 1, 30, 30, 8, false); }},
    {203, "thorns, bare", [](Cell& c) { Thorns(c, 9, false); }},
    {204, "icy water with floe", [](Cell& c) { IcyWater(c, true, true); }},
    {205, "spike row left on steel", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 6, 12, 14, 10, true); }, 3); }},
    {206, "spike row right on steel", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 6, 12, 14, 11, true); }, 1); }},
    {207, "ice spikes up, small", [](Cell& c) { SpikesUp(c, 4, 10, 16, 12, false); }},
    {208, "ice spikes down, small", [](Cell& c) { Rotated(c, [](Cell& t) { SpikesUp(t, 4, 10, 16, 13, false); }, 2); }},

    // More scenery.
    {209, "castle back wall, plain 2", [](Cell& c) { CastleBack(c, 0); }},
    {210, "castle torch, second", [](Cell& c) { Torch(c, true); }},
    {211, "cave crystals, second", [](Cell& c) { CaveBack(c, 2); }},
    {212, "stars, third", [](Cell& c) { StarField(c, 212); }},
    {213, "holly bush, second", [](Cell& c) { Bush(c, 1); }},
    {214, "snowdrift, second", [](Cell& c) { Drift(c, 9, 214); }},

    {215, "cave rock behind, plain 4", [](Cell& c) { RockBack(c, 215); }},
    {216, "castle pillar behind, second", [](Cell& c) { CastleBack(c, 4); }},
    {217, "small shrub, second", [](Cell& c) { Bush(c, 2); }},
    {218, "twinkle, second", [](Cell& c) { TwinkleStar(c, 20, 10, 3, Rgb{230, 240, 255}); }},
    {219, "icicles short row, second", [](Cell& c) { Icicles(c, 1); }},
    {220, "red bauble, second", [](Cell& c) { Bauble(c, kRed); }},

    // Presents; 224 is dim: counted at the start but never collected.
    {224, "dim present (never collected)", [](Cell& c) { Present(c, Rgb{150, 150, 170}, Rgb{200, 200, 210}, 0.6); }},
    {225, "present, red with gold ribbon", [](Cell& c) { Present(c, Rgb{210, 44, 52}, Rgb{250, 204, 70}, 1); }},
    {226, "present, green with red ribbon", [](Cell& c) { Present(c, Rgb{40, 160, 84}, Rgb{230, 60, 60}, 1); }},
    {227, "present, blue with white ribbon", [](Cell& c) { Present(c, Rgb{54, 100, 210}, Rgb{236, 240, 255}, 1); }},
    {228, "present, purple with gold ribbon", [](Cell& c) { Present(c, Rgb{150, 60, 190}, Rgb{255, 214, 90}, 1); }},
    {229, "exit star", [](Cell& c) { ExitStar(c); }},
    {230, "frost crystal, second", [](Cell& c) { Crystal(c); }},
    {231, "bells, second", [](Cell& c) { Bell(c); }},
    {232, "string of lights, second", [](Cell& c) { LightString(c); }},

    // Launch dishes: turning ones carry a circular arrow, fixed ones a bolted base.
    {233, "turning dish, throws left", [](Cell& c) { Dish(c, -1, true); }},
    {234, "turning dish, throws up", [](Cell& c) { Dish(c, 0, true); }},
    {235, "turning dish, throws right", [](Cell& c) { Dish(c, 1, true); }},
    {236, "fixed dish, throws left", [](Cell& c) { Dish(c, -1, false); }},
    {237, "fixed dish, throws up", [](Cell& c) { Dish(c, 0, false); }},
    {238, "fixed dish, throws right", [](Cell& c) { Dish(c, 1, false); }},

    {239, "icicles long, second", [](Cell& c) { Icicles(c, 0); }},
    {240, "boulder, second", [](Cell& c) { Boulder(c); }},
    {241, "snowy bush, second", [](Cell& c) { Bush(c, 0); }},
    {242, "cave rock behind, stalactites 2", [](Cell& c) { CaveBack(c, 1); }},
    {243, "big star, second", [](Cell& c) { TwinkleStar(c, 18, 12, 5, Rgb{255, 240, 200}); }},

    {244, "stars, fifth", [](Cell& c) { StarField(c, 244); }},
    {245, "castle back wall, cracked 2", [](Cell& c) { CastleBack(c, 1); }},
    {246, "snowy bush, third", [](Cell& c) { Bush(c, 0); }},
    {247, "pine top, second", [](Cell& c) { Pine(c, 0); }},
    {248, "pine trunk, second", [](Cell& c) { Pine(c, 4); }},

    // Markers.
    {252, "exit place (faint ring)", [](Cell& c) { RingMarker(c, Rgb{120, 110, 70}, 11, 3.5, 27, false); }},
    {254, "start place (faint dotted ring)", [](Cell& c) { RingMarker(c, Rgb{70, 110, 100}, 9, 3, 28, true); }},
};

}  // namespace

// Returns one entry per table row, in table order, as code and description.
std::vector<TileNote> TileLayout() {
  std::vector<TileNote> notes;
  for (const TileDef& t : kTiles) notes.push_back({t.code, t.what});
  return notes;
}

// Each table entry paints into the cell that TileCellX and TileCellY give for its code, in table
// order, so a code listed twice would have its later entry drawn over the earlier one. Codes
// missing from the table get no painter. LiftKeyBlack runs once, after every cell is painted.
Image MakeTileset() {
  Image sheet(kTilesetSize, kTilesetSize);
  for (const TileDef& t : kTiles) {
    Cell c = CellAt(sheet, TileCellX(t.code), TileCellY(t.code), S, S);
    t.paint(c);
  }
  LiftKeyBlack(sheet);
  return sheet;
}
