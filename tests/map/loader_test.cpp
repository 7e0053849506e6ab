// Reading level files: well-formed files read exactly as written, quirks included; broken
// files fail cleanly and leave an empty map.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "map/tilemap.h"
#include "map_files.h"

namespace {

// The header of a level file field by field, as raw bytes, so a case can break any one of them.
struct RawHeader {
  // Three id bytes and four version bytes come first, then one byte for the tile size.
  std::string id = "PLT";
  std::string version = "0100";
  std::string tileSize = "\x20";
  // The width's digits run up to a CR and the height's up to an LF.
  std::string width = "3\r";
  std::string height = "2\n";
  // One item-layer flag byte, then the tileset name up to an LF, then two bytes the loader passes
  // over.
  std::string flag = std::string(1, '\0');
  std::string tileset = "tiles.png\n";
  std::string skipped = std::string(2, '\0');
  // The name, author and comment take 20 bytes each.
  std::string name = ZeroPadded("Name", 20);
  std::string author = ZeroPadded("Author", 20);
  std::string comment = ZeroPadded("Comment", 20);

  // The fields are joined in file order. The tile bytes, width times height of them, follow the
  // comment.
  std::string Bytes() const {
    return id + version + tileSize + width + height + flag + tileset + skipped + name + author +
           comment;
  }
};

// Returns a default header with one field changed. The captureless lambdas at the call sites
// convert to this function pointer.
RawHeader With(void (*change)(RawHeader&)) {
  RawHeader header;
  change(header);
  return header;
}

// The bytes of one file, and each field expected once it is loaded.
struct HeaderCase {
  const char* label;
  std::string bytes;
  std::string editorId, editorVersion;
  int32_t tileSize, mapWidth, mapHeight, itemLayerFlag;
  std::string tilesetName, mapName, mapAuthor;
};

std::vector<HeaderCase> HeaderCases() {
  // The 3 x 2 map of the default header needs exactly six tile bytes.
  const std::string sixTiles(6, '\x07');
  return {
      {"plain", RawHeader{}.Bytes() + sixTiles, "PLT", "0100", 32, 3, 2, 0, "tiles.png", "Name",
       "Author"},
      {"blank before the width", With([](RawHeader& h) { h.width = " 3\r"; }).Bytes() + sixTiles,
       "PLT", "0100", 32, 3, 2, 0, "tiles.png", "Name", "Author"},
      {"zero bytes left out of the fixed texts",
       With([](RawHeader& h) {
         // Zero bytes are dropped rather than ending the text: A, 0, B reads AB, and 0, 1, 2, 0
         // reads 12.
         h.id = std::string("A\0B", 3);
         h.version = std::string(
             "\0"
             "12\0",
             4);
       }).Bytes() +
           sixTiles,
       "AB", "12", 32, 3, 2, 0, "tiles.png", "Name", "Author"},
      {"blank-padded name keeps its blanks",
       With([](RawHeader& h) { h.name = "Level 1             "; }).Bytes() + sixTiles, "PLT",
       "0100", 32, 3, 2, 0, "tiles.png", "Level 1             ", "Author"},
      {"zero-padded name",
       With([](RawHeader& h) { h.name = ZeroPadded("Level 1", 20); }).Bytes() + sixTiles, "PLT",
       "0100", 32, 3, 2, 0, "tiles.png", "Level 1", "Author"},
      {"CR kept in the tileset name",
       With([](RawHeader& h) { h.tileset = "tiles.png\r\n"; }).Bytes() + sixTiles, "PLT", "0100",
       32, 3, 2, 0, "tiles.png\r", "Name", "Author"},
      {"tile size 0xE0 is signed",
       With([](RawHeader& h) { h.tileSize = "\xE0"; }).Bytes() + sixTiles, "PLT", "0100", -32, 3, 2,
       0, "tiles.png", "Name", "Author"},
      {"item-layer flag 0xFF is signed",
       With([](RawHeader& h) { h.flag = "\xFF"; }).Bytes() + sixTiles, "PLT", "0100", 32, 3, 2, -1,
       "tiles.png", "Name", "Author"},
      {"width 0 reads no tiles whatever the height", With([](RawHeader& h) {
                                                       // With width 0 no tile bytes follow, yet the grid
                                                       // still holds (0 + 1) * (5 + 1) = 6 cells.
                                                       h.width = "0\r";
                                                       h.height = "5\n";
                                                     }).Bytes(),
       "PLT", "0100", 32, 0, 5, 0, "tiles.png", "Name", "Author"},
      {"digits end at the first other byte",
       With([](RawHeader& h) { h.width = "3x9\r"; }).Bytes() + sixTiles, "PLT", "0100", 32, 3, 2, 0,
       "tiles.png", "Name", "Author"},
      {"plus sign before the height",
       With([](RawHeader& h) { h.height = "+2\n"; }).Bytes() + sixTiles, "PLT", "0100", 32, 3, 2, 0,
       "tiles.png", "Name", "Author"},
      // Only a CR ends the width and only an LF the height; the other is one more byte of it.
      {"LF inside the width, CR inside the height",
       With([](RawHeader& h) {
         // Digits stop at the first other byte, so the width field 3, LF, 9 gives 3, and the
         // height field 2, CR, 7 gives 2.
         h.width = "3\n9\r";
         h.height = "2\r7\n";
       }).Bytes() +
           sixTiles,
       "PLT", "0100", 32, 3, 2, 0, "tiles.png", "Name", "Author"},
      // The LF right after the width's CR ends the height: its digits become the flag and the
      // start of the tileset name, and the rest of the file is read shifted.
      {"CR LF after the width",
       std::string("PLT0100\x20") + "3\r\n" + "19\n" + '\0' + "tiles.png\n" + std::string(2, '\0') +
           ZeroPadded("Name", 20) + ZeroPadded("Author", 20) + ZeroPadded("Comment", 20),
       "PLT", "0100", 32, 3, 0, '1', "9", std::string("iles.png\n") + "Name", "Author"},
  };
}

// Uses the shared fixture unchanged, so each test loads from a fresh temporary folder.
class LoaderTest : public MapFileTest {};

TEST_F(LoaderTest, HeaderFieldsReadAsWritten) {
  for (const HeaderCase& c : HeaderCases()) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(LoadBytes(c.bytes));
    EXPECT_EQ(tileMap.editorId, c.editorId);
    EXPECT_EQ(tileMap.editorVersion, c.editorVersion);
    EXPECT_EQ(tileMap.tileSize, c.tileSize);
    EXPECT_EQ(tileMap.mapWidth, c.mapWidth);
    EXPECT_EQ(tileMap.mapHeight, c.mapHeight);
    EXPECT_EQ(tileMap.itemLayerFlag, c.itemLayerFlag);
    EXPECT_EQ(tileMap.tilesetName, c.tilesetName);
    EXPECT_EQ(tileMap.mapName, c.mapName);
    EXPECT_EQ(tileMap.mapAuthor, c.mapAuthor);
    // Each grid holds width + 1 columns of height + 1 cells, counting the extra column and row: 4
    // * 3 = 12 for the plain 3 x 2 header.
    EXPECT_EQ(tileMap.tileGrid.size(), static_cast<size_t>(c.mapWidth + 1) * (c.mapHeight + 1));
  }
}

