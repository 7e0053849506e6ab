// Reads a screenshot of the whole X screen (raw 8-bit RGB, as `import -window root -depth 8
// rgb:` writes it) and checks that it shows what the game drew, scaled into the letterbox: the
// largest rectangle of the picture's shape that fits the screen, centred, black around it.
// What the game drew is made at test time by the platform's own sprites and canvas on a
// headless back buffer, so the check follows the art and the fonts.
//
//   title SHOT W H   the title screen: the title picture with both menu words
//   hud SHOT W H     the first level's heads-up texts: score 0, 3 lives, level 1, 80 Hz
//
// Every screen pixel inside the letterbox is mapped back to the picture; it must lie within the
// colours of the two-by-two picture pixels around that point (any scaling filter stays inside
// them), give or take a small tolerance. A crop, an offset or a stretch moves the picture
// against that mapping and fails; so does anything drawn in the black bands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/canvas.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

constexpr int Width = ScreenWidth;
constexpr int Height = ScreenHeight;
constexpr int ChannelTolerance = 12;  // RGB565 widened to 8 bits, and rounding in the scaler
constexpr int BlackBand = 16;         // brighter than this in a band is a picture out of place
constexpr double TitleShown = 0.97;   // nothing moves on the title screen but the figures
constexpr double HudShown = 0.85;     // snowflakes fall across the texts
constexpr double BandsBlack = 0.995;

// The title screen as the game lays it out.
constexpr int TitleSprite = 201, StartItemSprite = 198, ExitItemSprite = 199;
constexpr int StartItemX = 90, StartItemTop = 170;
constexpr int ExitItemX = 110, ExitItemTop = 250;
// The two walking figures stand beside one of the items; their step changes every third frame.
constexpr int FigureXs[] = {40, 380};
constexpr int FigureYs[] = {180, 265};
constexpr int FigureWidth = 30, FigureHeight = 31, FigureMargin = 2;

// The heads-up texts of a new game's first level, as the game writes them.
constexpr int HudFont = 1;
constexpr int HudFontPoints = 16;
struct HudText {
  int x, y, r, g, b;
  bool hudFont;
  const char* text;
};
constexpr HudText hudTexts[] = {
    {500, 0, 225, 225, 255, false, "Keyboard Refreshrate: 80 Hz"},
    {10, 10, 255, 220, 220, true, "Punkte: 0"},
    {180, 10, 255, 200, 70, true, "Leben: 3"},
    {340, 10, 255, 200, 70, true, "Level: 1"},
};

struct Rgb {
  int r, g, b;
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  Rgb At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {bytes[at], bytes[at + 1], bytes[at + 2]};
  }
};

// The picture the game drew, and which of its pixels the check counts.
struct Expected {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(Width * Height, 0);
  std::vector<uint8_t> counted = std::vector<uint8_t>(Width * Height, 0);
};

struct Box {
  int x, y, w, h;
};

bool ReadShot(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  shot.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return shot.width > 0 && shot.height > 0 &&
         shot.bytes.size() == static_cast<size_t>(shot.width) * shot.height * 3;
}

Rgb Widen(uint16_t pixel) {
  const int r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return {r * 255 / 31, g * 255 / 63, b * 255 / 31};
}

// The largest rectangle of the picture's shape that fits, centred.
Box LetterboxOf(int screenWidth, int screenHeight) {
  const double scale = std::min(static_cast<double>(screenWidth) / Width,
                                static_cast<double>(screenHeight) / Height);
  const int w = static_cast<int>(std::lround(Width * scale));
  const int h = static_cast<int>(std::lround(Height * scale));
  return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}

bool StartHeadlessScreen() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!InitVideo() || !OpenFullscreenVideo(Width, Height, 16, "probe")) return false;
  RegisterJpegDecoder();
  RegisterPngDecoder();
  return true;
}

