// The tile probes and effects, each step run on its own against small fixture maps, with the
// state that the frame loop and the tick would leave set directly.
#include <tuple>
#include <vector>

#include "map/tilemap.h"
#include "support/game_fixture.h"
#include "support/map_cell.h"

namespace {

using Grid = std::vector<std::vector<uint8_t>>;

class TilesTest : public GameTest {
 protected:
  // Writes and loads a map whose cell (c, r) is grid[r][c].
  void LoadGrid(const Grid& grid) {
    LevelFileContents contents;
    contents.rows = grid;
    WriteFile((folder / "dat" / "Zavid.map0").string(), LevelFileBytes(contents));
    ASSERT_TRUE(LoadMap("dat/Zavid.map0"));
  }

  // An empty w x h map with the given cells filled in.
  void LoadCells(int w, int h, const std::vector<std::tuple<int, int, uint8_t>>& cells) {
    Grid grid(h, std::vector<uint8_t>(w, 0));
    for (const auto& [c, r, code] : cells) grid[r][c] = code;
    LoadGrid(grid);
  }

  static void PutPlayer(int32_t x, int32_t y) {
    Set(playerX, x);
    Set(playerY, y);
  }

  // What the frame loop does before the probes.
  static void ProbeAfresh() {
    Set(tileBelow, 0);
    tileBody = 0;
    tileAhead = 0;
    ProbeTiles();
  }

  static std::vector<SoundCall> SoundsPlayed() { return fake_sound::CallsOf("FSOUND_PlaySound"); }

  static void ExpectOneSound(int slot) {
    const std::vector<SoundCall> sounds = SoundsPlayed();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].channel, AnyFreeChannel);
    EXPECT_EQ(sounds[0].slot, slot);
  }

  void SetUp() override {
    GameTest::SetUp();
    fake_sound::calls.clear();
  }
};

// Every cell holds its own code, 100 + 10 x row + column, so a probe names the cell it read.
TEST_F(TilesTest, ProbesReadBelowBodyAndAheadByTheProbeColumnRule) {
  Grid grid(6, std::vector<uint8_t>(6));
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) grid[r][c] = static_cast<uint8_t>(100 + 10 * r + c);
  LoadGrid(grid);
  struct Case {
    int32_t x, y, facing, dying;
    int32_t below, body, ahead;
  };
  const Case cases[] = {
      {100, 100, 1, 0, 143, 133, 134},  // body cell (3, 3), ahead to the right
      {100, 100, 0, 0, 143, 133, 132},  // ahead to the left
      {16, 64, 1, 0, 130, 120, 122},    // pixel x 0 reads column 0, the right probe column 2
      {48, 64, 0, 0, 132, 122, 120},    // facing left up to x 48 reads column 0
      {100, 1, 1, 0, 113, 103, 104},    // y 1 is the top row
      {100, 0, 1, 0, 0, 0, 0},          // no probe at y 0 or above
      {100, -40, 1, 0, 0, 0, 0},
      {100, 100, 1, 1, 0, 133, 0},  // dying: only the body probe runs
      {100, 192, 1, 0, 0, 0, 0},    // below the last row the grid reads 0
  };
  for (const Case& c : cases) {
    PutPlayer(c.x, c.y);
    Set(facingRight, c.facing);
    dying = c.dying;
    ProbeAfresh();
    EXPECT_EQ(Get(tileBelow), c.below) << c.x << "," << c.y;
    EXPECT_EQ(tileBody, c.body) << c.x << "," << c.y;
    EXPECT_EQ(tileAhead, c.ahead) << c.x << "," << c.y;
  }
}

