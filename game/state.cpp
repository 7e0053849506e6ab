/*
 * Defines each variable that state.h declares, with its program-start value, and ResetGameState,
 * which puts each of them back to that value. Shared words are reset through Set, so each reset is
 * one whole relaxed store, like every other access to them. Main-thread values are reset by plain
 * assignment.
 */
#include "game/state.h"

int32_t exitCode = 0;
SharedWord joystickPresent{0};
SharedWord snowEnabled{0};
int32_t highestLevel = 0;
std::array<SampleHandle, SampleSlots + 1> sampleHandles{};
SongHandle songHandle = nullptr;

int32_t escapeReleased = 0;
int32_t startChosen = 0;
SharedWord frameDivider{0};
int32_t animPhase = 0;
int32_t cloudDividerB = 0;
int32_t cloudDividerC = 0;
std::array<int32_t, CloudCount> cloudX{};
std::array<int32_t, CloudCount> cloudY{};

int32_t score = 0;
int32_t lives = 0;
int32_t dying = 0;
int32_t level = 0;
SharedWord storyDone{0};
std::string mapFileName;
int32_t presentsLeft = 0;
int32_t startCol = 0, startRow = 0;
int32_t exitCol = 0, exitRow = 0;
int32_t exitOpen = 0;

SharedWord playerX{0}, playerY{0};
SharedWord fallSpeed{0};
SharedWord pushSpeed{0};
SharedWord slideSpeed{0};
SharedWord jumping{0};
SharedWord jumpReady{0};
SharedWord facingRight{0};
SharedWord walkFrame{0};
SharedWord playerFrameX{0};
int32_t iceDivider = 0;

SharedWord tileBelow{0};
SharedWord movedDown{0}, movedUp{0}, movedSideways{0};
int32_t tileBody = 0, tileAhead = 0;
int32_t prevX = 0, prevY = 0;

// No initialiser here: as a namespace-scope array the flakes start at zero, and
// CreateParticleLists then gives each flake its position and a speed of 1 to 3.
std::array<SnowFlake, SnowFlakeCount> snowflakes;
std::vector<Particle> sparkles;
std::vector<Particle> bursts;
int32_t exitFrame = 0;
int32_t burstDivider = 0;

std::array<std::string, StoryLineSlots> storyLines;
StoryPageCache storyPageCache = StoryPageCache::Stale;
std::array<std::string, StoryLineSlots> composedStoryLines;
int32_t composedStoryFont = 0;

int32_t fpsCount = 0;
int32_t fpsSecond = 0;
std::string fpsText;
std::string lastFps;

int32_t menuY = 0;
int32_t menuLatch = 0;

void ResetGameState() {
  exitCode = 0;
  Set(joystickPresent, 0);
  Set(snowEnabled, 0);
  highestLevel = 0;
  sampleHandles.fill(nullptr);
  songHandle = nullptr;
  escapeReleased = 0;
  startChosen = 0;
  Set(frameDivider, 0);
  animPhase = cloudDividerB = cloudDividerC = 0;
  cloudX.fill(0);
  cloudY.fill(0);
  score = lives = dying = level = 0;
  Set(storyDone, 0);
  mapFileName.clear();
  presentsLeft = startCol = startRow = exitCol = exitRow = exitOpen = 0;
  // One loop zeroes the player and probe words. A new shared player word must be added to this
  // list, or a reset keeps its old value.
  for (SharedWord* word :
       {&playerX, &playerY, &fallSpeed, &pushSpeed, &slideSpeed, &jumping, &jumpReady, &facingRight,
        &walkFrame, &playerFrameX, &tileBelow, &movedDown, &movedUp, &movedSideways})
    Set(*word, 0);
  iceDivider = 0;
  tileBody = tileAhead = prevX = prevY = 0;
  // A speed of 0 leaves each flake's y unchanged in MoveSnowFlake, so the snow stands still until
  // CreateParticleLists runs again.
  for (SnowFlake& flake : snowflakes) {
    Set(flake.frame, 0);
    Set(flake.x, 0);
    Set(flake.y, 0);
  }
  // clear keeps the vectors' capacity, so the space CreateParticleLists reserved stays after a
  // reset.
  sparkles.clear();
  bursts.clear();
  exitFrame = burstDivider = 0;
  for (std::string& line : storyLines) line.clear();
  storyPageCache = StoryPageCache::Stale;
  for (std::string& line : composedStoryLines) line.clear();
  composedStoryFont = 0;
  fpsCount = fpsSecond = 0;
  fpsText.clear();
  lastFps.clear();
  menuY = menuLatch = 0;
}
