// The frame loop of a level: one call is one displayed frame. It reads the keys that leave the
// level, steps the frame counters, draws the backdrop, the clouds and the map, runs the tile
// effects, particles, story page and texts in their fixed order, shows the frame and only then
// acts on a noted Esc.
#include "game/game.h"
#include "game/state.h"
#include "map/tilemap.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/video.h"
#include "ticker/ticker.h"

constexpr int32_t PlayerMaxX = 768;
constexpr int32_t CloudWrapBelowX = -150;
constexpr int32_t CloudReentryX = 810;
constexpr int32_t CloudHeightRange = 50;
constexpr int32_t MiddlePairFrames = 2;
constexpr int32_t FarPairFrames = 3;
constexpr int32_t FrameDividerPeriod = 3;
constexpr int32_t AnimPhasePeriod = 2;
constexpr int32_t MapLastColumn = 25;
constexpr int32_t MapLastRow = 19;

struct Cloud {
  int sprite;
  int32_t startX, startY;
  int32_t wrapHeightBase;  // added to RandomInclusive(50) when the cloud wraps
};

static const Cloud clouds[CloudCount] = {
    {LargeCloudSpriteB, 100, 30, 0},   {LargeCloudSpriteA, 600, 50, 0},
    {MediumCloudSpriteB, 200, 40, 20}, {MediumCloudSpriteA, 700, 60, 20},
    {SmallCloudSpriteB, 350, 55, 30},  {SmallCloudSpriteA, 800, 80, 30},
};

// Far to near, so the large clouds cover the small ones.
static const int cloudDrawOrder[CloudCount] = {5, 4, 2, 3, 0, 1};

void PutCloudsAtStart() {
  for (int i = 0; i < CloudCount; ++i) {
    cloudX[i] = clouds[i].startX;
    cloudY[i] = clouds[i].startY;
  }
}

// Page Up and Page Down: the sound plays on every release; the level changes only within
// 0..highestLevel. True when the frame must leave for level setup.
static bool SkipLevelUp() {
  if (!KeyReleasedOnce(KeyPageUp)) return false;
  PlaySample(AnyFreeChannel, SelectSlot);
  if (level >= highestLevel) return false;
  ++level;
  Set(storyDone, 1);
  return true;
}

static bool SkipLevelDown() {
  if (!KeyReleasedOnce(KeyPageDown)) return false;
  PlaySample(AnyFreeChannel, SelectSlot);
  if (level <= 0) return false;
  --level;
  Set(storyDone, 1);
  return true;
}

bool StepFrameDivider() {
  const int32_t next = (Get(frameDivider) + 1) % FrameDividerPeriod;
  Set(frameDivider, next);
  return next == 0;
}

static void StepFrameCounters() {
  if (StepFrameDivider()) animPhase = (animPhase + 1) % AnimPhasePeriod;
}

// A probe that does not run this frame must leave 0 behind.
static void ClearProbes() {
  tileBody = 0;
  Set(tileBelow, 0);
  tileAhead = 0;
}

static void DrawClouds() {
  for (int i : cloudDrawOrder) BlitSpriteKeyed(clouds[i].sprite, cloudX[i], cloudY[i]);
}

static void MoveCloud(int i) {
  cloudX[i] -= 1;
  if (cloudX[i] >= CloudWrapBelowX) return;
  cloudX[i] = CloudReentryX;
  cloudY[i] = RandomInclusive(CloudHeightRange) + clouds[i].wrapHeightBase;
}

// Drifting after drawing, so a move shows in the next frame.
static void DriftClouds() {
  MoveCloud(0);
  MoveCloud(1);
  if (++cloudDividerB == MiddlePairFrames) {
    MoveCloud(2);
    MoveCloud(3);
    cloudDividerB = 0;
  }
  if (++cloudDividerC == FarPairFrames) {
    MoveCloud(4);
    MoveCloud(5);
    cloudDividerC = 0;
  }
}

static void ClampPlayer() {
  if (Get(playerX) > PlayerMaxX) Set(playerX, PlayerMaxX);
  if (Get(playerX) < 0) Set(playerX, 0);
}

static void DrawScenery() {
  BlitSprite(FullScreenSprite, 0, 0);
  DrawClouds();
  DriftClouds();
  ClampPlayer();
  DrawMap(0, 0, 0, 0, MapLastColumn, MapLastRow);
}

static void DrawOverlays() {
  AnimateSparkles();
  AddTrailSparkles();
  AnimateBursts();
  DrawPlayer();
  if (Get(storyDone) == 0) DrawStoryPage();
  if (Get(snowEnabled) == 1) DrawSnow();
  DrawHud();
}

static GameStep LeaveForTitle() {
  StopTickThread();
  StopSong();
  return GameStep::TitleEntry;
}

GameStep FrameLoop() {
  PollKeyboard();
  escapeReleased = KeyReleasedOnce(KeyEscape) ? 1 : 0;
  if (SkipLevelUp() || SkipLevelDown()) return GameStep::SetUpLevel;
  StepFrameCounters();
  ClearProbes();
  if (Get(joystickPresent) != 0) PollJoystick();
  DrawScenery();
  // Each tile and particle step checks its own conditions (animPhase, exitOpen, dying...).
  ProbeTiles();
  CrumbleTiles();
  LaunchFromDishes();
  if (CollectPresentsAndExit()) return GameStep::SetUpLevel;
  AddExitSparkles();
  DrawExitSwirl();
  StopAtWallAhead();
  PushBackFromWall();
  TouchDeadlyTiles();
  switch (FallOutOfLevel()) {
    case FallOut::LifeLost:
      return GameStep::SetUpLevel;
    case FallOut::NoLifeLeft:
      return LeaveForTitle();
    case FallOut::None:
      break;
  }
  LandOnGround();
  DrawOverlays();
  PresentFrame();
  if (escapeReleased != 0 || lives == 0) return LeaveForTitle();
  return GameStep::Frame;
}