TEST_F(TilesTest, LandingSnapsToTheRowOnlyOnStandableGroundWhenNotJumpingOrDying) {
  struct Case {
    int32_t below, jumpingNow, dyingNow, y;
    bool lands;
    int32_t yAfter;
  };
  const Case cases[] = {
      {100, 0, 0, 70, true, 64},  {100, 0, 0, 64, true, 64},  {97, 0, 0, 95, true, 64},
      {192, 0, 0, 70, true, 64},  {150, 0, 0, 40, true, 32},  {96, 0, 0, 70, false, 70},
      {193, 0, 0, 70, false, 70}, {100, 1, 0, 70, false, 70}, {100, 0, 1, 70, false, 70},
  };
  for (const Case& c : cases) {
    Set(tileBelow, c.below);
    Set(jumping, c.jumpingNow);
    dying = c.dyingNow;
    Set(playerY, c.y);
    Set(fallSpeed, 7);
    Set(jumpReady, 0);
    LandOnGround();
    EXPECT_EQ(Get(playerY), c.yAfter) << c.below << " at " << c.y;
    EXPECT_EQ(Get(jumpReady), c.lands ? 1 : 0) << c.below;
    EXPECT_EQ(Get(fallSpeed), c.lands ? 0 : 7) << c.below;
  }
}

TEST_F(TilesTest, WallAheadStopsThePlayerThreePixelsAFrameAndKillsTheSlide) {
  struct Case {
    int32_t ahead, facing, x, dyingNow;
    int32_t xAfter, slideAfter;
  };
  const Case cases[] = {
      {145, 1, 111, 0, 108, 0},  // limit 107: a step of 3, not a jump to the limit
      {145, 1, 108, 0, 105, 0}, {145, 1, 107, 0, 107, 0},  // at the limit: only the slide stops
      {192, 0, 49, 0, 52, 0},                              // limit 53
      {145, 0, 53, 0, 53, 0},   {145, 0, 15, 0, 15, 0},    // below 16 the limit is -11: no push
      {169, 0, 82, 0, 85, 0},                              // ice is a wall too
      {144, 1, 111, 0, 111, 5}, {193, 1, 111, 0, 111, 5},
      {145, 1, 111, 1, 111, 5},  // no stop while dying
  };
  for (const Case& c : cases) {
    tileAhead = c.ahead;
    Set(facingRight, c.facing);
    Set(playerX, c.x);
    Set(slideSpeed, 5);
    dying = c.dyingNow;
    StopAtWallAhead();
    EXPECT_EQ(Get(playerX), c.xAfter) << c.ahead << " facing " << c.facing << " at " << c.x;
    EXPECT_EQ(Get(slideSpeed), c.slideAfter) << c.ahead << " facing " << c.facing << " at " << c.x;
  }
}

TEST_F(TilesTest, WallInTheBodyPutsThePlayerBackWhereThePreviousFrameLeftHim) {
  struct Case {
    int32_t body, dyingNow;
    int32_t xAfter, yAfter;
  };
  for (const Case& c : {Case{150, 0, 40, 50}, Case{145, 0, 40, 50}, Case{144, 0, 60, 70},
                        Case{193, 0, 60, 70}, Case{150, 1, 60, 70}}) {
    prevX = 40;
    prevY = 50;
    PutPlayer(60, 70);
    tileBody = c.body;
    dying = c.dyingNow;
    PushBackFromWall();
    EXPECT_EQ(Get(playerX), c.xAfter) << c.body;
    EXPECT_EQ(Get(playerY), c.yAfter) << c.body;
    EXPECT_EQ(prevX, c.xAfter) << c.body;
    EXPECT_EQ(prevY, c.yAfter) << c.body;
  }
}

struct BridgeCase {
  const char* name;
  uint8_t code;  // the tile in row 3, under the body cell of a player at y 64
  int column;
  int32_t playerX;
  int animPhase;
  std::vector<int> codes;  // the tile after each frame's probe and crumble
};

const BridgeCase bridgeCases[] = {
    {"crumbles step by step and vanishes after 112",
     105,
     2,
     60,
     0,
     {106, 107, 108, 109, 110, 111, 112, 0, 0, 0}},
    {"113 turns into 114 and then stays", 113, 2, 60, 0, {114, 114, 114}},
    {"holds while the animation phase is 1", 105, 2, 60, 1, {105, 105}},
    {"104 is outside the class and holds", 104, 3, 92, 0, {104, 104}},
};

