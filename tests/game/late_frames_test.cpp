// Frames that come late: the tick thread runs on at its own rate while the probes that land the
// player, stop him at walls and push him back run once per frame. In the lockstep harness the
// frames are spaced out at will, so these cases are exact.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/rules.h"
#include "support/game_fixture.h"
#include "support/lockstep.h"

namespace {

using Position = std::pair<int32_t, int32_t>;

const std::vector<std::pair<char, uint8_t>> TraceLegend = {
    {'#', 97}, {'i', 167}, {'W', 145}, {'d', 238}, {'b', 105}, {'S', 254}, {'E', 252}, {'p', 225}};

// Ice, a wall, a bridge that crumbles, a dish that throws to the right and a gap to fall out of.
std::vector<std::string> TraceRows() {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[2] = "...........p.............";  // out of reach: the exit never opens
  rows[16] = ".S..p.......W.....d....E.";
  rows[17] = "####iiiii######bb###..###";
  rows[18] = "...............##........";
  return rows;
}

struct Leg {
  bool left, right, up;
  int ticks;
};

// Keys held per tick: walk onto the ice and stop there, walk into the wall, jump over it, cross
// the bridge, ride the dish, then walk back left into the gap.
void HoldTraceKeys(int tick) {
  static const Leg route[] = {
      {false, true, false, 40}, {false, false, false, 30}, {false, true, false, 60},
      {false, true, true, 8},   {false, true, false, 70},  {false, false, false, 60},
      {true, false, false, 30}, {true, false, true, 6},    {true, false, false, 120},
  };
  Leg held{false, false, false, 0};
  for (const Leg& leg : route) {
    if (tick < leg.ticks) {
      held = leg;
      break;
    }
    tick -= leg.ticks;
  }
  TestSetKey(KeyLeft, held.left);
  TestSetKey(KeyRight, held.right);
  TestSetKey(KeyUp, held.up);
}

constexpr int TraceTicks = 620;

std::string TracePath(int framesPerSecond) {
  return std::string(GAME_FIXTURES_DIR) + "/positions_" + std::to_string(framesPerSecond) +
         "fps.txt";
}

class LateFramesTest : public GameTest {
 protected:
  // Starts a game on level 0 and closes its story page.
  static Lockstep StartPlaying(int framesPerSecond) {
    Lockstep game(framesPerSecond);
    EXPECT_TRUE(game.RunUntil(GameStep::Frame));
    Hold(KeyReturn);
    game.RunFrames(1);
    Hold(KeyReturn, false);
    game.RunFrames(1);
    EXPECT_EQ(Get(storyDone), 1);
    return game;
  }
};

// The player's position before every tick, recorded from runs with no limit at all on how far
// the player moves between two probe steps: at 40 frames a second and more, where at most two
// ticks fall between two frames, no move may be held back.
TEST_F(LateFramesTest, AtFortyFramesASecondAndMoreEveryTickMovesThePlayerAsWithNoLimit) {
  for (int framesPerSecond : {40, 60, 75, 144}) {
    SCOPED_TRACE(framesPerSecond);
    WriteLevel(0, TraceRows(), TraceLegend);
    ResetGameState();
    CreateParticleLists();
    TestResetInput();
    Lockstep game = StartPlaying(framesPerSecond);
    std::vector<Position> trace;
    const int firstTick = game.ticksRun;
    game.beforeTick = [&](int tick) {
      trace.emplace_back(Get(playerX), Get(playerY));
      HoldTraceKeys(tick - firstTick);
    };
    while (static_cast<int>(trace.size()) < TraceTicks && game.next != GameStep::TitleEntry)
      game.Step();
    ASSERT_EQ(trace.size(), static_cast<size_t>(TraceTicks));

    std::ifstream recorded(TracePath(framesPerSecond));
    ASSERT_TRUE(recorded.good()) << TracePath(framesPerSecond);
    std::vector<Position> expected;
    for (Position p; recorded >> p.first >> p.second;) expected.push_back(p);
    ASSERT_EQ(expected.size(), trace.size());
    for (size_t i = 0; i < trace.size(); ++i)
      ASSERT_EQ(trace[i], expected[i]) << "before tick " << i;
  }
}

// Frames a quarter of a second apart: twenty ticks fall between two frames, and the player
// standing on the floor stays on his row instead of sinking through it.
TEST_F(LateFramesTest, StandingThroughFramesAQuarterOfASecondApartKeepsHimOnHisRow) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[15] = "....S....................";
  rows[16] = std::string(25, '#');
  WriteLevel(0, rows, TraceLegend);
  Lockstep game = StartPlaying(4);
  for (int frame = 0; frame < 40; ++frame) {
    ASSERT_EQ(game.Step(), GameStep::Frame) << "frame " << frame;
    EXPECT_EQ(Get(playerY), 15 * 32) << "frame " << frame;
  }
  EXPECT_EQ(lives, 3);
  EXPECT_GT(game.ticksRun, 40 * 19);
}

