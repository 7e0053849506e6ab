// Particles and the player's figure, drawn from a stand-in sheet whose cells are flat colours,
// so the back buffer tells which cell was drawn where.
#include <algorithm>
#include <vector>

#include "game/sheet_probe.h"
#include "support/game_fixture.h"

namespace {

// Every test draws on the probe sheet over a back buffer cleared to colour 0, so DrawnCells and
// PixelsOf report only what the test itself put on screen.
class ParticlesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // If the probe sheet cannot be used, this fatal assertion ends SetUp and gtest skips the test
    // body instead of drawing from another sheet.
    ASSERT_TRUE(UseProbeSheet());
    TestClearBackBuffer(0);
  }

  // The frame loop's counter, stepped the way it does at the start of a frame.
  static void NextFrameDivider() { Set(frameDivider, (Get(frameDivider) + 1) % 3); }

  // Counts every pixel of the whole back buffer that carries the cell's flat colour; a cell drawn
  // twice, or drawn partly off screen, changes the count. For example, the snow test expects 16*16
  // + 8*16 = 384 for one whole flake and one cut to eight columns.
  static int PixelsOf(SheetRow row, int cell) {
    const uint16_t colour = CellColour(row, cell);
    const uint16_t* screen = TestBackBuffer();
    return static_cast<int>(std::count(screen, screen + ScreenWidth * ScreenHeight, colour));
  }
};

// One stale entry in each list shows that CreateParticleLists empties them, while the capacity
// checks show room is reserved up front. The speeds array is indexed by speed 1 to 3; slot 0 stays
// unused.
TEST_F(ParticlesTest, SnowflakesStartAnywhereWithSpeedsOneToThreeAndTheListsEmpty) {
  sparkles.push_back({1, 2, 3});
  bursts.push_back({1, 2, 3});
  CreateParticleLists();
  EXPECT_TRUE(sparkles.empty());
  EXPECT_TRUE(bursts.empty());
  EXPECT_GE(sparkles.capacity(), 1024u);
  EXPECT_GE(bursts.capacity(), 64u);
  int speeds[4] = {};
  for (const SnowFlake& flake : snowflakes) {
    EXPECT_GE(Get(flake.x), 0);
    EXPECT_LE(Get(flake.x), 800);
    EXPECT_GE(Get(flake.y), 0);
    EXPECT_LE(Get(flake.y), 590);
    ASSERT_GE(Get(flake.frame), 1);
    ASSERT_LE(Get(flake.frame), 3);
    ++speeds[Get(flake.frame)];
  }
  EXPECT_GT(speeds[1], 0);
  EXPECT_GT(speeds[2], 0);
  EXPECT_GT(speeds[3], 0);
}

// Reseeding and replaying the draws checks that each flake takes x, then y, then speed from the
// generator, with the speed drawn as RandomInclusive(2) + 1.
TEST_F(ParticlesTest, SnowflakesTakeTheirThreeDrawsInOrder) {
  SeedRandom(77);
  CreateParticleLists();
  SeedRandom(77);
  for (const SnowFlake& flake : snowflakes) {
    const int32_t x = RandomInclusive(800);
    const int32_t y = RandomInclusive(590);
    const int32_t speed = RandomInclusive(2) + 1;
    ASSERT_EQ(Get(flake.x), x);
    ASSERT_EQ(Get(flake.y), y);
    ASSERT_EQ(Get(flake.frame), speed);
  }
}

// A sparkle's picture steps only on frames whose divider is 0, and one already at picture 6 is
// removed on such a frame. Made at divider 0, the next dividers run 1, 2, 0, so the six steps land
// on frames 3, 6, …, 18 and removal on frame 21, which gives 20 frames drawn. Made at 1 or 2, the
// first zero comes one or two frames sooner.
TEST_F(ParticlesTest, SparkleLivesEighteenToTwentyFrames) {
  struct Case {
    int32_t dividerWhenMade;
    int framesDrawn;
  };
  for (const Case& c : {Case{0, 20}, Case{1, 19}, Case{2, 18}}) {
    sparkles.clear();
    Set(frameDivider, c.dividerWhenMade);
    sparkles.push_back({0, 100, 100});  // made after the walk, like a trail sparkle
    int drawn = 0;
    std::vector<int32_t> pictures;
    for (int frame = 0; frame < 30; ++frame) {
      NextFrameDivider();
      AnimateSparkles();
      if (sparkles.empty()) break;
      ++drawn;
      if (pictures.empty() || pictures.back() != sparkles[0].frame)
        pictures.push_back(sparkles[0].frame);
    }
    EXPECT_EQ(drawn, c.framesDrawn) << c.dividerWhenMade;
    EXPECT_EQ(pictures.back(), 6);
  }
}

