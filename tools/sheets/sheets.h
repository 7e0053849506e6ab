#pragma once
// The two sheets everything in play is cut from, and the review pictures made beside them.
#include <string>
#include <vector>

#include "tools/common/raster.h"

constexpr int kTileSize = 32;
constexpr int kTileColumns = 16;
constexpr int kTilesetSize = kTileSize * kTileColumns;  // 512
constexpr int kSpriteSheetWidth = 260;
constexpr int kSpriteSheetHeight = 226;

struct TileNote {
  int code;
  const char* what;
};

// The tile sheet (code n in cell ((n - 1) mod 16, (n - 1) div 16)) and its table of codes.
Image MakeTileset();
std::vector<TileNote> TileLayout();
// Top-left corner of the cell that holds tile code n.
inline int TileCellX(int code) {
  return ((code - 1) % kTileColumns) * kTileSize;
}
inline int TileCellY(int code) {
  return ((code - 1) / kTileColumns) * kTileSize;
}

// The sprite sheet: player frames, snowflakes, glitter, star bursts, exit swirl.
Image MakeSpriteSheet();

// Review pictures: every tile magnified and numbered, the sprite sheet magnified, and a
// sample level screen.
void WriteContactSheets(const Image& tiles, const Image& sprites, const std::string& folder);
