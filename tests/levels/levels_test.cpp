// The ten level files the game is given: their shape, and recorded routes that play every one
// of them to its end at several frame rates and through a whole game.
#include <string>
#include <tuple>

#include "levels/level_play.h"
#include "map/tilemap.h"

namespace {

constexpr int16_t StartTile = 254;
constexpr int16_t ExitPlaceTile = 252;
constexpr int16_t DimPresent = 224;
constexpr int16_t ExitTile = 229;
constexpr int16_t FirstPresent = 225;
constexpr int16_t LastPresent = 228;
constexpr int MapColumns = 25;
constexpr int MapRows = 19;
constexpr int StandableFirst = 97;
constexpr int StandableLast = 192;
constexpr int WallFirst = 145;
constexpr int BridgeFirst = 105;  // snow bridges crumble away underfoot and leave a hole
constexpr int BridgeLast = 112;
constexpr int HudRow = 0;

std::string LevelFile(int index) {
  return "dat/Zavid.map" + std::to_string(index);
}

int16_t Cell(int col, int row) {
  return tileMap.tileGrid[size_t(col * (tileMap.mapHeight + 1) + row)];
}

bool Standable(int code) {
  return code >= StandableFirst && code <= StandableLast;
}

bool Bridge(int code) {
  return code >= BridgeFirst && code <= BridgeLast;
}

// Ground the player stands on but would walk or fall into from the side.
bool SoftGround(int code) {
  return Standable(code) && code < WallFirst && !Bridge(code);
}

// A cell the player can stand in beside ground: no ground there, or a bridge that will vanish.
bool Open(int code) {
  return !Standable(code) || Bridge(code);
}

// Codes that matter to play: presents, dishes, deadly tiles, the start and the exit place.
bool Essential(int code) {
  return (code >= 193 && code <= 208) || (code >= 224 && code <= 238) || code == ExitPlaceTile ||
         code == StartTile;
}

class LevelFileTest : public LevelPlay, public ::testing::WithParamInterface<int> {};

TEST_P(LevelFileTest, ReadsBackAsAPlayableScreen) {
  const int index = GetParam();
  ASSERT_TRUE(LoadMap(LevelFile(index)));
  EXPECT_EQ(tileMap.tileSize, 32);
  ASSERT_EQ(tileMap.mapWidth, MapColumns);
  ASSERT_EQ(tileMap.mapHeight, MapRows);
  EXPECT_FALSE(tileMap.mapName.empty());
  EXPECT_EQ(CountTiles(StartTile), 1);
  EXPECT_EQ(CountTiles(ExitPlaceTile), 1);
  EXPECT_EQ(CountTiles(DimPresent), 0);
  EXPECT_EQ(CountTiles(ExitTile), 0);
  int presents = 0;
  for (int16_t code = FirstPresent; code <= LastPresent; ++code) presents += CountTiles(code);
  EXPECT_GT(presents, 0);

  // The player is put on the start cell and must find ground right under it.
  const std::string start = FindTile(StartTile);
  const int startCol = TileRefColumn(start), startRow = TileRefRow(start);
  ASSERT_LT(startRow + 1, MapRows);
  EXPECT_TRUE(Standable(Cell(startCol, startRow + 1)))
      << "under the start: " << Cell(startCol, startRow + 1);
  // The exit star is touched with the body, so the exit place is a cell to walk into on ground.
  const std::string exitPlace = FindTile(ExitPlaceTile);
  const int exitCol = TileRefColumn(exitPlace), exitRow = TileRefRow(exitPlace);
  EXPECT_GT(exitRow, HudRow);
  // The 64 x 64 exit swirl is centred on the exit place's cell: it shows whole only away from
  // the screen's left and right edge columns.
  EXPECT_GT(exitCol, 0) << "the exit swirl is cut off at the left edge";
  EXPECT_LT(exitCol, MapColumns - 1) << "the exit swirl is cut off at the right edge";
  ASSERT_LT(exitRow + 1, MapRows);
  EXPECT_TRUE(Standable(Cell(exitCol, exitRow + 1)))
      << "under the exit place: " << Cell(exitCol, exitRow + 1);
  for (int col = 0; col < MapColumns; ++col)
    EXPECT_FALSE(Essential(Cell(col, HudRow)))
        << "row 0 is under the heads-up texts, column " << col;
}

// The classes the face rule works with, at the edges of their ranges.
TEST(GroundFaceClasses, SoftGroundAndOpenCellsAtTheEdgesOfTheirRanges) {
  struct Case {
    int code;
    bool soft, open;
  };
  const Case cases[] = {{0, false, true},    {96, false, true},  {97, true, false},
                        {104, true, false},  {105, false, true}, {112, false, true},
                        {113, true, false},  {144, true, false}, {145, false, false},
                        {192, false, false}, {193, false, true}, {229, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(SoftGround(c.code), c.soft) << c.code;
    EXPECT_EQ(Open(c.code), c.open) << c.code;
  }
}

// A face the player can walk or fall into must be a wall, or he ends up standing inside the
// ground: no soft ground cell may have an open cell left or right of it on the screen.
TEST_P(LevelFileTest, EveryGroundFaceBesideAnOpenCellIsAWall) {
  ASSERT_TRUE(LoadMap(LevelFile(GetParam())));
  std::string faces;
  for (int row = 0; row < MapRows; ++row)
    for (int col = 0; col < MapColumns; ++col) {
      const int code = Cell(col, row);
      if (!SoftGround(code)) continue;
      const bool openLeft = col > 0 && Open(Cell(col - 1, row));
      const bool openRight = col + 1 < MapColumns && Open(Cell(col + 1, row));
      if (!openLeft && !openRight) continue;
      const char* side = openLeft && openRight ? "both sides" : openLeft ? "left" : "right";
      faces += "\n  column " + std::to_string(col) + " row " + std::to_string(row) + " code " +
               std::to_string(code) + ", open " + side;
    }
  EXPECT_TRUE(faces.empty()) << "soft ground beside an open cell:" << faces;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFileTest, ::testing::Range(0, LevelCount),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// A level is entered at any point of the frame counter's cycle and of the ticks' spread over
// the frames (in a whole game both depend on everything played before), so each route is
// played from several such phases.
constexpr int Phases = 3;

class LevelRouteTest : public LevelPlay,
                       public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(LevelRouteTest, RouteCollectsEveryPresentAndLeavesThroughTheExit) {
  const auto [index, fps, phase] = GetParam();
  const Route route = ReadRoute(RoutePath(index, fps));
  ASSERT_FALSE(route.empty());
  SkipDrawing();
  Lockstep game(fps, GameStep::StartGame);
  game.Step();
  level = index;  // the game start's setup, for this level
  game.next = GameStep::SetUpLevel;
  game.tickCredit = phase * fps / Phases;
  Set(frameDivider, phase);
  game.RunFrames(1);
  ASSERT_EQ(Get(storyDone), 0);
  ASSERT_GT(presentsLeft, 0);
  CloseStoryPage(game);
  ASSERT_EQ(Get(storyDone), 1);

  const RouteResult result = PlayRoute(game, route);
  ASSERT_TRUE(result.completed) << "stopped at x " << Get(playerX) << " y " << Get(playerY)
                                << " with " << presentsLeft << " presents left, lives " << lives;
  EXPECT_EQ(result.presentsLeftAtExit, 0);
  EXPECT_EQ(result.exitOpenAtExit, 1);
  EXPECT_EQ(lives, StartingLives);
  game.Step();
  if (index + 1 == LevelAfterLast) {
    EXPECT_EQ(game.next, GameStep::TitleEntry);
  } else {
    EXPECT_EQ(game.next, GameStep::Frame);
    EXPECT_EQ(mapFileName, LevelFile(index + 1));
    EXPECT_GT(presentsLeft, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRouteTest,
                         ::testing::Combine(::testing::Range(0, LevelCount),
                                            ::testing::Values(60, 75, 144),
                                            ::testing::Range(0, Phases)),
                         [](const auto& info) {
                           return "Level" + std::to_string(std::get<0>(info.param)) + "At" +
                                  std::to_string(std::get<1>(info.param)) + "FpsPhase" +
                                  std::to_string(std::get<2>(info.param));
                         });

using WholeGameTest = LevelPlay;

TEST_F(WholeGameTest, TitleThroughAllTenLevelsAndBackToTheTitle) {
  constexpr int Fps = 60;
  highestLevel = 0;
  Lockstep game(Fps, GameStep::TitleEntry);
  ASSERT_TRUE(game.RunUntil(GameStep::TitleFrame));
  TestSetKey(KeyReturn, true);
  game.Step();
  TestSetKey(KeyReturn, false);
  ASSERT_TRUE(game.RunUntil(GameStep::Frame));
  for (int index = 0; index < LevelCount; ++index) {
    SCOPED_TRACE("level " + std::to_string(index));
    ASSERT_EQ(level, index);
    ASSERT_EQ(mapFileName, LevelFile(index));
    ASSERT_EQ(Get(storyDone), 0);
    CloseStoryPage(game);
    const RouteResult result = PlayRoute(game, ReadRoute(RoutePath(index, Fps)));
    ASSERT_TRUE(result.completed) << "stopped at x " << Get(playerX) << " y " << Get(playerY);
    EXPECT_EQ(result.presentsLeftAtExit, 0);
    game.Step();
  }
  EXPECT_EQ(game.next, GameStep::TitleEntry);
  EXPECT_EQ(highestLevel, LevelAfterLast);
  EXPECT_EQ(lives, StartingLives);
  EXPECT_EQ(
      score, 10 * [] {
        int presents = 0;
        for (int index = 0; index < LevelCount; ++index) {
          LoadMap(LevelFile(index));
          for (int16_t code = FirstPresent; code <= LastPresent; ++code)
            presents += CountTiles(code);
        }
        return presents;
      }());
}

}  // namespace