// These sparkles are made at divider 0, and the AnimateSparkles call in the same frame steps them
// at once to picture 1. Frames 3, 6, 9, 12 and 15 then reach picture 6, and frame 18 removes them.
TEST_F(ParticlesTest, ExitSparklesAppearAtPictureOneAndLiveEighteenFrames) {
  exitOpen = 1;
  exitCol = 3;
  exitRow = 2;
  Set(frameDivider, 0);
  AddExitSparkles();
  ASSERT_EQ(sparkles.size(), 6u);
  AnimateSparkles();
  int drawn = 0;
  for (const Particle& sparkle : sparkles) EXPECT_EQ(sparkle.frame, 1);
  while (!sparkles.empty() && drawn < 40) {
    ++drawn;
    NextFrameDivider();
    AnimateSparkles();
  }
  EXPECT_EQ(drawn, 18);
}

// After the case loop the list is empty, since the last case makes none. The 100 calls then add
// 600 sparkles at picture 0, and the exact bounds expect those draws to reach both ends of each
// 51-pixel range.
TEST_F(ParticlesTest, ExitSparklesOnlyWhileOpenAndOnDividerFrames) {
  struct Case {
    int32_t open, divider;
    size_t made;
  };
  for (const Case& c : {Case{1, 0, 6}, Case{1, 1, 0}, Case{1, 2, 0}, Case{0, 0, 0}}) {
    sparkles.clear();
    exitOpen = c.open;
    exitCol = 3;
    exitRow = 2;
    Set(frameDivider, c.divider);
    AddExitSparkles();
    EXPECT_EQ(sparkles.size(), c.made) << c.open << "," << c.divider;
  }
  int32_t minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  Set(frameDivider, 0);
  exitOpen = 1;
  for (int i = 0; i < 100; ++i) AddExitSparkles();
  for (const Particle& sparkle : sparkles) {
    EXPECT_EQ(sparkle.frame, 0);
    minX = std::min(minX, sparkle.x);
    maxX = std::max(maxX, sparkle.x);
    minY = std::min(minY, sparkle.y);
    maxY = std::max(maxY, sparkle.y);
  }
  EXPECT_EQ(minX, 79);
  EXPECT_EQ(maxX, 129);
  EXPECT_EQ(minY, 47);
  EXPECT_EQ(maxY, 97);
}

// Each case draws the picture after this frame's step: 2 stays 2 at divider 1, 2 becomes 3 and 0
// becomes 1 at divider 0, and 6 is still drawn at divider 2.
TEST_F(ParticlesTest, SparkleIsDrawnAtItsPicture) {
  struct Case {
    int32_t divider, frameBefore;
    int cellDrawn;
  };
  for (const Case& c : {Case{1, 2, 2}, Case{0, 2, 3}, Case{0, 0, 1}, Case{2, 6, 6}}) {
    TestClearBackBuffer(0);
    sparkles.assign({Particle{c.frameBefore, 100, 120}});
    Set(frameDivider, c.divider);
    AnimateSparkles();
    EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{SheetRow::Glitter, c.cellDrawn, 100, 120}}));
  }
}

// Removing elements from inside the walk must not skip the element that follows: both sparkles at
// picture 6 go, the next one still steps and is drawn, and the survivors keep their order.
TEST_F(ParticlesTest, DeletingDuringTheWalkStillStepsTheNextElementAndKeepsTheOrder) {
  sparkles.assign({{6, 10, 10}, {2, 100, 10}, {6, 200, 10}, {0, 300, 10}});
  Set(frameDivider, 0);
  AnimateSparkles();
  ASSERT_EQ(sparkles.size(), 2u);
  EXPECT_EQ(sparkles[0].x, 100);
  EXPECT_EQ(sparkles[0].frame, 3);
  EXPECT_EQ(sparkles[1].x, 300);
  EXPECT_EQ(sparkles[1].frame, 1);
  EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{SheetRow::Glitter, 3, 100, 10},
                                                  {SheetRow::Glitter, 1, 300, 10}}));

  TestClearBackBuffer(0);
  sparkles.clear();
  bursts.assign({{4, 10, 200}, {2, 100, 200}, {4, 200, 200}});
  // A divider of 5 wraps on this call, so every burst steps: those at picture 4 vanish without
  // shedding, and the one at 2 goes to 3.
  burstDivider = 5;
  AnimateBursts();
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].frame, 3);
  EXPECT_EQ(sparkles.size(), 4u);  // only the survivor sheds
  const std::vector<DrawnCell> drawn = DrawnCells();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), DrawnCell{SheetRow::Burst, 3, 100, 200}),
            drawn.end());
}

