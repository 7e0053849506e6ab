/*
 * Builds contact sheets from pictures already written to a folder. WriteContactSheets reads them
 * back, the PNGs through ReadPng and the two screen pictures through ReadJpeg, then composes three
 * screen mocks and several sheets and writes each one as a PNG. Every picture is pasted through
 * Blit, which reduces each pixel to RGB565 precision and, when keyed, skips the pixels IsKeyBlack
 * treats as transparent. Text is rasterised by RenderText and blended over whatever is already in
 * the target, so each mock writes its text after the Blits it should cover. Sheet lays images out
 * in rows on grey, separated by a fixed gap.
 */
#include "tools/pictures/contact_sheet.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/raster.h"
#include "tools/pictures/jpeg_read.h"
#include "tools/pictures/lettering.h"
#include "tools/pictures/pictures.h"

namespace {
// Background of every sheet; kGap is both the border and the space between images and rows.
constexpr Rgb kGrey{128, 128, 128};
constexpr int kGap = 12;
// 14 points at 96 dots per inch, the story font.
constexpr float kStoryPixels = 14.0f * 96.0f / 72.0f;

// The game sees pictures in RGB565; the mocks show them the same way.
Rgb To565(Rgb c) {
  // Each channel is cut to 5, 6 or 5 bits, and its top bits are repeated into the low bits so that
  // full scale still maps to 255. For example, r = 200 gives 25, then 200 | 6 = 206; g = 200 gives
  // 50, then 200 | 3 = 203.
  const int r = c.r >> 3, g = c.g >> 2, b = c.b >> 3;
  return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
          static_cast<uint8_t>((b << 3) | (b >> 2))};
}

// Copies the w by h rectangle at (sx, sy) in source to (x0, y0) in target. A negative w or h means
// the whole source. Only the target side is clipped, so the source rectangle must lie within the
// source.
void Blit(Image& target, const Image& source, int x0, int y0, bool keyed, int sx = 0, int sy = 0,
          int w = -1, int h = -1) {
  if (w < 0) w = source.width;
  if (h < 0) h = source.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = source.at(sx + x, sy + y);
      if (keyed && IsKeyBlack(c)) continue;
      if (target.inside(x0 + x, y0 + y)) target.at(x0 + x, y0 + y) = To565(c);
    }
}

// Writes text with its cell's top-left corner at (x, y), as the game's canvas does.
void WriteText(Image& target, int x, int y, const std::string& text, Rgb colour) {
  // Empty or all-space strings draw nothing. Leading spaces in other lines are rendered and shift
  // the text right.
  if (text.find_first_not_of(' ') == std::string::npos) return;
  const Lettering l = RenderText("LiberationSans-Bold.ttf", text, kStoryPixels, 0.0f, 2);
  // Moves the mask so its origin lands at x and its baseline falls one rounded ascent below y,
  // which puts the cell's top at y.
  const int left = x - l.originX, top = y + static_cast<int>(std::lround(l.ascent)) - l.baseline;
  for (int my = 0; my < l.mask.height; ++my)
    for (int mx = 0; mx < l.mask.width; ++mx) {
      const float a = l.mask.at(mx, my);
      if (a <= 0 || !target.inside(left + mx, top + my)) continue;
      Rgb& c = target.at(left + mx, top + my);
      // Linear blend toward the text colour by coverage a, truncated by the cast. For example, a =
      // 0.5 over 0 toward 200 gives 100.
      c = {static_cast<uint8_t>(c.r + (colour.r - c.r) * a),
           static_cast<uint8_t>(c.g + (colour.g - c.g) * a),
           static_cast<uint8_t>(c.b + (colour.b - c.b) * a)};
    }
}

// Sprites are optional. When given, two 30 by 31 frames are cut from its top row, one at x 0 and
// one at x 150.
Image TitleMock(const Image& title, const Image& start, const Image& exit, const Image* sprites) {
  Image screen(ScreenPictureWidth, ScreenPictureHeight);
  Blit(screen, title, 0, 0, false);
  Blit(screen, start, 90, 170, true);
  Blit(screen, exit, 110, 250, true);
  if (sprites) {
    Blit(screen, *sprites, 40, 180, true, 0, 0, 30, 31);
    Blit(screen, *sprites, 380, 180, true, 5 * 30, 0, 30, 31);
  }
  return screen;
}

Image StoryMock(const Image& backdrop, const Image& scroll) {
  static const char* kLines[] = {
      "    Es war einmal, kurz vor der heiligen Nacht, als Zavid",
      "   bemerkte, dass alle seine Geschenke gestohlen waren.",
      "  Ohne sie k\xf6nnte er den Kindern nichts unter den Baum",
      " legen. Also machte er sich sofort auf den Weg.",
      "",
      "Vom Nordpol aus sah er schon die ersten Geschenke auf den",
      "H\xfcgeln liegen. Er muss von H\xfcgel zu H\xfcgel springen, um",
      "sie zu erreichen. Gro\xdf ist die Gefahr, \xfc"
      "ber die Kante zu",
      "fallen, doch Zavid ist mutig und schnell.",
  };
  Image screen(ScreenPictureWidth, ScreenPictureHeight);
  Blit(screen, backdrop, 0, 0, false);
  // Keyed so the black around the scroll shows the backdrop. The text lines start at y 100 and are
  // 20 pixels apart.
  Blit(screen, scroll, 100, 50, true);
  for (size_t i = 0; i < std::size(kLines); ++i)
    WriteText(screen, 106, 100 + 20 * static_cast<int>(i), kLines[i], StoryTextColour);
  WriteText(screen, 480, 380,
            "Bitte Return dr\xfc"
            "cken.",
            StoryTextColour);
  return screen;
}

