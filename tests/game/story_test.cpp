// The story pages: their layout, their measured width in the real font, and the page's life
// over a running level.
#include <gtest/gtest.h>

#include <set>

#include "flow_support.h"
#include "game/sheet_probe.h"

namespace {

constexpr int LineX = 106;
constexpr int TextAreaRight = 677;  // where the scroll's torn right edge may begin

// The slots that hold text on each page; every other slot from 0 to 15 is blank.
const std::set<int> pageSlots[10] = {
    {0, 1, 2, 3, 4, 6, 7, 8, 9, 10},
    {0, 1, 2, 4, 5, 6, 8, 9, 10},
    {0, 1, 2, 3, 4, 7, 8, 9},
    {0, 1, 2, 3, 5, 6, 7, 9, 10},
    {0, 1, 2, 3, 5, 6, 7, 8, 10, 11},
    {0, 1, 2, 3, 4, 6, 7, 8},
    {0, 1, 2, 4, 5, 6, 8, 9, 10, 11},
    {0, 1, 2, 3, 5, 6, 7, 8, 9},
    {0, 1, 2, 4, 5, 6},
    {0, 1, 2, 4, 5, 6, 7, 9, 10, 12, 13},
};

int LeadingBlanks(const std::string& line) {
  return static_cast<int>(line.find_first_not_of(' '));
}

bool PrintableWindows1252(unsigned char byte) {
  const std::set<unsigned char> unassigned = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  return byte >= 0x20 && byte != 0x7F && !unassigned.contains(byte);
}

class StoryPageTest : public GameTest {};

TEST_F(StoryPageTest, EachPageFillsExactlyItsSlotsWithPrintableLinesOfAtMost63Bytes) {
  for (level = 0; level < 10; ++level) {
    SCOPED_TRACE(level);
    FillStoryLines();
    for (int slot = 0; slot < 16; ++slot) {
      const std::string& line = storyLines[slot];
      EXPECT_EQ(!line.empty(), pageSlots[level].contains(slot)) << "slot " << slot;
      EXPECT_LE(line.size(), 63u) << line;
      for (unsigned char byte : line) EXPECT_TRUE(PrintableWindows1252(byte)) << line;
      // Windows-1252, not UTF-8: an umlaut is one byte, never the pair 0xC3 0x..
      EXPECT_EQ(line.find('\xc3'), std::string::npos) << line;
      if (!line.empty()) {
        EXPECT_NE(line.back(), ' ') << line;  // and so never blanks alone
      }
    }
  }
}

TEST_F(StoryPageTest, TheFirstParagraphStepsInLikeAStaircaseAndLaterLinesBarelyIndent) {
  const std::vector<int> staircase = {4, 3, 2, 1, 0};
  const std::vector<int> castleStaircase = {5, 4, 3, 1, 1};
  for (level = 0; level < 10; ++level) {
    SCOPED_TRACE(level);
    FillStoryLines();
    const std::vector<int>& steps = level == 2 ? castleStaircase : staircase;
    int slot = 0;
    for (; slot < 16 && !storyLines[slot].empty(); ++slot)
      EXPECT_EQ(LeadingBlanks(storyLines[slot]), steps[slot]) << storyLines[slot];
    EXPECT_GE(slot, 3);
    for (; slot < 16; ++slot)
      if (!storyLines[slot].empty()) {
        EXPECT_LE(LeadingBlanks(storyLines[slot]), 2);
      }
  }
}

// Lines are wrapped by hand, so the prose is checked for the slips that wrapping leaves: a
// paragraph that stops mid-sentence, a word split with a hyphen, a doubled blank.
TEST_F(StoryPageTest, EveryParagraphEndsASentenceAndTheWrappingLeavesNoSlips) {
  for (level = 0; level < 10; ++level) {
    SCOPED_TRACE(level);
    FillStoryLines();
    for (int slot = 0; slot < 16; ++slot) {
      const std::string& line = storyLines[slot];
      if (line.empty()) continue;
      const std::string words = line.substr(LeadingBlanks(line));
      EXPECT_EQ(words.find("  "), std::string::npos) << line;
      EXPECT_NE(line.back(), '-') << line;
      EXPECT_EQ(words.find(" ,"), std::string::npos) << line;
      const bool paragraphEnds = slot == 15 || storyLines[slot + 1].empty();
      if (paragraphEnds) {
        EXPECT_NE(std::string(".!?").find(line.back()), std::string::npos)
            << "paragraph ends mid-sentence: " << line;
      }
    }
  }
}

TEST_F(StoryPageTest, EveryLineInTheStoryFontEndsInsideTheScrollsTextArea) {
  for (level = 0; level < 10; ++level) {
    FillStoryLines();
    for (int slot = 0; slot < 14; ++slot) {
      if (storyLines[slot].empty()) continue;
      TestClearBackBuffer(0);
      CanvasBegin(BackBufferCanvas());
      CanvasSetMode(CanvasTransparent);
      CanvasSelectFont(FontHandleOf(0));
      CanvasSetColor(255, 245, 240);
      CanvasMoveTo(LineX, 100);
      CanvasWriteText(storyLines[slot]);
      CanvasEnd();
      const int right = RightmostLit(100, 130);
      EXPECT_GT(right, LineX) << "nothing drawn: " << storyLines[slot];
      EXPECT_LE(right, TextAreaRight) << "level " << level << ": " << storyLines[slot];
    }
  }
}

TEST_F(StoryPageTest, AShorterPageLeavesNoLineOfALongerOneAndOtherIndicesFillNothing) {
  storyLines[16] = "never touched";
  level = 9;
  FillStoryLines();
  ASSERT_FALSE(storyLines[13].empty());
  level = 8;
  FillStoryLines();
  for (int slot = 7; slot < 16; ++slot) EXPECT_TRUE(storyLines[slot].empty()) << slot;
  for (int32_t outside : {-1, 10, 11}) {
    level = outside;
    FillStoryLines();
    for (int slot = 0; slot < 16; ++slot) EXPECT_TRUE(storyLines[slot].empty()) << slot;
  }
  EXPECT_EQ(storyLines[16], "never touched");
}

// Play with the page over a running level.
class StoryInPlayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 0; i < 10; ++i) WriteLevel(i, FlatRows(), FlatLegend);
    ASSERT_EQ(StartGame(), GameStep::SetUpLevel);
    scroll = SpriteOnBlack(ScrollSprite, 100, 50);
  }
  // Share of the scroll's top band, above the lines, that the last frame shows.
  double ScrollShown() const { return ShareShowing(scroll, 100, 50, 700, 98); }
  std::vector<uint16_t> scroll;
};

