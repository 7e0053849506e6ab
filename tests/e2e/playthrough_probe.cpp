// Reads a screenshot of the real program (raw 8-bit RGB, 800 x 600, as `import -depth 8 rgb:`
// writes it) and answers one question about it, comparing against pixels made at test time:
// the player's frames decoded from the embedded sprite sheet, and the heads-up level text drawn
// by the platform's own canvas on a headless back buffer. Snow, sparkles and clouds cover
// parts of the screen at random, so every answer is a share of matching pixels.
//
//   figure SHOT        prints "x y" of the player's figure, exit 1 when none is found
//   level SHOT N       exit 0 when "Level: N" is shown and "Level: N+1" is not
//   cursor SHOT Y      exit 0 when the title's left walking figure stands at height Y
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/canvas.h"
#include "platform/image_decode.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int ChannelTolerance = 24;  // the screen shows RGB565 widened to 8 bits per channel
constexpr int FigureWidth = 30;
constexpr int FigureHeight = 31;
constexpr int FigureFrames = 8;        // along the sprite sheet's top row
constexpr int TitleWalkingFrames = 3;  // the title's left figure walks right
constexpr double FigureFound = 0.7;    // snow may cover part of the figure
constexpr double FigureAbsent = 0.35;
constexpr int QuickProbePixels = 24;  // a position must pass these before the full count
constexpr int QuickProbeMisses = 8;
constexpr int HudFont = 1;
constexpr int HudFontPoints = 16;
constexpr int LevelTextX = 340;
constexpr int LevelTextY = 10;
constexpr int LevelRed = 255, LevelGreen = 200, LevelBlue = 70;
constexpr double TextShown = 0.85;
constexpr double TextAbsent = 0.5;
constexpr int TitleFigureX = 40;
constexpr int StartItemY = 180;
constexpr int ExitItemY = 265;

struct Rgb {
  int r, g, b;
};

using Shot = std::vector<uint8_t>;

bool ReadShot(const char* path, Shot& shot) {
  std::ifstream in(path, std::ios::binary);
  shot.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return shot.size() == static_cast<size_t>(Width * Height * 3);
}

Rgb ShotPixel(const Shot& shot, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * Width + x) * 3;
  return {shot[at], shot[at + 1], shot[at + 2]};
}

Rgb Widen(uint16_t pixel) {
  const int r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return {r * 255 / 31, g * 255 / 63, b * 255 / 31};
}

bool Close(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= ChannelTolerance && std::abs(a.g - b.g) <= ChannelTolerance &&
         std::abs(a.b - b.b) <= ChannelTolerance;
}

// One of the player's frames: its unkeyed pixels, as offsets and colours.
struct Frame {
  std::vector<int> dx, dy;
  std::vector<Rgb> colour;
};

std::vector<Frame> PlayerFrames() {
  DecodedPicture sheet;
  std::vector<Frame> frames;
  if (!DecodePng(SpriteSheetImage.data, SpriteSheetImage.size, sheet)) return frames;
  for (int f = 0; f < FigureFrames; ++f) {
    Frame frame;
    for (int y = 0; y < FigureHeight; ++y)
      for (int x = 0; x < FigureWidth; ++x) {
        const uint16_t pixel =
            sheet.pixels[static_cast<size_t>(y * sheet.width + f * FigureWidth + x)];
        if (pixel == 0) continue;  // keyed: the screen shows what lies beneath
        frame.dx.push_back(x);
        frame.dy.push_back(y);
        frame.colour.push_back(Widen(pixel));
      }
    frames.push_back(frame);
  }
  return frames;
}

// Share of the frame's pixels that the screen shows with the frame's top-left at (x, y); a
// position that fails the first pixels is given up early.
double FrameShare(const Shot& shot, const Frame& frame, int x, int y) {
  const size_t n = frame.colour.size();
  size_t shown = 0;
  for (size_t i = 0; i < n; ++i) {
    shown += Close(ShotPixel(shot, x + frame.dx[i], y + frame.dy[i]), frame.colour[i]);
    if (i + 1 == QuickProbePixels && i + 1 - shown >= QuickProbeMisses) return 0.0;
  }
  return n ? static_cast<double>(shown) / static_cast<double>(n) : 0.0;
}

double BestShareAt(const Shot& shot, const std::vector<Frame>& frames, int firstFrame,
                   int frameCount, int x, int y) {
  double best = 0;
  for (int f = firstFrame; f < firstFrame + frameCount; ++f)
    best = std::max(best, FrameShare(shot, frames[f], x, y));
  return best;
}

