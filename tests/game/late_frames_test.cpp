// Frames that come late: the tick thread runs on at its own rate while the probes that land the
// player, stop him at walls and push him back run once per frame. In the lockstep harness the
// frames are spaced out at will, so these cases are exact.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

std::string TracePath() {
  return std::string(GAME_FIXTURES_DIR) + "/positions_60fps.txt";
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

// The player's position before every tick at 60 frames a second matches the recorded trace: at
// this frame rate no frame comes late, so the bound on late frames must never act.
TEST_F(LateFramesTest, At60FramesASecondEveryTickMovesThePlayerAsRecorded) {
  WriteLevel(0, TraceRows(), TraceLegend);
  Lockstep game = StartPlaying(60);
  std::vector<Position> trace;
  const int firstTick = game.ticksRun;
  game.beforeTick = [&](int tick) {
    trace.emplace_back(Get(playerX), Get(playerY));
    HoldTraceKeys(tick - firstTick);
  };
  while (static_cast<int>(trace.size()) < TraceTicks && game.next != GameStep::TitleEntry)
    game.Step();
  ASSERT_EQ(trace.size(), static_cast<size_t>(TraceTicks));

  std::ifstream recorded(TracePath());
  ASSERT_TRUE(recorded.good()) << TracePath();
  std::vector<Position> expected;
  for (Position p; recorded >> p.first >> p.second;) expected.push_back(p);
  ASSERT_EQ(expected.size(), trace.size());
  for (size_t i = 0; i < trace.size(); ++i) ASSERT_EQ(trace[i], expected[i]) << "before tick " << i;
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

}  // namespace
