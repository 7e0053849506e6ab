// The frame loop: its exits, the level-skip keys, the frame counters, the clouds and the
// player clamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "flow_support.h"
#include "game/sheet_probe.h"
#include "map/tilemap.h"

namespace {

class FrameLoopTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Ten levels are written so that skips up to index 9 find a file, even though each test starts
    // on level 0.
    for (int i = 0; i < 10; ++i) WriteLevel(i, FlatRows(), FlatLegend);
    ASSERT_EQ(StartGame(), GameStep::SetUpLevel);
    ASSERT_EQ(SetUpLevel(), GameStep::Frame);
    // Kept while songHandle still holds the game's song, so that tests can check that a later
    // FMUSIC_StopSong names this handle.
    gameSong = songHandle;
  }

  // One frame with the keys held, then the frame in which they are up again.
  GameStep ReleaseInNextFrame(std::initializer_list<int> keys) {
    // The first frame sees the keys held and must stay in play. The second frame sees them up, and
    // its step is what the caller checks.
    for (int key : keys) Hold(key);
    EXPECT_EQ(FrameLoop(), GameStep::Frame);
    for (int key : keys) Hold(key, false);
    return FrameLoop();
  }

  size_t SelectSounds() {
    size_t count = 0;
    // Counts only the select sound played on channel -1, the any-free-channel value that
    // PlaySample passes through in the level tests.
    for (auto [channel, slot] : SoundsPlayed()) count += channel == -1 && slot == SelectSlot;
    return count;
  }

  void* gameSong = nullptr;
};

TEST_F(FrameLoopTest, EscReleasedFinishesTheFrameThenStopsTheTickerAndMusicForTheTitle) {
  // Runs once with the story page still shown (storyDone 0) and once in play (storyDone 1). Both
  // must leave the same way.
  for (int32_t page : {0, 1}) {
    SCOPED_TRACE(page ? "in play" : "under the story page");
    Set(storyDone, page);
    StartTickThread(GameTick);
    const int32_t dividerBefore = Get(frameDivider);
    Hold(KeyEscape);
    ASSERT_EQ(FrameLoop(), GameStep::Frame);
    Hold(KeyEscape, false);
    // The back buffer is filled with a marker colour before the leaving frame. If that frame is
    // drawn, neither the centre nor the far corner can still hold the marker.
    TestClearBackBuffer(0x1234);
    EXPECT_EQ(FrameLoop(), GameStep::TitleEntry);
    EXPECT_EQ(escapeReleased, 1);
    // frameDivider counts modulo 3, and each of the two frames steps it once. For example, 2
    // becomes (2 + 2) % 3 = 1.
    EXPECT_EQ(Get(frameDivider), (dividerBefore + 2) % 3);
    EXPECT_EQ(TestPixel(400, 300) == 0x1234 || TestPixel(790, 590) == 0x1234, false);
    // A false result from RunManualTick shows that the tick thread was told to stop.
    EXPECT_FALSE(RunManualTick());
    EXPECT_EQ(SongCalls().back(), (std::pair<std::string, void*>{"FMUSIC_StopSong", gameSong}));
  }
}

// With no lives the frame is still drawn, since the centre pixel loses the marker, but the next
// step is the title and the ticker is stopped.
TEST_F(FrameLoopTest, WithNoLivesLeftTheFrameIsShownAndTheTitleFollows) {
  lives = 0;
  TestClearBackBuffer(0x1234);
  EXPECT_EQ(FrameLoop(), GameStep::TitleEntry);
  EXPECT_NE(TestPixel(400, 300), 0x1234);
  EXPECT_FALSE(RunManualTick());
}

// One skip case: the keys are held for one frame and released in the next. The fields give level,
// highestLevel and storyDone before, then the expected step, level, storyDone and count of select
// sounds afterwards.
struct SkipCase {
  const char* name;
  std::initializer_list<int> keys;
  int32_t level, highest, storyDone;
  GameStep next;
  int32_t levelAfter, storyDoneAfter;
  size_t selectSounds;
};

