// Tile queries and edits: pixel-to-cell reading, the one-row-down write, counting and finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "map/tilemap.h"
#include "map_files.h"

namespace {

constexpr int Width = 8;
constexpr int Height = 6;

// Every cell of the test map holds a distinct non-zero code.
int CodeOf(int c, int r) {
  return 1 + c + 10 * r;
}

class QueriesTest : public MapFileTest {
 protected:
  void SetUp() override {
    MapFileTest::SetUp();
    ASSERT_TRUE(LoadMapOf(Width, Height, CodeOf));
  }
};

struct ProbeCase {
  int px, py, dCol, dRow;
  int col, row;  // the cell expected; -1 for outside the grid
};

TEST_F(QueriesTest, GetTileAtMapsPixelsToCells) {
  const ProbeCase cases[] = {
      {0, 0, 0, 0, 0, 0},           {-20, 0, 0, 0, 0, 0},   {-32768, 5, 0, 0, 0, 0},
      {1, 0, 0, 0, 1, 0},           {31, 0, 0, 0, 1, 0},    {32, 0, 0, 0, 2, 0},
      {63, 0, 0, 0, 2, 0},          {64, 0, 0, 0, 3, 0},    {0, 31, 0, 0, 0, 0},
      {0, -1, 0, 0, 0, 0},          {0, -31, 0, 0, 0, 0},   {0, 32, 0, 0, 0, 1},
      {0, -32, 0, 0, -1, -1},       {40, 40, 2, -1, 4, 0},  {0, 0, 3, 2, 3, 2},
      {0, 0, -1, 0, -1, -1},        {0, 0, 65537, 0, 1, 0}, {0, 0, 0, -65536 + 2, 0, 2},
      {32 * 6 + 1, 0, 0, 0, 7, 0},  // the last column of the file
      {32 * 7, 0, 0, 0, -1, -1},    // column 8: the extra column, which holds 0
      {32 * 8, 0, 0, 0, -1, -1},    // column 9: outside
      {0, 32 * 6, 0, 0, -1, -1},    // the extra row
      {0, 32 * 7, 0, 0, -1, -1},    // below the map
      {32767, 32767, 0, 0, -1, -1},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " + " << c.dCol << "," << c.dRow);
    const int expected = c.col < 0 ? 0 : CodeOf(c.col, c.row);
    EXPECT_EQ(GetTileAt(static_cast<int16_t>(c.px), static_cast<int16_t>(c.py), c.dCol, c.dRow),
              expected);
  }
}

TEST_F(QueriesTest, GetTileAtWithoutPositiveTileSizeReadsZero) {
  for (int size : {0, -32, -1}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(LoadMapOf(Width, Height, CodeOf, size));
    for (int px : {-40, 0, 1, 40})
      for (int py : {-40, 0, 40}) EXPECT_EQ(GetTileAt(px, py, 1, 1), 0);
  }
}

TEST_F(QueriesTest, GetTileAtFollowsTheHeaderTileSize) {
  ASSERT_TRUE(LoadMapOf(Width, Height, CodeOf, 16));
  EXPECT_EQ(GetTileAt(16, 16, 0, 0), CodeOf(2, 1));
  EXPECT_EQ(GetTileAt(15, 15, 0, 0), CodeOf(1, 0));
}

TEST_F(QueriesTest, ReadsBeforeAnyLoadAreZero) {
  tileMap = TileMap{};
  EXPECT_EQ(GetTileAt(0, 0, 0, 0), 0);
  SetTile(0, -1, 5);
  EXPECT_EQ(CountTiles(5), 0);
  EXPECT_EQ(FindTile(5), "0");
  EXPECT_TRUE(tileMap.tileGrid.empty());
}

struct EditCase {
  int col, row, code;
  int changedCol, changedRow;  // -1: nothing changes
};

TEST_F(QueriesTest, SetTileWritesOneRowDownAndDropsOutside) {
  const EditCase cases[] = {
      {3, 4, 229, 3, 5},
      {2, -1, 7, 2, 0},
      {0, 0, -5, 0, 1},
      {Width, 1, 300, Width, 2},       // the extra column is in the grid
      {4, Height - 1, 12, 4, Height},  // so is the extra row
      {4, Height, 12, -1, -1},         // below the extra row
      {-1, 0, 12, -1, -1},
      {Width + 1, 0, 12, -1, -1},
      {0, -2, 12, -1, -1},
      {0, 32767, 12, -1, -1},  // row + 1 wraps to -32768
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    ASSERT_TRUE(LoadMapOf(Width, Height, CodeOf));
    const std::vector<int16_t> before = tileMap.tileGrid;
    SetTile(static_cast<int16_t>(c.col), static_cast<int16_t>(c.row), static_cast<int16_t>(c.code));
    std::vector<int16_t> expected = before;
    if (c.changedCol >= 0)
      expected[static_cast<size_t>(c.changedCol) * (Height + 1) + c.changedRow] =
          static_cast<int16_t>(c.code);
    EXPECT_EQ(tileMap.tileGrid, expected);
  }
}

