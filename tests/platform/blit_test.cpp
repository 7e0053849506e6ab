// Opaque and keyed blits: what they copy, where they clip, and when they draw nothing.
#include <climits>
#include <ostream>
#include <string>

#include "screen_fixture.h"

namespace {

// Every test starts from a back buffer filled with this value. It is not 0, so a pixel that still
// holds it after a keyed blit shows the key colour was skipped rather than written.
constexpr uint16_t Background = 0xABCD;

class BlitTest : public ScreenTest {
 protected:
  // The base fixture is set up before the buffer is cleared, so the clear acts on the screen it
  // prepared.
  void SetUp() override {
    ScreenTest::SetUp();
    TestClearBackBuffer(Background);
  }

  // Copies the whole back buffer, so comparing two results with == checks every pixel, not just
  // the ones a blit should touch.
  static std::vector<uint16_t> Screen() {
    const uint16_t* pixels = TestBackBuffer();
    return std::vector<uint16_t>(pixels, pixels + ScreenWidth * ScreenHeight);
  }
};

TEST_F(BlitTest, KeyedSkipsExactlyTheColoursThatAreBlackInRgb565) {
  // (7, 3, 7) is not black but becomes 0 in RGB565; (8, 0, 0) and (0, 4, 0) do not.
  std::vector<Colour> colours = {{0, 0, 0}, {7, 3, 7}, {8, 0, 0},
                                 {0, 4, 0}, {0, 0, 8}, {255, 255, 255}};
  ASSERT_EQ(MakeSprite(20, EncodeBmp24(6, 1, colours)), 1);
  BlitSpriteKeyed(20, 10, 10);
  // The first two pixels convert to 0 and leave Background. 8 >> 3 = 1 in red's five bits gives
  // 0x0800, 4 >> 2 = 1 in green's six bits gives 0x0020, and 8 >> 3 = 1 in blue gives 0x0001.
  const uint16_t keyed[] = {Background, Background, 0x0800, 0x0020, 0x0001, 0xFFFF};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(TestPixel(10 + x, 10), keyed[x]) << x;
  // The opaque blit over the same spot writes the zero pixels too, replacing the two Background
  // pixels the keyed blit left.
  BlitSprite(20, 10, 10);
  const uint16_t opaque[] = {0, 0, 0x0800, 0x0020, 0x0001, 0xFFFF};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(TestPixel(10 + x, 10), opaque[x]) << x;
}

// A keyed row long enough for the wide path, with black scattered at every offset.
TEST_F(BlitTest, KeyedRowsOfAnyLengthMixSpriteAndBackground) {
  const int width = 37, height = 3;
  std::vector<Colour> colours = DistinctColours(width, height);
  // Because 37 % 3 = 1, blanking every third index of the flat array moves the black columns by
  // one per row: x = 0, 3, … in row 0, then 2, 5, … in row 1 and 1, 4, … in row 2.
  for (size_t i = 0; i < colours.size(); i += 3) colours[i] = {0, 0, 0};
  ASSERT_EQ(MakeSprite(21, EncodeBmp24(width, height, colours)), 1);
  // The odd x start keeps the row from beginning on an even column.
  BlitSpriteKeyed(21, 101, 7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      size_t i = y * width + x;
      EXPECT_EQ(TestPixel(101 + x, 7 + y), i % 3 == 0 ? Background : To565(colours[i]))
          << x << "," << y;
    }
  }
}

// x and y give the destination of the clip's top-left corner. The clip rectangle is in sheet
// coordinates and is read only when clipped is set.
struct ClipCase {
  const char* name;
  int x, y;
  bool clipped;  // without a clip the whole sheet is drawn
  int clipX, clipY, clipW, clipH;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const ClipCase& test, std::ostream* out) {
  *out << test.name;
}

const int SheetWidth = 30, SheetHeight = 20;

// What the screen must hold after drawing the sheet's clip rectangle (already cut to the
// picture) at (x, y), modelled pixel by pixel.
std::vector<uint16_t> ModelBlit(const ClipCase& test, const std::vector<Colour>& sheet,
                                bool keyed) {
  std::vector<uint16_t> screen(ScreenWidth * ScreenHeight, Background);
  int left = 0, top = 0, right = SheetWidth, bottom = SheetHeight;
  if (test.clipped) {
    // The clip is cut to the sheet. (25, 15, 40, 40) becomes columns 25 to 29 and rows 15 to 19,
    // and (-5, -6, 12, 10) becomes columns 0 to 6 and rows 0 to 3. The part cut away does not move
    // the destination: sheet column left always lands at test.x. A width of 0 makes right equal
    // left, so nothing is drawn.
    left = std::max(test.clipX, 0), top = std::max(test.clipY, 0);
    right = std::min(test.clipX + test.clipW, SheetWidth),
    bottom = std::min(test.clipY + test.clipH, SheetHeight);
  }
  for (int sy = top; sy < bottom; ++sy) {
    for (int sx = left; sx < right; ++sx) {
      // 64-bit sums keep INT_MAX or INT_MIN plus an offset from overflowing. With y = INT_MAX - 3
      // and eight clip rows, the later rows lie past INT_MAX.
      const long long x = static_cast<long long>(test.x) + sx - left;
      const long long y = static_cast<long long>(test.y) + sy - top;
      uint16_t pixel = To565(sheet[sy * SheetWidth + sx]);
      if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight || (keyed && pixel == 0))
        continue;
      screen[y * ScreenWidth + x] = pixel;
    }
  }
  return screen;
}

