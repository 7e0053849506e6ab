// Tile queries and edits on the loaded grid.
#include <algorithm>

#include "map/tilemap.h"
#include "map/tilemap_internal.h"
#include "platform/system.h"

namespace {

constexpr int16_t EmptyCode = 0;
const std::string NoCell = "0";
const std::string RefSeparator = ",";

// The low 16 bits of a sum, read as signed, as the 16-bit cell arguments are.
int16_t Cut16(int32_t a, int32_t b) {
  return static_cast<int16_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// A map without a positive tile size has no pixel positions, so every pixel reads empty.
int16_t GetTileAt(int16_t px, int16_t py, int32_t dCol, int32_t dRow) {
  const int32_t size = tileMap.tileSize;
  if (size <= 0) return EmptyCode;
  const int32_t col = px > 0 ? px / size + 1 : 0;
  const int32_t row = py / size;
  return ReadCell(Cut16(col, dCol), Cut16(row, dRow));
}

void SetTile(int16_t col, int16_t row, int16_t code) {
  const int64_t index = CellIndex(col, Cut16(row, 1));
  if (index >= 0) tileMap.tileGrid[static_cast<size_t>(index)] = code;
}

int32_t CountTiles(int16_t code) {
  if (code == EmptyCode) return 0;
  int32_t count = 0;
  for (int16_t cell : tileMap.tileGrid)
    if (cell == code) ++count;
  return count;
}

// Rows from the top, each from the left, over the cells the grid stores; the rest read 0.
std::string FindTile(int16_t code) {
  if (code == EmptyCode || tileMap.tileGrid.empty()) return NoCell;
  const int64_t stored = static_cast<int64_t>(tileMap.tileGrid.size());
  const int64_t cellsPerColumn = int64_t{tileMap.mapHeight} + 1;
  const int64_t lastRow = std::min<int64_t>(tileMap.mapHeight, stored - 1);
  for (int64_t row = 0; row <= lastRow; ++row) {
    const int64_t lastCol =
        std::min<int64_t>(tileMap.mapWidth, (stored - 1 - row) / cellsPerColumn);
    for (int64_t col = 0; col <= lastCol; ++col)
      if (tileMap.tileGrid[static_cast<size_t>(col * cellsPerColumn + row)] == code)
        return IntToDecimal(static_cast<int32_t>(col)) + RefSeparator +
               IntToDecimal(static_cast<int32_t>(row));
  }
  return NoCell;
}

int32_t TileRefColumn(const std::string& ref) {
  return DecimalToInt(TextField(ref, 1, RefSeparator));
}

int32_t TileRefRow(const std::string& ref) {
  return DecimalToInt(TextField(ref, 2, RefSeparator));
}