TEST_F(FrameLoopTest, PageUpAndPageDownMoveWithinTheLevelsReachedAndAlwaysSoundTheSelect) {
  // Page Up stops at highestLevel and Page Down stops at 0, yet the select sound plays either way.
  // At the top with both keys, Up is refused and Down acts, giving two sounds. Below the top, Up
  // wins and only one sound plays.
  const SkipCase cases[] = {
      {"up at the highest level", {KeyPageUp}, 0, 0, 0, GameStep::Frame, 0, 0, 1},
      {"up below the highest level", {KeyPageUp}, 1, 3, 0, GameStep::SetUpLevel, 2, 1, 1},
      {"down at level 0", {KeyPageDown}, 0, 5, 0, GameStep::Frame, 0, 0, 1},
      {"down from level 4", {KeyPageDown}, 4, 5, 0, GameStep::SetUpLevel, 3, 1, 1},
      {"up and down at the top: both asked",
       {KeyPageUp, KeyPageDown},
       2,
       2,
       0,
       GameStep::SetUpLevel,
       1,
       1,
       2},
      {"up and down below the top: up first",
       {KeyPageUp, KeyPageDown},
       2,
       4,
       0,
       GameStep::SetUpLevel,
       3,
       1,
       1},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestResetInput();
    fake_sound::calls.clear();
    level = c.level;
    highestLevel = c.highest;
    Set(storyDone, c.storyDone);
    const int32_t dividerBefore = Get(frameDivider);
    EXPECT_EQ(ReleaseInNextFrame(c.keys), c.next);
    EXPECT_EQ(level, c.levelAfter);
    EXPECT_EQ(Get(storyDone), c.storyDoneAfter);
    EXPECT_EQ(SelectSounds(), c.selectSounds);
    // A skip leaves before the counters step; a frame that goes on steps them.
    const int32_t steps = c.next == GameStep::Frame ? 2 : 1;
    // For example, a skip with a divider of 2 leaves after one step, so the check expects (2 + 1)
    // % 3 = 0.
    EXPECT_EQ(Get(frameDivider), (dividerBefore + steps) % 3);
  }
}

// From level 0 with highestLevel 2, Page Up goes to level 1. The first frame after setup then acts
// on the Page Down noted earlier, returning to level 0. storyDone stays 1, so no story page comes
// between.
TEST_F(FrameLoopTest, BothSkipKeysReleasedTogetherGoUpThenBackDownWithoutAPage) {
  level = 0;
  highestLevel = 2;
  ASSERT_EQ(ReleaseInNextFrame({KeyPageUp, KeyPageDown}), GameStep::SetUpLevel);
  EXPECT_EQ(level, 1);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  EXPECT_EQ(FrameLoop(), GameStep::SetUpLevel);  // the noted Page Down
  EXPECT_EQ(level, 0);
  EXPECT_EQ(Get(storyDone), 1);
  EXPECT_EQ(SelectSounds(), 2u);
}

// Level 10 is one past the last level file. Setup sends it to the title with the song stopped, but
// unlike Esc it leaves the tick thread running.
TEST_F(FrameLoopTest, PageUpFromTheTenthLevelAfterAllWereCompletedReturnsToTheTitle) {
  level = 9;
  highestLevel = 10;
  ASSERT_EQ(ReleaseInNextFrame({KeyPageUp}), GameStep::SetUpLevel);
  EXPECT_EQ(level, 10);
  EXPECT_EQ(SetUpLevel(), GameStep::TitleEntry);
  EXPECT_EQ(SongCalls().back(), (std::pair<std::string, void*>{"FMUSIC_StopSong", gameSong}));
  EXPECT_EQ(Get(storyDone), 1);
  EXPECT_TRUE(RunManualTick());  // the tick thread runs on through the title
}

TEST_F(FrameLoopTest, EscNotedInAFrameThatLeavesForSetupIsNotActedOn) {
  level = 0;
  highestLevel = 1;
  // Esc released in the same frame as Page Up: that frame leaves for setup. The first frame after
  // setup neither goes to the title nor records the release.
  ASSERT_EQ(ReleaseInNextFrame({KeyEscape, KeyPageUp}), GameStep::SetUpLevel);
  ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  EXPECT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(escapeReleased, 0);
  EXPECT_TRUE(RunManualTick());
}

TEST_F(FrameLoopTest, TheFrameCountersStepThroughTheirSequence) {
  Set(frameDivider, 0);
  animPhase = 0;
  std::vector<std::pair<int32_t, int32_t>> seen;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(FrameLoop(), GameStep::Frame);
    seen.emplace_back(Get(frameDivider), animPhase);
  }
  // animPhase flips each time frameDivider wraps to 0. From 0,0, the frames give 1,0 then 2,0 then
  // 0,1 then 1,1 then 2,1 then 0,0.
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{
                      {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 0}}));
}

TEST_F(FrameLoopTest, InSixFramesTheCloudPairsDriftSixThreeAndTwoPixels) {
  for (int i = 0; i < 6; ++i) ASSERT_EQ(FrameLoop(), GameStep::Frame);
  // The clouds start at 100,600,200,700,350,800. Over six frames the first pair moves every frame
  // (-6), the second every second frame (-3) and the third every third frame (-2).
  EXPECT_EQ(cloudX, (std::array<int32_t, 6>{94, 594, 197, 697, 348, 798}));
  EXPECT_EQ(cloudY, (std::array<int32_t, 6>{30, 50, 40, 60, 55, 80}));
}

