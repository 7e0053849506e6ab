// The canvas: fonts by face name, texts at a position that advances, colours, background modes
// and the glyph cache.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/canvas.h"
#include "screen_fixture.h"

namespace {

// In RGB565, 0x001F is full blue with red and green at zero, and 0xFFFF is white.
constexpr uint16_t Blue = 0x001F;
constexpr uint16_t White = 0xFFFF;

struct Box {
  // Starting with left and top past the screen and right and bottom at -1 lets the first ink pixel
  // set all four; right < 0 therefore means that no ink was found.
  int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < 0; }
};

// The box around every pixel that differs from the background.
Box InkBox(uint16_t background) {
  Box box;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (TestPixel(x, y) == background) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The whole back buffer is counted, so a result equal to the pixel count means the screen is
// uniformly that colour.
int CountPixels(uint16_t colour) {
  const uint16_t* pixels = TestBackBuffer();
  return static_cast<int>(std::count(pixels, pixels + ScreenWidth * ScreenHeight, colour));
}

std::vector<uint16_t> Screen() {
  const uint16_t* pixels = TestBackBuffer();
  return std::vector<uint16_t>(pixels, pixels + ScreenWidth * ScreenHeight);
}

class TextTest : public ScreenTest {
 protected:
  // The fonts are made once for the suite and freed once at its end, so every test shares fonts 0
  // and 1; each test still starts on a black back buffer.
  static void SetUpTestSuite() {
    ASSERT_EQ(CreatePointFont(0, "Arial", 14, FontBold), 1);
    ASSERT_EQ(CreatePointFont(1, "Arial", 16, FontBold), 1);
  }
  static void TearDownTestSuite() { CloseFonts(); }

  void SetUp() override {
    ScreenTest::SetUp();
    TestClearBackBuffer(0);
  }

  // One canvas session: transparent, the given colour and font, the texts at their positions.
  static void Write(int x, int y, const std::vector<std::string>& texts, FontHandle font = 0,
                    int mode = CanvasTransparent) {
    // A font of 0 leaves the canvas's current font selected, and the colour is always the gold
    // 255, 200, 70.
    CanvasBegin(BackBufferCanvas());
    CanvasSetMode(mode);
    CanvasSetColor(255, 200, 70);
    if (font) CanvasSelectFont(font);
    CanvasMoveTo(x, y);
    for (const std::string& text : texts) CanvasWriteText(text);
    CanvasEnd();
  }
};

TEST_F(TextTest, FontsAreMadeByNumberAndFoundByHandle) {
  EXPECT_NE(FontHandleOf(0), 0);
  EXPECT_NE(FontHandleOf(1), 0);
  EXPECT_NE(FontHandleOf(0), FontHandleOf(1));
  EXPECT_EQ(FontHandleOf(7), 0);
  // A size of 0 or a null face fails with 0 and leaves number 7 unregistered.
  EXPECT_EQ(CreatePointFont(7, "Arial", 0, 0), 0);
  EXPECT_EQ(CreatePointFont(7, nullptr, 12, 0), 0);
  EXPECT_EQ(FontHandleOf(7), 0);
}

TEST_F(TextTest, TextStartsAtThePositionAndTheNextContinuesToItsRight) {
  Write(100, 200, {"Punkte: 12"}, FontHandleOf(1));
  Box whole = InkBox(0);
  ASSERT_FALSE(whole.empty());
  // The ink may start a few pixels right of the pen, since the glyph's left edge need not touch
  // it.
  EXPECT_GE(whole.left, 100);
  EXPECT_LE(whole.left, 103);
  EXPECT_GE(whole.top, 200);
  EXPECT_LE(whole.bottom, 200 + 30);
  std::vector<uint16_t> inOneCall = Screen();
  TestClearBackBuffer(0);
  Write(100, 200, {"Punkte", ": ", "12"}, FontHandleOf(1));
  // Identical screens show that the pen after each text sits exactly where a single call would
  // have placed the next letter.
  EXPECT_TRUE(Screen() == inOneCall) << "the position advances by each text's width";
  TestClearBackBuffer(0);
  Write(100, 200, {"Punkte: "}, FontHandleOf(1));
  Box first = InkBox(0);
  Write(100, 200, {"Punkte: ", "12"}, FontHandleOf(1));
  TestClearBackBuffer(0);
  Write(100, 200, {"Punkte: ", "12"}, FontHandleOf(1));
  Box both = InkBox(0);
  EXPECT_GT(both.right, first.right + 10);
}

TEST_F(TextTest, Windows1252LettersDrawInTheColour) {
  // Fully covered pixels must take exactly the converted gold, so more than 3 of them prove that
  // each byte drew in the colour.
  const uint16_t gold = To565({255, 200, 70});
  for (const char* text : {"\xe4", "\xf6", "\xfc", "\xdf", "\x80"}) {
    TestClearBackBuffer(0);
    Write(50, 50, {text}, FontHandleOf(0));
    EXPECT_GT(CountPixels(gold), 3) << static_cast<int>(static_cast<uint8_t>(text[0]));
  }
  // The umlaut's dots set it apart from its plain letter.
  TestClearBackBuffer(0);
  Write(50, 50, {"a"}, FontHandleOf(0));
  std::vector<uint16_t> plain = Screen();
  TestClearBackBuffer(0);
  Write(50, 50, {"\xe4"}, FontHandleOf(0));
  EXPECT_FALSE(Screen() == plain);
  // The ink reaching above y = 56 is the raised part that the plain letter lacks.
  EXPECT_LT(InkBox(0).top, 50 + 6);
}

TEST_F(TextTest, TransparentModeKeepsTheBackgroundAndOpaqueModeFillsTheBox) {
  TestClearBackBuffer(Blue);
  Write(300, 300, {"I  I"}, FontHandleOf(1), CanvasTransparent);
  EXPECT_EQ(TestPixel(300, 300), Blue);
  EXPECT_EQ(CountPixels(White), 0);
  Box ink = InkBox(Blue);
  ASSERT_FALSE(ink.empty());
  // The middle of the ink box falls in the gap between the two letters, which transparent mode
  // must leave blue.
  int gapX = (ink.left + ink.right) / 2, gapY = (ink.top + ink.bottom) / 2;
  EXPECT_EQ(TestPixel(gapX, gapY), Blue);

  TestClearBackBuffer(Blue);
  Write(300, 300, {"I  I"}, FontHandleOf(1), CanvasOpaque);
  // The opaque box starts exactly at the pen, with (299, 300) and (300, 299) still blue, and every
  // pixel inside the ink box is covered.
  EXPECT_EQ(TestPixel(300, 300), White);
  EXPECT_EQ(TestPixel(gapX, gapY), White);
  EXPECT_EQ(TestPixel(299, 300), Blue);
  EXPECT_EQ(TestPixel(300, 299), Blue);
  Box box = InkBox(Blue);
  EXPECT_EQ(box.left, 300);
  EXPECT_EQ(box.top, 300);
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) ASSERT_NE(TestPixel(x, y), Blue) << x << "," << y;
  }
}