// Each call moves burstDivider on, and the picture steps only when it wraps past 5. From 5, the
// wraps fall on calls 1, 7, 13 and 19, reaching picture 4, and the wrap on call 25 removes the
// burst, so 24 calls draw it. Each drawing call sheds four sparkles.
TEST_F(ParticlesTest, BurstLivesTwentyFourToTwentyNineFramesAndShedsFourSparklesEach) {
  struct Case {
    int32_t dividerBefore;
    int framesDrawn;
  };
  for (const Case& c : {Case{5, 24}, Case{4, 25}, Case{0, 29}}) {
    sparkles.clear();
    bursts.assign({Particle{0, 200, 200}});
    burstDivider = c.dividerBefore;
    int drawn = 0;
    for (int frame = 0; frame < 40 && !bursts.empty(); ++frame) {
      AnimateBursts();
      if (!bursts.empty()) ++drawn;
    }
    EXPECT_EQ(drawn, c.framesDrawn) << c.dividerBefore;
    EXPECT_EQ(sparkles.size(), static_cast<size_t>(4 * c.framesDrawn)) << c.dividerBefore;
  }
}

// At divider 1 there is no wrap, so the picture stays 1. The four sparkles shed start at picture 0
// within 32 pixels right of and below the burst's position.
TEST_F(ParticlesTest, BurstDrawsItsPictureAndShedsSparklesOverItsCell) {
  bursts.assign({Particle{1, 200, 240}});
  burstDivider = 1;
  AnimateBursts();
  EXPECT_EQ(burstDivider, 2);
  std::vector<DrawnCell> drawn = DrawnCells();
  EXPECT_EQ(drawn, (std::vector<DrawnCell>{{SheetRow::Burst, 1, 200, 240}}));
  ASSERT_EQ(sparkles.size(), 4u);
  for (const Particle& sparkle : sparkles) {
    EXPECT_EQ(sparkle.frame, 0);
    EXPECT_GE(sparkle.x, 200);
    EXPECT_LE(sparkle.x, 232);
    EXPECT_GE(sparkle.y, 240);
    EXPECT_LE(sparkle.y, 272);
  }
}

// A burst at picture 4 survives a call that does not wrap and sheds as usual, but vanishes on a
// wrapping call without shedding.
TEST_F(ParticlesTest, StartBurstAtPictureFourVanishesAtOnceWhenTheDividerWraps) {
  struct Case {
    int32_t dividerBefore;
    size_t burstsLeft, sparklesShed;
  };
  for (const Case& c : {Case{5, 0, 0}, Case{0, 1, 4}}) {
    sparkles.clear();
    bursts.assign({Particle{4, 300, 300}});
    burstDivider = c.dividerBefore;
    AnimateBursts();
    EXPECT_EQ(bursts.size(), c.burstsLeft);
    EXPECT_EQ(sparkles.size(), c.sparklesShed);
  }
}