TEST_F(LoaderTest, GameSizedMapHasExtraColumnAndRowOfZero) {
  // A 25 x 19 map of codes 2 to 251.
  ASSERT_TRUE(LoadMapOf(25, 19, [](int c, int r) { return 2 + (c * 7 + r * 11) % 250; }));
  EXPECT_EQ(tileMap.mapWidth, 25);
  EXPECT_EQ(tileMap.mapHeight, 19);
  ASSERT_EQ(tileMap.tileGrid.size(), 26u * 20u);
  for (int r = 0; r < 19; ++r)
    for (int c = 0; c < 25; ++c) ASSERT_EQ(MapCell(c, r), 2 + (c * 7 + r * 11) % 250);
  // The extra column 25 and row 19 hold 0, though the file never wrote them.
  for (int r = 0; r <= 19; ++r) EXPECT_EQ(MapCell(25, r), 0);
  for (int c = 0; c <= 25; ++c) EXPECT_EQ(MapCell(c, 19), 0);
  // The getters report the last column and row the file wrote, which are width - 1 and height - 1.
  EXPECT_EQ(GetMapLastColumn(), 24);
  EXPECT_EQ(GetMapLastRow(), 18);
}

// Maps wider or taller than a 16-bit cell argument reaches are read whole.
TEST_F(LoaderTest, MapsBeyond32767ColumnsOrRowsAreRead) {
  struct Case {
    int width, height, col, row;
  };
  // 40000 is past the int16_t range, so one case is wide and the other tall.
  for (const Case& c : {Case{40000, 2, 39999, 1}, Case{1, 40000, 0, 39999}}) {
    SCOPED_TRACE(c.width);
    ASSERT_TRUE(LoadMapOf(c.width, c.height, [&c](int col, int row) {
      return col == c.col && row == c.row ? 77 : 5;
    }));
    EXPECT_EQ(tileMap.mapWidth, c.width);
    EXPECT_EQ(tileMap.mapHeight, c.height);
    ASSERT_EQ(tileMap.tileGrid.size(), size_t(c.width + 1) * size_t(c.height + 1));
    EXPECT_EQ(MapCell(c.col, c.row), 77);
    // The extra corner (width, height) exists and holds 0.
    EXPECT_EQ(MapCell(c.width, c.height), 0);
    EXPECT_EQ(FindTile(77), std::to_string(c.col) + "," + std::to_string(c.row));
    // Every file cell holds 5 except the single 77.
    EXPECT_EQ(CountTiles(5), c.width * c.height - 1);
    // These getters return 16 bits, so 39999 comes back as 39999 - 65536 = -25537.
    EXPECT_EQ(GetMapLastColumn(), static_cast<int16_t>(c.width - 1));
    EXPECT_EQ(GetMapLastRow(), static_cast<int16_t>(c.height - 1));
  }
}