TEST_F(TextTest, CanvasStartsOpaqueBlackInTheDefaultFontAtTheOrigin) {
  TestClearBackBuffer(Blue);
  CanvasBegin(BackBufferCanvas());
  CanvasWriteText("Hz");
  CanvasEnd();
  // A fresh canvas is opaque with a white box and black ink at (0, 0).
  EXPECT_EQ(TestPixel(0, 0), White);
  EXPECT_GT(CountPixels(0), 3) << "black letters";
  std::vector<uint16_t> defaultFont = Screen();

  TestClearBackBuffer(Blue);
  CanvasBegin(BackBufferCanvas());
  CanvasSelectFont(FontHandleOf(1));
  CanvasWriteText("Hz");
  CanvasEnd();
  EXPECT_FALSE(Screen() == defaultFont);

  TestClearBackBuffer(Blue);
  CanvasBegin(BackBufferCanvas());
  CanvasWriteText("Hz");
  CanvasEnd();
  // The font selected in the previous session does not carry over into a new session.
  EXPECT_TRUE(Screen() == defaultFont) << "a new canvas starts in the default font again";
}

TEST_F(TextTest, DefaultFontFitsTheTopRightTexts) {
  Write(500, 0, {"Keyboard Refreshrate: 80 Hz"});
  Box rate = InkBox(0);
  ASSERT_FALSE(rate.empty());
  // The first text must end before x = 730, where the second one starts, and the second must end
  // before the right edge.
  EXPECT_LT(rate.right, 730);
  TestClearBackBuffer(0);
  Write(730, 0, {"FPS> 999"});
  Box fps = InkBox(0);
  ASSERT_FALSE(fps.empty());
  EXPECT_LT(fps.right, ScreenWidth - 1);
}

