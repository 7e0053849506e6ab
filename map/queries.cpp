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

namespace {

TileTally& TallyOf(int16_t code) {
  return tileMap.tileTallies[static_cast<size_t>(code + TallyOffset)];
}

bool Before(int64_t col, int64_t row, const TileTally& tally) {
  return row < tally.firstRow || (row == tally.firstRow && col < tally.firstCol);
}

// Takes the cell (col, row) away from its old code's tally and gives it to the new code's.
void Retally(int16_t oldCode, int16_t newCode, int32_t col, int32_t row) {
  if (tileMap.tileTallies.empty() || oldCode == newCode) return;
  if (oldCode != EmptyCode) {
    TileTally& old = TallyOf(oldCode);
    --old.count;
    if (old.firstCol == col && old.firstRow == row) old.firstRow = TileTally::FirstUnknown;
  }
  if (newCode != EmptyCode) {
    TileTally& tally = TallyOf(newCode);
    const bool first = tally.count++ == 0 ||
                       (tally.firstRow != TileTally::FirstUnknown && Before(col, row, tally));
    if (first) tally.firstCol = col, tally.firstRow = row;
  }
}

// Walks the stored cells in memory order (column by column), calling visit(col, row, code).
template <typename Visit>
void VisitStoredCells(Visit visit) {
  const int64_t cellsPerColumn = int64_t{tileMap.mapHeight} + 1;
  const auto stored = static_cast<int64_t>(tileMap.tileGrid.size());
  for (int64_t col = 0, start = 0; start < stored; ++col, start += cellsPerColumn) {
    const int16_t* cells = tileMap.tileGrid.data() + start;
    const int64_t rows = std::min(cellsPerColumn, stored - start);
    for (int64_t row = 0; row < rows; ++row) visit(col, row, cells[row]);
  }
}

// One pass over the grid makes every code's tally; going column by column, a cell is a code's
// first when no earlier column had it in the same row or above.
void MakeTallies() {
  tileMap.tileTallies.assign(TallyCodes, TileTally{});
  VisitStoredCells([](int64_t col, int64_t row, int16_t code) {
    TileTally& tally = TallyOf(code);
    if (tally.count++ == 0 || row < tally.firstRow) {
      tally.firstCol = static_cast<int32_t>(col);
      tally.firstRow = static_cast<int32_t>(row);
    }
  });
}

TileTally& KnownTally(int16_t code) {
  if (tileMap.tileTallies.size() != TallyCodes) MakeTallies();
  return TallyOf(code);
}

// Searches column by column, each column only above the best row found so far.
void FindFirstCell(int16_t code, TileTally& tally) {
  const int64_t cellsPerColumn = int64_t{tileMap.mapHeight} + 1;
  const auto stored = static_cast<int64_t>(tileMap.tileGrid.size());
  int64_t bestRow = cellsPerColumn, bestCol = 0;
  for (int64_t col = 0, start = 0; start < stored && bestRow > 0; ++col, start += cellsPerColumn) {
    const int16_t* cells = tileMap.tileGrid.data() + start;
    const int16_t* end = cells + std::min(bestRow, stored - start);
    const int16_t* found = std::find(cells, end, code);
    if (found != end) bestRow = found - cells, bestCol = col;
  }
  tally.firstCol = static_cast<int32_t>(bestCol);
  tally.firstRow = static_cast<int32_t>(bestRow);
}

}  // namespace

void SetTile(int16_t col, int16_t row, int16_t code) {
  const int16_t cellRow = Cut16(row, 1);
  const int64_t index = CellIndex(col, cellRow);
  if (index < 0) return;
  int16_t& cell = tileMap.tileGrid[static_cast<size_t>(index)];
  Retally(cell, code, col, cellRow);
  cell = code;
}

int32_t CountTiles(int16_t code) {
  if (code == EmptyCode) return 0;
  return static_cast<int32_t>(KnownTally(code).count);
}

// The topmost row holding the code, and in it the leftmost column.
std::string FindTile(int16_t code) {
  if (code == EmptyCode) return NoCell;
  TileTally& tally = KnownTally(code);
  if (tally.count <= 0) return NoCell;
  if (tally.firstRow == TileTally::FirstUnknown) FindFirstCell(code, tally);
  return IntToDecimal(tally.firstCol) + RefSeparator + IntToDecimal(tally.firstRow);
}

int32_t TileRefColumn(const std::string& ref) {
  return DecimalToInt(TextField(ref, 1, RefSeparator));
}

int32_t TileRefRow(const std::string& ref) {
  return DecimalToInt(TextField(ref, 2, RefSeparator));
}
