// The tile sheet (sprite 59999) and drawing the grid from it.
#include <algorithm>
#include <limits>

#include "assets/assets.h"
#include "map/tilemap.h"
#include "map/tilemap_internal.h"
#include "platform/video.h"

namespace {

constexpr int32_t LastEmptyCode = 1;

struct SheetCell {
  int32_t x;
  int32_t y;
};

void ReadSheetSize() {
  tileMap.tilesetWidth = SpriteWidthOf(TileSheetSprite);
  tileMap.tilesetHeight = SpriteHeightOf(TileSheetSprite);
}

// The sheet cell of `code`, row by row, with the editor's own arithmetic (which differs from a
// plain division when the sheet's width is not a multiple of the tile size). False when there
// is no sheet to cut or the cell starts outside the sheet.
bool FindSheetCell(int32_t code, SheetCell* cell) {
  const int64_t size = tileMap.tileSize;
  const int64_t width = tileMap.tilesetWidth;
  if (size <= 0 || width <= 0) return false;
  const int64_t cols = width / size;
  int64_t r = size * code / width;
  int64_t c = code - r * cols - 1;
  if (c == -1) {
    c = cols - 1;
    r = r - 1;
  }
  if (r == -1) r = 0;
  if (c < 0 || r < 0 || c * size >= width || r * size >= tileMap.tilesetHeight) return false;
  *cell = {static_cast<int32_t>(c * size), static_cast<int32_t>(r * size)};
  return true;
}

bool ClipToCell(int32_t code) {
  SheetCell cell{};
  if (!FindSheetCell(code, &cell)) return false;
  SetSpriteClip(TileSheetSprite, cell.x, cell.y, tileMap.tileSize, tileMap.tileSize);
  return true;
}

bool FitsInt(int64_t value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

void DrawCell(int32_t code, int64_t x, int64_t y) {
  if (code <= LastEmptyCode || !FitsInt(x) || !FitsInt(y)) return;
  if (ClipToCell(code)) BlitSpriteKeyed(TileSheetSprite, static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

void UseBuiltInTileset() {
  SpriteFromMemory(TileSheetSprite, TilesetImage.data, TilesetImage.size);
  ReadSheetSize();
}

int16_t LoadTileset(const std::string& fileName) {
  const int made = SpriteFromFile(TileSheetSprite, fileName.c_str());
  ReadSheetSize();
  return made ? 1 : 0;
}

void DrawTile(int32_t code, int32_t x, int32_t y) {
  if (ClipToCell(code)) BlitSprite(TileSheetSprite, x, y);
}

void DrawMap(int32_t screenX, int32_t screenY, int32_t firstCol, int32_t firstRow, int32_t numCols,
             int32_t numRows) {
  const int64_t size = tileMap.tileSize;
  if (size <= 0) return;
  const int64_t lastRow = std::min<int64_t>(int64_t{firstRow} + numRows, tileMap.mapHeight);
  const int64_t lastCol = std::min<int64_t>(int64_t{firstCol} + numCols, tileMap.mapWidth);
  const int64_t startRow = firstRow < 0 ? 0 : firstRow;
  int64_t j = 0;
  for (int64_t row = startRow; row <= lastRow; ++row, ++j) {
    int64_t i = 0;
    for (int64_t col = firstCol; col <= lastCol; ++col, ++i)
      DrawCell(ReadCell(static_cast<int32_t>(col), static_cast<int32_t>(row)), screenX + i * size,
               screenY + j * size);
  }
}
