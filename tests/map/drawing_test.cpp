// The tile sheet and map drawing, checked on the back buffer with test sheets whose cells each
// have their own colour.
#include <gtest/gtest.h>

#include "map/tilemap.h"
#include "map_files.h"
#include "platform/video.h"

namespace {

// Pixel size of a cell on every test sheet and of a map tile at the header size of 32, so cell (c,
// r) covers x 32c to 32c + 31 and y 32r to 32r + 31.
constexpr int Tile = 32;
// The back buffer is cleared to this before each draw. Its low five bits are 20, while every
// CellColour has 16 there, and it is not 0, so it never matches a cell or a marker pixel.
constexpr uint16_t Background = 0x1234;

// The colour of sheet cell (c, r); never black, so keyed draws show it.
uint16_t CellColour(int c, int r) {
  // Each channel starts at 1, so no cell is black: red is 1 + c, green 1 + r and blue 16. Cell (2,
  // 1) gets red 3, green 2 and blue 16, which packs to 0x1800 + 0x40 + 0x10 = 0x1850. Columns and
  // rows up to 15 keep red and green at most 16, inside their 5 and 6 bits.
  const int red = (8 + 8 * c) >> 3, green = (4 + 4 * r) >> 2, blue = 0x80 >> 3;
  // Packed as 5-6-5 bits of red, green and blue, the form in which TestPixel values are compared.
  return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}

// An uncompressed 24-bit BMP of the given size cut into 32-pixel cells of CellColour, with
// one black pixel at (1, 1) of every cell to tell keyed draws from opaque ones.
std::string SheetBmp(int width, int height) {
  // BMP rows are padded to a multiple of four bytes, so a 5-pixel row of 15 bytes takes 16.
  const int rowBytes = (width * 3 + 3) & ~3;
  const int dataBytes = rowBytes * height;
  // The 14-byte file header and the 40-byte info header make 54 bytes before the pixels. The rest
  // starts zeroed, which leaves compression at 0, meaning uncompressed.
  std::string bmp(54 + dataBytes, '\0');
  // Writes v little-endian at byte offset at, the byte order of BMP header fields.
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // Total size, then pixel data offset 54, info header size 40, width and height. A positive
  // height means the rows are stored bottom-up.
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  // One colour plane and 24 bits per pixel.
  bmp[26] = 1;
  bmp[28] = 24;
  put32(34, static_cast<uint32_t>(dataBytes));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Only pixel (1, 1) of each cell is black. A draw that keys out black leaves the background
      // there, and an opaque draw leaves 0.
      const bool marker = x % Tile == 1 && y % Tile == 1;
      const uint16_t colour = marker ? 0 : CellColour(x / Tile, y / Tile);
      // Picture row y sits at stored row height - 1 - y, and each pixel's bytes run blue, green,
      // red.
      const int at = 54 + (height - 1 - y) * rowBytes + x * 3;
      // Each 5- or 6-bit channel is shifted to the top of its byte, so dropping the low bits gives
      // colour back exactly.
      bmp[at] = static_cast<char>((colour & 0x1F) << 3);
      bmp[at + 1] = static_cast<char>(((colour >> 5) & 0x3F) << 2);
      bmp[at + 2] = static_cast<char>((colour >> 11) << 3);
    }
  return bmp;
}

// Loads the sheet into TileSheetSprite and copies its size into tileMap, whose tileset width the
// drawing code checks; a width of 0 draws nothing.
void UseTestSheet(int width, int height) {
  const std::string bmp = SheetBmp(width, height);
  ASSERT_EQ(SpriteFromMemory(TileSheetSprite, bmp.data(), bmp.size()), 1);
  tileMap.tilesetWidth = SpriteWidthOf(TileSheetSprite);
  tileMap.tilesetHeight = SpriteHeightOf(TileSheetSprite);
}

// The sheet cell of code n on the 512-wide sheet with 32-pixel tiles.
uint16_t CodeColour(int n) {
  // Code n is cell n - 1, counted 16 to a row: code 17 is (0, 1) and code 256 is (15, 15).
  return CellColour((n - 1) % 16, (n - 1) / 16);
}