// AddStartBursts appends ten bursts after the existing one. Over 610 draws the positions span
// exactly 32 pixels either side of the player, and all five pictures from 0 to 4 occur.
TEST_F(ParticlesTest, StartBurstsLieWithin32PixelsOfThePlayerAtAnyPicture) {
  Set(playerX, 320);
  Set(playerY, 256);
  bursts.assign({Particle{2, 1, 1}});
  AddStartBursts();
  ASSERT_EQ(bursts.size(), 11u);
  EXPECT_EQ(bursts[0].x, 1);  // added at the end
  for (int i = 0; i < 60; ++i) AddStartBursts();
  int32_t minX = 1000, maxX = 0, minY = 1000, maxY = 0;
  bool pictures[5] = {};
  for (size_t i = 1; i < bursts.size(); ++i) {
    minX = std::min(minX, bursts[i].x);
    maxX = std::max(maxX, bursts[i].x);
    minY = std::min(minY, bursts[i].y);
    maxY = std::max(maxY, bursts[i].y);
    ASSERT_GE(bursts[i].frame, 0);
    ASSERT_LE(bursts[i].frame, 4);
    pictures[bursts[i].frame] = true;
  }
  EXPECT_EQ(minX, 288);
  EXPECT_EQ(maxX, 352);
  EXPECT_EQ(minY, 224);
  EXPECT_EQ(maxY, 288);
  EXPECT_TRUE(
      std::all_of(std::begin(pictures), std::end(pictures), [](bool seen) { return seen; }));
}

// Trail sparkles are added after AnimateSparkles, so on frame 1 none is drawn yet. On frame 2 the
// divider is 2, so they are drawn unchanged at picture 0. Sparkles from index 20 on have never
// been animated, so all are still at picture 0, and their offsets from the player span -1 to +13
// across and +15 to +25 down.
TEST_F(ParticlesTest, TrailAddsFiveSparklesUnderThePlayerEveryFrameDrawnFromTheNext) {
  Set(playerX, 400);
  Set(playerY, 300);
  Set(frameDivider, 0);
  for (int frame = 1; frame <= 4; ++frame) {
    TestClearBackBuffer(0);
    NextFrameDivider();
    AnimateSparkles();
    AddTrailSparkles();
    EXPECT_EQ(sparkles.size(), static_cast<size_t>(5 * frame));
    if (frame == 1) {
      EXPECT_EQ(PixelsOf(SheetRow::Glitter, 0), 0);  // made after the walk
    }
    if (frame == 2) {
      EXPECT_GT(PixelsOf(SheetRow::Glitter, 0), 0);
    }
  }
  for (int i = 0; i < 60; ++i) AddTrailSparkles();
  int32_t minX = 1000, maxX = 0, minY = 1000, maxY = 0;
  for (size_t i = 20; i < sparkles.size(); ++i) {
    EXPECT_EQ(sparkles[i].frame, 0);
    minX = std::min(minX, sparkles[i].x);
    maxX = std::max(maxX, sparkles[i].x);
    minY = std::min(minY, sparkles[i].y);
    maxY = std::max(maxY, sparkles[i].y);
  }
  EXPECT_EQ(minX, 399);
  EXPECT_EQ(maxX, 413);
  EXPECT_EQ(minY, 315);
  EXPECT_EQ(maxY, 325);
}

// Each call draws the current cell of a six-step cycle, then steps it. After eight calls the cycle
// has wrapped once and exitFrame is 2.
TEST_F(ParticlesTest, ExitSwirlCyclesThroughItsSixCellsCentredOnTheExit) {
  exitOpen = 1;
  exitCol = 5;
  exitRow = 4;
  const std::vector<std::pair<SheetRow, int>> cycle = {
      {SheetRow::SwirlA, 0}, {SheetRow::SwirlA, 1}, {SheetRow::SwirlA, 2}, {SheetRow::SwirlA, 3},
      {SheetRow::SwirlB, 1}, {SheetRow::SwirlB, 2}, {SheetRow::SwirlA, 0}, {SheetRow::SwirlA, 1}};
  for (const auto& [row, cell] : cycle) {
    TestClearBackBuffer(0);
    DrawExitSwirl();
    EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{row, cell, 144, 112}}));
  }
  EXPECT_EQ(exitFrame, 2);
}

// A closed exit neither draws nor steps exitFrame. Opened at column 0, row 0, frame 3 draws SwirlA
// cell 3 reported at 0,0, and all 48×48 of its pixels land on screen.
TEST_F(ParticlesTest, ExitSwirlWaitsForTheExitAndIsCutAtTheScreenEdge) {
  exitFrame = 3;
  exitOpen = 0;
  DrawExitSwirl();
  EXPECT_TRUE(DrawnCells().empty());
  EXPECT_EQ(exitFrame, 3);

  exitOpen = 1;
  exitCol = 0;
  exitRow = 0;
  DrawExitSwirl();
  EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{SheetRow::SwirlA, 3, 0, 0}}));
  EXPECT_EQ(PixelsOf(SheetRow::SwirlA, 3), 48 * 48);
}

