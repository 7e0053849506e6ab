// The ten level files the game is given: their shape, and recorded routes that play every one
// of them to its end at several frame rates and through a whole game.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "game/rules.h"
#include "levels/level_play.h"
#include "map/tilemap.h"
#include "support/map_cell.h"

namespace {

using tiles::ExitPlaceTile;
using tiles::ExitTile;
using tiles::StartTile;
constexpr int16_t DimPresent = tiles::CountedPresentTiles.first;  // counted, but never collected
constexpr int MapColumns = 25;
constexpr int MapRows = 19;
constexpr int HudRow = 0;

std::string LevelFile(int index) {
  return "dat/Zavid.map" + std::to_string(index);
}

// The presents to collect on the loaded map.
int PresentsOnMap() {
  int presents = 0;
  for (int code = tiles::PresentTiles.first; code <= tiles::PresentTiles.last; ++code)
    presents += CountTiles(static_cast<int16_t>(code));
  return presents;
}

bool Standable(int code) {
  return tiles::StandableTiles.Holds(code);
}

// Snow bridges crumble away underfoot and leave a hole; the class's last code turns into
// ground that stays.
bool Bridge(int code) {
  return tiles::CrumbleTiles.Holds(code) && code != tiles::CrumbleTiles.last;
}

// Ground the player stands on but would walk or fall into from the side.
bool SoftGround(int code) {
  return Standable(code) && !tiles::WallTiles.Holds(code) && !Bridge(code);
}

// A cell the player can stand in beside ground: no ground there, or a bridge that will vanish.
bool Open(int code) {
  return !Standable(code) || Bridge(code);
}

// Codes that matter to play: presents, dishes, deadly tiles, the start and the exit place.
bool Essential(int code) {
  return tiles::DeadlyTiles.Holds(code) || tiles::CountedPresentTiles.Holds(code) ||
         tiles::DishTiles.Holds(code) || code == ExitPlaceTile || code == StartTile;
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
  EXPECT_GT(PresentsOnMap(), 0);

  // The player is put on the start cell and must find ground right under it.
  const std::string start = FindTile(StartTile);
  const int startCol = TileRefColumn(start), startRow = TileRefRow(start);
  ASSERT_LT(startRow + 1, MapRows);
  EXPECT_TRUE(Standable(MapCell(startCol, startRow + 1)))
      << "under the start: " << MapCell(startCol, startRow + 1);
  // The exit star is touched with the body, so the exit place is a cell to walk into on ground.
  const std::string exitPlace = FindTile(ExitPlaceTile);
  const int exitCol = TileRefColumn(exitPlace), exitRow = TileRefRow(exitPlace);
  EXPECT_GT(exitRow, HudRow);
  // The 64 x 64 exit swirl is centred on the exit place's cell: it shows whole only away from
  // the screen's left and right edge columns.
  EXPECT_GT(exitCol, 0) << "the exit swirl is cut off at the left edge";
  EXPECT_LT(exitCol, MapColumns - 1) << "the exit swirl is cut off at the right edge";
  ASSERT_LT(exitRow + 1, MapRows);
  EXPECT_TRUE(Standable(MapCell(exitCol, exitRow + 1)))
      << "under the exit place: " << MapCell(exitCol, exitRow + 1);
  for (int col = 0; col < MapColumns; ++col)
    EXPECT_FALSE(Essential(MapCell(col, HudRow)))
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
      const int code = MapCell(col, row);
      if (!SoftGround(code)) continue;
      const bool openLeft = col > 0 && Open(MapCell(col - 1, row));
      const bool openRight = col + 1 < MapColumns && Open(MapCell(col + 1, row));
      if (!openLeft && !openRight) continue;
      const char* side = openLeft && openRight ? "both sides" : openLeft ? "left" : "right";
      faces += "\n  column " + std::to_string(col) + " row " + std::to_string(row) + " code " +
               std::to_string(code) + ", open " + side;
    }
  EXPECT_TRUE(faces.empty()) << "soft ground beside an open cell:" << faces;
}

// The rock face variants a large face is laid from, and how many cells make a face large.
constexpr int RockFaceCodes[] = {170, 171, 163, 164};
constexpr int LargeFaceCells = 16;
constexpr int FaceVariantsWanted = 3;

bool RockFace(int code) {
  for (int face : RockFaceCodes)
    if (code == face) return true;
  return false;
}

// A face laid in a pattern (a checkerboard of two codes, rows of three in turn) shows as a
// grid: at the pattern's period every pair of face cells holds the same code. Laid without one,
// no neighbours repeat and no shift up to three cells makes as much as two pairs in three alike.
constexpr int PairsForAShare = 10;
TEST(LevelFaces, LargeRockFacesMixThreeVariantsInNoPattern) {
  int facesChecked = 0;
  for (int index = 0; index < LevelCount; ++index) {
    SCOPED_TRACE("level " + std::to_string(index));
    ASSERT_TRUE(LoadMap(LevelFile(index)));
    std::set<int> variants;
    int cells = 0;
    for (int row = 0; row < MapRows; ++row)
      for (int col = 0; col < MapColumns; ++col)
        if (RockFace(MapCell(col, row))) {
          ++cells;
          variants.insert(MapCell(col, row));
        }
    if (cells < LargeFaceCells) continue;
    ++facesChecked;
    EXPECT_GE(int(variants.size()), FaceVariantsWanted);
    for (int dy = 0; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        if (dy == 0 && dx <= 0) continue;
        int pairs = 0, alike = 0;
        for (int row = 0; row + dy < MapRows; ++row)
          for (int col = std::max(0, -dx); col < MapColumns && col + dx < MapColumns; ++col) {
            const int a = MapCell(col, row), b = MapCell(col + dx, row + dy);
            if (!RockFace(a) || !RockFace(b)) continue;
            ++pairs;
            alike += a == b;
          }
        if (std::abs(dx) + dy == 1) {
          EXPECT_EQ(alike, 0) << "neighbours repeat at shift (" << dx << ", " << dy << ")";
        } else if (pairs >= PairsForAShare) {
          EXPECT_LE(alike * 3, pairs * 2)
              << alike << " of " << pairs << " face cells repeat at shift (" << dx << ", " << dy
              << ")";
        }
      }
  }
  EXPECT_GT(facesChecked, 0) << "no level has a large rock face";
}

// Scenery: a drawn code in no class of the game, which the player passes in front of.
bool Scenery(int code) {
  return code > 1 && !tiles::StandableTiles.Holds(code) && !tiles::DeadlyTiles.Holds(code) &&
         !tiles::CountedPresentTiles.Holds(code) && !tiles::DishTiles.Holds(code) &&
         code != ExitPlaceTile && code != StartTile;
}

// Every level is dressed as a place, not left a bare diagram of platforms.
TEST_P(LevelFileTest, IsDressedWithAtLeastEightSceneryTiles) {
  constexpr int SceneryWanted = 8;
  ASSERT_TRUE(LoadMap(LevelFile(GetParam())));
  int scenery = 0;
  for (int row = 0; row < MapRows; ++row)
    for (int col = 0; col < MapColumns; ++col) scenery += Scenery(MapCell(col, row));
  EXPECT_GE(scenery, SceneryWanted);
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
          presents += PresentsOnMap();
        }
        return presents;
      }());
}

}  // namespace
