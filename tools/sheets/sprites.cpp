// The sprite sheet: Zavid's eight frames, snowflakes, glitter, star bursts and the exit swirl,
// each cell at the exact place the game cuts it from.
#include <algorithm>
#include <cmath>

#include "tools/common/paint.h"
#include "tools/sheets/sheets.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPlayerW = 30, kPlayerH = 31;
constexpr int kFlakeY = 31, kGlitterY = 47, kBurstY = 63, kSwirlY = 95, kSwirl2Y = 159;
constexpr int kSmall = 16, kBurst = 32, kSwirl = 64;

// Zavid: bobble hat, green scarf, red coat with white trim, blue trousers, brown boots. The
// keys u and d are the shades of the leg on his far side.
const Palette kZavid = {
    {'K', {44, 26, 48}},    {'R', {206, 44, 48}},   {'r', {150, 28, 44}},   {'P', {246, 108, 88}},
    {'W', {244, 246, 255}}, {'w', {176, 190, 226}}, {'S', {252, 204, 166}}, {'s', {222, 152, 122}},
    {'H', {132, 78, 44}},   {'E', {40, 34, 62}},    {'G', {52, 172, 92}},   {'g', {28, 110, 64}},
    {'T', {60, 76, 150}},   {'t', {40, 48, 104}},   {'B', {104, 60, 36}},   {'b', {70, 40, 30}},
    {'Y', {252, 214, 70}},  {'k', {54, 42, 56}},    {'M', {52, 172, 92}},   {'c', {236, 120, 110}},
    {'u', {30, 34, 78}},    {'d', {52, 30, 26}},
};

// Rows 0-22: head, scarf and coat without arms, shared by every frame facing right.
const Grid kUpper = {
    "..............................", "..............KKKKK...........",
    "............KKRRRRRK..........", "..KKK.....KKRRRRRPPRK.........",
    ".KWWWK..KKRRRRRRRRPRRK........", ".KWWWWKKrRRRRRRRRRRPRK........",
    ".KWWWWKrrRRRRRRRRRRRRRK.......", "..KWWKrrrrRRRRRRRRRRRRK.......",
    "...KK.KKWWWWWWWWWWWWWWWK......", "......KWWWWWWWWWWWWWWwwK......",
    "......KKHHHSSSSSSSSSSSSK......", ".......KHHSSSSSSSSSEESSSK.....",
    ".......KHHSSSSSSSSSEESSSSK....", ".......KHsSSSSSScSSSSSSSSK....",
    "........KssSSSSSSSSSSSssK.....", "........KKsssSSSSSSSssKK......",
    "......KKGGGGGGGGGGGGGGK.......", "....KKGGgGGGGGGGGGGGGGGK......",
    "...KGGgKKRRRRRRRRRRRRRRK......", "...KgGKKPRRRRRRRRRRRRRRRK.....",
    "....KK.KPRRRRRRRRRRRRRRRK.....", ".......KPRRRRRRRRRRRRRRRK.....",
    ".......KkkkkkkYYkkkkkkkkK.....",
};

// Rows 23-30: coat hem and legs. The near leg is lit, the far one in shade.
const Grid kLegsPassing = {
    ".......KWWWWWWWWWWWWWWWwK.....", "........KtttKTTTTTTtKKKKK.....",
    ".........KttuKTTTTtK..........", ".........KttuKTTTTtK..........",
    "........KttuK.KTTTtK..........", ".......KbbbK..KBBBBBK.........",
    ".......KbbbbK.KBBBBBBK........", ".......KddddK.KbbbbbbK........",
};
const Grid kLegsNearForward = {
    ".......KWWWWWWWWWWWWWWWwK.....", "........KtttKKKTTTTTKKKKK.....",
    ".......KttuK...KTTTTtK........", "......KttuK.....KTTTTtK.......",
    ".....KttuK.......KTTTtK.......", "....KbbbK.........KBBBBBK.....",
    "...KbbbbK.........KBBBBBBK....", "...KddddK.........KbbbbbbK....",
};
const Grid kLegsNearBack = {
    ".......KWWWWWWWWWWWWWWWwK.....", "........KTTTKKKtttttKKKKK.....",
    ".......KTTtK...KttttuK........", "......KTTtK.....KttttuK.......",
    ".....KTTtK.......KtttuK.......", "....KBBBK.........KbbbbbK.....",
    "...KBBBBK.........KbbbbbbK....", "...KbbbbK.........KddddddK....",
};
// The jump: near knee drawn up in front, far leg kicked back, both feet off the ground.
const Grid kLegsJump = {
    ".......KWWWWWWWWWWWWWWWwK.....", "........KtttKKTTTTTTTTTTTK....",
    "......KKKttuKKTTTTTTTTTTTTK...", "....KKbbKttuK.KKKKKKKKTTTTK...",
    "...KbbbbbbbuK.........KTTTtK..", "...KbbbbbbKK.........KBBBBBBK.",
    "....KddddK...........KBBBBBBBK", ".....KKKK............KbbbbbbbK",
};

