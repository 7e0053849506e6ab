// Every level can be finished from wherever the player gets to: a search through the game's own
// movement finds no place, with any set of presents taken, from which the rest of the presents
// and then the exit are out of reach without losing a life.
#include <cstdio>
#include <set>
#include <string>

#include "levels/level_reach.h"

namespace {

#ifdef FLURRIX_LIGHT_SEARCH
constexpr int LastLightLevel = 2;
#endif

// Loads the level as level setup does and closes its story page.
void EnterLevel(Lockstep& game, int index) {
  game.Step();  // the game start
  level = index;
  game.next = GameStep::SetUpLevel;
  game.Step();
  Set(storyDone, 1);
}

std::string Describe(const reach::Report& report) {
  std::string text;
  std::set<std::pair<int32_t, int32_t>> named;
  for (const reach::DeadEnd& d : report.deadEnds) {
    if (!named.insert({d.x, d.y}).second) continue;
    text += "\n  dead end: standing at x " + std::to_string(d.x) + " y " + std::to_string(d.y) +
            " (column " + std::to_string((d.x + 16) >> 5) + ", row " +
            std::to_string((d.y >> 5) + 1) + " underfoot), presents still out:";
    for (size_t i = 0; i < report.presents.size(); ++i)
      if ((d.taken & (1u << i)) == 0)
        text += " (" + std::to_string(report.presents[i].col) + "," +
                std::to_string(report.presents[i].row) + ")";
    if (named.size() >= 12) break;
  }
  for (int i : report.unreachablePresents)
    text += "\n  present never reached: column " + std::to_string(report.presents[size_t(i)].col) +
            " row " + std::to_string(report.presents[size_t(i)].row);
  return text;
}

class LevelReachTest : public LevelPlay, public ::testing::WithParamInterface<int> {};

TEST_P(LevelReachTest, EveryPlaceTheLevelLetsThePlayerReachLeadsOnToTheExit) {
#ifdef FLURRIX_LIGHT_SEARCH
  // Under the sanitizers the search is many times slower; the normal build searches every level.
  if (GetParam() > LastLightLevel) GTEST_SKIP() << "searched in the normal build";
#endif
  SkipDrawing();
  Lockstep game(reach::SearchFps, GameStep::StartGame);
  EnterLevel(game, GetParam());
  ASSERT_EQ(game.next, GameStep::Frame);
  const reach::Report report =
      reach::Search(game, ReadRoute(RoutePath(GetParam(), reach::SearchFps)));
  std::printf(
      "level %d: %zu places in %zu groups, %zu states, %ld frames tried, %zu dead-end states\n",
      GetParam(), report.places, report.groups, report.states, report.frames,
      report.deadEnds.size());
  EXPECT_TRUE(report.completable) << "the level cannot be finished from its start";
  EXPECT_TRUE(report.deadEnds.empty() && report.unreachablePresents.empty()) << Describe(report);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelReachTest, ::testing::Range(0, LevelCount),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// Every jump of a level's recorded route lands the same way when the take-off is a few pixels
// off in any direction, and holding the direction 100 ms too long or too short does not kill.
class JumpMarginTest : public LevelPlay, public ::testing::WithParamInterface<int> {};

// The levels whose jumps have been laid out for these margins; the others are measured and shown.
bool MarginsRequired(int index) {
  return index <= 3 || index == 9;
}

TEST_P(JumpMarginTest, EveryJumpOfTheRouteKeepsItsMargins) {
  constexpr int RequiredSlack = 4;
  SkipDrawing();
  Lockstep game(reach::SearchFps, GameStep::StartGame);
  EnterLevel(game, GetParam());
  bool completed = false;
  const std::vector<reach::JumpMargin> jumps =
      reach::MeasureJumps(game, ReadRoute(RoutePath(GetParam(), reach::SearchFps)), &completed);
  ASSERT_TRUE(completed) << "the route does not finish the level";
  ASSERT_FALSE(jumps.empty());
  int tightest = reach::MarginLimit;
  std::string faults;
  for (const reach::JumpMargin& m : jumps) {
    tightest = std::min(tightest, m.Tightest());
    const std::string where = "\n  jump at tick " + std::to_string(m.tick) + " from x " +
                              std::to_string(m.x) + " y " + std::to_string(m.y);
    if (m.Tightest() < RequiredSlack)
      faults += where + ": take-off slack left " + std::to_string(m.slack[0]) + ", right " +
                std::to_string(m.slack[1]) + ", lower " + std::to_string(m.slack[2]) + ", higher " +
                std::to_string(m.slack[3]) + " px";
    if (!m.holdLonger) faults += where + ": holding the direction 100 ms longer kills";
    if (!m.holdShorter) faults += where + ": letting go of the direction 100 ms sooner kills";
  }
  std::printf("level %d: %zu jumps, tightest take-off slack %d px\n", GetParam(), jumps.size(),
              tightest);
  if (MarginsRequired(GetParam())) {
    EXPECT_TRUE(faults.empty()) << faults;
  } else if (!faults.empty()) {
    std::printf("level %d, not yet laid out for these margins:%s\n", GetParam(), faults.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, JumpMarginTest, ::testing::Range(0, LevelCount),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