TEST_F(StoryInPlayTest, StoryDoneDecidesWhetherSetupFillsTheLinesAndTheFrameDrawsThePage) {
  for (int32_t done : {0, 1}) {
    SCOPED_TRACE(done);
    storyLines.fill("kept");
    Set(storyDone, done);
    ASSERT_EQ(SetUpLevel(), GameStep::Frame);
    EXPECT_EQ(storyLines[0] == "kept", done == 1);
    ASSERT_EQ(FrameLoop(), GameStep::Frame);
    if (done == 0) {
      EXPECT_GT(ScrollShown(), 0.9);
    } else {
      EXPECT_LT(ScrollShown(), 0.5);
    }
  }
}

TEST_F(StoryInPlayTest, TheTextAndPromptAreWrittenOnTheScroll) {
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  const uint16_t textColour = Rgb565ForTest(255, 245, 240);
  int linePixels = 0, promptPixels = 0;
  for (int y = 100; y < 120; ++y)
    for (int x = LineX; x < TextAreaRight; ++x) linePixels += TestPixel(x, y) == textColour;
  for (int y = 380; y < 400; ++y)
    for (int x = 480; x < 700; ++x) promptPixels += TestPixel(x, y) == textColour;
  EXPECT_GT(linePixels, 100);
  EXPECT_GT(promptPixels, 100);
  // Nothing written, the prompt included, reaches into the torn right edge of the sheet.
  for (int y = 100; y < 400; ++y)
    for (int x = TextAreaRight + 1; x < 700; ++x)
      ASSERT_NE(TestPixel(x, y), textColour) << "text at (" << x << ", " << y << ")";
}

TEST_F(StoryInPlayTest, ReturnHeldWhenThePageComesUpEndsItOnReleaseAndThatFrameStillShowsIt) {
  Hold(KeyReturn);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(Get(storyDone), 0);
  Hold(KeyReturn, false);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(Get(storyDone), 1);
  EXPECT_GT(ScrollShown(), 0.9);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_LT(ScrollShown(), 0.5);
}

TEST_F(StoryInPlayTest, AJoystickButtonHeldEndsThePageInItsFirstFrameWhichStillShowsIt) {
  Set(joystickPresent, 1);
  TestSetJoystick(true, 0, 0, 1);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(Get(storyDone), 1);
  EXPECT_GT(ScrollShown(), 0.9);
}

TEST_F(StoryInPlayTest, WithoutAJoystickPresentTheButtonDoesNotEndThePage) {
  TestSetJoystick(true, 0, 0, 1);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(Get(storyDone), 0);
}

TEST_F(StoryInPlayTest, TheControlsWaitUntilThePageIsGone) {
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  Lockstep run(60, GameStep::Frame);
  run.RunFrames(40);  // the player lands on the ground under the page
  const int32_t standingX = Get(playerX);
  Hold(KeyRight);
  run.RunFrames(30);
  EXPECT_EQ(Get(playerX), standingX);
  Hold(KeyRight, false);
  Hold(KeyReturn);
  run.RunFrames(1);
  Hold(KeyReturn, false);
  run.RunFrames(1);
  ASSERT_EQ(Get(storyDone), 1);
  Hold(KeyRight);
  run.RunFrames(30);
  EXPECT_GT(Get(playerX), standingX);
}

