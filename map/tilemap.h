#pragma once
// The tile map: the one loaded level (header and grid of 16-bit tile codes), tile queries and
// edits, the tile sheet (sprite 59999) and map drawing, and two information boxes.
#include <cstdint>
#include <string>
#include <vector>

constexpr int TileSheetSprite = 59999;

// How many cells hold one code, and the first of them in FindTile's order (rows from the top,
// each from the left).
struct TileTally {
  static constexpr int32_t FirstUnknown = -1;
  int64_t count = 0;
  int32_t firstCol = 0;
  int32_t firstRow = FirstUnknown;  // unknown only after SetTile overwrote the first one
};
// One tally per 16-bit code, at index code + TallyOffset.
constexpr int32_t TallyOffset = 32768;
constexpr size_t TallyCodes = 65536;

struct TileMap {
  std::string editorId;       // at most 3 characters
  std::string editorVersion;  // at most 4 characters
  int32_t tileSize = 0;
  int32_t mapWidth = 0;
  int32_t mapHeight = 0;
  int32_t itemLayerFlag = 0;
  std::string tilesetName;
  std::string mapName;     // at most 20 characters
  std::string mapAuthor;   // at most 20 characters
  std::string mapComment;  // at most 20 characters
  // (mapWidth + 1) x (mapHeight + 1) cells stored column by column; empty before the first
  // successful load and after a failed one. A map without tiles (width or height 0) keeps at
  // most the first 32768 cells of its one line, all that a 16-bit cell argument reaches; cells
  // beyond the stored ones read 0.
  std::vector<int16_t> tileGrid;
  // A tally for each code, made by LoadMap as it reads the tiles and kept by SetTile, so that the
  // level setup's counts and searches need no pass over a large grid; empty until a query makes
  // it from the grid. Code that writes tileGrid other than through SetTile empties it.
  std::vector<TileTally> tileTallies;
  int32_t tilesetWidth = 0;
  int32_t tilesetHeight = 0;
};

// The one loaded map; only the main thread touches it.
extern TileMap tileMap;

// Reads a level file (relative to the program's folder) into tileMap, replacing the previous
// map. A well-formed file reads exactly as written; a missing, short or impossible file is
// reported on standard error, leaves an empty map and returns false.
bool LoadMap(const std::string& fileName);

// Header getters.
std::string GetEditorVersion();
std::string GetMapName();
std::string GetMapAuthor();
std::string GetMapComment();
std::string GetTilesetName();
int8_t GetTileSize();
int16_t GetMapLastColumn();
int16_t GetMapLastRow();
int8_t GetItemLayerFlag();

// Tile queries and edits.
int16_t GetTileAt(int16_t px, int16_t py, int32_t dCol, int32_t dRow);
void SetTile(int16_t col, int16_t row, int16_t code);  // writes the cell one row below `row`
int32_t CountTiles(int16_t code);
std::string FindTile(int16_t code);  // "col,row" of the first cell holding it, or "0"
int32_t TileRefColumn(const std::string& ref);
int32_t TileRefRow(const std::string& ref);

// The tile sheet and drawing.
void UseBuiltInTileset();
int16_t LoadTileset(const std::string& fileName);
void DrawTile(int32_t code, int32_t x, int32_t y);
void DrawMap(int32_t screenX, int32_t screenY, int32_t firstCol, int32_t firstRow, int32_t numCols,
             int32_t numRows);

// Information boxes ("Plattek Loader"); the texts are also available for tests.
std::string MapInfoText();
std::string MapCornerText();
void ShowMapInfo();
void DumpMapCorner();
