#pragma once
// The cell (col, row) of the loaded map, read straight from its column-by-column storage (each
// column mapHeight + 1 cells long); a cell outside the grid fails loudly instead of reading past.
#include <cstddef>
#include <cstdint>

#include "map/tilemap.h"

inline int16_t MapCell(int col, int row) {
  return tileMap.tileGrid.at(static_cast<std::size_t>(col) * (tileMap.mapHeight + 1) +
                             static_cast<std::size_t>(row));
}
