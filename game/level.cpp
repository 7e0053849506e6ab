// Game start and level setup: the sprites and music of play, the new game's counters, and the
// per-level reset that puts the player on the start tile and starts the tick thread.
#include <algorithm>
#include <cstdint>

#include "assets/assets.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "map/tilemap.h"
#include "platform/system.h"
#include "platform/video.h"
#include "ticker/ticker.h"

constexpr int32_t LivesAtStart = 3;
constexpr int32_t LevelAfterLast = 10;
constexpr int32_t FallSpeedAtSetup = -2;
constexpr const char* MapFileStem = "dat/Zavid.map";

struct SpriteOfPlay {
  int number;
  const EmbeddedAsset* picture;
};

// In the order they are made; 198, 199 and 201 replace the title screen's pictures.
static const SpriteOfPlay spritesOfPlay[] = {
    {LargeCloudSpriteB, &CloudLargeImage},
    {SmallCloudSpriteA, &CloudSmallImage},
    {SmallCloudSpriteB, &CloudSmallImage},
    {MediumCloudSpriteA, &CloudMediumImage},
    {MediumCloudSpriteB, &CloudMediumImage},
    {LargeCloudSpriteA, &CloudLargeImage},
    {FullScreenSprite, &BackdropImage},
    {SpriteSheetSprite, &SpriteSheetImage},
    {ScrollSprite, &ScrollImage},
};

static void MakeSpritesOfPlay() {
  for (const SpriteOfPlay& sprite : spritesOfPlay)
    SpriteFromMemory(sprite.number, sprite.picture->data, sprite.picture->size);
}

GameStep StartGame() {
  MakeSpritesOfPlay();
  StartSong(GameMusic.data, static_cast<int>(GameMusic.size));
  UseBuiltInTileset();
  score = 0;
  lives = LivesAtStart;
  dying = 0;
  level = 0;
  Set(storyDone, 0);
  PutCloudsAtStart();
  return GameStep::SetUpLevel;
}

static void ResetPlayerForLevel() {
  Set(facingRight, 1);
  Set(playerFrameX, 0);
  Set(walkFrame, 0);
  dying = 0;
  Set(fallSpeed, FallSpeedAtSetup);
  exitOpen = 0;
  Set(pushSpeed, 0);
}

static void CountPresents() {
  presentsLeft = 0;
  for (int32_t code = tiles::CountedPresentTiles.first; code <= tiles::CountedPresentTiles.last;
       ++code)
    presentsLeft += CountTiles(static_cast<int16_t>(code));
}

// A start cell on a map millions of cells wide or tall lies far off the screen; its pixel is
// held this far out, so no move or probe that follows can overflow.
constexpr int64_t FarthestStartPixel = int64_t{1} << 30;

static int32_t StartPixel(int32_t cell) {
  return static_cast<int32_t>(std::min(int64_t{cell} * CellSize, FarthestStartPixel));
}

// A missing tile reads as cell (0, 0).
static void PutPlayerOnStartTile() {
  startCol = TileRefColumn(FindTile(tiles::StartTile));
  startRow = TileRefRow(FindTile(tiles::StartTile));
  Set(playerX, StartPixel(startCol));
  Set(playerY, StartPixel(startRow));
}

static void FindExitPlace() {
  exitCol = TileRefColumn(FindTile(tiles::ExitPlaceTile));
  exitRow = TileRefRow(FindTile(tiles::ExitPlaceTile));
}

GameStep SetUpLevel() {
  ResetPlayerForLevel();
  if (level == LevelAfterLast) {
    // The tick thread runs on through the title screen until the next setup replaces it.
    StopSong();
    return GameStep::TitleEntry;
  }
  mapFileName = MapFileStem + IntToDecimal(level);
  LoadMap(mapFileName);  // a missing or broken file leaves an empty map, and play goes on
  if (Get(storyDone) == 0) FillStoryLines();
  sparkles.clear();
  bursts.clear();
  CountPresents();
  PutPlayerOnStartTile();
  ResetMotionBudget();  // the start place is as good as a probe
  FindExitPlace();
  AddStartBursts();
  StartTickThread(GameTick);
  return GameStep::Frame;
}
