// The sprite sheet: Zavid's eight frames, snowflakes, glitter, star bursts and the exit swirl,
// each cell at the exact place the game cuts it from.
#include <cmath>

#include "tools/sheets/paint.h"
#include "tools/sheets/sheets.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPlayerW = 30, kPlayerH = 31;
constexpr int kFlakeY = 31, kGlitterY = 47, kBurstY = 63, kSwirlY = 95, kSwirl2Y = 159;
constexpr int kSmall = 16, kBurst = 32, kSwirl = 64;

// Zavid: bobble hat, green scarf, red coat with white trim, blue trousers, brown boots.
const Palette kZavid = {
    {'K', {44, 26, 48}},    {'R', {206, 44, 48}},   {'r', {150, 28, 44}},   {'P', {246, 108, 88}},
    {'W', {244, 246, 255}}, {'w', {176, 190, 226}}, {'S', {252, 204, 166}}, {'s', {222, 152, 122}},
    {'H', {132, 78, 44}},   {'E', {40, 34, 62}},    {'G', {52, 172, 92}},   {'g', {28, 110, 64}},
    {'T', {60, 76, 150}},   {'t', {40, 48, 104}},   {'B', {104, 60, 36}},   {'b', {70, 40, 30}},
    {'Y', {252, 214, 70}},  {'k', {54, 42, 56}},    {'M', {52, 172, 92}},   {'c', {236, 120, 110}},
};

// Rows 0-22: head, scarf and coat, shared by every frame facing right.
const Grid kUpper = {
    "..............................",
    "..............KKKKK...........",
    "............KKRRRRRK..........",
    "..KKK.....KKRRRRRPPRK.........",
    ".KWWWK..KKRRRRRRRRPRRK........",
    ".KWWWWKKrRRRRRRRRRRPRK........",
    ".KWWWWKrrRRRRRRRRRRRRRK.......",
    "..KWWKrrrrRRRRRRRRRRRRK.......",
    "...KK.KKWWWWWWWWWWWWWWWK......",
    "......KWWWWWWWWWWWWWWwwK......",
    "......KKHHHSSSSSSSSSSSSK......",
    ".......KHHSSSSSSSSSEESSSK.....",
    ".......KHHSSSSSSSSSEESSSSK....",
    ".......KHsSSSSSScSSSSSSSSK....",
    "........KssSSSSSSSSSSSssK.....",
    "........KKsssSSSSSSSssKK......",
    "......KKGGGGGGGGGGGGGGK.......",
    "....KKGGgGGGGGGGGGGGGGGK......",
    "...KGGgKKRRRRRRRRRRRRRRK......",
    "...KgGKKPRRRRRRRRRrRRRRRK.....",
    "....KK.KPRRRRRRRRrRRRRRRK.....",
    ".......KPRRRRRRRrrKRRRRRK.....",
    ".......KkkkkkkYYkkKMMRRRK.....",
};

// Rows 23-30: coat hem and legs, one block per walking frame and one for the jump.
const Grid kLegs[4] = {
    {
        // stride: front leg forward, back leg behind
        ".......KWWWWWWWWWWWKMMWWK.....",
        "........KTTTKKKTTTtKKKKK......",
        ".......KTTtK...KTTTtK.........",
        "......KTTtK.....KTTTtK........",
        ".....KTTtK.......KTTtK........",
        "....KBBBK.........KBBBBK......",
        "...KBBBBK.........KBBBBBK.....",
        "...KbbbbK.........KbbbbbK.....",
    },
    {
        // passing: legs together
        ".......KWWWWWWWWWWWKMMWWK.....",
        "........KTTTTTTTTTtKKKKK......",
        ".........KTTTtTTTtK...........",
        ".........KTTTtTTTtK...........",
        ".........KTTtKTTtK............",
        "........KBBBBBBBBK............",
        "........KBBBBBBBBBK...........",
        "........KbbbbbbbbbK...........",
    },
    {
        // stride the other way: back leg forward
        ".......KWWWWWWWWWWWKMMWWK.....",
        "........KTTTKKTTTTtKKKKK......",
        "........KTTtK.KTTTtK..........",
        ".......KTTtK...KTTtK..........",
        "......KTTtK.....KTTtK.........",
        "......KBBBK.....KBBBBK........",
        ".....KBBBBK.....KBBBBBK.......",
        ".....KbbbbK.....KbbbbbK.......",
    },
    {
        // jump: front knee drawn up, back leg trailing
        ".......KWWWWWWWWWWWKMMWWK.....",
        ".......KTTTTKKKTTTTTtTK.......",
        "......KTTtK....KTTTTTTTK......",
        ".....KTTtK.......KKKTTtK......",
        "....KTTtK..........KBBBBK.....",
        "...KBBBK...........KBBBBBK....",
        "..KBBBBK...........KbbbbbK....",
        "..KbbbK.......................",
    },
};

void DrawPlayerFrame(Image& sheet, int cell, int legs, bool mirrored) {
  Cell c = CellAt(sheet, cell * kPlayerW, 0, kPlayerW, kPlayerH);
  DrawGrid(c, 0, 0, kZavid, kUpper, mirrored);
  DrawGrid(c, 0, int(kUpper.size()), kZavid, kLegs[legs], mirrored);
}