TEST_F(TextTest, RepeatedTextsRasteriseNoNewGlyphs) {
  Write(10, 10, {"Leben: 3", "Level: 10"}, FontHandleOf(1));
  // The counter counts glyph rasterisations. After five repeats of the same texts it is unchanged,
  // and "Q", which those texts do not contain, adds exactly one.
  uint64_t afterFirst = TestGlyphRasterisations();
  for (int frame = 0; frame < 5; ++frame) Write(10, 10, {"Leben: 3", "Level: 10"}, FontHandleOf(1));
  EXPECT_EQ(TestGlyphRasterisations(), afterFirst);
  Write(10, 10, {"Q"}, FontHandleOf(1));
  EXPECT_EQ(TestGlyphRasterisations(), afterFirst + 1);
  Write(10, 10, {"Q"}, FontHandleOf(0));
  EXPECT_EQ(TestGlyphRasterisations(), afterFirst + 2) << "each font keeps its own glyphs";
}

TEST_F(TextTest, NothingIsDrawnWhileInactiveOrAfterTheCanvasCloses) {
  TestSetAppActive(false);
  // While inactive the back buffer canvas is 0, and a session begun on 0 draws nothing.
  EXPECT_EQ(BackBufferCanvas(), 0);
  Write(10, 10,
        {"Bitte Return dr\xfc"
         "cken."},
        FontHandleOf(0), 0);
  EXPECT_EQ(CountPixels(0), ScreenWidth * ScreenHeight);
  TestSetAppActive(true);
  EXPECT_NE(BackBufferCanvas(), 0);
  CanvasBegin(BackBufferCanvas());
  CanvasEnd();
  // Writing after CanvasEnd, with no session open, must leave the screen unchanged.
  CanvasWriteText("Nach dem Ende");
  EXPECT_EQ(CountPixels(0), ScreenWidth * ScreenHeight);
}

// Positions at the ends of the int range: the texts, the opaque boxes behind them and the pen's
// advance past the end neither overflow nor wrap round onto the screen.
TEST_F(TextTest, TextsAtTheEndsOfTheIntRangeDrawNothing) {
  // INT_MAX - 20 leaves too little room for the pen to advance past "WWW" without overflowing, and
  // INT_MIN + 1 is checked beside INT_MIN itself.
  const std::pair<int, int> corners[] = {{INT_MIN, INT_MIN},  {INT_MAX, INT_MAX}, {INT_MIN, 300},
                                         {INT_MAX, 300},      {300, INT_MIN},     {300, INT_MAX},
                                         {INT_MAX - 20, 300}, {INT_MIN + 1, 300}};
  // Mode 0 draws the opaque box and mode 1 draws ink only.
  for (int mode : {0, 1})
    for (auto [x, y] : corners) Write(x, y, {"WWW", "\xe4\xf6", "WWW"}, FontHandleOf(1), mode);
  EXPECT_EQ(CountPixels(0), ScreenWidth * ScreenHeight);
  // An opaque box that starts at INT_MIN and is only one letter wide ends far left of the screen,
  // so it must draw nothing.
  Write(INT_MIN, 300, {"W"}, FontHandleOf(1),
        CanvasOpaque);  // a text that ends short of the screen
  EXPECT_EQ(CountPixels(0), ScreenWidth * ScreenHeight);
}

TEST_F(TextTest, TextsAtTheScreenEdgesAreCut) {
  for (auto [x, y] :
       {std::pair{-20, -8}, std::pair{790, 590}, std::pair{-5000, 100}, std::pair{100, 5000}}) {
    Write(x, y, {"WWW", "\xe4\xf6"}, FontHandleOf(1), CanvasOpaque);
  }
  // The corner texts must reach (0, 0) and (799, 599), while the centre and the left edge at
  // mid-height stay black.
  EXPECT_NE(TestPixel(0, 0), 0);
  EXPECT_NE(TestPixel(799, 599), 0);
  EXPECT_EQ(TestPixel(400, 300), 0);
  EXPECT_EQ(TestPixel(0, 300), 0) << "the far-off texts draw nothing";
}

// Every background colour under the text: the pattern repeats all 65536 RGB565 values.
void PaintEveryColour(uint32_t step) {
  // Pixel i gets i * step modulo 65536. With an odd step, as every caller passes, every 65536
  // consecutive pixels take each value once.
  auto* pixels = const_cast<uint16_t*>(TestBackBuffer());
  for (uint32_t i = 0; i < ScreenWidth * ScreenHeight; ++i)
    pixels[i] = static_cast<uint16_t>(i * step);
}