// The 32 x 32 square at (x, y) shows `colour` at its corners and `marker` at the marker pixel.
void ExpectTileAt(int x, int y, uint16_t colour, uint16_t marker) {
  // The two opposite corners show the whole square was drawn. Pixel (1, 1) is the cell's black
  // marker, so marker is 0 for an opaque draw and Background for one that keys out black.
  EXPECT_EQ(TestPixel(x, y), colour) << x << "," << y;
  EXPECT_EQ(TestPixel(x + Tile - 1, y + Tile - 1), colour) << x << "," << y;
  EXPECT_EQ(TestPixel(x + 1, y + 1), marker) << x << "," << y;
}

// Samples two points inside the square, away from the marker pixel.
void ExpectEmptyAt(int x, int y) {
  EXPECT_EQ(TestPixel(x + 5, y + 5), Background) << x << "," << y;
  EXPECT_EQ(TestPixel(x + 20, y + 20), Background) << x << "," << y;
}

class DrawingTest : public MapFileTest {
 protected:
  // Video is opened once for the whole suite at 16 bits per pixel, matching the 5-6-5 colours
  // compared here.
  static void SetUpTestSuite() {
    ASSERT_EQ(InitVideo(), 1);
    ASSERT_EQ(OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix"), 1);
    RegisterPngDecoder();
  }

  void SetUp() override {
    MapFileTest::SetUp();
    // Each test starts with an active app, a back buffer of Background and the 512 x 512 sheet,
    // whose 16 x 16 cells match CodeColour.
    TestSetAppActive(true);
    TestClearBackBuffer(Background);
    UseTestSheet(512, 512);
  }
};

TEST_F(DrawingTest, DrawTileCutsTheCellOfEachCodeOnTheBuiltInSizedSheet) {
  // The 1 x 1 map gives tileMap its header tile size of 32. DrawTile needs a positive size to draw
  // at all.
  ASSERT_TRUE(LoadMapOf(1, 1, [](int, int) { return 0; }));
  const struct {
    int code, col, row;
  } cases[] = {{1, 0, 0}, {16, 15, 0}, {17, 0, 1}, {255, 14, 15}, {256, 15, 15}, {0, 15, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TestClearBackBuffer(Background);
    DrawTile(c.code, 100, 200);
    ExpectTileAt(100, 200, CellColour(c.col, c.row), 0);  // opaque: the black pixel is drawn
    // Nothing outside the 32 x 32 square is touched, whether to the right, below, or up and to the
    // left.
    EXPECT_EQ(TestPixel(100 + Tile, 200), Background);
    EXPECT_EQ(TestPixel(100, 200 + Tile), Background);
    EXPECT_EQ(TestPixel(99, 199), Background);
  }
}

TEST_F(DrawingTest, SheetWhoseWidthIsNoMultipleOfTheTile) {
  // A width of 500 pixels holds 15 whole cells and 20 pixels of a 16th.
  UseTestSheet(500, 512);
  ASSERT_TRUE(LoadMapOf(1, 1, [](int, int) { return 0; }));
  // Code 16 is expected at (0, 1), but code 31 at (15, 1), which is the partial 16th column.
  const struct { int code, col, row; } cases[] = {{31, 15, 1}, {15, 14, 0}, {16, 0, 1}, {1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TestClearBackBuffer(Background);
    DrawTile(c.code, 300, 100);
    EXPECT_EQ(TestPixel(300, 100), CellColour(c.col, c.row));
    EXPECT_EQ(TestPixel(300, 100 + Tile - 1), CellColour(c.col, c.row));
  }
  // Cell (15, 1) starts at x 480 and is cut off by the sheet's edge after 20 pixels.
  TestClearBackBuffer(Background);
  DrawTile(31, 300, 100);
  // 500 - 480 leaves 20 columns of the cell: x 300 to 319 take its colour and x 320 stays
  // Background.
  EXPECT_EQ(TestPixel(300 + 19, 100), CellColour(15, 1));
  EXPECT_EQ(TestPixel(300 + 20, 100), Background);
}

TEST_F(DrawingTest, NothingDrawnWithoutASheetCell) {
  ASSERT_TRUE(LoadMapOf(3, 1, [](int, int) { return 300; }));  // stored as 44: set below
  // These codes have no cell, so neither DrawTile nor DrawMap draws them. SetTile keeps only 16
  // bits, so 2000000000 is stored as -27648 and -100000 as 31072, neither of which has a cell
  // either.
  for (int code : {257, 300, -5, -16, -100000, 2000000000}) {
    SCOPED_TRACE(code);
    DrawTile(code, 100, 100);
    // Row -1 because SetTile writes one row below its row argument, here into cell (0, 0).
    SetTile(0, -1, static_cast<int16_t>(code));
    // With window sizes of 0 and 0, DrawMap draws only cell (0, 0), at (100, 300).
    DrawMap(100, 300, 0, 0, 0, 0);
  }
  // A sheet width of 0 stops DrawTile even for a valid code.
  tileMap.tilesetWidth = 0;
  DrawTile(5, 100, 100);
  // The width is back and cell (0, 0) holds the drawable code 5, so only the tile size of 0 or -32
  // can stop the draws below.
  tileMap.tilesetWidth = 512;
  SetTile(0, -1, 5);
  for (int size : {0, -32}) {
    tileMap.tileSize = size;
    DrawTile(5, 100, 100);
    DrawMap(100, 300, 0, 0, 3, 1);
  }
  // A step of 3 lands inside any 32-pixel square the draws above could have left, so this proves
  // the screen is untouched.
  for (int y = 0; y < ScreenHeight; y += 3)
    for (int x = 0; x < ScreenWidth; x += 3)
      ASSERT_EQ(TestPixel(x, y), Background) << x << "," << y;
}

// Gives codes from 2 to 255, never the undrawn 0 or 1: cell (3, 2) gets 2 + (21 + 22) % 254 = 45.
int MapCode(int c, int r) {
  return 2 + (c * 7 + r * 11) % 254;
}

TEST_F(DrawingTest, GameWindowOnASmallMapStopsAtItsExtraColumnAndRow) {
  // A 25 x 19 window would span 26 columns and 20 rows. This map offers only columns 0 to 10 and
  // rows 0 to 8, and the extra column and row hold 0.
  ASSERT_TRUE(LoadMapOf(10, 8, MapCode));
  SetTile(10, -1, 40);  // the extra column is drawn like any other
  // DrawMap keys out black, so every drawn tile shows Background at its marker pixel.
  DrawMap(0, 0, 0, 0, 25, 19);
  for (int r = 0; r <= 9; ++r)
    for (int c = 0; c <= 11; ++c) {
      SCOPED_TRACE(testing::Message() << c << "," << r);
      if (c < 10 && r < 8)
        ExpectTileAt(Tile * c, Tile * r, CodeColour(MapCode(c, r)), Background);
      else if (c == 10 && r == 0)
        ExpectTileAt(Tile * c, 0, CodeColour(40), Background);
      else
        ExpectEmptyAt(Tile * c, Tile * r);
    }
}

TEST_F(DrawingTest, NegativeFirstRowDropsRowsAndNegativeFirstColumnShifts) {
  ASSERT_TRUE(LoadMapOf(27, 21, MapCode));
  DrawMap(0, 0, 0, -2, 25, 19);  // rows 0 to 17, row 0 at y 0
  // Rows -2 and -1 are skipped rather than shifting row 0 down to y 64; column 3 is checked as a
  // sample.
  for (int r = 0; r <= 17; ++r)
    ExpectTileAt(Tile * 3, Tile * r, CodeColour(MapCode(3, r)), Background);
  // The 19-row window from -2 ends at row 17, so y 576 stays empty.
  ExpectEmptyAt(Tile * 3, Tile * 18);

  TestClearBackBuffer(Background);
  DrawMap(0, 0, -2, 0, 5, 3);  // columns -2 to 3: column 0 at x 64
  // A window of n columns or rows covers n + 1 of them. So 5 columns from -2 are -2 to 3, and 3
  // rows from 0 are rows 0 to 3. Columns -2 and -1 leave x 0 to 63 empty.
  ExpectEmptyAt(0, 0);
  ExpectEmptyAt(Tile, 0);
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 3; ++c)
      ExpectTileAt(Tile * (c + 2), Tile * r, CodeColour(MapCode(c, r)), Background);
  // Column 4 at x 192 and row 4 at y 128 lie past the window.
  ExpectEmptyAt(Tile * 6, 0);
  ExpectEmptyAt(Tile * 2, Tile * 4);
}

TEST_F(DrawingTest, EmptyWindowSizeDrawsTheSingleFirstCellAtTheScreenPosition) {
  ASSERT_TRUE(LoadMapOf(6, 5, MapCode));
  // With sizes 0 and 0 the window is the single cell (3, 2), drawn at screen position (200, 100).
  DrawMap(200, 100, 3, 2, 0, 0);
  ExpectTileAt(200, 100, CodeColour(MapCode(3, 2)), Background);
  ExpectEmptyAt(200 + Tile, 100);
  ExpectEmptyAt(200, 100 + Tile);
  ExpectEmptyAt(200 - Tile, 100);
}

TEST_F(DrawingTest, CodesZeroAndOneStayUndrawnAndEditsShowAtOnce) {
  ASSERT_TRUE(LoadMapOf(4, 1, [](int c, int) { return c; }));  // codes 0, 1, 2, 3
  DrawMap(0, 0, 0, 0, 25, 19);
  // DrawMap never draws codes 0 and 1, although DrawTile does draw code 0 as a cell.
  ExpectEmptyAt(0, 0);
  ExpectEmptyAt(Tile, 0);
  ExpectTileAt(Tile * 2, 0, CodeColour(2), Background);
  ExpectTileAt(Tile * 3, 0, CodeColour(3), Background);

  // These edits write cells (0, 0), (2, 0) and (3, 0), one row below the row argument, and the
  // next DrawMap reads them straight from the grid.
  SetTile(0, -1, 200);
  SetTile(2, -1, 0);
  SetTile(3, -1, -4);
  TestClearBackBuffer(Background);
  DrawMap(0, 0, 0, 0, 25, 19);
  ExpectTileAt(0, 0, CodeColour(200), Background);
  ExpectEmptyAt(Tile * 2, 0);
  // Code 0 clears cell (2, 0), and the negative code -4 in cell (3, 0) is left undrawn.
  ExpectEmptyAt(Tile * 3, 0);
}

TEST_F(DrawingTest, BuiltInAndFileSheetsSetTheSheetSize) {
  // Zeroed first, so the checks prove that UseBuiltInTileset sets the size.
  tileMap.tilesetWidth = tileMap.tilesetHeight = 0;
  UseBuiltInTileset();
  EXPECT_EQ(tileMap.tilesetWidth, 512);
  EXPECT_EQ(tileMap.tilesetHeight, 512);

  const std::string path = (folder / "sheet.bmp").string();
  WriteFile(path, SheetBmp(64, 96));
  // A picture loaded from a file sets the sheet size to its own, 64 x 96 here.
  EXPECT_NE(LoadTileset(path), 0);
  EXPECT_EQ(tileMap.tilesetWidth, 64);
  EXPECT_EQ(tileMap.tilesetHeight, 96);
  ASSERT_TRUE(LoadMapOf(1, 1, [](int, int) { return 0; }));
  DrawTile(4, 0, 0);  // cols 2: code 4 is the cell (1, 1)
  EXPECT_EQ(TestPixel(0, 0), CellColour(1, 1));

  // A file that is no picture and a missing file both return 0, and the 64 x 96 sheet is kept.
  WriteFile(path, "not a picture");
  EXPECT_EQ(LoadTileset(path), 0);
  EXPECT_EQ(LoadTileset((folder / "missing.png").string()), 0);
  EXPECT_EQ(tileMap.tilesetWidth, 64);  // the old sheet stays
}

}  // namespace