TEST_F(TilesTest, BridgesUnderThePlayerCrumbleByTheirCode) {
  for (const BridgeCase& c : bridgeCases) {
    SCOPED_TRACE(c.name);
    LoadCells(5, 5, {{c.column, 3, c.code}});
    PutPlayer(c.playerX, 64);
    animPhase = c.animPhase;
    std::vector<int> codes;
    for (std::size_t frame = 0; frame < c.codes.size(); ++frame) {
      ProbeAfresh();
      CrumbleTiles();
      codes.push_back(MapCell(c.column, 3));
    }
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(MapCell(c.column, 2), 0);  // nothing spreads to the cells above and below
    EXPECT_EQ(MapCell(c.column, 4), 0);
  }
  animPhase = 0;
}

TEST_F(TilesTest, EffectsChangeTheCellTheProbeReadAtTheColumnBoundary) {
  // At x 16 the probe position is 0, which reads column 0; the effects must change column 0
  // too, not the column beside it.
  LoadCells(5, 5, {{0, 3, 105}, {1, 3, 140}});
  PutPlayer(16, 64);
  ProbeAfresh();
  EXPECT_EQ(Get(tileBelow), 105);
  CrumbleTiles();
  EXPECT_EQ(MapCell(0, 3), 106);
  EXPECT_EQ(MapCell(1, 3), 140);

  // A present in column 0 is taken once: it leaves its cell, and the cell beside it (here a
  // second present) stays, so the count cannot run below what is really left.
  LoadCells(5, 5, {{0, 2, 225}, {1, 2, 226}});
  presentsLeft = 2;
  PutPlayer(16, 64);
  ProbeAfresh();
  EXPECT_FALSE(CollectPresentsAndExit());
  EXPECT_EQ(MapCell(0, 2), 0);
  EXPECT_EQ(MapCell(1, 2), 226);
  EXPECT_EQ(presentsLeft, 1);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].x, 0);
}

// A tick may carry the player left of the screen between the clamp and the probes; wherever
// he stands, the present taken and the bridge stepped on are those of the column the probes
// read, so a present is never counted twice and a bridge under him always crumbles.
TEST_F(TilesTest, EffectsChangeTheColumnTheProbesReadAtEveryPosition) {
  struct Case {
    int32_t playerX;
    int column;
  };
  const Case cases[] = {{-40, 0}, {-17, 0}, {-16, 0}, {-15, 0}, {0, 0},
                        {16, 0},  {17, 1},  {47, 1},  {48, 2}};
  const uint8_t presents[] = {225, 226, 227};
  const uint8_t bridges[] = {105, 107, 109};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerX);
    LoadCells(5, 5,
              {{0, 2, presents[0]},
               {1, 2, presents[1]},
               {2, 2, presents[2]},
               {0, 3, bridges[0]},
               {1, 3, bridges[1]},
               {2, 3, bridges[2]}});
    presentsLeft = 3;
    bursts.clear();
    animPhase = 0;
    PutPlayer(c.playerX, 64);
    ProbeAfresh();
    ASSERT_EQ(tileBody, presents[c.column]);
    ASSERT_EQ(Get(tileBelow), bridges[c.column]);
    CrumbleTiles();
    EXPECT_FALSE(CollectPresentsAndExit());
    for (int col = 0; col < 3; ++col) {
      EXPECT_EQ(MapCell(col, 2), col == c.column ? 0 : presents[col]) << "column " << col;
      EXPECT_EQ(MapCell(col, 3), bridges[col] + (col == c.column ? 1 : 0)) << "column " << col;
    }
    EXPECT_EQ(presentsLeft, 2);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].x, c.column * 32);

    // The next frame's probes find the cell empty: the present counts once.
    ProbeAfresh();
    EXPECT_EQ(tileBody, 0);
  }
}