// A text drawn the way the canvas defines it: each glyph's coverage blended in the colour with
// the 5- and 6-bit channels widened by multiplying by 255 and dividing, rounded to nearest.
void ModelText(std::vector<uint16_t>& screen, int x, int y, const std::string& text,
               FontHandle font, Colour colour) {
  // Widening truncates, e.g. 5-bit 16 becomes 16 * 255 / 31 = 131. The blend then rounds, e.g. ink
  // 255 over 0 at coverage 128 gives (32640 + 127) / 255 = 128, and To565 truncates back. Pixels
  // with zero coverage and pixels off the screen are skipped, but the pen still moves by each
  // glyph's advance.
  const int ink[3] = {colour.r, colour.g, colour.b};
  for (unsigned char byte : text) {
    const TestGlyph glyph = TestGlyphOf(font, byte);
    for (int gy = 0; gy < glyph.height; ++gy)
      for (int gx = 0; gx < glyph.width; ++gx) {
        const int sx = x + glyph.offsetX + gx, sy = y + glyph.offsetY + gy;
        const int coverage = glyph.mask[gy * glyph.width + gx];
        if (sx < 0 || sy < 0 || sx >= ScreenWidth || sy >= ScreenHeight || coverage == 0) continue;
        uint16_t& pixel = screen[sy * ScreenWidth + sx];
        const int below[3] = {(pixel >> 11) * 255 / 31, ((pixel >> 5) & 63) * 255 / 63,
                              (pixel & 31) * 255 / 31};
        int mixed[3];
        for (int c = 0; c < 3; ++c)
          mixed[c] = (ink[c] * coverage + below[c] * (255 - coverage) + 127) / 255;
        pixel = To565({static_cast<uint8_t>(mixed[0]), static_cast<uint8_t>(mixed[1]),
                       static_cast<uint8_t>(mixed[2])});
      }
    x += glyph.advance;
  }
}

TEST_F(TextTest, BlendsExactlyAsTheRoundedFormulaOnEveryBackgroundColour) {
  std::string everyLetter;
  // The 223 bytes from 0x21 to 0xFF make six lines of 40 letters, the last one holding 23.
  for (int byte = 0x21; byte <= 0xFF; ++byte) everyLetter += static_cast<char>(byte);
  const Colour colours[] = {{255, 245, 240}, {225, 225, 255}, {255, 220, 220}, {255, 200, 70},
                            {0, 0, 0},       {255, 255, 255}, {7, 130, 249}};
  uint32_t step = 1;
  // Font 0 keeps the default font. The step grows by 2 on each pass, so each combination of font
  // and colour is blended over a different arrangement of the 65536 background colours.
  for (FontHandle font : {0, FontHandleOf(0), FontHandleOf(1)})
    for (Colour colour : colours) {
      SCOPED_TRACE(testing::Message() << "font " << font << " colour " << int{colour.r} << ","
                                      << int{colour.g} << "," << int{colour.b});
      PaintEveryColour(step += 2);
      std::vector<uint16_t> expected = Screen();
      CanvasBegin(BackBufferCanvas());
      CanvasSetMode(1);
      CanvasSelectFont(font);
      CanvasSetColor(colour.r, colour.g, colour.b);
      // Lines of 40 letters, the last one cut by the bottom edge and the right-hand ones by
      // the right edge.
      for (size_t from = 0, line = 0; from < everyLetter.size(); from += 40, ++line) {
        const std::string text = everyLetter.substr(from, 40);
        // Lines alternate between x = -7 and x = 423, and each one is 150 pixels below the last,
        // starting at y = -9, so the first line is cut by the left and top edges.
        const int x = static_cast<int>(line % 2) * 430 - 7, y = static_cast<int>(line) * 150 - 9;
        CanvasMoveTo(x, y);
        CanvasWriteText(text);
        ModelText(expected, x, y, text, font, colour);
      }
      CanvasEnd();
      EXPECT_TRUE(Screen() == expected);
    }
}

// Texts written on a sprite, for a picture composed once and blitted keyed in many frames.
class SpriteCanvasTest : public TextTest {
 protected:
  // The picture is sprite 40, placed at (120, 90) on the screen; its top KeyedRows rows are black,
  // the colour the black-ink case shows to vanish in a keyed blit.
  static constexpr int PictureNumber = 40;
  static constexpr int PictureX = 120, PictureY = 90, PictureWidth = 300, PictureHeight = 60;
  static constexpr Colour Parchment{200, 170, 120};
  static constexpr int KeyedRows = 20;  // a keyed band at the picture's top

