// The level-file reader and the header getters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "map/tilemap.h"
#include "map/tilemap_internal.h"
#include "platform/system.h"

TileMap tileMap;

namespace {

constexpr int LevelFileNumber = 0;
constexpr int EditorIdBytes = 3;
constexpr int EditorVersionBytes = 4;
constexpr int SkippedBytes = 2;
constexpr int NameFieldBytes = 20;
constexpr int32_t CarriageReturn = 13;
constexpr int32_t LineFeed = 10;
constexpr int32_t ByteValues = 256;
constexpr int32_t LargestDimension = INT32_MAX;
// Cell arguments are 16-bit, so no edit or probe reaches a column or row beyond 32767.
constexpr int64_t ReachableCellsPerLine = 32768;

// The open level file and what went wrong with it; the first fault found is the one reported.
struct Reader {
  std::string fault;
};

bool ReadByte(Reader& in, const char* field, int32_t* value) {
  if (ReadSignedByte(LevelFileNumber, value)) return true;
  if (in.fault.empty()) in.fault = std::string("the file ends in the ") + field;
  return false;
}

// Zero bytes pad the fixed-width texts and are never part of them.
void AppendByte(std::string& text, int32_t value) {
  if (value != 0) text += static_cast<char>(value);
}

bool ReadFixedText(Reader& in, const char* field, int count, std::string* text) {
  text->clear();
  int32_t value = 0;
  for (int i = 0; i < count; ++i) {
    if (!ReadByte(in, field, &value)) return false;
    AppendByte(*text, value);
  }
  return true;
}

// Reads every byte up to and including the first `terminator`, which stays in the text.
bool ReadTerminatedText(Reader& in, const char* field, int32_t terminator, std::string* text) {
  text->clear();
  int32_t value = 0;
  while (value != terminator) {
    if (!ReadSignedByte(LevelFileNumber, &value)) {
      if (in.fault.empty())
        in.fault = std::string("the ") + field + " has no " +
                   (terminator == CarriageReturn ? "CR" : "LF") + " before the end of the file";
      return false;
    }
    AppendByte(*text, value);
  }
  return true;
}

bool ReadDimension(Reader& in, const char* field, int32_t terminator, int32_t* dimension) {
  std::string text;
  if (!ReadTerminatedText(in, field, terminator, &text)) return false;
  *dimension = DecimalToInt(text);
  if (*dimension >= 0) return true;
  in.fault = std::string("the ") + field + " " + IntToDecimal(*dimension) + " is outside 0 to " +
             IntToDecimal(LargestDimension);
  return false;
}

bool ReadHeader(Reader& in, TileMap* map) {
  int32_t value = 0;
  if (!ReadFixedText(in, "editor id", EditorIdBytes, &map->editorId)) return false;
  if (!ReadFixedText(in, "editor version", EditorVersionBytes, &map->editorVersion)) return false;
  if (!ReadByte(in, "tile size", &map->tileSize)) return false;
  if (!ReadDimension(in, "width", CarriageReturn, &map->mapWidth)) return false;
  if (!ReadDimension(in, "height", LineFeed, &map->mapHeight)) return false;
  if (!ReadByte(in, "item-layer flag", &map->itemLayerFlag)) return false;
  if (!ReadTerminatedText(in, "tileset name", LineFeed, &map->tilesetName)) return false;
  map->tilesetName.pop_back();  // the LF that ended it
  for (int i = 0; i < SkippedBytes; ++i)
    if (!ReadByte(in, "bytes before the map name", &value)) return false;
  return ReadFixedText(in, "map name", NameFieldBytes, &map->mapName) &&
         ReadFixedText(in, "author", NameFieldBytes, &map->mapAuthor) &&
         ReadFixedText(in, "comment", NameFieldBytes, &map->mapComment);
}

// Reads the tile bytes into memory first, so that a file shorter than its header claims is
// found before the grid is made; the buffer never outgrows the file.
bool ReadTileBytes(Reader& in, int64_t count, std::vector<uint8_t>* bytes) {
  int32_t value = 0;
  for (int64_t i = 0; i < count; ++i) {
    if (!ReadSignedByte(LevelFileNumber, &value)) {
      in.fault = "the tile rows need " + std::to_string(count) + " bytes but the file holds " +
                 std::to_string(i);
      return false;
    }
    bytes->push_back(static_cast<uint8_t>(value < 0 ? value + ByteValues : value));
  }
  return true;
}

// A map without tiles (width or height 0) is a single line of zero cells as long as the other
// dimension, which a few header bytes could make gigabytes long; only the part that a cell
// argument can reach is kept, and the rest reads 0 as it would anyway. Every other grid is at
// most about four times the tile bytes that the file was found to hold.
int64_t StoredCells(const TileMap& map) {
  const int64_t cells = (int64_t{map.mapWidth} + 1) * (int64_t{map.mapHeight} + 1);
  if (map.mapWidth == 0 || map.mapHeight == 0) return std::min(cells, ReachableCellsPerLine);
  return cells;
}

void FillGrid(const std::vector<uint8_t>& bytes, TileMap* map) {
  const int64_t cellsPerColumn = int64_t{map->mapHeight} + 1;
  map->tileGrid.assign(static_cast<size_t>(StoredCells(*map)), 0);
  size_t next = 0;
  for (int64_t row = 0; row < map->mapHeight; ++row)
    for (int64_t col = 0; col < map->mapWidth; ++col)
      map->tileGrid[static_cast<size_t>(col * cellsPerColumn + row)] = bytes[next++];
}

bool ReadLevel(Reader& in, TileMap* map) {
  if (!ReadHeader(in, map)) return false;
  std::vector<uint8_t> bytes;
  if (!ReadTileBytes(in, static_cast<int64_t>(map->mapWidth) * map->mapHeight, &bytes))
    return false;
  FillGrid(bytes, map);
  return true;
}

// A failed read yields the empty map of program start; the tile sheet is not the file's.
void InstallMap(TileMap&& loaded) {
  loaded.tilesetWidth = tileMap.tilesetWidth;
  loaded.tilesetHeight = tileMap.tilesetHeight;
  tileMap = std::move(loaded);
}

}  // namespace