// Each pair moves one pixel in this frame. A cloud at -150 goes past the line and comes back at
// 810 with a random height in its pair's range. Over 60 rounds each cloud must show more than ten
// heights. A cloud at -149 only reaches -150, keeping both its x and its height of 5.
TEST_F(FrameLoopTest, ACloudPastMinus150ReentersAt810WithANewHeightInItsRange) {
  const std::pair<int32_t, int32_t> heights[] = {{0, 50},  {0, 50},  {20, 70},
                                                 {20, 70}, {30, 80}, {30, 80}};
  std::array<std::set<int32_t>, 6> seen;
  for (int round = 0; round < 60; ++round) {
    cloudX.fill(-150);
    cloudDividerB = 1;  // every pair moves in this frame
    cloudDividerC = 2;
    ASSERT_EQ(FrameLoop(), GameStep::Frame);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(cloudX[i], 810);
      EXPECT_GE(cloudY[i], heights[i].first);
      EXPECT_LE(cloudY[i], heights[i].second);
      seen[i].insert(cloudY[i]);
    }
  }
  for (const auto& heightsSeen : seen) EXPECT_GT(heightsSeen.size(), 10u);
  cloudX.fill(-149);
  cloudY.fill(5);
  cloudDividerB = 1;
  cloudDividerC = 2;
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(cloudX, (std::array<int32_t, 6>{-150, -150, -150, -150, -150, -150}));
  EXPECT_EQ(cloudY, (std::array<int32_t, 6>{5, 5, 5, 5, 5, 5}));
}

TEST_F(FrameLoopTest, ThePlayerIsClampedToTheScreensWidth) {
  // 768 is the largest x the clamp keeps and 0 the smallest. Positions in between pass unchanged.
  const std::pair<int32_t, int32_t> cases[] = {{770, 768}, {768, 768}, {-3, 0}, {0, 0}, {400, 400}};
  for (auto [before, after] : cases) {
    Set(playerX, before);
    Set(playerY, 100);  // in the air, away from every tile
    ASSERT_EQ(FrameLoop(), GameStep::Frame);
    EXPECT_EQ(Get(playerX), after) << before;
  }
}

TEST_F(FrameLoopTest, TheMapIsDrawnOverTheBackdropAndClouds) {
  TestClearBackBuffer(0);
  // Tile 98 is drawn alone at the left of row 18 to capture what that cell should look like. After
  // a frame with a cloud behind it, at least 90% of the region must still match that picture.
  DrawTile(98, 0, 18 * 32);
  const std::vector<uint16_t> ground = BackBufferCopy();
  cloudX[0] = 0;
  cloudY[0] = 18 * 32 - 20;  // a cloud behind the ground's left-most cells
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_GT(ShareShowing(ground, 0, 18 * 32, 32, ScreenHeight), 0.9);
}

// The sparkles are walked and drawn before the trail adds the frame's new ones, so a sparkle
// shows first in the frame after it is made.
TEST_F(FrameLoopTest, ASparkleIsFirstDrawnInTheFrameAfterItIsMade) {
  // The probe sheet lets each glitter cell's colour be counted on screen.
  ASSERT_TRUE(UseProbeSheet());
  sparkles.clear();
  bursts.clear();
  Set(storyDone, 1);
  auto glitterShown = [] {
    int shown = 0;
    for (int cell = 0; cell < 7; ++cell) {
      const uint16_t colour = CellColour(SheetRow::Glitter, cell);
      const uint16_t* screen = TestBackBuffer();
      shown += static_cast<int>(std::count(screen, screen + ScreenWidth * ScreenHeight, colour));
    }
    return shown;
  };
  // With storyDone 1 and the player in the air, each frame's trail adds five sparkles. The first
  // frame shows no glitter because the sparkles are drawn before they are added.
  Set(playerX, 400);
  Set(playerY, 300);  // in the air, away from every tile
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(sparkles.size(), 5u);
  EXPECT_EQ(glitterShown(), 0);
  // playerY is reset so that the second frame also starts away from every tile after a frame of
  // falling.
  Set(playerY, 300);
  ASSERT_EQ(FrameLoop(), GameStep::Frame);
  EXPECT_EQ(sparkles.size(), 10u);
  EXPECT_GT(glitterShown(), 0);
}

}  // namespace