int FindFigure(const Shot& shot) {
  const std::vector<Frame> frames = PlayerFrames();
  if (frames.empty()) return 2;
  double best = 0;
  int bestX = -1, bestY = -1;
  for (int y = 0; y + FigureHeight <= Height; ++y)
    for (int x = 0; x + FigureWidth <= Width; ++x) {
      const double share = BestShareAt(shot, frames, 0, FigureFrames, x, y);
      if (share > best) best = share, bestX = x, bestY = y;
    }
  std::fprintf(stderr, "figure: best match %.2f at %d,%d\n", best, bestX, bestY);
  if (best < FigureFound) return 1;
  std::printf("%d %d\n", bestX, bestY);
  return 0;
}

// The level text as the game draws it, alone on a back buffer cleared to `background`.
std::vector<uint16_t> LevelTextOn(int number, uint16_t background) {
  TestClearBackBuffer(background);
  CanvasBegin(BackBufferCanvas());
  CanvasSetMode(CanvasTransparent);
  CanvasSelectFont(FontHandleOf(HudFont));
  CanvasSetColor(LevelRed, LevelGreen, LevelBlue);
  CanvasMoveTo(LevelTextX, LevelTextY);
  CanvasWriteText("Level: " + std::to_string(number));
  CanvasEnd();
  const uint16_t* pixels = TestBackBuffer();
  return std::vector<uint16_t>(pixels, pixels + Width * Height);
}

// The level text's fully inked pixels, zero elsewhere: the edges of the glyphs are blended with
// whatever lies beneath them (a cloud, a snowflake), so only pixels that come out the same on
// black and on white say what the screen must show.
std::vector<uint16_t> LevelText(int number) {
  std::vector<uint16_t> onBlack = LevelTextOn(number, 0x0000);
  const std::vector<uint16_t> onWhite = LevelTextOn(number, 0xFFFF);
  for (size_t i = 0; i < onBlack.size(); ++i)
    if (onBlack[i] != onWhite[i] || onBlack[i] == 0xFFFF) onBlack[i] = 0;
  return onBlack;
}

// Share of the text's fully inked pixels that the screen shows, leaving out those that
// `other` inks the same way (so that only what tells the two texts apart is counted).
double TextShare(const Shot& shot, const std::vector<uint16_t>& text,
                 const std::vector<uint16_t>& other) {
  int counted = 0, shown = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const size_t at = static_cast<size_t>(y * Width + x);
      if (text[at] == 0) continue;
      if (other[at] == text[at]) continue;
      ++counted;
      shown += Close(ShotPixel(shot, x, y), Widen(text[at]));
    }
  return counted ? static_cast<double>(shown) / counted : 0.0;
}

int CheckLevel(const Shot& shot, int number) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (!InitVideo() || !OpenFullscreenVideo(Width, Height, 16, "probe") ||
      !CreatePointFont(HudFont, "Arial", HudFontPoints, FontBold))
    return 2;
  const std::vector<uint16_t> wanted = LevelText(number);
  const std::vector<uint16_t> next = LevelText(number + 1);
  // Only the pixels that tell the two texts apart count: "Level: " itself is on both.
  const double shownWanted = TextShare(shot, wanted, next);
  const double shownNext = TextShare(shot, next, wanted);
  std::fprintf(
      stderr,
      "level: what sets \"Level: %d\" apart %.2f shown, what sets \"Level: %d\" apart %.2f shown\n",
      number, shownWanted, number + 1, shownNext);
  return shownWanted >= TextShown && shownNext < TextAbsent ? 0 : 1;
}

int CheckCursor(const Shot& shot, int itemY) {
  const std::vector<Frame> frames = PlayerFrames();
  if (frames.empty()) return 2;
  const int otherY = itemY == ExitItemY ? StartItemY : ExitItemY;
  const double here = BestShareAt(shot, frames, 0, TitleWalkingFrames, TitleFigureX, itemY);
  const double there = BestShareAt(shot, frames, 0, TitleWalkingFrames, TitleFigureX, otherY);
  std::fprintf(stderr, "cursor: figure at y %d %.2f, at y %d %.2f\n", itemY, here, otherY, there);
  return here >= FigureFound && there < FigureAbsent ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Shot shot;
  if (argc < 3 || !ReadShot(argv[2], shot)) {
    std::fprintf(stderr, "usage: playthrough_probe figure|level|cursor SHOT.rgb [N|Y]\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "figure") return FindFigure(shot);
  if (command == "level" && argc == 4) return CheckLevel(shot, std::atoi(argv[3]));
  if (command == "cursor" && argc == 4) return CheckCursor(shot, std::atoi(argv[3]));
  std::fprintf(stderr, "unknown question %s\n", command.c_str());
  return 2;
}