// Each case sets its destination relative to the 30 x 20 sheet. TopLeftCorner at (-29, -19) leaves
// only the sheet's last pixel, at (0, 0). OffLeft at -30 puts the last column at -1, so nothing is
// drawn.
const ClipCase clipCases[] = {
    {"Inside", 200, 150, false, 0, 0, 0, 0},
    {"LeftEdge", -7, 40, false, 0, 0, 0, 0},
    {"RightEdge", 785, 40, false, 0, 0, 0, 0},
    {"TopEdge", 300, -13, false, 0, 0, 0, 0},
    {"BottomEdge", 300, 591, false, 0, 0, 0, 0},
    {"TopLeftCorner", -29, -19, false, 0, 0, 0, 0},
    {"BottomRightCorner", 799, 599, false, 0, 0, 0, 0},
    {"OffLeft", -30, 40, false, 0, 0, 0, 0},
    {"OffRight", 800, 40, false, 0, 0, 0, 0},
    {"OffTop", 40, -20, false, 0, 0, 0, 0},
    {"OffBottom", 40, 600, false, 0, 0, 0, 0},
    {"FarOff", -2000000000, 2000000000, false, 0, 0, 0, 0},
    // The ends of the int range: nothing may overflow or wrap round onto the screen.
    {"MostNegative", INT_MIN, INT_MIN, false, 0, 0, 0, 0},
    {"MostPositive", INT_MAX, INT_MAX, false, 0, 0, 0, 0},
    {"MostNegativeXOnARow", INT_MIN, 40, false, 0, 0, 0, 0},
    {"MostPositiveXOnARow", INT_MAX, 40, false, 0, 0, 0, 0},
    {"MostNegativeYInAColumn", 40, INT_MIN, true, 4, 3, 10, 8},
    {"MostPositiveYInAColumn", 40, INT_MAX - 3, true, 4, 3, 10, 8},
    {"ClipInside", 50, 60, true, 4, 3, 10, 8},
    {"ClipAtLeftEdge", -5, 60, true, 4, 3, 10, 8},
    {"ClipAtBottomEdge", 50, 595, true, 4, 3, 10, 8},
    {"ClipBeyondThePicture", 50, 60, true, 25, 15, 40, 40},
    {"ClipBeforeThePicture", 50, 60, true, -5, -6, 12, 10},
    {"ClipEmpty", 50, 60, true, 4, 3, 0, 8},
};

class BlitClipTest : public BlitTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BlitClipTest, DrawsOnlyTheClipRectangleOnTheScreen) {
  std::vector<Colour> sheet = DistinctColours(SheetWidth, SheetHeight);
  // Every seventh pixel from index 5 becomes key colour. A row holds 30 pixels and 30 % 7 = 2, so
  // the holes move two columns per row.
  for (size_t i = 5; i < sheet.size(); i += 7) sheet[i] = {0, 0, 0};
  ASSERT_EQ(MakeSprite(59999, EncodeBmp24(SheetWidth, SheetHeight, sheet)), 1);
  const ClipCase& test = GetParam();
  // The clip is set once and must hold for both the opaque and the keyed pass.
  if (test.clipped) SetSpriteClip(59999, test.clipX, test.clipY, test.clipW, test.clipH);
  for (bool keyed : {false, true}) {
    // The buffer is cleared before each pass, so the keyed result is not laid over the opaque one.
    TestClearBackBuffer(Background);
    keyed ? BlitSpriteKeyed(59999, test.x, test.y) : BlitSprite(59999, test.x, test.y);
    EXPECT_TRUE(Screen() == ModelBlit(test, sheet, keyed)) << (keyed ? "keyed" : "opaque");
  }
}

