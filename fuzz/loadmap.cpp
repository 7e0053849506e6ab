// Fuzzes the level-file reader: any bytes as a level file, then the queries and edits on
// whatever map the reader left.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "map/tilemap.h"
#include "platform/testing.h"

namespace {

const char* const LevelName = "level.map";

// One private program folder for the whole run; the level file in it is rewritten per input.
const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/flurrix-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) abort();
    std::string path = std::string(made) + "/";
    TestSetProgramFolder(path);
    return path;
  }();
  return folder;
}

void WriteLevel(const uint8_t* data, size_t size) {
  const std::string path = FuzzFolder() + LevelName;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
  std::fclose(file);
}

void ExerciseMap() {
  const int16_t positions[] = {-32768, -33, -1, 0, 1, 31, 32, 100, 799, 32767};
  for (int16_t px : positions)
    for (int16_t py : positions) {
      GetTileAt(px, py, 0, 0);
      GetTileAt(px, py, 2, -1);
    }
  GetTileAt(0, 0, 0x7FFFFFFF, -0x7FFFFFFF - 1);
  for (int16_t code : {int16_t{229}, int16_t{254}, int16_t{252}, int16_t{0}, int16_t{-1}}) {
    CountTiles(code);
    const std::string ref = FindTile(code);
    TileRefColumn(ref);
    TileRefRow(ref);
  }
  SetTile(GetMapLastColumn(), GetMapLastRow(), 229);
  SetTile(0, -1, 254);
  SetTile(-1, 32767, 7);
  if (FindTile(254) != "0,0" && !tileMap.tileGrid.empty()) abort();
  MapInfoText();
  MapCornerText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteLevel(data, size);
  const bool loaded = LoadMap(LevelName);
  if (!loaded && !tileMap.tileGrid.empty()) abort();
  // A map without tiles keeps only the part of its line of zeros that a cell argument reaches.
  const int64_t cells = (int64_t{tileMap.mapWidth} + 1) * (int64_t{tileMap.mapHeight} + 1);
  const int64_t stored =
      tileMap.mapWidth == 0 || tileMap.mapHeight == 0 ? std::min<int64_t>(cells, 32768) : cells;
  if (loaded && tileMap.tileGrid.size() != static_cast<size_t>(stored)) abort();
  ExerciseMap();
  return 0;
}
