// The level-file reader and the header getters.
#include <algorithm>
#include <array>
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

// A map without tiles (width or height 0) is a single line of zero cells as long as the other
// dimension, which a few header bytes could make gigabytes long; only the part that a cell
// argument can reach is kept, and the rest reads 0 as it would anyway. Every other grid is at
// most about four times the tile bytes that the file holds.
int64_t StoredCells(const TileMap& map) {
  const int64_t cells = (int64_t{map.mapWidth} + 1) * (int64_t{map.mapHeight} + 1);
  if (map.mapWidth == 0 || map.mapHeight == 0) return std::min(cells, ReachableCellsPerLine);
  return cells;
}

// The tile rows are read a band of rows at a time, about a quarter of a megabyte, and each band is
// written into the column-by-column grid one column at a time, so that the writes go in
// memory order and the band stays in the cache while it is turned.
constexpr int64_t BandBytes = 1 << 18;

struct Band {
  int64_t firstRow, rows, firstCol, cols;
};

// Tallies the band's bytes in file order, which is FindTile's order, so the first cell seen
// holding a code is the first one FindTile would give.
void TallyBand(const std::vector<uint8_t>& bytes, const Band& band, TileMap* map) {
  const size_t count = static_cast<size_t>(band.rows * band.cols);
  std::array<int64_t, ByteValues> counts{};
  for (size_t i = 0; i < count; ++i) ++counts[bytes[i]];
  for (int32_t code = 1; code < ByteValues; ++code) {
    if (counts[code] == 0) continue;
    TileTally& tally = map->tileTallies[static_cast<size_t>(code + TallyOffset)];
    if (tally.count == 0) {
      const auto at = static_cast<int64_t>(
          std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), code) -
          bytes.begin());
      tally.firstRow = static_cast<int32_t>(band.firstRow + at / band.cols);
      tally.firstCol = static_cast<int32_t>(band.firstCol + at % band.cols);
    }
    tally.count += counts[code];
  }
}

void StoreBand(const std::vector<uint8_t>& bytes, const Band& band, TileMap* map) {
  const int64_t cellsPerColumn = int64_t{map->mapHeight} + 1;
  for (int64_t col = 0; col < band.cols; ++col) {
    int16_t* cell = map->tileGrid.data() + (band.firstCol + col) * cellsPerColumn + band.firstRow;
    for (int64_t row = 0; row < band.rows; ++row)
      cell[row] = bytes[static_cast<size_t>(row * band.cols + col)];
  }
}

// A file shorter than its header claims is found before the grid is made, from the size the
// file had when it was opened. A row longer than a band is read in pieces.
bool ReadTiles(Reader& in, TileMap* map) {
  const int64_t width = map->mapWidth, height = map->mapHeight;
  const int64_t count = width * height;
  const int64_t held = DataFileBytesLeft(LevelFileNumber);
  if (held < count) {
    in.fault = "the tile rows need " + std::to_string(count) + " bytes but the file holds " +
               std::to_string(held);
    return false;
  }
  const auto cells = static_cast<size_t>(StoredCells(*map));
  map->tileGrid.reserve(cells);
  PreferLargePages(map->tileGrid.data(), cells * sizeof(int16_t));
  map->tileGrid.assign(cells, 0);
  if (count == 0) return true;
  const int64_t rowsPerBand = std::clamp<int64_t>(BandBytes / width, 1, height);
  const int64_t colsPerPiece = std::min(width, BandBytes);
  std::vector<uint8_t> bytes(static_cast<size_t>(rowsPerBand * colsPerPiece));
  int64_t done = 0;
  for (int64_t row = 0; row < height; row += rowsPerBand) {
    for (int64_t col = 0; col < width; col += colsPerPiece) {
      const Band band{row, std::min(rowsPerBand, height - row), col,
                      std::min(colsPerPiece, width - col)};
      const int64_t wanted = band.rows * band.cols;
      const int64_t got = ReadDataBytes(LevelFileNumber, bytes.data(), wanted);
      done += got;
      if (got != wanted) {
        in.fault = "the tile rows need " + std::to_string(count) + " bytes but the file holds " +
                   std::to_string(done);
        return false;
      }
      TallyBand(bytes, band, map);
      StoreBand(bytes, band, map);
    }
  }
  return true;
}

bool ReadLevel(Reader& in, TileMap* map) {
  if (!ReadHeader(in, map)) return false;
  map->tileTallies.assign(TallyCodes, TileTally{});
  return ReadTiles(in, map);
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
    in.fault = "the file is missing, cannot be opened or is not a regular file";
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