TEST_F(StoryInPlayTest, ALifeLostUnderThePageShowsThePageAgain) {
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  storyLines[0].clear();
  Set(playerY, 700);
  ASSERT_EQ(FrameLoop(), GameStep::SetUpLevel);
  EXPECT_EQ(lives, 2);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  EXPECT_FALSE(storyLines[0].empty());
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(Get(storyDone), 0);
  EXPECT_GT(ScrollShown(), 0.9);
}

TEST_F(StoryInPlayTest, ALevelSkipOpensTheNextLevelWithoutThePage) {
  highestLevel = 1;
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  const std::string firstPageLine = storyLines[0];
  Hold(KeyPageUp);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  Hold(KeyPageUp, false);
  ASSERT_EQ(FrameLoop(), GameStep::SetUpLevel);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(storyLines[0], firstPageLine);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_LT(ScrollShown(), 0.5);
}

// The page is composed once and blitted each frame; what the screen shows must be exactly what
// the scroll and the text written anew over it show, whatever lies behind the scroll.
class StoryPageComposedTest : public StoryInPlayTest {
 protected:
  // Behind the page: a pattern that differs from pixel to pixel and from `seed` to seed.
  static void PaintBehind(uint32_t seed) {
    auto* pixels = const_cast<uint16_t*>(TestBackBuffer());
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
      pixels[i] = static_cast<uint16_t>((i * 2654435761u + seed * 40503u) >> 11);
  }

  // The scroll blitted, then every slot and the prompt written on the screen.
  static std::vector<uint16_t> WrittenAnew(uint32_t seed) {
    PaintBehind(seed);
    BlitSpriteKeyed(ScrollSprite, 100, 50);
    CanvasBegin(BackBufferCanvas());
    CanvasSetMode(1);
    CanvasSelectFont(FontHandleOf(0));
    CanvasSetColor(255, 245, 240);
    for (int slot = 0; slot < 16; ++slot) {
      CanvasMoveTo(LineX, 100 + 20 * slot);
      CanvasWriteText(storyLines[slot]);
    }
    CanvasMoveTo(480, 380);
    CanvasWriteText(
        "Bitte Return dr\xfc"
        "cken.");
    CanvasEnd();
    return BackBufferCopy();
  }

  static std::vector<uint16_t> DrawnPage(uint32_t seed) {
    PaintBehind(seed);
    DrawStoryPage();
    return BackBufferCopy();
  }
};

TEST_F(StoryPageComposedTest, EachFrameShowsExactlyTheTextWrittenAnewAsLinesAndBackgroundsChange) {
  struct Step {
    const char* what;
    void (*change)();
  };
  const Step steps[] = {
      {"first page", [] { level = 0, FillStoryLines(); }},
      {"same page again", [] {}},
      {"the next level's page", [] { level = 1, FillStoryLines(); }},
      {"the longest page", [] { level = 9, FillStoryLines(); }},
      {"a shorter page", [] { level = 8, FillStoryLines(); }},
      {"one line changed in place", [] { storyLines[2] = "Ein anderer Satz \xe4\xf6\xfc\xdf."; }},
      {"every slot written", [] { storyLines.fill("Zavid"); }},
      {"an empty page", [] { storyLines.fill(""); }},
  };
  uint32_t seed = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    for (int frame = 0; frame < 3; ++frame, ++seed) {
      const std::vector<uint16_t> drawn = DrawnPage(seed);
      EXPECT_TRUE(drawn == WrittenAnew(seed)) << "frame " << frame;
    }
    EXPECT_EQ(storyPageCache, StoryPageCache::Composed);
  }
}

// A scroll with holes where the text goes: the text must blend onto what shows through them.
TEST_F(StoryPageComposedTest, TextOverHolesInTheScrollIsBlendedOntoWhatLiesBehindEachFrame) {
  struct Scroll {
    const char* what;
    int holeTop, holeBottom;  // rows of the scroll that are key colour
    StoryPageCache expected;
  };
  const Scroll scrolls[] = {
      {"opaque", 0, 0, StoryPageCache::Composed},
      {"a hole under the first line", 55, 60, StoryPageCache::DrawnEachFrame},
      {"a hole under the prompt", 335, 345, StoryPageCache::DrawnEachFrame},
      {"a hole between the lines only", 0, 3, StoryPageCache::Composed},
  };
  level = 9;
  for (const Scroll& scroll : scrolls) {
    SCOPED_TRACE(scroll.what);
    std::vector<uint16_t> picture(600 * 400, Rgb565ForTest(90, 60, 30));
    std::fill(picture.begin() + scroll.holeTop * 600, picture.begin() + scroll.holeBottom * 600, 0);
    const std::string bmp = Bmp24Of(600, 400, picture);
    ASSERT_EQ(SpriteFromMemory(ScrollSprite, bmp.data(), bmp.size()), 1);
    FillStoryLines();  // as after the game start that makes the scroll
    for (uint32_t seed : {7u, 8u}) {
      const std::vector<uint16_t> drawn = DrawnPage(seed);
      EXPECT_TRUE(drawn == WrittenAnew(seed)) << "seed " << seed;
    }
    EXPECT_EQ(storyPageCache, scroll.expected);
  }
}

}  // namespace