// An arm: a sleeve from the shoulder to a white cuff and a green mitten at the hand, drawn from
// the two points so that every swing keeps the same thickness. The near arm is lit and
// outlined over the coat; the far arm is in shade and drawn first, so the body covers it.
struct Arm {
  double shoulderX, shoulderY, handX, handY;
};

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

void DrawArm(Cell& c, const Arm& arm, bool far) {
  const double len = std::hypot(arm.handX - arm.shoulderX, arm.handY - arm.shoulderY);
  const double ux = (arm.handX - arm.shoulderX) / len, uy = (arm.handY - arm.shoulderY) / len;
  const double cuffX = arm.handX - ux * 2.6, cuffY = arm.handY - uy * 2.6;
  const Rgb lit = far ? Rgb{150, 28, 44} : Rgb{226, 62, 60};
  const Rgb shade = far ? Rgb{108, 22, 40} : Rgb{164, 32, 46};
  const Rgb cuff = far ? Rgb{150, 160, 200} : Rgb{244, 246, 255};
  const Rgb mitten = far ? Rgb{28, 110, 64} : Rgb{52, 172, 92};
  const Rgb mittenShade = far ? Rgb{20, 80, 50} : Rgb{28, 110, 64};
  const Rgb outline{44, 26, 48};
  PixelMask m(c.w, c.h);
  Image colour(c.w, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double toHand = std::hypot(px - arm.handX, py - arm.handY);
      // Across the sleeve, positive on its right-hand side.
      const double side = (px - arm.shoulderX) * -uy + (py - arm.shoulderY) * ux;
      Rgb p;
      if (toHand <= 2.3) {
        p = (px - arm.handX) + (py - arm.handY) > 1.2 ? mittenShade : mitten;
      } else if (SegmentDistance(px, py, cuffX, cuffY, cuffX - ux * 1.2, cuffY - uy * 1.2) <= 1.7) {
        p = cuff;
      } else if (SegmentDistance(px, py, arm.shoulderX, arm.shoulderY, cuffX, cuffY) <= 1.7) {
        // Light comes from the upper left: the sleeve's lower side is in shade.
        const double up = ux >= 0 ? -side : side;
        p = up < -0.5 ? shade : lit;
      } else {
        continue;
      }
      m.set(x, y);
      colour.at(x, y) = p;
    }
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      if (m.at(x, y)) {
        Put(c, x, y, colour.at(x, y));
      } else if (m.at(x - 1, y) || m.at(x + 1, y) || m.at(x, y - 1) || m.at(x, y + 1)) {
        Put(c, x, y, outline);
      }
    }
}

// One pose: the far arm behind the body, then body and legs, then the near arm in front.
struct Pose {
  Arm farArm;
  const Grid* legs;
  Arm nearArm;
};

// The walk swings each arm against the leg on its side: near leg forward, near arm back. In the
// jump both arms fly up, the near one forward past the chin, the far one behind the head.
const Pose kPoses[4] = {
    {{16, 18.5, 19, 24.5}, &kLegsPassing, {14.5, 18.5, 17, 25}},
    {{16, 18.5, 25.5, 22.5}, &kLegsNearForward, {14.5, 18.5, 7, 23}},
    {{14, 18.5, 5.5, 22.5}, &kLegsNearBack, {16, 18.5, 24, 23.5}},
    {{11, 18.5, 3.5, 11.5}, &kLegsJump, {19, 18.5, 27, 12}},
};
constexpr int kPoseJump = 3;

void DrawPlayerFrame(Image& sheet, int cell, int pose, bool mirrored) {
  const Pose& p = kPoses[pose];
  Image frame(kPlayerW, kPlayerH);
  Cell c = CellAt(frame, 0, 0, kPlayerW, kPlayerH);
  DrawArm(c, p.farArm, true);
  DrawGrid(c, 0, 0, kZavid, kUpper);
  DrawGrid(c, 0, int(kUpper.size()), kZavid, *p.legs);
  DrawArm(c, p.nearArm, false);
  for (int y = 0; y < kPlayerH; ++y)
    for (int x = 0; x < kPlayerW; ++x)
      sheet.at(cell * kPlayerW + (mirrored ? kPlayerW - 1 - x : x), y) = frame.at(x, y);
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
  const Ramp ramp = {
      {176, 96, 24}, {224, 150, 40}, {250, 204, 80}, {255, 236, 160}, {255, 252, 230}};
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
  for (int i = 0; i < 3; ++i) DrawPlayerFrame(sheet, i, i, false);
  DrawPlayerFrame(sheet, 3, kPoseJump, false);
  DrawPlayerFrame(sheet, 4, kPoseJump, true);
  for (int i = 0; i < 3; ++i) DrawPlayerFrame(sheet, 7 - i, i, true);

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
