#pragma once
// Playing the real levels in tests: recorded routes (the keys held at each tick), read from
// levels/routes/, and a fixture that reads the level files from dat/ beside the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/lockstep.h"

constexpr int LevelCount = 10;
constexpr int LevelAfterLast = 10;
constexpr int StartingLives = 3;

// One line of a route: the keys held for a number of ticks.
struct RouteLeg {
  bool left = false;
  bool right = false;
  bool up = false;
  int ticks = 0;
};
using Route = std::vector<RouteLeg>;

// A route file has one leg a line: the keys ("L", "R", "U" in any combination, "-" for none)
// and the ticks they are held, e.g. "RU 3"; '#' starts a comment. Fails the test on a bad line.
inline Route ReadRoute(const std::string& path) {
  Route route;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string keys;
    RouteLeg leg;
    if (!(fields >> keys)) continue;
    if (!(fields >> leg.ticks) || leg.ticks <= 0) {
      ADD_FAILURE() << path << ":" << number << ": wants keys and a tick count";
      continue;
    }
    for (char key : keys) {
      if (key == 'L')
        leg.left = true;
      else if (key == 'R')
        leg.right = true;
      else if (key == 'U')
        leg.up = true;
      else if (key != '-')
        ADD_FAILURE() << path << ":" << number << ": unknown key " << key;
    }
    route.push_back(leg);
  }
  return route;
}

inline int RouteTicks(const Route& route) {
  int ticks = 0;
  for (const RouteLeg& leg : route) ticks += leg.ticks;
  return ticks;
}

// The leg that holds at a tick counted from the route's start; nothing is held after its end.
inline RouteLeg LegAt(const Route& route, int tick) {
  for (const RouteLeg& leg : route) {
    if (tick < leg.ticks) return leg;
    tick -= leg.ticks;
  }
  return RouteLeg{};
}

// A frame rate may have a route of its own (levelN_FPS.txt); otherwise levelN.txt serves.
inline std::string RoutePath(int levelIndex, int framesPerSecond) {
  const std::string stem = std::string(LEVEL_ROUTES_DIR) + "/level" + std::to_string(levelIndex);
  const std::string own = stem + "_" + std::to_string(framesPerSecond) + ".txt";
  return std::filesystem::exists(own) ? own : stem + ".txt";
}

inline void HoldLeg(const RouteLeg& leg) {
  TestSetKey(KeyLeft, leg.left);
  TestSetKey(KeyRight, leg.right);
  TestSetKey(KeyUp, leg.up);
}

// What a route did to its level.
struct RouteResult {
  bool completed = false;  // the level index rose through the exit star
  int32_t presentsLeftAtExit = -1;
  int32_t exitOpenAtExit = 0;
  int framesPlayed = 0;
};

class LevelPlay : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    TestSetProgramFolder("");  // the real dat/ beside the test program
  }

  // Play does not depend on drawing; a game that is not the active application skips it, which
  // keeps thousands of frames fast under the sanitizers.
  static void SkipDrawing() { TestSetAppActive(false); }

  // Runs one frame with Return held and one after its release: the story page closes.
  static void CloseStoryPage(Lockstep& game) {
    TestSetKey(KeyReturn, true);
    game.RunFrames(1);
    TestSetKey(KeyReturn, false);
    game.RunFrames(1);
  }

  // Plays `route` from the next tick on, until the level is left or the route has run out
  // with a second of slack. `watch` is called after every frame.
  static RouteResult PlayRoute(Lockstep& game, const Route& route,
                               const std::function<void()>& watch = {}) {
    const int startLevel = level;
    const int firstTick = game.ticksRun;
    game.beforeTick = [&](int tick) { HoldLeg(LegAt(route, tick - firstTick)); };
    const int maxFrames = (RouteTicks(route) + 80) * game.fps / 80 + 1;
    RouteResult result;
    for (int frame = 0; frame < maxFrames && game.next == GameStep::Frame; ++frame) {
      game.Step();
      ++result.framesPlayed;
      if (watch) watch();
      if (level != startLevel) break;
    }
    game.beforeTick = nullptr;
    HoldLeg(RouteLeg{});
    result.completed = level == startLevel + 1 && Get(storyDone) == 0;
    // The next level's setup has not run yet, so these still belong to the level just left.
    result.presentsLeftAtExit = presentsLeft;
    result.exitOpenAtExit = exitOpen;
    return result;
  }
};