Image PlayMock(const Image& backdrop, const Image& large, const Image& medium, const Image& small) {
  Image screen(ScreenPictureWidth, ScreenPictureHeight);
  Blit(screen, backdrop, 0, 0, false);
  // The clouds' start positions, drawn far to near.
  Blit(screen, small, 800, 80, true);
  Blit(screen, small, 350, 55, true);
  Blit(screen, medium, 200, 40, true);
  Blit(screen, medium, 700, 60, true);
  Blit(screen, large, 100, 30, true);
  Blit(screen, large, 600, 50, true);
  WriteText(screen, 10, 10, "Punkte: 120   Leben: 3   Level: 1", {255, 220, 220});
  WriteText(screen, 520, 0, "FPS> 60  Keyboard Refreshrate: 80 Hz", {225, 225, 255});
  return screen;
}

// Nearest-neighbour enlargement: each source pixel becomes a factor by factor block. For example,
// with factor 3, output x 7 reads source x 2.
Image Zoom(const Image& image, int factor) {
  Image out(image.width * factor, image.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / factor, y / factor);
  return out;
}

// The first pass measures: a row is gap plus each width plus gap wide and as tall as its tallest
// image, and the sheet is as wide as its widest row. The second pass pastes each row top-aligned
// at the same positions.
Image Sheet(const std::vector<std::vector<const Image*>>& rows) {
  int width = 0, height = kGap;
  for (const auto& row : rows) {
    int w = kGap, h = 0;
    for (const Image* image : row) {
      w += image->width + kGap;
      h = std::max(h, image->height);
    }
    width = std::max(width, w);
    height += h + kGap;
  }
  Image sheet(width, height, kGrey);
  int y = kGap;
  for (const auto& row : rows) {
    int x = kGap, h = 0;
    for (const Image* image : row) {
      Blit(sheet, *image, x, y, false);
      x += image->width + kGap;
      h = std::max(h, image->height);
    }
    y += h + kGap;
  }
  return sheet;
}
}  // namespace

// ReadPng and ReadJpeg throw when a file is missing, so the pictures must be written to pictureDir
// before this runs.
void WriteContactSheets(const std::string& pictureDir, const std::string& sheetDir,
                        const std::string& spriteSheet) {
  std::filesystem::create_directories(sheetDir);
  const std::string in = pictureDir + "/";
  const Image large = ReadPng(in + "cloud_large.png"), medium = ReadPng(in + "cloud_medium.png"),
              small = ReadPng(in + "cloud_small.png"), start = ReadPng(in + "start_game.png"),
              exit = ReadPng(in + "exit_game.png"), scroll = ReadPng(in + "scroll.png");
  const Image backdrop = ReadJpeg(in + "backdrop.jpg"), title = ReadJpeg(in + "title.jpg");
  Image sprites;
  // When no path is given or the file is absent, sprites keeps width 0 and the title mock is drawn
  // without figures.
  if (!spriteSheet.empty() && std::filesystem::exists(spriteSheet)) sprites = ReadPng(spriteSheet);

  const Image titleMock = TitleMock(title, start, exit, sprites.width > 0 ? &sprites : nullptr);
  const Image storyMock = StoryMock(backdrop, scroll);
  const Image playMock = PlayMock(backdrop, large, medium, small);
  const std::string out = sheetDir + "/";
  WritePng(out + "title_mock.png", titleMock);
  WritePng(out + "story_mock.png", storyMock);
  WritePng(out + "play_mock.png", playMock);
  Image name(560, 200);
  // Crops the 560 by 200 area starting at x 240 of the title; zoomed by 2 it becomes 1120 by 400.
  Blit(name, title, 0, 0, false, 240, 0, 560, 200);
  WritePng(out + "zoomed_title_name.png", Zoom(name, 2));
  Image corner(300, 160);
  // The scroll's top-left 300 by 160 corner, shown three times larger.
  Blit(corner, scroll, 0, 0, false, 0, 0, 300, 160);
  WritePng(out + "zoomed_scroll_corner.png", Zoom(corner, 3));
  WritePng(out + "zoomed_small_pictures.png",
           Zoom(Sheet({{&large, &medium, &small}, {&start, &exit}}), 3));
  WritePng(out + "small_pictures.png",
           Sheet({{&large, &medium, &small}, {&start, &exit}, {&scroll}}));
  WritePng(out + "pictures.png", Sheet({{&backdrop, &title},
                                        {&playMock, &titleMock, &storyMock},
                                        {&large, &medium, &small, &start, &exit, &scroll}}));
}