TEST_F(TilesTest, TurningDishesLaunchTheWayTheyPointAndTurn) {
  struct Step {
    int32_t push;
    int turnedTo;
  };
  LoadCells(5, 5, {{2, 2, 234}});
  PutPlayer(60, 64);
  for (const Step& step : {Step{0, 235}, Step{15, 233}, Step{-15, 234}, Step{0, 235}}) {
    Set(jumping, 0);
    Set(jumpReady, 1);
    Set(fallSpeed, 3);
    ProbeAfresh();
    LaunchFromDishes();
    EXPECT_EQ(Get(jumping), 1);
    EXPECT_EQ(Get(fallSpeed), -28);
    EXPECT_EQ(Get(pushSpeed), step.push);
    EXPECT_EQ(Get(jumpReady), 0);
    EXPECT_EQ(MapCell(2, 2), step.turnedTo);
  }
}

TEST_F(TilesTest, FixedDishesLaunchWithoutTurning) {
  struct Case {
    uint8_t dish;
    int32_t push;
  };
  for (const Case& c : {Case{236, -15}, Case{237, 0}, Case{238, 15}}) {
    LoadCells(5, 5, {{2, 2, c.dish}});
    PutPlayer(60, 64);
    Set(jumping, 0);
    Set(jumpReady, 1);
    Set(pushSpeed, 99);
    ProbeAfresh();
    LaunchFromDishes();
    EXPECT_EQ(Get(pushSpeed), c.push) << int{c.dish};
    EXPECT_EQ(Get(fallSpeed), -28);
    EXPECT_EQ(Get(jumping), 1);
    EXPECT_EQ(Get(jumpReady), 0);
    EXPECT_EQ(MapCell(2, 2), c.dish);
  }
}

TEST_F(TilesTest, TilesNextToTheDishRangeLaunchNothing) {
  for (const uint8_t code : {uint8_t{232}, uint8_t{239}}) {
    LoadCells(5, 5, {{2, 2, code}});
    PutPlayer(60, 64);
    Set(fallSpeed, 3);
    ProbeAfresh();
    LaunchFromDishes();
    EXPECT_EQ(Get(fallSpeed), 3) << int{code};
    EXPECT_EQ(Get(jumping), 0) << int{code};
  }
}

TEST_F(TilesTest, PresentGivesTenPointsABurstOnItsCellAndTheSound) {
  LoadCells(6, 5, {{2, 2, 225}, {4, 2, 228}});
  presentsLeft = 2;
  exitCol = 5;
  exitRow = 4;
  PutPlayer(60, 70);
  ProbeAfresh();
  EXPECT_FALSE(CollectPresentsAndExit());
  EXPECT_EQ(score, 10);
  EXPECT_EQ(presentsLeft, 1);
  EXPECT_EQ(MapCell(2, 2), 0);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].x, 64);
  EXPECT_EQ(bursts[0].y, 64);
  EXPECT_EQ(bursts[0].frame, 0);
  EXPECT_EQ(exitOpen, 0);
  EXPECT_EQ(MapCell(5, 4), 0);
  ExpectOneSound(PresentSlot);
}

TEST_F(TilesTest, LastPresentPutsTheExitStarOnTheExitPlace) {
  LoadCells(6, 5, {{4, 2, 228}, {5, 4, 252}});
  presentsLeft = 1;
  exitCol = 5;
  exitRow = 4;
  PutPlayer(124, 64);
  ProbeAfresh();
  EXPECT_FALSE(CollectPresentsAndExit());
  EXPECT_EQ(presentsLeft, 0);
  EXPECT_EQ(exitOpen, 1);
  EXPECT_EQ(MapCell(5, 4), 229);
  EXPECT_EQ(MapCell(5, 3), 0);
  EXPECT_EQ(MapCell(4, 2), 0);
}

TEST_F(TilesTest, PresentInTheTopRowIsFoundByFlooringShifts) {
  // (5 - 32) >> 5 is -1: the cleared cell and the burst are in row 0, not row 1.
  LoadCells(6, 5, {{1, 0, 226}, {1, 1, 227}});
  presentsLeft = 2;
  PutPlayer(20, 5);
  ProbeAfresh();
  EXPECT_FALSE(CollectPresentsAndExit());
  EXPECT_EQ(MapCell(1, 0), 0);
  EXPECT_EQ(MapCell(1, 1), 227);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].x, 32);
  EXPECT_EQ(bursts[0].y, 0);
}

