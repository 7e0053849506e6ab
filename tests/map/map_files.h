#pragma once
// A fixture for map tests: a temporary program folder for level files, and helpers that write
// a file there and load it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "map/tilemap.h"
#include "platform/testing.h"
#include "support/level_file.h"
#include "support/map_cell.h"

class MapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("flurrix-map-" + std::to_string(::getpid()) + "-" + std::to_string(++folderCount));
    std::filesystem::create_directories(folder);
    TestSetProgramFolder(folder.string() + "/");
    tileMap = TileMap{};
  }

  void TearDown() override {
    TestSetProgramFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  bool LoadBytes(const std::string& bytes, const std::string& name = "level.map") {
    WriteFile((folder / name).string(), bytes);
    return LoadMap(name);
  }

  // Loads a map whose rows are given; every row as long as the first.
  bool LoadRows(const std::vector<std::vector<uint8_t>>& rows, int tileSize = 32) {
    LevelFileContents contents;
    contents.tileSize = tileSize;
    contents.rows = rows;
    return LoadBytes(LevelFileBytes(contents));
  }

  // A width x height map whose cell (c, r) holds code(c, r).
  template <typename CodeOf>
  bool LoadMapOf(int width, int height, CodeOf code, int tileSize = 32) {
    std::vector<std::vector<uint8_t>> rows(height, std::vector<uint8_t>(width));
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) rows[r][c] = static_cast<uint8_t>(code(c, r));
    return LoadRows(rows, tileSize);
  }

  std::filesystem::path folder;
  static inline int folderCount = 0;
};