// A map without tiles may claim any width or height: it reads no tile bytes, and of its line of
// zero cells the part that a 16-bit cell argument reaches is kept, so the claim costs no memory.
TEST_F(LoaderTest, AMapWithoutTilesMayClaimAnyLength) {
  struct Case {
    const char* width;
    const char* height;
    int32_t mapWidth, mapHeight;
  };
  // 99999999999 does not fit int32_t and is read as INT32_MAX.
  const Case cases[] = {
      {"0\r", "99999999999\n", 0, INT32_MAX},
      {"2147483647\r", "0\n", INT32_MAX, 0},
      {"0\r", "40000\n", 0, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width + std::string(" x ") + c.height);
    RawHeader header;
    header.width = c.width;
    header.height = c.height;
    ASSERT_TRUE(LoadBytes(header.Bytes()));
    EXPECT_EQ(tileMap.mapWidth, c.mapWidth);
    EXPECT_EQ(tileMap.mapHeight, c.mapHeight);
    // Whatever length is claimed, the grid keeps 32768 cells, indexes 0 to 32767, which is all a
    // 16-bit argument reaches.
    EXPECT_EQ(tileMap.tileGrid.size(), 32768u);
    // The farthest cell an edit can reach along the line is still there.
    const bool column = c.mapWidth == 0;
    // For the column map the row argument is 32766, because SetTile writes one row below it and so
    // reaches row 32767. For the row map, row -1 writes row 0 of column 32767.
    SetTile(column ? 0 : 32767, column ? 32766 : -1, 9);
    EXPECT_EQ(CountTiles(9), 1);
    EXPECT_EQ(FindTile(9), column ? "0,32767" : "32767,0");
    EXPECT_EQ(GetTileAt(0, 0, column ? 0 : 32767, column ? 32767 : 0), 9);
    // No cell holds 5, and FindTile gives "0" when nothing is found.
    EXPECT_EQ(FindTile(5), "0");
  }
}