  static void MakePicture() {
    // The picture is rebuilt for each case, so that earlier writes do not accumulate on it.
    std::vector<Colour> picture(PictureWidth * PictureHeight, Parchment);
    std::fill_n(picture.begin(), PictureWidth * KeyedRows, Colour{0, 0, 0});
    ASSERT_EQ(MakeSprite(PictureNumber, EncodeBmp24(PictureWidth, PictureHeight, picture)), 1);
  }

  // Writes the text at (x, y) of the picture; whether the canvas says the ink stayed on it.
  static bool WriteOnPicture(int x, int y, const std::string& text, Colour colour, int mode) {
    CanvasBegin(SpriteCanvas(PictureNumber));
    CanvasSetMode(mode);
    CanvasSelectFont(FontHandleOf(1));
    CanvasSetColor(colour.r, colour.g, colour.b);
    CanvasMoveTo(x, y);
    CanvasWriteText(text);
    // The ink check is asked before CanvasEnd, while the session it reports on is still open.
    const bool stayed = CanvasInkStaysOnPicture() == 1;
    CanvasEnd();
    return stayed;
  }

  // The picture blitted keyed, then the same text written on the screen.
  static std::vector<uint16_t> WrittenOnScreen(int x, int y, const std::string& text, Colour colour,
                                               int mode) {
    // The reference: the same background, the untouched picture blitted keyed, then the text
    // written directly on the screen at the matching offset.
    PaintEveryColour(3);
    BlitSpriteKeyed(PictureNumber, PictureX, PictureY);
    CanvasBegin(BackBufferCanvas());
    CanvasSetMode(mode);
    CanvasSelectFont(FontHandleOf(1));
    CanvasSetColor(colour.r, colour.g, colour.b);
    CanvasMoveTo(PictureX + x, PictureY + y);
    CanvasWriteText(text);
    CanvasEnd();
    return Screen();
  }
};

TEST_F(SpriteCanvasTest, InkOnThePicturesOwnPixelsShowsAsWrittenOnTheScreenAndOnlyThatIsSaid) {
  struct Case {
    const char* what;
    int x, y;
    const char* text;
    Colour colour;
    int mode;
    bool staysOn;
  };
  const Colour gold{255, 200, 70};
  // Over the keyed band, transparent ink blends with key pixels and so cannot show as the screen
  // would, while an opaque box replaces them with its own colour. Black ink becomes the key colour
  // and vanishes, and an empty text leaves the picture as it was.
  const Case cases[] = {
      {"inside", 10, 25, "Leben: 3 \xe4\xf6\xfc", gold, 1, true},
      {"inside, opaque box", 10, 25, "Leben: 3", gold, 0, true},
      {"over the keyed band", 10, 0, "Leben", gold, 1, false},
      {"over the keyed band, opaque box", 10, 0, "Leben", gold, 0, true},
      {"cut at the top", 10, -10, "Leben", gold, 0, false},
      {"cut at the left", -4, 25, "WW", gold, 1, false},
      {"cut at the right", PictureWidth - 12, 25, "WW", gold, 1, false},
      {"cut at the bottom", 10, PictureHeight - 10, "WW", gold, 1, false},
      {"box cut at the right", PictureWidth - 2, 25, " ", gold, 0, false},
      {"ink that turns into the key colour", 10, 25, "WW", {0, 0, 0}, 1, false},
      {"nothing written", 10, 25, "", gold, 1, true},
  };
  // Sprite 41 does not exist, so asking for its canvas gives 0.
  EXPECT_EQ(SpriteCanvas(PictureNumber + 1), 0) << "no such sprite";
  CanvasBegin(BackBufferCanvas());
  EXPECT_EQ(CanvasInkStaysOnPicture(), 0) << "the screen is no picture";
  CanvasEnd();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    MakePicture();
    const std::vector<uint16_t> expected =
        WrittenOnScreen(test.x, test.y, test.text, test.colour, test.mode);
    EXPECT_EQ(WriteOnPicture(test.x, test.y, test.text, test.colour, test.mode), test.staysOn);
    // The same pattern is repainted, so the composed picture is the only thing that can differ
    // from the reference.
    PaintEveryColour(3);
    BlitSpriteKeyed(PictureNumber, PictureX, PictureY);  // the composed picture
    if (test.staysOn) {
      EXPECT_TRUE(Screen() == expected);
    } else {
      EXPECT_FALSE(Screen() == expected) << "the composed picture would show the text wrongly";
    }
  }
}
}  // namespace