// Frames a tenth of a second apart: the player falls from the top of the screen at the greatest
// speed (15 pixels a tick, 8 ticks a frame) and lands on a platform one row thick.
TEST_F(LateFramesTest, FallingAtFullSpeedWithFramesATenthApartLandsOnAThinPlatform) {
  for (int startRow : {1, 2, 3}) {  // three phases of the fall against the platform's cell
    SCOPED_TRACE(startRow);
    std::vector<std::string> rows(19, std::string(25, '.'));
    rows[startRow] = ".......S.................";
    rows[14] = "......###................";
    WriteLevel(0, rows, TraceLegend);
    ResetGameState();
    CreateParticleLists();
    Lockstep game(10);
    ASSERT_TRUE(game.RunUntil(GameStep::Frame));
    int32_t fastest = 0;
    for (int frame = 0; frame < 30 && game.next == GameStep::Frame; ++frame) {
      game.Step();
      fastest = std::max(fastest, Get(fallSpeed));
    }
    EXPECT_EQ(fastest, 15);
    EXPECT_EQ(game.next, GameStep::Frame);
    EXPECT_EQ(Get(playerY), 13 * 32);
    EXPECT_EQ(Get(jumpReady), 1);
    EXPECT_EQ(lives, 3);
  }
}

// What the player does at one frame rate, on a flat floor and in falls onto a floor.
struct Pace {
  int32_t walked;                    // pixels walked in 60 ticks with Right held
  int32_t jumpRise;                  // highest point of a jump above the floor
  int jumpTicks;                     // ticks from the jump to the frame that lands it
  std::vector<int32_t> landingRows;  // rows landed on from three heights, thick and thin floors
  int32_t livesLeft;
};

// A floor row across the level, the start above it.
std::vector<std::string> FloorRows(int startRow, int floorRow, int floorRows) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[startRow][7] = 'S';
  for (int r = floorRow; r < floorRow + floorRows && r < 19; ++r) rows[r] = std::string(25, '#');
  return rows;
}

class LatePaceTest : public LateFramesTest {
 protected:
  Lockstep PlayLevel(const std::vector<std::string>& rows, int framesPerSecond) {
    WriteLevel(0, rows, TraceLegend);
    ResetGameState();
    CreateParticleLists();
    TestResetInput();
    return StartPlaying(framesPerSecond);
  }

  // Frames until the player stands: landed, at rest.
  static bool Settle(Lockstep& game) {
    for (int frame = 0; frame < 400 && game.next == GameStep::Frame; ++frame) {
      game.Step();
      if (Get(jumpReady) == 1 && Get(fallSpeed) == 0 && Get(jumping) == 0) return true;
    }
    return false;
  }

  Pace Measure(int framesPerSecond) {
    Pace pace{};
    {
      Lockstep game = PlayLevel(FloorRows(15, 16, 3), framesPerSecond);
      EXPECT_TRUE(Settle(game));
      const int32_t startX = Get(playerX);
      const int firstTick = game.ticksRun;
      game.beforeTick = [firstTick](int tick) { Hold(KeyRight, tick - firstTick < 60); };
      while (game.ticksRun < firstTick + 70 && game.next == GameStep::Frame) game.Step();
      pace.walked = Get(playerX) - startX;
    }
    {
      Lockstep game = PlayLevel(FloorRows(15, 16, 3), framesPerSecond);
      EXPECT_TRUE(Settle(game));
      const int32_t floorY = Get(playerY);
      int32_t highest = floorY;
      const int firstTick = game.ticksRun;
      game.beforeTick = [firstTick, &highest](int tick) {
        highest = std::min(highest, Get(playerY));
        Hold(KeyUp, tick == firstTick);
      };
      while (game.ticksRun <= firstTick && game.next == GameStep::Frame) game.Step();
      EXPECT_EQ(Get(jumpReady), 0);  // in the air
      EXPECT_TRUE(Settle(game));
      pace.jumpTicks = game.ticksRun - firstTick;
      pace.jumpRise = floorY - highest;
    }
    pace.livesLeft = 3;
    for (int floorRows : {5, 1}) {
      for (int startRow : {1, 2, 3}) {
        Lockstep game = PlayLevel(FloorRows(startRow, 14, floorRows), framesPerSecond);
        EXPECT_TRUE(Settle(game));
        game.RunFrames(10);
        pace.landingRows.push_back(CellOf(Get(playerY)));
        pace.livesLeft = std::min(pace.livesLeft, lives);
      }
    }
    return pace;
  }
};