TEST_F(LoaderTest, TileBytesAreUnsignedCodesAndTrailingBytesIgnored) {
  // Bytes 0x80 to 0xFF read as 128 to 255, not as negatives, and only the six bytes a 3 x 2 map
  // needs are read.
  const std::string bytes = RawHeader{}.Bytes() + std::string("\x00\x80\xFF\x01\x7F\xFE", 6) +
                            "trailing bytes never read";
  ASSERT_TRUE(LoadBytes(bytes));
  const int16_t expected[2][3] = {{0, 128, 255}, {1, 127, 254}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(MapCell(c, r), expected[r][c]) << c << "," << r;
}

TEST_F(LoaderTest, SmallerMapAfterLargerLeavesNothingOfIt) {
  // A first map, then a sheet size set afterwards. The second load must replace the map and keep
  // the sheet size.
  ASSERT_TRUE(LoadMapOf(6, 5, [](int, int) { return 9; }));
  tileMap.tilesetWidth = 512;
  tileMap.tilesetHeight = 256;
  ASSERT_TRUE(LoadMapOf(2, 1, [](int, int) { return 5; }));
  // The new grid has (2 + 1) * (1 + 1) cells, with nothing left of the old 7 x 6 grid.
  EXPECT_EQ(tileMap.tileGrid.size(), 3u * 2u);
  EXPECT_EQ(CountTiles(9), 0);
  EXPECT_EQ(CountTiles(5), 2);
  // Pixel (128, 96) lies inside the old 6 x 5 map but past the new 2 x 1 map, so it reads 0.
  EXPECT_EQ(GetTileAt(32 * 4, 32 * 3, 0, 0), 0);
  EXPECT_EQ(tileMap.tilesetWidth, 512);  // the sheet is not the level file's
  EXPECT_EQ(tileMap.tilesetHeight, 256);
}

TEST_F(LoaderTest, Getters) {
  ASSERT_TRUE(LoadBytes(With([](RawHeader& h) {
                          h.id = "ABC";
                          h.version = "1234";
                          // 0xE0 and 0xFF are read as signed bytes, -32 and -1.
                          h.tileSize = "\xE0";
                          h.flag = "\xFF";
                        }).Bytes() +
                        std::string(6, '\0')));
  // The version is shown as the id, a blank, and the version's second and third characters joined
  // by a dot.
  EXPECT_EQ(GetEditorVersion(), "ABC 2.3");
  EXPECT_EQ(GetMapName(), "Name");
  EXPECT_EQ(GetMapAuthor(), "Author");
  EXPECT_EQ(GetMapComment(), "Comment");
  EXPECT_EQ(GetTilesetName(), "tiles.png");
  EXPECT_EQ(GetTileSize(), -32);
  EXPECT_EQ(GetItemLayerFlag(), -1);
  EXPECT_EQ(GetMapLastColumn(), 2);
  EXPECT_EQ(GetMapLastRow(), 1);

  ASSERT_TRUE(LoadBytes(With([](RawHeader& h) {
                          // The zero bytes are dropped, leaving only 7, so the second and third
                          // characters are absent.
                          h.version = std::string("7\0\0\0", 4);
                          h.width = "0\r";
                          h.height = "0\n";
                        }).Bytes()));
  EXPECT_EQ(GetEditorVersion(), "PLT .");  // missing characters are empty
  // An empty map reports width - 1 and height - 1, which is -1 for both.
  EXPECT_EQ(GetMapLastColumn(), -1);
  EXPECT_EQ(GetMapLastRow(), -1);
}

// A file the loader must reject, and the text standard error must contain.
struct BrokenCase {
  const char* label;
  std::string bytes;
  const char* complaint;  // part of what standard error must say
};

std::vector<BrokenCase> BrokenCases() {
  const std::string header = RawHeader{}.Bytes();
  // Offsets in the default header: the id (3), version (4), tile size (1) and width with its CR
  // (2) end at 10. The height with its LF ends at 12, and the flag and the tileset line end at 23.
  const size_t widthEnd = 3 + 4 + 1 + 2;
  const size_t heightEnd = widthEnd + 2;
  const size_t tilesetEnd = heightEnd + 1 + 10;
  // The byte counts in these complaints are width times height: 32768 * 2 = 65536, and a height
  // saturated at 2147483647 times 3 gives 6442450941, which is beyond 32 bits.
  return {
      {"empty file", "", "ends in the editor id"},
      {"ends in the editor version", "PLT01", "ends in the editor version"},
      {"ends before the tile size", "PLT0100", "ends in the tile size"},
      {"width without CR",
       "PLT0100\x20"
       "25",
       "width has no CR"},
      {"height without LF", header.substr(0, widthEnd) + "19\r", "height has no LF"},
      {"ends before the flag", header.substr(0, heightEnd), "ends in the item-layer flag"},
      {"tileset name without LF", header.substr(0, heightEnd + 1) + "tiles.png\r",
       "tileset name has no LF"},
      {"ends in the skipped bytes", header.substr(0, tilesetEnd + 1), "ends in the bytes before"},
      {"ends in the map name", header.substr(0, tilesetEnd + 2 + 19), "ends in the map name"},
      {"ends in the author", header.substr(0, tilesetEnd + 2 + 20), "ends in the author"},
      {"ends in the comment", header.substr(0, header.size() - 1), "ends in the comment"},
      {"negative width", With([](RawHeader& h) { h.width = "-3\r"; }).Bytes() + std::string(6, 1),
       "width -3 is outside"},
      {"negative height", With([](RawHeader& h) { h.height = "-1\n"; }).Bytes(),
       "height -1 is outside"},
      {"wide map without its tiles", With([](RawHeader& h) { h.width = "32768\r"; }).Bytes(),
       "need 65536 bytes but the file holds 0"},
      {"height saturated without its tiles",
       With([](RawHeader& h) { h.height = "99999999999\n"; }).Bytes(),
       "need 6442450941 bytes but the file holds 0"},
      {"tiles end early", header + std::string(5, 7), "need 6 bytes but the file holds 5"},
      {"no tiles at all", header, "need 6 bytes but the file holds 0"},
      {"huge claim, few bytes",
       With([](RawHeader& h) {
         // 32767 * 32767 = 1073676289 bytes are claimed, against only 10 in the file.
         h.width = "32767\r";
         h.height = "32767\n";
       }).Bytes() +
           std::string(10, 7),
       "need 1073676289 bytes but the file holds 10"},
  };
}

TEST_F(LoaderTest, BrokenFilesFailAndLeaveAnEmptyMap) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.label);
    // Each case starts from a loaded 4 x 3 map of 9s and a set sheet width, so the checks show
    // what the failure clears.
    ASSERT_TRUE(LoadMapOf(4, 3, [](int, int) { return 9; }));
    tileMap.tilesetWidth = 512;
    // Captures standard error through gtest's internal API; GetCapturedStderr reads it back.
    testing::internal::CaptureStderr();
    const bool loaded = LoadBytes(c.bytes, "broken.map");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_NE(said.find("broken.map"), std::string::npos) << said;
    EXPECT_NE(said.find(c.complaint), std::string::npos) << said;
    // A failed load leaves an empty grid, zero sizes and no name, but keeps the sheet width, which
    // the level file does not set.
    EXPECT_TRUE(tileMap.tileGrid.empty());
    EXPECT_EQ(tileMap.mapWidth, 0);
    EXPECT_EQ(tileMap.mapHeight, 0);
    EXPECT_EQ(tileMap.mapName, "");
    EXPECT_EQ(tileMap.tilesetWidth, 512);
    // On the emptied map reads give 0, the edit is dropped, and nothing is counted or found.
    EXPECT_EQ(GetTileAt(0, 0, 0, 0), 0);
    SetTile(0, -1, 9);
    EXPECT_EQ(CountTiles(9), 0);
    EXPECT_EQ(FindTile(9), "0");
  }
}

