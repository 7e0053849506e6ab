// Whole frames and ticks together: a scripted route through a fixture level in the lockstep
// harness, crumbling timed by the frame loop, and the real tick thread against real frames.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/rules.h"
#include "map/tilemap.h"
#include "support/game_fixture.h"
#include "support/lockstep.h"
#include "support/map_cell.h"

namespace {

const std::vector<std::pair<char, uint8_t>> RouteLegend = {
    {'#', 97}, {'S', 254}, {'E', 252}, {'p', 225}, {'q', 226}, {'r', 227}, {'W', 145}, {'d', 237}};

// Floor at row 17; a floating platform (row 15) with a present and a wall on it; a dish that
// throws straight up to a high ledge (row 5) holding the last present and the exit place.
std::vector<std::string> RouteRows() {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[4] = ".................r..E....";
  rows[5] = "............###########..";
  rows[14] = ".......q..W..............";
  rows[15] = ".....######..............";
  rows[16] = ".S.p.........d...........";
  rows[17] = std::string(25, '#');
  return rows;
}

std::vector<std::string> SecondLevelRows() {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[10] = ".....S...p..........E....";
  rows[11] = std::string(25, '#');
  return rows;
}

class RouteTest : public GameTest {
 protected:
  // Runs frames until `done` holds after one, calling `watch` after every frame; false when
  // `done` never held within maxFrames or the game left the frame loop.
  static bool RunUntil(Lockstep& game, const std::function<bool()>& done, int maxFrames,
                       const std::function<void()>& watch = {}) {
    for (int i = 0; i < maxFrames; ++i) {
      if (game.next != GameStep::Frame) return false;
      game.Step();
      if (watch) watch();
      if (done()) return true;
    }
    return false;
  }

  static void ClearKeys() {
    for (int key : {KeyLeft, KeyRight, KeyUp, KeySpace, KeyReturn}) Hold(key, false);
  }
};

TEST_F(RouteTest, RouteWalksJumpsHitsAWallRidesADishCollectsEverythingAndLeaves) {
  WriteLevel(0, RouteRows(), RouteLegend);
  WriteLevel(1, SecondLevelRows(), RouteLegend);
  Lockstep game(60);
  ASSERT_TRUE(game.RunUntil(GameStep::Frame));
  EXPECT_EQ(presentsLeft, 3);
  EXPECT_EQ(Get(playerX), 32);

  // The story page holds the controls until Return is released.
  Hold(KeyRight);
  game.RunFrames(3);
  EXPECT_EQ(Get(playerX), 32);
  Hold(KeyReturn);
  game.RunFrames(1);
  Hold(KeyReturn, false);
  game.RunFrames(1);
  ASSERT_EQ(Get(storyDone), 1);

  // Walk along the floor over the first present.
  ASSERT_TRUE(RunUntil(
      game, [] { return Get(playerX) >= 140; }, 60));
  EXPECT_EQ(Get(playerY), 512);
  EXPECT_EQ(score, 10);
  EXPECT_EQ(MapCell(3, 16), 0);

  // Jump onto the floating platform: 78 pixels up, then a landing on its row.
  int32_t highest = 1000;
  auto watchHeight = [&highest] { highest = std::min(highest, Get(playerY)); };
  Hold(KeyUp);
  game.RunFrames(1);
  Hold(KeyUp, false);
  ASSERT_TRUE(RunUntil(
      game, [] { return Get(jumpReady) == 1; }, 60, watchHeight));
  EXPECT_EQ(highest, 512 - 78);
  EXPECT_EQ(Get(playerY), 448);

  // On along the platform, over the second present, until the wall stops the walk.
  int32_t rightmost = 0;
  auto watchX = [&rightmost] { rightmost = std::max(rightmost, Get(playerX)); };
  ASSERT_FALSE(RunUntil(
      game, [] { return Get(playerY) != 448; }, 60, watchX));
  EXPECT_EQ(score, 20);
  EXPECT_LE(rightmost, 10 * 32 - 17);  // the body never enters the wall's column
  EXPECT_GE(Get(playerX), 10 * 32 - 30);
  EXPECT_EQ(Get(playerY), 448);

  // Jump over the wall, drop to the floor and walk into the dish.
  Hold(KeyUp);
  game.RunFrames(1);
  Hold(KeyUp, false);
  ASSERT_TRUE(RunUntil(
      game, [] { return Get(fallSpeed) == -28; }, 120));
  EXPECT_GT(Get(playerX), 10 * 32);
  EXPECT_EQ(Get(jumping), 1);
  const int32_t launchY = Get(playerY);
  EXPECT_EQ(MapCell(13, 16), 237);

  // The dish throws 406 pixels up; the walk carries the player onto the high ledge.
  highest = 1000;
  ASSERT_TRUE(RunUntil(
      game, [] { return Get(jumpReady) == 1; }, 80, watchHeight));
  EXPECT_EQ(highest, launchY - 406);
  EXPECT_EQ(Get(playerY), 128);

  // The last present opens the exit; touching the star completes the level.
  bool sawExitOpen = false;
  auto watchExit = [&sawExitOpen] {
    sawExitOpen = sawExitOpen || (exitOpen == 1 && MapCell(20, 4) == 229);
  };
  EXPECT_FALSE(RunUntil(
      game, [] { return false; }, 100, watchExit));
  ASSERT_EQ(game.next, GameStep::SetUpLevel);
  EXPECT_TRUE(sawExitOpen);
  EXPECT_EQ(score, 30);
  EXPECT_EQ(presentsLeft, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(highestLevel, 1);
  EXPECT_EQ(Get(storyDone), 0);
  const auto sounds = fake_sound::CallsOf("FSOUND_PlaySound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().slot, ConfirmSlot);
  EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(),
                          [](const SoundCall& s) { return s.slot == PresentSlot; }),
            3);

  // The next level starts on its own start tile with its own presents and fresh particles.
  ClearKeys();
  game.Step();
  ASSERT_EQ(game.next, GameStep::Frame);
  EXPECT_EQ(mapFileName, "dat/Zavid.map1");
  EXPECT_EQ(Get(playerX), 5 * 32);
  EXPECT_EQ(Get(playerY), 10 * 32);
  EXPECT_EQ(presentsLeft, 1);
  EXPECT_EQ(exitOpen, 0);
  EXPECT_TRUE(sparkles.empty());
  EXPECT_EQ(bursts.size(), 10u);
  game.RunFrames(30);
  EXPECT_EQ(game.next, GameStep::Frame);
  EXPECT_EQ(Get(playerY), 10 * 32);
}

TEST_F(RouteTest, BridgeCrumblesOnThreeFramesInSix) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[10] = "...S.....................";
  rows[11] = "...b.....................";
  rows[12] = std::string(25, '#');
  WriteLevel(0, rows, {{'S', 254}, {'b', 105}, {'#', 97}});
  Lockstep game(60);
  ASSERT_TRUE(game.RunUntil(GameStep::Frame));
  Set(fallSpeed, 0);  // already standing, so every frame's probe finds the bridge
  std::vector<int> codes;
  for (int frame = 0; frame < 12; ++frame) {
    game.RunFrames(1);
    codes.push_back(MapCell(3, 11));
  }
  EXPECT_EQ(codes, (std::vector<int>{106, 107, 107, 107, 107, 108, 109, 110, 110, 110, 110, 111}));
  game.RunFrames(6);
  EXPECT_EQ(MapCell(3, 11), 0);  // 112 vanishes; the player drops to the floor below
  game.RunFrames(20);
  EXPECT_EQ(Get(playerY), 11 * 32);
}