const Palette kFlake = {{'W', {250, 252, 255}}, {'w', {200, 222, 250}}, {'b', {150, 180, 236}}};
const Grid kFlakes[3] = {
    {
        "................",
        ".......W........",
        "....w..W..w.....",
        ".....w.W.w......",
        "..w...wWw...w...",
        "...w...W...w....",
        "....bw.W.wb.....",
        ".WWWWWWWWWWWWW..",
        "....bw.W.wb.....",
        "...w...W...w....",
        "..w...wWw...w...",
        ".....w.W.w......",
        "....w..W..w.....",
        ".......W........",
        "................",
        "................",
    },
    {
        "................",
        "................",
        "................",
        ".......W........",
        ".....w.W.w......",
        "......wWw.......",
        "....w..W..w.....",
        "...WWWWWWWWW....",
        "....w..W..w.....",
        "......wWw.......",
        ".....w.W.w......",
        ".......W........",
        "................",
        "................",
        "................",
        "................",
    },
    {
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......w........",
        "......wWw.......",
        ".......w........",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    },
};

// A four-pointed glint: arms of `arm` pixels fading from white into a warm gold.
void Glint(Cell& c, int cx, int cy, int arm, double brightness) {
  const Rgb core = Scale(Rgb{255, 255, 240}, brightness);
  const Rgb tip = Scale(Rgb{240, 196, 90}, brightness);
  for (int k = -arm; k <= arm; ++k) {
    Rgb p = Mix(core, tip, std::abs(k) / double(arm + 1));
    Put(c, cx + k, cy, p);
    Put(c, cx, cy + k, p);
  }
  if (arm >= 3)
    for (int s : {-1, 1}) {
      Put(c, cx + s, cy - 1, Mix(core, tip, 0.5));
      Put(c, cx + s, cy + 1, Mix(core, tip, 0.5));
    }
  if (arm >= 5)
    for (int d = 2; d <= 2; ++d)
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) Put(c, cx + sx * d, cy + sy * d, tip);
}

// A pale four-pointed star burst: concave-sided star, turned by `angle`.
void Burst(Cell& c, double radius, double angle) {
  const double cx = 16, cy = 16;
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int y = 0; y < kBurst; ++y)
    for (int x = 0; x < kBurst; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double u = (dx * ca + dy * sa) / radius, v = (-dx * sa + dy * ca) / radius;
      double shape = std::sqrt(std::abs(u)) + std::sqrt(std::abs(v));
      double d = std::hypot(u, v);
      if (shape <= 1) {
        Rgb p = Mix(Rgb{255, 255, 255}, Rgb{170, 200, 250}, std::min(1.0, d * 1.3));
        Put(c, x, y, p);
      } else if (d < 0.55 && Bayer4(x, y) < int(14 * (0.55 - d) / 0.55)) {
        Put(c, x, y, Rgb{140, 170, 240});  // soft halo, dithered so it fades into colour
      }
    }
}

// The open exit: three golden arms spiralling out of a white centre; picture n is turned by
// n sixths of the arms' spacing, so pictures 0..5 loop smoothly.
void Swirl(Cell& c, int picture) {
  const double cx = 32, cy = 32, arms = 3;
  const double phase = picture * (2 * kPi / arms) / 6;
  const Ramp ramp = {{176, 96, 24}, {224, 150, 40}, {250, 204, 80}, {255, 236, 160}, {255, 252, 230}};
  for (int y = 0; y < kSwirl; ++y)
    for (int x = 0; x < kSwirl; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double r = std::hypot(dx, dy);
      if (r > 30) continue;
      double a = std::atan2(dy, dx);
      double arm = std::cos(arms * (a - phase) - r * 0.22);
      double strength = arm * (1 - r / 32) + (r < 6 ? 1.0 - r / 6 : 0);
      double threshold = 0.12 + 0.25 * (r / 30);
      if (strength < threshold) {
        // Faint glitter between the arms.
        if (Hash01(x, y, uint32_t(picture) + 9) > 0.985 && r < 26) Put(c, x, y, Rgb{250, 230, 170});
        continue;
      }
      double t = std::min(1.0, (strength - threshold) * 2.2 + (r < 8 ? 0.5 : 0));
      Put(c, x, y, RampAt(ramp, t, x, y, 0.7));
    }
}

}  // namespace

Image MakeSpriteSheet() {
  Image sheet(kSpriteSheetWidth, kSpriteSheetHeight);
  // Right-facing frames are drawn; the left-facing ones are their exact mirror images.
  const int walkRight[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) DrawPlayerFrame(sheet, i, walkRight[i], false);
  DrawPlayerFrame(sheet, 3, 3, false);
  DrawPlayerFrame(sheet, 4, 3, true);
  for (int i = 0; i < 3; ++i) DrawPlayerFrame(sheet, 7 - i, walkRight[i], true);

  for (int i = 0; i < 3; ++i) {
    Cell c = CellAt(sheet, i * kSmall, kFlakeY, kSmall, kSmall);
    DrawGrid(c, 0, 0, kFlake, kFlakes[i]);
  }
  const int glintArm[7] = {6, 5, 4, 3, 2, 1, 0};
  const double glintLight[7] = {1.0, 0.95, 0.88, 0.8, 0.72, 0.64, 0.56};
  for (int i = 0; i < 7; ++i) {
    Cell c = CellAt(sheet, i * kSmall, kGlitterY, kSmall, kSmall);
    Glint(c, 7, 7, glintArm[i], glintLight[i]);
  }
  const double burstRadius[4] = {15, 12, 9, 6};
  for (int i = 0; i < 4; ++i) {
    Cell c = CellAt(sheet, i * kBurst, kBurstY, kBurst, kBurst);
    Burst(c, burstRadius[i], i * kPi / 8);
  }
  for (int i = 0; i < 4; ++i) {
    Cell c = CellAt(sheet, i * kSwirl, kSwirlY, kSwirl, kSwirl);
    Swirl(c, i);
  }
  for (int i = 4; i < 6; ++i) {
    Cell c = CellAt(sheet, (i - 3) * kSwirl, kSwirl2Y, kSwirl, kSwirl);
    Swirl(c, i);
  }
  LiftKeyBlack(sheet);
  return sheet;
}