TEST_F(QueriesTest, CountTilesCoversTheExtraColumnAndRow) {
  ASSERT_TRUE(LoadMapOf(Width, Height, [](int c, int r) { return (c + r) % 2 ? 229 : 0; }));
  EXPECT_EQ(CountTiles(229), Width * Height / 2);
  EXPECT_EQ(CountTiles(0), 0);  // although most cells hold 0
  EXPECT_EQ(CountTiles(17), 0);
  SetTile(Width, -1, 229);
  SetTile(0, Height - 1, 229);
  SetTile(Width, Height - 1, -7);
  EXPECT_EQ(CountTiles(229), Width * Height / 2 + 2);
  EXPECT_EQ(CountTiles(-7), 1);
}

struct FindCase {
  std::vector<std::pair<int, int>> cells;  // where 229 is put (on an empty map)
  std::string found;
};

TEST_F(QueriesTest, FindTileGivesTheTopmostThenLeftmostCell) {
  const FindCase cases[] = {
      {{{5, 2}, {3, 4}}, "5,2"},     {{{5, 2}, {3, 2}}, "3,2"},
      {{{0, 0}, {1, 0}}, "0,0"},     {{}, "0"},
      {{{Width, Height}}, "8,6"},  // the extra corner is scanned too
      {{{Width, 1}, {0, 2}}, "8,1"},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.found);
    ASSERT_TRUE(LoadMapOf(Width, Height, [](int, int) { return 0; }));
    for (auto [col, row] : c.cells) SetTile(col, row - 1, 229);
    EXPECT_EQ(FindTile(229), c.found);
    EXPECT_EQ(FindTile(0), "0");
  }
}

TEST_F(QueriesTest, FindTileOnTheLoadedCodes) {
  EXPECT_EQ(FindTile(CodeOf(7, 5)), "7,5");
  EXPECT_EQ(FindTile(CodeOf(0, 0)), "0,0");
  EXPECT_EQ(FindTile(255), "0");
}

// FindTile and CountTiles as their rule reads: every row from the top, each from the left, over
// every cell that the grid stores.
std::string ReferenceFind(int16_t code) {
  if (code == 0) return "0";
  for (int64_t row = 0; row <= tileMap.mapHeight; ++row)
    for (int64_t col = 0; col <= tileMap.mapWidth; ++col) {
      const int64_t index = col * (int64_t{tileMap.mapHeight} + 1) + row;
      if (index < static_cast<int64_t>(tileMap.tileGrid.size()) &&
          tileMap.tileGrid[static_cast<size_t>(index)] == code)
        return std::to_string(col) + "," + std::to_string(row);
    }
  return "0";
}

int32_t ReferenceCount(int16_t code) {
  if (code == 0) return 0;
  return static_cast<int32_t>(std::count(tileMap.tileGrid.begin(), tileMap.tileGrid.end(), code));
}

// Random grids from files of random shapes, then random edits: after each edit, and also when
// the grid was replaced behind the queries' back, every code's count and first cell are those
// of a plain scan.
TEST_F(QueriesTest, CountsAndFirstCellsMatchAPlainScanOnRandomGridsAndEdits) {
  std::mt19937 random(20261215);
  const int16_t codes[] = {0, 1, 7, 224, 229, 252, 254, 255, -5, 300};
  auto anyCode = [&] { return codes[random() % std::size(codes)]; };
  auto checkAll = [&] {
    for (int16_t code : codes) {
      ASSERT_EQ(CountTiles(code), ReferenceCount(code)) << code;
      ASSERT_EQ(FindTile(code), ReferenceFind(code)) << code;
    }
  };
  for (int map = 0; map < 40; ++map) {
    SCOPED_TRACE(map);
    const int width = 1 + static_cast<int>(random() % 30);
    const int height = 1 + static_cast<int>(random() % 30);
    // Few codes in each grid, so that first cells move and vanish under the edits.
    ASSERT_TRUE(LoadMapOf(width, height, [&](int, int) {
      return random() % 4 == 0 ? static_cast<uint8_t>(anyCode()) : 0;
    }));
    checkAll();
    for (int edit = 0; edit < 60; ++edit) {
      const int col = static_cast<int>(random() % (width + 3)) - 1;
      const int row = static_cast<int>(random() % (height + 3)) - 2;
      SetTile(static_cast<int16_t>(col), static_cast<int16_t>(row), anyCode());
      if (edit % 3 == 0) checkAll();
    }
    checkAll();
  }
  tileMap.tileGrid.assign(tileMap.tileGrid.size(), 7);  // written past SetTile, tallies emptied
  tileMap.tileTallies.clear();
  checkAll();
}

TEST(TileRefTest, ColumnAndRowOfReferenceTexts) {
  const struct {
    const char* ref;
    int col, row;
  } cases[] = {{"5,2", 5, 2}, {"0,0", 0, 0},     {"0", 0, 0},        {"12,7", 12, 7},
               {"", 0, 0},    {"-3,40", -3, 40}, {"24,18,9", 24, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ref);
    EXPECT_EQ(TileRefColumn(c.ref), c.col);
    EXPECT_EQ(TileRefRow(c.ref), c.row);
  }
}

}  // namespace