TEST_F(TilesTest, ExitStarInRowZeroLandsInRowZero) {
  LoadCells(6, 5, {{2, 2, 225}});
  presentsLeft = 1;
  exitCol = 0;
  exitRow = 0;
  PutPlayer(60, 64);
  ProbeAfresh();
  CollectPresentsAndExit();
  EXPECT_EQ(MapCell(0, 0), 229);
  EXPECT_EQ(MapCell(0, 1), 0);
}

TEST_F(TilesTest, OnlyCodes225To228AreCollected) {
  struct Case {
    uint8_t code;
    bool collected;
  };
  for (const Case& c : {Case{224, false}, Case{225, true}, Case{226, true}, Case{227, true},
                        Case{228, true}, Case{230, false}}) {
    LoadCells(5, 5, {{2, 2, c.code}});
    score = 0;
    presentsLeft = 3;
    bursts.clear();
    PutPlayer(60, 64);
    ProbeAfresh();
    EXPECT_FALSE(CollectPresentsAndExit());
    EXPECT_EQ(score, c.collected ? 10 : 0) << int{c.code};
    EXPECT_EQ(MapCell(2, 2), c.collected ? 0 : c.code) << int{c.code};
    EXPECT_EQ(bursts.size(), c.collected ? 1u : 0u) << int{c.code};
  }
}

TEST_F(TilesTest, ExitStarCompletesTheLevel) {
  struct Case {
    int32_t levelBefore, highestBefore;
    int32_t highestAfter;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{2, 5, 5}, Case{9, 9, 10}}) {
    LoadCells(5, 5, {{2, 2, 229}});
    fake_sound::calls.clear();
    level = c.levelBefore;
    highestLevel = c.highestBefore;
    Set(storyDone, 1);
    score = 20;
    PutPlayer(60, 64);
    ProbeAfresh();
    EXPECT_TRUE(CollectPresentsAndExit());
    EXPECT_EQ(level, c.levelBefore + 1);
    EXPECT_EQ(highestLevel, c.highestAfter);
    EXPECT_EQ(Get(storyDone), 0);
    EXPECT_EQ(score, 20);
    EXPECT_EQ(MapCell(2, 2), 229);
    ExpectOneSound(ConfirmSlot);
  }
}

TEST_F(TilesTest, DeadlyTileBelowOrInTheBodyStartsTheDeathHop) {
  struct Case {
    int32_t below, body;
    bool hops;
  };
  const Case cases[] = {{193, 0, true},  {0, 208, true},  {200, 200, true},
                        {192, 0, false}, {0, 209, false}, {0, 0, false}};
  for (const Case& c : cases) {
    fake_sound::calls.clear();
    dying = 0;
    Set(jumping, 0);
    Set(jumpReady, 1);
    Set(fallSpeed, 4);
    Set(pushSpeed, 7);
    Set(slideSpeed, -3);
    Set(tileBelow, c.below);
    tileBody = c.body;
    TouchDeadlyTiles();
    EXPECT_EQ(dying, c.hops ? 1 : 0) << c.below << "," << c.body;
    EXPECT_EQ(Get(jumping), c.hops ? 1 : 0);
    EXPECT_EQ(Get(fallSpeed), c.hops ? -26 : 4);
    EXPECT_EQ(Get(jumpReady), c.hops ? 0 : 1);
    EXPECT_EQ(Get(pushSpeed), 7);
    EXPECT_EQ(Get(slideSpeed), -3);
    if (c.hops)
      ExpectOneSound(DeathSlot);
    else
      EXPECT_TRUE(SoundsPlayed().empty());
  }
}

TEST_F(TilesTest, DeathHopStartsOnlyOnce) {
  dying = 1;
  Set(fallSpeed, 9);
  tileBody = 200;
  TouchDeadlyTiles();
  EXPECT_EQ(Get(fallSpeed), 9);
  EXPECT_TRUE(SoundsPlayed().empty());
}