// At any frame rate the player walks as fast and jumps as high as at 60 frames a second, stays
// in the air as long give or take the frame that sees the landing, and lands on the same rows.
TEST_F(LatePaceTest, WalkingJumpingAndLandingKeepTheirPaceAtEveryFrameRate) {
  const Pace at60 = Measure(60);
  EXPECT_EQ(at60.walked, 60 * 3);
  EXPECT_EQ(at60.jumpRise, 78);
  EXPECT_EQ(at60.landingRows, (std::vector<int32_t>(6, 13)));
  for (int framesPerSecond : {20, 24, 30, 40, 75, 144}) {
    SCOPED_TRACE(framesPerSecond);
    const Pace pace = Measure(framesPerSecond);
    const int ticksPerFrame = (80 + framesPerSecond - 1) / framesPerSecond;
    EXPECT_EQ(pace.walked, at60.walked);
    EXPECT_EQ(pace.jumpRise, at60.jumpRise);
    EXPECT_LE(std::abs(pace.jumpTicks - at60.jumpTicks), ticksPerFrame)
        << pace.jumpTicks << " ticks against " << at60.jumpTicks;
    EXPECT_EQ(pace.landingRows, at60.landingRows);
    EXPECT_EQ(pace.livesLeft, 3);
  }
}

// Five display stalls of 0.4 s (32 ticks without a frame): in a fall at full speed, standing,
// at a jump's take-off, and walking. The player never passes or sinks into the floor and keeps
// his lives; a walk through a stall is held to what the probes can see, not to two ticks.
TEST_F(LatePaceTest, FiveStallsOfFourTenthsOfASecondNeitherSinkNorStopThePlayer) {
  constexpr int StallTicks = 32;
  Lockstep game = PlayLevel(FloorRows(1, 14, 1), 60);
  int32_t deepest = 0;
  const auto watch = [&deepest](int) { deepest = std::max(deepest, Get(playerY)); };
  game.beforeTick = watch;
  while (Get(fallSpeed) < 15 && game.next == GameStep::Frame) game.Step();
  game.Stall(StallTicks);  // falling at full speed
  ASSERT_TRUE(Settle(game));
  EXPECT_EQ(Get(playerY), 13 * 32);
  game.Stall(StallTicks);  // standing
  game.RunFrames(1);
  EXPECT_EQ(Get(playerY), 13 * 32);

  Hold(KeyUp);
  game.Stall(StallTicks);  // the jump and the way down, Up held
  Hold(KeyUp, false);
  ASSERT_TRUE(Settle(game));
  EXPECT_EQ(Get(playerY), 13 * 32);

  for (int stall = 0; stall < 2; ++stall) {  // walking
    Hold(KeyRight);
    const int32_t x = Get(playerX);
    game.Stall(StallTicks);
    const int32_t walked = Get(playerX) - x;
    EXPECT_GT(walked, 2 * 3);
    EXPECT_LE(walked, CellSize * 2);
    game.RunFrames(1);
    EXPECT_EQ(Get(playerY), 13 * 32);
  }
  Hold(KeyRight, false);
  game.RunFrames(30);
  EXPECT_EQ(game.next, GameStep::Frame);
  EXPECT_EQ(Get(playerY), 13 * 32);
  EXPECT_LT(deepest, 14 * 32);  // no tick ever took him into the floor's row
  EXPECT_EQ(lives, 3);
}

}  // namespace
