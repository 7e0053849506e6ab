#pragma once
// A stand-in for the sprite sheet whose every cell is one flat colour that names the cell, so a
// test can read back from the back buffer which cell was drawn where.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/testing.h"
#include "platform/video.h"

enum class SheetRow : int { Player = 1, Snow = 2, Glitter = 3, Burst = 4, SwirlA = 5, SwirlB = 6 };

struct SheetRowLayout {
  SheetRow row;
  int top;
  int cellWidth;
  int cellHeight;
  int cells;
};

inline const std::vector<SheetRowLayout>& SheetLayout() {
  static const std::vector<SheetRowLayout> layout = {
      {SheetRow::Player, 0, 30, 31, 8},   {SheetRow::Snow, 31, 16, 16, 3},
      {SheetRow::Glitter, 47, 16, 16, 7}, {SheetRow::Burst, 63, 32, 32, 5},
      {SheetRow::SwirlA, 95, 64, 64, 4},  {SheetRow::SwirlB, 159, 64, 64, 3},
  };
  return layout;
}

// RGB565 of a cell: red names the row, green the cell, blue is full so the colour is never 0.
inline uint16_t CellColour(SheetRow row, int cell) {
  return static_cast<uint16_t>((static_cast<int>(row) << 11) | (cell << 5) | 0x1F);
}

struct DrawnCell {
  SheetRow row;
  int cell;
  int x;  // top-left corner of the visible part on the screen
  int y;
  bool operator==(const DrawnCell&) const = default;
};

inline void PrintTo(const DrawnCell& drawn, std::ostream* out) {
  *out << "{row " << static_cast<int>(drawn.row) << ", cell " << drawn.cell << ", at " << drawn.x
       << "," << drawn.y << "}";
}

// A 24-bit bottom-up BMP of RGB565 pixels, row by row; every colour decodes back to itself.
inline std::string Bmp24Of(int width, int height, const std::vector<uint16_t>& pixels) {
  const int rowBytes = width * 3, padding = (4 - rowBytes % 4) % 4;
  std::string bmp;
  auto put32 = [&bmp](uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>(v >> (8 * i));
  };
  auto put16 = [&bmp](uint16_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>(v >> 8);
  };
  const uint32_t imageBytes = static_cast<uint32_t>((rowBytes + padding) * height);
  bmp += "BM";
  put32(54 + imageBytes);
  put32(0);
  put32(54);
  put32(40);
  put32(width);
  put32(height);
  put16(1);
  put16(24);
  put32(0);
  put32(imageBytes);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t c = pixels[y * width + x];
      bmp += static_cast<char>((c & 0x1F) << 3);          // blue
      bmp += static_cast<char>(((c >> 5) & 0x3F) << 2);   // green
      bmp += static_cast<char>(((c >> 11) & 0x1F) << 3);  // red
    }
    bmp.append(padding, '\0');
  }
  return bmp;
}

// The 260 x 226 sheet.
inline std::string ProbeSheetBmp() {
  constexpr int width = 260, height = 226;
  std::vector<uint16_t> pixels(width * height, 0);
  for (const SheetRowLayout& layout : SheetLayout())
    for (int cell = 0; cell < layout.cells; ++cell)
      for (int y = 0; y < layout.cellHeight; ++y)
        for (int x = 0; x < layout.cellWidth; ++x)
          pixels[(layout.top + y) * width + cell * layout.cellWidth + x] =
              CellColour(layout.row, cell);
  return Bmp24Of(width, height, pixels);
}

inline bool UseProbeSheet() {
  const std::string bmp = ProbeSheetBmp();
  return SpriteFromMemory(SpriteSheetSprite, bmp.data(), bmp.size()) == 1;
}

// Every visible rectangle's top-left corner on the back buffer (drawn cells must not overlap).
inline std::vector<DrawnCell> DrawnCells() {
  std::vector<DrawnCell> found;
  const uint16_t* screen = TestBackBuffer();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const uint16_t c = screen[y * ScreenWidth + x];
      if (c == 0) continue;
      if (x > 0 && screen[y * ScreenWidth + x - 1] == c) continue;
      if (y > 0 && screen[(y - 1) * ScreenWidth + x] == c) continue;
      found.push_back({static_cast<SheetRow>(c >> 11), (c >> 5) & 0x3F, x, y});
    }
  return found;
}
