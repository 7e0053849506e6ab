// The frame-rate counter and the five heads-up texts.
#include "game/hud.h"

#include <gtest/gtest.h>

#include "flow_support.h"

namespace {

// A local time whose second of the minute is 20 (whole-minute time zones keep it).
constexpr int64_t SecondTwenty = 1700000000;

class HudTest : public GameTest {
 protected:
  void TearDown() override {
    SetFpsClockReader(nullptr);
    GameTest::TearDown();
  }
};

TEST_F(HudTest, NFramesInASecondAreReportedAsNMinusOneWhenTheNextSecondBegins) {
  TestSetLocalSeconds(SecondTwenty);
  EXPECT_EQ(FpsTick(), "0");  // the first call finds second 0 over
  for (int frame = 2; frame <= 5; ++frame) EXPECT_EQ(FpsTick(), "");
  TestSetLocalSeconds(SecondTwenty + 1);
  EXPECT_EQ(FpsTick(), "4");
  EXPECT_EQ(fpsCount, 0);
  EXPECT_EQ(fpsSecond, 21);
  EXPECT_EQ(FpsTick(), "");
  TestSetLocalSeconds(SecondTwenty + 2);
  EXPECT_EQ(FpsTick(), "1");
}

TEST_F(HudTest, TheSameSecondOfAnotherMinuteCountsAsTheSameSecond) {
  TestSetLocalSeconds(SecondTwenty);
  FpsTick();
  TestSetLocalSeconds(SecondTwenty + 60);
  EXPECT_EQ(FpsTick(), "");
  TestSetLocalSeconds(SecondTwenty + 3600);
  EXPECT_EQ(FpsTick(), "");
  EXPECT_EQ(fpsCount, 2);
}

// Readings handed out one per clock call.
std::vector<int64_t> readings;
size_t nextReading = 0;
int64_t NextReading() {
  return readings.at(nextReading++);
}

TEST_F(HudTest, ASecondThatBeginsBetweenTheTwoReadingsIsNotReported) {
  readings = {SecondTwenty,     SecondTwenty,       // settles on second 20
              SecondTwenty,     SecondTwenty + 1,   // the change falls between the readings
              SecondTwenty + 1, SecondTwenty + 1,   // counted on
              SecondTwenty + 2, SecondTwenty + 2};  // one report for both seconds
  nextReading = 0;
  SetFpsClockReader(NextReading);
  EXPECT_EQ(FpsTick(), "0");
  EXPECT_EQ(FpsTick(), "");
  EXPECT_EQ(fpsSecond, 21);
  EXPECT_EQ(FpsTick(), "");
  EXPECT_EQ(FpsTick(), "2");
  EXPECT_EQ(nextReading, readings.size());
}

TEST_F(HudTest, TheFigureOnScreenChangesOnlyWithANewNonEmptyReport) {
  TestSetLocalSeconds(SecondTwenty);
  DrawHud();
  EXPECT_EQ(lastFps, "0");
  for (int frame = 0; frame < 7; ++frame) DrawHud();
  EXPECT_EQ(fpsText, "");
  EXPECT_EQ(lastFps, "0");
  TestSetLocalSeconds(SecondTwenty + 1);
  DrawHud();
  EXPECT_EQ(fpsText, "7");
  EXPECT_EQ(lastFps, "7");
}

// One heads-up text: its place, font (0 = the canvas's default) and colour.
struct HudText {
  int x, y, font;
  int r, g, b;
  std::string text;
};

// The five texts: the English counters in the default font along the top edge, the German
// score, lives and level in the heads-up font below them.
std::vector<HudText> HudTexts(const std::string& fps, const std::string& rate,
                              const std::string& points, const std::string& lifeCount,
                              const std::string& levelNumber) {
  return {
      {730, 0, 0, 225, 225, 255, "FPS> " + fps},
      {500, 0, 0, 225, 225, 255, "Keyboard Refreshrate: " + rate + " Hz"},
      {10, 10, 1, 255, 220, 220, "Punkte: " + points},
      {180, 10, 1, 255, 200, 70, "Leben: " + lifeCount},
      {340, 10, 1, 255, 200, 70, "Level: " + levelNumber},
  };
}

// The texts as they must look, each written alone over black on the transparent canvas.
std::vector<uint16_t> TextsAlone(const std::vector<HudText>& texts) {
  TestClearBackBuffer(0);
  for (const HudText& t : texts) {
    CanvasBegin(BackBufferCanvas());
    CanvasSetMode(CanvasTransparent);
    if (t.font != 0) CanvasSelectFont(FontHandleOf(t.font));
    CanvasSetColor(t.r, t.g, t.b);
    CanvasMoveTo(t.x, t.y);
    CanvasWriteText(t.text);
    CanvasEnd();
  }
  return BackBufferCopy();
}

struct HudCase {
  int32_t score, lives, level;
  bool tickThread;
  const char *points, *lifeCount, *levelNumber, *rate;
};

TEST_F(HudTest, TheFiveTextsStandInTheirFontsColoursAndPlaces) {
  const HudCase cases[] = {
      {0, 3, 0, true, "0", "3", "1", "80"},
      {120, 2, 9, true, "120", "2", "10", "80"},
      {1530, 0, 4, false, "1530", "0", "5", "0"},
  };
  TestSetLocalSeconds(SecondTwenty);
  FpsTick();  // settles on the second, so no report replaces the figure below
  for (const HudCase& c : cases) {
    SCOPED_TRACE(c.points);
    score = c.score;
    lives = c.lives;
    level = c.level;
    if (c.tickThread) {
      StartTickThread(GameTick);
    } else {
      StopAndAwaitTickThread();
    }
    lastFps = "57";
    const std::vector<uint16_t> expected =
        TextsAlone(HudTexts("57", c.rate, c.points, c.lifeCount, c.levelNumber));
    const std::vector<uint16_t> wrongLevel =
        TextsAlone(HudTexts("57", c.rate, c.points, c.lifeCount, "0"));
    TestClearBackBuffer(0);
    DrawHud();
    const std::vector<uint16_t> drawn = BackBufferCopy();
    EXPECT_TRUE(drawn == expected);
    EXPECT_FALSE(drawn == wrongLevel);
  }
}

TEST_F(HudTest, NothingIsDrawnWhileTheScreenCannotBeDrawnOnButTheCounterRuns) {
  TestSetLocalSeconds(SecondTwenty);
  DrawHud();
  TestSetAppActive(false);
  TestClearBackBuffer(0);
  DrawHud();
  TestSetAppActive(true);
  EXPECT_EQ(RightmostLit(0, 40), -1);
  EXPECT_EQ(fpsCount, 1);
}

}  // namespace
