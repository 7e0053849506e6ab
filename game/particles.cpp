// Snow, glitter sparkles, star bursts, the exit swirl and the player's figure, all cut from
// the sprite sheet (sprite 1). The sparkle and burst lists belong to the main thread and keep
// their capacity, so once they have grown a frame allocates nothing; the snowflakes are shared
// with the tick thread, which moves them.
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/system.h"
#include "platform/video.h"

namespace {

constexpr size_t SparkleReserve = 1024;
constexpr size_t BurstReserve = 64;

constexpr int32_t SnowXMax = 800;
constexpr int32_t SnowYMax = 590;
constexpr int32_t SnowSpeedSpread = 2;  // speeds 1 to 3
constexpr int32_t SnowRowY = 31;
constexpr int32_t SnowCellSize = 16;
constexpr int32_t SnowLargestSpeed = 3;  // the fastest flake is drawn from the first cell

constexpr int32_t SparkleRowY = 47;
constexpr int32_t SparkleSize = 16;
constexpr int32_t SparkleGone = 7;

constexpr int32_t BurstRowY = 63;
constexpr int32_t BurstSize = 32;
constexpr int32_t BurstGone = 5;
constexpr int32_t BurstFrames = 6;  // a burst steps on one frame in six
constexpr int32_t StartBurstCount = 10;
constexpr int32_t StartBurstSpread = 32;
constexpr int32_t StartBurstPictureMax = 4;
constexpr int32_t SparklesPerBurst = 4;

constexpr int32_t ExitSparkleCount = 6;
constexpr int32_t ExitSparkleOffset = 17;
constexpr int32_t ExitSparkleSpread = 50;

constexpr int32_t SwirlSize = 64;
constexpr int32_t SwirlRowAY = 95;
constexpr int32_t SwirlRowBY = 159;
constexpr int32_t SwirlRowAPictures = 4;
constexpr int32_t SwirlPictures = 6;
constexpr int32_t SwirlOffset = 16;  // centres the 64-pixel swirl on the 32-pixel exit cell

constexpr int32_t TrailCount = 5;
constexpr int32_t TrailOffsetX = 1;
constexpr int32_t TrailSpreadX = 14;
constexpr int32_t TrailOffsetY = 15;
constexpr int32_t TrailSpreadY = 10;

void DrawSheetCell(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t x, int32_t y) {
  SetSpriteClip(SpriteSheetSprite, cx, cy, w, h);
  BlitSpriteKeyed(SpriteSheetSprite, x, y);
}

// Walks a list oldest first; `keep` returns false to delete the element in hand. The kept
// elements slide down in place, so the order stays and the memory is reused.
template <typename Keep>
void WalkDeleting(std::vector<Particle>& list, Keep keep) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (keep(list[i])) list[kept++] = list[i];
  }
  list.resize(kept);
}

void AddSparkle(int32_t x, int32_t y) {
  sparkles.push_back(Particle{.frame = 0, .x = x, .y = y});
}

// x is drawn before y: the order of the random draws is part of the game's behaviour.
void AddSparkleAround(int32_t left, int32_t spreadX, int32_t top, int32_t spreadY) {
  const int32_t x = left + RandomInclusive(spreadX);
  const int32_t y = top + RandomInclusive(spreadY);
  AddSparkle(x, y);
}

bool AnimateSparkle(Particle& sparkle, bool stepOn) {
  if (stepOn) sparkle.frame += 1;
  if (sparkle.frame == SparkleGone) return false;
  DrawSheetCell(sparkle.frame * SparkleSize, SparkleRowY, SparkleSize, SparkleSize, sparkle.x,
                sparkle.y);
  return true;
}

bool AnimateBurst(Particle& burst, bool stepOn) {
  if (stepOn) burst.frame += 1;
  if (burst.frame == BurstGone) return false;
  DrawSheetCell(burst.frame * BurstSize, BurstRowY, BurstSize, BurstSize, burst.x, burst.y);
  for (int i = 0; i < SparklesPerBurst; ++i)
    AddSparkleAround(burst.x, BurstSize, burst.y, BurstSize);
  return true;
}

void SwirlCell(int32_t picture, int32_t* cx, int32_t* cy) {
  if (picture < SwirlRowAPictures) {
    *cx = picture * SwirlSize;
    *cy = SwirlRowAY;
  } else {
    *cx = (picture - (SwirlRowAPictures - 1)) * SwirlSize;
    *cy = SwirlRowBY;
  }
}

}  // namespace

void CreateParticleLists() {
  sparkles.clear();
  sparkles.reserve(SparkleReserve);
  bursts.clear();
  bursts.reserve(BurstReserve);
  for (SnowFlake& flake : snowflakes) {
    const int32_t x = RandomInclusive(SnowXMax);
    const int32_t y = RandomInclusive(SnowYMax);
    const int32_t speed = RandomInclusive(SnowSpeedSpread) + 1;
    Set(flake.x, x);
    Set(flake.y, y);
    Set(flake.frame, speed);
  }
}

void AddStartBursts() {
  for (int i = 0; i < StartBurstCount; ++i) {
    const int32_t x = Get(playerX) - StartBurstSpread + RandomInclusive(2 * StartBurstSpread);
    const int32_t y = Get(playerY) - StartBurstSpread + RandomInclusive(2 * StartBurstSpread);
    const int32_t picture = RandomInclusive(StartBurstPictureMax);
    bursts.push_back(Particle{.frame = picture, .x = x, .y = y});
  }
}

void AddExitSparkles() {
  if (exitOpen != 1 || Get(frameDivider) != 0) return;
  for (int i = 0; i < ExitSparkleCount; ++i)
    AddSparkleAround(exitCol * CellSize - ExitSparkleOffset, ExitSparkleSpread,
                     exitRow * CellSize - ExitSparkleOffset, ExitSparkleSpread);
}

void DrawExitSwirl() {
  if (exitOpen != 1) return;
  if (exitFrame == SwirlPictures) exitFrame = 0;
  int32_t cx = 0;
  int32_t cy = 0;
  SwirlCell(exitFrame, &cx, &cy);
  DrawSheetCell(cx, cy, SwirlSize, SwirlSize, exitCol * CellSize - SwirlOffset,
                exitRow * CellSize - SwirlOffset);
  exitFrame += 1;
}

void AnimateSparkles() {
  const bool stepOn = Get(frameDivider) == 0;
  WalkDeleting(sparkles, [stepOn](Particle& sparkle) { return AnimateSparkle(sparkle, stepOn); });
}

void AddTrailSparkles() {
  for (int i = 0; i < TrailCount; ++i)
    AddSparkleAround(Get(playerX) - TrailOffsetX, TrailSpreadX, Get(playerY) + TrailOffsetY,
                     TrailSpreadY);
}

void AnimateBursts() {
  burstDivider = (burstDivider + 1) % BurstFrames;
  const bool stepOn = burstDivider == 0;
  WalkDeleting(bursts, [stepOn](Particle& burst) { return AnimateBurst(burst, stepOn); });
}

void DrawPlayer() {
  DrawSheetCell(Get(playerFrameX), 0, PlayerWidth, PlayerHeight, Get(playerX), Get(playerY));
}

void DrawSnow() {
  if (Get(snowEnabled) != 1) return;
  for (const SnowFlake& flake : snowflakes)
    DrawSheetCell((SnowLargestSpeed - Get(flake.frame)) * SnowCellSize, SnowRowY, SnowCellSize,
                  SnowCellSize, Get(flake.x), Get(flake.y));
}