// Each case's name becomes the test name, so names must be letters and digits only.
INSTANTIATE_TEST_SUITE_P(Edges, BlitClipTest, ::testing::ValuesIn(clipCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows of alternating runs of key colour and picture, each run 1 to 19 pixels long and the runs
// starting at every offset, a wholly keyed row and a wholly drawn one: every stretch the keyed
// blit takes whole meets every kind of run edge, also where the screen's edges cut the rows.
TEST_F(BlitTest, KeyedRunsOfEveryLengthAndAlignmentMatchPixelByPixelAtEveryEdge) {
  constexpr int Width = 61, Height = 24;
  std::vector<Colour> sheet = DistinctColours(Width, Height);
  for (int y = 0; y < Height; ++y) {
    // Rows alternate between starting on key colour and starting on picture.
    bool keyed = y % 2 == 0;
    for (int x = 0, run = 0; x < Width; ++run, keyed = !keyed) {
      // Rows 0 and 1 are a single full-width run, so row 0 is wholly keyed and row 1 wholly drawn.
      // Other runs are 1 to 19 long: row 2 gives 1 + 6 = 7, then 14, then 1 + 20 % 19 = 2.
      const int length = y == 0 || y == 1 ? Width : 1 + (run * 7 + y * 3) % 19;
      for (int end = std::min(Width, x + length); x < end; ++x)
        if (keyed) sheet[y * Width + x] = {0, 0, 0};
    }
  }
  ASSERT_EQ(MakeSprite(24, EncodeBmp24(Width, Height, sheet)), 1);
  // x = 200 to 207 starts the sprite at every column offset modulo 8. The other places cut the
  // rows at the left, right, top and bottom edges and the corners; at -60 only column 60 reaches
  // the screen, at x = 0.
  const std::pair<int, int> places[] = {
      {200, 100}, {201, 100},     {202, 100}, {203, 100},         {204, 100},      {205, 100},
      {206, 100}, {207, 100},     {-13, 100}, {-3, 100},          {800 - 29, 100}, {800 - 60, 100},
      {300, -5},  {300, 600 - 9}, {-1, -1},   {800 - 1, 600 - 1}, {-60, 300},      {799, 300}};
  for (auto [x0, y0] : places) {
    TestClearBackBuffer(Background);
    // The expected screen starts from the freshly cleared buffer and takes the same rule as the
    // blit: drawn only on screen and only where the pixel does not convert to 0.
    std::vector<uint16_t> expected = Screen();
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const int sx = x0 + x, sy = y0 + y;
        const uint16_t pixel = To565(sheet[y * Width + x]);
        if (sx >= 0 && sy >= 0 && sx < ScreenWidth && sy < ScreenHeight && pixel != 0)
          expected[sy * ScreenWidth + sx] = pixel;
      }
    BlitSpriteKeyed(24, x0, y0);
    EXPECT_TRUE(Screen() == expected) << "at " << x0 << "," << y0;
  }
}

// Sprite 23 is never made, so both blits of it must be no-ops.
TEST_F(BlitTest, OffScreenUnknownAndInactiveDrawNothing) {
  ASSERT_EQ(MakeSprite(22, EncodeBmp24(4, 4, DistinctColours(4, 4))), 1);
  std::vector<uint16_t> untouched = Screen();
  BlitSprite(23, 10, 10);
  BlitSpriteKeyed(23, 10, 10);
  EXPECT_TRUE(Screen() == untouched) << "unknown sprite";
  // After the app is marked inactive, even the valid sprite 22 must draw nothing. The final blit,
  // once it is active again, proves 22 can be drawn, so the no-ops were caused by the inactive
  // state.
  TestSetAppActive(false);
  EXPECT_EQ(IsAppActive(), 0);
  BlitSprite(22, 10, 10);
  BlitSpriteKeyed(22, 10, 10);
  EXPECT_TRUE(Screen() == untouched) << "inactive";
  TestSetAppActive(true);
  BlitSprite(22, 10, 10);
  EXPECT_FALSE(Screen() == untouched) << "active again";
}

TEST_F(BlitTest, SpriteRemadeUnderItsNumberReplacesTheOldOneAndItsClip) {
  std::vector<Colour> first = DistinctColours(8, 6);
  std::vector<Colour> second(5 * 3, Colour{250, 10, 10});
  ASSERT_EQ(MakeSprite(201, EncodeBmp24(8, 6, first)), 1);
  SetSpriteClip(201, 2, 2, 2, 2);
  // Clip (2, 2, 2, 2) on an 8-wide picture covers indices 2 * 8 + 2 = 18, 19, 26 and 27.
  EXPECT_EQ(BlittedPixels(201, 2, 2), (std::vector<uint16_t>{To565(first[18]), To565(first[19]),
                                                             To565(first[26]), To565(first[27])}));
  // Remaking sprite 201 must replace both its size and its pixels.
  ASSERT_EQ(MakeSprite(201, EncodeBmp24(5, 3, second)), 1);
  EXPECT_EQ(SpriteWidthOf(201), 5);
  EXPECT_EQ(SpriteHeightOf(201), 3);
  EXPECT_EQ(SpritePixels(201), Expected565(second));
  EXPECT_EQ(TestPixel(5, 0), 0x1234) << "the clip was reset to the new picture";
}

TEST_F(BlitTest, FullScreenOpaqueBlitCoversTheBackBuffer) {
  std::vector<Colour> picture(ScreenWidth * ScreenHeight);
  for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
    picture[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 77};
  ASSERT_EQ(MakeSprite(201, EncodeBmp24(ScreenWidth, ScreenHeight, picture)), 1);
  BlitSprite(201, 0, 0);
  // The sprite is exactly screen size, so the back buffer must equal the converted picture pixel
  // for pixel.
  EXPECT_TRUE(Screen() == Expected565(picture));
}

}  // namespace
