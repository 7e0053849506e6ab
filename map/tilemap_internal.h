#pragma once
// Helpers shared by the map's own files; nothing outside map/ includes this.
#include <cstdint>
#include <string>

#include "map/tilemap.h"

// Element of the cell (col, row) in tileMap.tileGrid, or -1 when the cell is outside the grid
// (which is every cell before the first successful load).
inline int64_t CellIndex(int32_t col, int32_t row) {
  if (col < 0 || row < 0 || col > tileMap.mapWidth || row > tileMap.mapHeight) return -1;
  const int64_t index =
      static_cast<int64_t>(col) * (static_cast<int64_t>(tileMap.mapHeight) + 1) + row;
  return index < static_cast<int64_t>(tileMap.tileGrid.size()) ? index : -1;
}

inline int16_t ReadCell(int32_t col, int32_t row) {
  const int64_t index = CellIndex(col, row);
  return index < 0 ? 0 : tileMap.tileGrid[static_cast<size_t>(index)];
}

// Character `position` (from 1) of text as a text of its own; empty when there is none.
inline std::string CharacterAt(const std::string& text, size_t position) {
  return position >= 1 && position <= text.size() ? text.substr(position - 1, 1) : std::string();
}