// The cell is playerFrameX divided by 30; for example, 210 selects cell 7.
TEST_F(ParticlesTest, PlayerIsDrawnFromItsFrame) {
  struct Case {
    int32_t frameX;
    int cell;
  };
  for (const Case& c : {Case{0, 0}, Case{60, 2}, Case{90, 3}, Case{120, 4}, Case{210, 7}}) {
    TestClearBackBuffer(0);
    Set(playerFrameX, c.frameX);
    Set(playerX, 250);
    Set(playerY, 380);
    DrawPlayer();
    EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{SheetRow::Player, c.cell, 250, 380}}));
  }
}

// Flakes parked at x 900 and the ones at x -16 or y 600 are skipped entirely. The flake at x -8 is
// reported at 0 and shows only eight columns. The cell is speed minus 1.
TEST_F(ParticlesTest, SnowflakeCellFollowsItsSpeedAndOffScreenFlakesShowNothing) {
  for (SnowFlake& flake : snowflakes) {
    Set(flake.x, 900);
    Set(flake.y, 100);
    Set(flake.frame, 1);
  }
  const struct {
    int32_t x, y, speed;
  } placed[] = {{100, 100, 3}, {200, 100, 2}, {300, 100, 1},
                {-16, 200, 3}, {400, 600, 3}, {-8, 300, 2}};
  for (size_t i = 0; i < std::size(placed); ++i) {
    Set(snowflakes[i].x, placed[i].x);
    Set(snowflakes[i].y, placed[i].y);
    Set(snowflakes[i].frame, placed[i].speed);
  }
  Set(snowEnabled, 1);
  DrawSnow();
  EXPECT_EQ(DrawnCells(), (std::vector<DrawnCell>{{SheetRow::Snow, 0, 100, 100},
                                                  {SheetRow::Snow, 1, 200, 100},
                                                  {SheetRow::Snow, 2, 300, 100},
                                                  {SheetRow::Snow, 1, 0, 300}}));
  EXPECT_EQ(PixelsOf(SheetRow::Snow, 1), 16 * 16 + 8 * 16);

  TestClearBackBuffer(0);
  Set(snowEnabled, 0);
  DrawSnow();
  EXPECT_TRUE(DrawnCells().empty());
}

// Equal data pointers after 200 frames show that neither list reallocated; the peak of sparkles
// must stay within the 1024 reserved at creation.
TEST_F(ParticlesTest, ListsStopAllocatingOnceGrown) {
  Set(playerX, 400);
  Set(playerY, 300);
  AddStartBursts();
  const Particle* sparkleMemory = sparkles.data();
  const Particle* burstMemory = bursts.data();
  size_t most = 0;
  for (int frame = 0; frame < 200; ++frame) {
    NextFrameDivider();
    AnimateSparkles();
    AddTrailSparkles();
    AnimateBursts();
    most = std::max(most, sparkles.size());
  }
  EXPECT_LE(most, 1024u);
  EXPECT_GT(most, 100u);
  EXPECT_EQ(sparkles.data(), sparkleMemory);
  EXPECT_EQ(bursts.data(), burstMemory);
}

// The start tile sits at column 6, row 10. SetUpLevel drops all 50 sparkles and replaces the seven
// old bursts with exactly ten, each within 32 pixels of that cell's corner.
TEST_F(ParticlesTest, LevelSetupEmptiesTheListsAndAddsTenStartBursts) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[10][6] = 'S';
  WriteLevel(0, rows, {{'S', 254}});
  sparkles.assign(50, Particle{3, 5, 5});
  bursts.assign(7, Particle{1, 5, 5});
  level = 0;
  Set(storyDone, 1);
  EXPECT_EQ(SetUpLevel(), GameStep::Frame);
  EXPECT_TRUE(sparkles.empty());
  ASSERT_EQ(bursts.size(), 10u);
  for (const Particle& burst : bursts) {
    EXPECT_GE(burst.x, 6 * 32 - 32);
    EXPECT_LE(burst.x, 6 * 32 + 32);
    EXPECT_GE(burst.y, 10 * 32 - 32);
    EXPECT_LE(burst.y, 10 * 32 + 32);
  }
}

}  // namespace