void CountAllBut(Expected& expected, int x0, int y0, int w, int h) {
  for (int y = std::max(0, y0); y < std::min(Height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(Width, x0 + w); ++x)
      expected.counted[y * Width + x] = 0;
}

bool TitleScreen(Expected& expected) {
  if (!SpriteFromMemory(TitleSprite, TitleImage.data, TitleImage.size) ||
      !SpriteFromMemory(StartItemSprite, StartGameImage.data, StartGameImage.size) ||
      !SpriteFromMemory(ExitItemSprite, ExitGameImage.data, ExitGameImage.size))
    return false;
  BlitSprite(TitleSprite, 0, 0);
  BlitSpriteKeyed(StartItemSprite, StartItemX, StartItemTop);
  BlitSpriteKeyed(ExitItemSprite, ExitItemX, ExitItemTop);
  const uint16_t* drawn = TestBackBuffer();
  expected.pixels.assign(drawn, drawn + Width * Height);
  std::fill(expected.counted.begin(), expected.counted.end(), 1);
  for (int x : FigureXs)
    for (int y : FigureYs)
      CountAllBut(expected, x - FigureMargin, y - FigureMargin, FigureWidth + 2 * FigureMargin,
                  FigureHeight + 2 * FigureMargin);
  return true;
}

std::vector<uint16_t> HudOn(uint16_t background) {
  TestClearBackBuffer(background);
  CanvasBegin(BackBufferCanvas());
  CanvasSetMode(CanvasTransparent);
  for (const HudText& text : hudTexts) {
    CanvasSelectFont(text.hudFont ? FontHandleOf(HudFont) : 0);
    CanvasSetColor(text.r, text.g, text.b);
    CanvasMoveTo(text.x, text.y);
    CanvasWriteText(text.text);
  }
  CanvasEnd();
  const uint16_t* drawn = TestBackBuffer();
  return std::vector<uint16_t>(drawn, drawn + Width * Height);
}

// Only the fully inked pixels count: they look the same on whatever lies beneath the text.
bool HudTexts(Expected& expected) {
  if (!CreatePointFont(HudFont, "Arial", HudFontPoints, FontBold)) return false;
  const std::vector<uint16_t> onBlack = HudOn(0x0000);
  const std::vector<uint16_t> onWhite = HudOn(0xFFFF);
  for (size_t i = 0; i < onBlack.size(); ++i) {
    if (onBlack[i] == onWhite[i] && onBlack[i] != 0 && onBlack[i] != 0xFFFF) {
      expected.pixels[i] = onBlack[i];
      expected.counted[i] = 1;
    }
  }
  return true;
}

bool Within(int shown, int a, int b, int c, int d) {
  return shown >= std::min({a, b, c, d}) - ChannelTolerance &&
         shown <= std::max({a, b, c, d}) + ChannelTolerance;
}

struct Score {
  int counted = 0, shown = 0;
  double Share() const { return counted ? static_cast<double>(shown) / counted : 0.0; }
};

Score ComparePicture(const Shot& shot, const Box& box, const Expected& expected) {
  Score score;
  for (int sy = box.y; sy < box.y + box.h; ++sy) {
    const double v = (sy - box.y + 0.5) * Height / box.h - 0.5;
    const int y0 = std::clamp(static_cast<int>(std::floor(v)), 0, Height - 1),
              y1 = std::min(y0 + 1, Height - 1);
    for (int sx = box.x; sx < box.x + box.w; ++sx) {
      const double u = (sx - box.x + 0.5) * Width / box.w - 0.5;
      const int x0 = std::clamp(static_cast<int>(std::floor(u)), 0, Width - 1),
                x1 = std::min(x0 + 1, Width - 1);
      const int at[4] = {y0 * Width + x0, y0 * Width + x1, y1 * Width + x0, y1 * Width + x1};
      if (!(expected.counted[at[0]] && expected.counted[at[1]] && expected.counted[at[2]] &&
            expected.counted[at[3]]))
        continue;
      Rgb near[4];
      for (int i = 0; i < 4; ++i) near[i] = Widen(expected.pixels[at[i]]);
      const Rgb seen = shot.At(sx, sy);
      ++score.counted;
      score.shown += Within(seen.r, near[0].r, near[1].r, near[2].r, near[3].r) &&
                     Within(seen.g, near[0].g, near[1].g, near[2].g, near[3].g) &&
                     Within(seen.b, near[0].b, near[1].b, near[2].b, near[3].b);
    }
  }
  return score;
}

Score CompareBands(const Shot& shot, const Box& box) {
  Score score;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) continue;
      const Rgb seen = shot.At(x, y);
      ++score.counted;
      score.shown += seen.r <= BlackBand && seen.g <= BlackBand && seen.b <= BlackBand;
    }
  return score;
}

}  // namespace

int main(int argc, char** argv) {
  Shot shot;
  if (argc != 5) {
    std::fprintf(stderr, "usage: letterbox_probe title|hud SHOT.rgb WIDTH HEIGHT\n");
    return 2;
  }
  shot.width = std::atoi(argv[3]);
  shot.height = std::atoi(argv[4]);
  const std::string question = argv[1];
  if (!ReadShot(argv[2], shot) || !StartHeadlessScreen()) return 2;
  Expected expected;
  double wanted = 0;
  if (question == "title" && TitleScreen(expected)) {
    wanted = TitleShown;
  } else if (question == "hud" && HudTexts(expected)) {
    wanted = HudShown;
  } else {
    std::fprintf(stderr, "cannot answer %s\n", question.c_str());
    return 2;
  }
  const Box box = LetterboxOf(shot.width, shot.height);
  const Score picture = ComparePicture(shot, box, expected);
  const Score bands = CompareBands(shot, box);
  std::fprintf(stderr,
               "%s on %dx%d: letterbox %d,%d %dx%d, %.3f of %d picture pixels shown, "
               "%.3f of %d band pixels black\n",
               question.c_str(), shot.width, shot.height, box.x, box.y, box.w, box.h,
               picture.Share(), picture.counted, bands.counted ? bands.Share() : 1.0,
               bands.counted);
  const bool bandsOk = bands.counted == 0 || bands.Share() >= BandsBlack;
  return picture.Share() >= wanted && bandsOk ? 0 : 1;
}