// Whatever is not a regular file reads as a missing one: a folder, a FIFO without a writer
// (which would block a plain open) and a link to a device that never ends.
TEST_F(LoaderTest, MissingFileOrFolderFails) {
  // Three names that are not regular files: a folder, a FIFO with no writer, and a link to
  // /dev/zero.
  std::filesystem::create_directories(folder / "dat" / "Zavid.map3");
  // Mode 0600. The test stops at once if the FIFO cannot be made.
  ASSERT_EQ(::mkfifo((folder / "dat" / "Zavid.map4").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "dat" / "Zavid.map5");
  for (const char* name : {"dat/Zavid.map0", "dat/Zavid.map3", "dat/Zavid.map4", "dat/Zavid.map5",
                           "no/such/folder/file"}) {
    SCOPED_TRACE(name);
    // A fresh 2 x 2 map before each name, so the failed load must clear it.
    ASSERT_TRUE(LoadMapOf(2, 2, [](int, int) { return 9; }));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadMap(name));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_TRUE(tileMap.tileGrid.empty());
    EXPECT_EQ(CountTiles(9), 0);
  }
  // Loading a missing file does not create it.
  EXPECT_FALSE(std::filesystem::exists(folder / "dat" / "Zavid.map0"));  // never created
}

TEST_F(LoaderTest, ReadsRelativeToTheProgramFolder) {
  // LoadMap takes names relative to the program folder, which the fixture points at its temporary
  // folder.
  std::filesystem::create_directories(folder / "dat");
  LevelFileContents contents;
  contents.rows = {{3, 4}};
  WriteFile((folder / "dat" / "Zavid.map7").string(), LevelFileBytes(contents));
  ASSERT_TRUE(LoadMap("dat/Zavid.map7"));
  EXPECT_EQ(MapCell(0, 0), 3);
  EXPECT_EQ(MapCell(1, 0), 4);
}

}  // namespace