TEST_F(RouteTest, DeathHopPassesThroughTheFloorAndCostsALife) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[10] = "...S.....................";
  rows[11] = "###x#####################";
  WriteLevel(0, rows, {{'S', 254}, {'x', 200}, {'#', 97}});
  Lockstep game(60);
  ASSERT_TRUE(game.RunUntil(GameStep::Frame));
  ASSERT_TRUE(RunUntil(
      game, [] { return dying == 1; }, 10));
  EXPECT_EQ(Get(fallSpeed), -26);
  const int32_t hopY = Get(playerY);
  int32_t highest = hopY;
  EXPECT_FALSE(RunUntil(
      game, [] { return false; }, 200, [&highest] { highest = std::min(highest, Get(playerY)); }));
  EXPECT_EQ(highest, hopY - 351);
  EXPECT_EQ(game.next, GameStep::SetUpLevel);
  EXPECT_EQ(lives, 2);
  EXPECT_GT(Get(playerY), 650);
}

// The real tick thread against real frames: ThreadSanitizer watches every shared word.
TEST_F(RouteTest, RealTickThreadRunsAgainstFramesWithoutRaces) {
  // A second level without presents, so the play stays on known maps however the jumps fall.
  std::vector<std::string> plain(19, std::string(25, '.'));
  plain[10][5] = 'S';
  plain[11] = std::string(25, '#');
  WriteLevel(0, RouteRows(), RouteLegend);
  WriteLevel(1, plain, RouteLegend);
  TestUseFakeClock(false);
  SetTickerManualMode(false);
  GameStep step = GameStep::StartGame;
  const int32_t flakeY = Get(snowflakes[0].y);
  Hold(KeyRight);
  // At least Frames frames with real sleeps between them, so the threads meet a few hundred
  // times however slowly a sanitizer runs; then on until the ticks have been seen to walk the
  // player and move the snow, which a starved tick thread may take long to do.
  constexpr int Frames = 300;
  constexpr int MaxFrames = 30000;
  bool walked = false;
  bool snowFell = false;
  int frames = 0;
  while (frames < MaxFrames && (frames < Frames || !walked || !snowFell)) {
    Hold(KeyUp, (frames / 20) % 2 == 0);
    if (step == GameStep::Frame) {
      step = RunStep(step);
      ++frames;
      walked = walked || Get(playerX) > startCol * CellSize;
    } else {
      // Bunched ticks on a busy machine may cost every life; a new game keeps both threads
      // going. Every setup of a new game or a restart under the page puts the story page up,
      // and the test closes it as a player would.
      step = RunStep(step == GameStep::TitleEntry ? GameStep::StartGame : step);
      if (step == GameStep::Frame) Set(storyDone, 1);
    }
    ASSERT_NE(step, GameStep::Exit);
    snowFell = snowFell || Get(snowflakes[0].y) != flakeY;
    SleepMilliseconds(4);
  }
  StopAndAwaitTickThread();
  EXPECT_GE(frames, Frames);
  EXPECT_TRUE(walked);
  EXPECT_TRUE(snowFell);
}

}  // namespace