bool LoadMap(const std::string& fileName) {
  Reader in;
  TileMap loaded;
  bool ok = false;
  if (!OpenDataFile(LevelFileNumber, fileName)) {
    in.fault = "the file is missing or cannot be opened";
  } else {
    try {
      ok = ReadLevel(in, &loaded);
    } catch (const std::bad_alloc&) {
      in.fault = "there is no memory for its grid";
    }
    CloseDataFile(LevelFileNumber);
  }
  if (!ok) {
    std::fprintf(stderr, "LoadMap: %s: %s\n", fileName.c_str(), in.fault.c_str());
    loaded = TileMap{};
  }
  InstallMap(std::move(loaded));
  return ok;
}

std::string GetEditorVersion() {
  return tileMap.editorId + " " + CharacterAt(tileMap.editorVersion, 2) + "." +
         CharacterAt(tileMap.editorVersion, 3);
}

std::string GetMapName() {
  return tileMap.mapName;
}
std::string GetMapAuthor() {
  return tileMap.mapAuthor;
}
std::string GetMapComment() {
  return tileMap.mapComment;
}
std::string GetTilesetName() {
  return tileMap.tilesetName;
}
int8_t GetTileSize() {
  return static_cast<int8_t>(tileMap.tileSize);
}
int16_t GetMapLastColumn() {
  return static_cast<int16_t>(tileMap.mapWidth - 1);
}
int16_t GetMapLastRow() {
  return static_cast<int16_t>(tileMap.mapHeight - 1);
}
int8_t GetItemLayerFlag() {
  return static_cast<int8_t>(tileMap.itemLayerFlag);
}