TEST_F(TilesTest, DyingPlayerCollectsAndIsLaunchedButIsNeitherStoppedNorLanded) {
  // Present in the body, ground below, a wall ahead to the right; then a dish.
  LoadCells(6, 6, {{2, 2, 225}, {2, 3, 100}, {3, 2, 150}, {2, 4, 234}});
  presentsLeft = 5;
  dying = 1;
  Set(facingRight, 1);
  PutPlayer(63, 70);
  prevX = 10;
  prevY = 10;
  Set(jumping, 0);
  Set(fallSpeed, 6);
  ProbeAfresh();
  EXPECT_EQ(Get(tileBelow), 0);
  EXPECT_EQ(tileAhead, 0);
  EXPECT_FALSE(CollectPresentsAndExit());
  StopAtWallAhead();
  PushBackFromWall();
  LandOnGround();
  EXPECT_EQ(score, 10);
  EXPECT_EQ(Get(playerX), 63);
  EXPECT_EQ(Get(playerY), 70);
  EXPECT_EQ(Get(fallSpeed), 6);

  PutPlayer(63, 130);  // the turning dish in the body cell
  ProbeAfresh();
  LaunchFromDishes();
  EXPECT_EQ(Get(fallSpeed), -28);
  EXPECT_EQ(MapCell(2, 4), 235);
}

TEST_F(TilesTest, DyingPlayerInAWallIsNotPutBack) {
  LoadCells(5, 5, {{2, 2, 150}});
  dying = 1;
  prevX = 0;
  prevY = 0;
  PutPlayer(60, 64);
  ProbeAfresh();
  EXPECT_EQ(tileBody, 150);
  PushBackFromWall();
  EXPECT_EQ(Get(playerX), 60);
  EXPECT_EQ(prevY, 64);
}

TEST_F(TilesTest, FallingBelow650CostsALifeButNeverTheLastOneTwice) {
  struct Case {
    int32_t y, dyingNow, livesBefore;
    FallOut out;
    int32_t livesAfter;
  };
  const Case cases[] = {
      {650, 0, 3, FallOut::None, 3},     {651, 0, 3, FallOut::LifeLost, 2},
      {700, 1, 3, FallOut::LifeLost, 2}, {-900, 0, 3, FallOut::None, 3},
      {651, 0, 1, FallOut::LifeLost, 0}, {704, 0, 0, FallOut::NoLifeLeft, 0},
      {650, 0, 0, FallOut::None, 0},
  };
  for (const Case& c : cases) {
    lives = c.livesBefore;
    dying = c.dyingNow;
    Set(playerY, c.y);
    EXPECT_EQ(FallOutOfLevel(), c.out) << c.y << " with " << c.livesBefore;
    EXPECT_EQ(lives, c.livesAfter) << c.y << " with " << c.livesBefore;
  }
}

TEST_F(TilesTest, NoTileEffectWithoutProbesAtOrAboveTheTop) {
  // Everything under and around a player at y 0 is deadly, a wall or a dish; nothing happens.
  LoadCells(5, 5, {{2, 0, 234}, {2, 1, 200}, {3, 0, 150}});
  Set(facingRight, 1);
  PutPlayer(60, 0);
  prevX = 11;
  prevY = 12;
  Set(fallSpeed, 5);
  ProbeAfresh();
  CrumbleTiles();
  LaunchFromDishes();
  EXPECT_FALSE(CollectPresentsAndExit());
  StopAtWallAhead();
  PushBackFromWall();
  TouchDeadlyTiles();
  LandOnGround();
  EXPECT_EQ(Get(fallSpeed), 5);
  EXPECT_EQ(dying, 0);
  EXPECT_EQ(MapCell(2, 0), 234);
  EXPECT_EQ(Get(playerX), 60);
  EXPECT_EQ(prevX, 60);  // only the previous position is recorded
  EXPECT_EQ(prevY, 0);
}

}  // namespace
