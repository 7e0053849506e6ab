// The two "Plattek Loader" information boxes and their exact texts.
#include <gtest/gtest.h>

#include "map/tilemap.h"
#include "map_files.h"
#include "platform/system.h"

namespace {

// Message boxes are recorded rather than shown, and the record is cleared so each test sees only
// its own boxes.
class InfoTest : public MapFileTest {
 protected:
  void SetUp() override {
    MapFileTest::SetUp();
    TestRecordMessageBoxes(true);
    TestClearMessageBoxes();
  }
  void TearDown() override {
    TestRecordMessageBoxes(false);
    MapFileTest::TearDown();
  }
};

TEST_F(InfoTest, MapInfoTextOfALoadedMap) {
  LevelFileContents contents;
  contents.editorId = "ABC";
  // The version shows as its second and third characters joined by a dot, so 1234 reads 2.3 in the
  // text below.
  contents.editorVersion = "1234";
  contents.tilesetName = "tiles.png";
  contents.mapName = "Level 1";
  contents.author = "Vantrel";
  contents.comment = "Schnee";
  // 19 rows of 25 zero codes, so the size line reads 25 * 19 - 475 Bytes, the product of the two.
  contents.rows.assign(19, std::vector<uint8_t>(25, 0));
  ASSERT_TRUE(LoadBytes(LevelFileBytes(contents)));
  EXPECT_EQ(MapInfoText(),
            "Plattek v1.0 Loader by Vantrel\r"
            " \r\r"
            "Editor version: ABC v.2.3\r"
            "Loaded Map:   Level 1\r\r"
            "Map Tile Size:  32\r"
            "Used Tileset:   \"tiles.png\"\r"
            "Map Size:       25 * 19 - 475 Bytes\r"
            "Use Item Layer: No\r\r"
            "Map Author:   Vantrel\r"
            "Comment:       Schnee\r");
}

TEST_F(InfoTest, MapInfoTextBeforeAnyLoad) {
  // Before any load every text is empty and every number is 0, yet the v and the dot of the
  // version still print.
  EXPECT_EQ(MapInfoText(),
            "Plattek v1.0 Loader by Vantrel\r"
            " \r\r"
            "Editor version:  v..\r"
            "Loaded Map:   \r\r"
            "Map Tile Size:  0\r"
            "Used Tileset:   \"\"\r"
            "Map Size:       0 * 0 - 0 Bytes\r"
            "Use Item Layer: No\r\r"
            "Map Author:   \r"
            "Comment:       \r");
}

TEST_F(InfoTest, ItemLayerAndNegativeNumbers) {
  // Any non-zero flag reads Yes, here -1 and 2, and a negative tile size is printed as it stands.
  tileMap.itemLayerFlag = -1;
  tileMap.tileSize = -32;
  const std::string text = MapInfoText();
  EXPECT_NE(text.find("Use Item Layer: Yes\r\r"), std::string::npos);
  EXPECT_NE(text.find("Map Tile Size:  -32\r"), std::string::npos);
  tileMap.itemLayerFlag = 2;
  EXPECT_NE(MapInfoText().find("Use Item Layer: Yes\r\r"), std::string::npos);
}

// The box carries exactly the text MapInfoText returns, under a fixed title and flags value.
TEST_F(InfoTest, ShowMapInfoShowsTheTextAsAnInformationBox) {
  ASSERT_TRUE(LoadRows({{2, 3}}));
  ShowMapInfo();
  ASSERT_EQ(TestMessageBoxes().size(), 1u);
  EXPECT_EQ(TestMessageBoxes()[0].title, "Plattek Loader");
  EXPECT_EQ(TestMessageBoxes()[0].text, MapInfoText());
  EXPECT_EQ(TestMessageBoxes()[0].flags, 0x40);
}

TEST_F(InfoTest, MapCornerReadsPixelsNotCells) {
  ASSERT_TRUE(LoadMapOf(12, 12, [](int c, int r) {
    return c == 0 && r == 0 ? 5 : c == 1 && r == 0 ? 7 : 9;
  }));
  // Each line samples pixels x 0 to 9 of one pixel row. x 0 reads column 0 (code 5) and x 1 to 9
  // read column 1 (code 7). Pixel rows 0 to 9 all lie in map row 0.
  std::string line = "5, 7, 7, 7, 7, 7, 7, 7, 7, 7, \r";
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += line;
  EXPECT_EQ(MapCornerText(), expected);

  // DumpMapCorner shows the same text in a box with the same title and flags as ShowMapInfo.
  DumpMapCorner();
  ASSERT_EQ(TestMessageBoxes().size(), 1u);
  EXPECT_EQ(TestMessageBoxes()[0].title, "Plattek Loader");
  EXPECT_EQ(TestMessageBoxes()[0].text, expected);
  EXPECT_EQ(TestMessageBoxes()[0].flags, 0x40);
}

TEST_F(InfoTest, MapCornerWithSmallTilesAndBeforeAnyLoad) {
  std::string zeros;
  // Before any load every sample reads 0.
  for (int i = 0; i < 10; ++i) zeros += "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, \r";
  EXPECT_EQ(MapCornerText(), zeros);

  // With 4-pixel tiles px 1 to 3 read column 1, 4 to 7 column 2, 8 and 9 column 3.
  ASSERT_TRUE(LoadMapOf(
      5, 3, [](int c, int r) { return 10 * r + c + 1; }, 4));
  // Rows split differently from columns: y 0 to 3 read map row 0, 4 to 7 row 1, and 8 and 9 row 2.
  // So row0 and row1 appear four times each and row2 twice.
  const std::string row0 = "1, 2, 2, 2, 3, 3, 3, 3, 4, 4, \r";
  const std::string row1 = "11, 12, 12, 12, 13, 13, 13, 13, 14, 14, \r";
  const std::string row2 = "21, 22, 22, 22, 23, 23, 23, 23, 24, 24, \r";
  EXPECT_EQ(MapCornerText(), row0 + row0 + row0 + row0 + row1 + row1 + row1 + row1 + row2 + row2);
}

}  // namespace
