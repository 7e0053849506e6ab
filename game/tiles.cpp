// The rules that tie the player to the tile map, run once per frame right after the map is
// drawn. GameTick may move the player between any two steps, so each step reads the position
// afresh when it runs.
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "map/tilemap.h"
#include "platform/sound.h"

using namespace tiles;

namespace {

constexpr int32_t ProbeOffsetX = 16;  // the probes look at the column holding playerX + 16
constexpr int32_t AheadReach = 48;    // two columns' worth, for the cell beside the body
constexpr int32_t WallStop = 21;      // how close to the wall's cell edge the player may come
constexpr int32_t WallStep = 3;
constexpr int32_t DeathHopSpeed = -26;
constexpr int32_t PresentPoints = 10;
constexpr int32_t FallOutY = 650;

int16_t ProbeAt(int32_t px, int32_t py) {
  return GetTileAt(static_cast<int16_t>(px), static_cast<int16_t>(py), 0, 0);
}

// SetTile writes one row below the row it is given, so every caller passes the row above.
void SetTileAbove(int32_t col, int32_t rowAbove, int32_t code) {
  SetTile(static_cast<int16_t>(col), static_cast<int16_t>(rowAbove), static_cast<int16_t>(code));
}

// The column of the cell that the tile effects change: the very column the probes read, so an
// effect never changes a cell beside the one that triggered it. GetTileAt adds a column for a
// positive position only and reads column 0 for every other, as far left as a tick may carry
// the player between the clamp and the probes.
int32_t EffectColumn() {
  const int32_t px = Get(playerX) - ProbeOffsetX;
  return px > 0 ? px / CellSize + 1 : 0;
}

void ProbeBelow() {
  const int32_t y = Get(playerY);
  if (y > 0 && dying == 0) Set(tileBelow, ProbeAt(Get(playerX) - ProbeOffsetX, y + CellSize));
}

void ProbeBody() {
  const int32_t y = Get(playerY);
  if (y > 0) tileBody = ProbeAt(Get(playerX) - ProbeOffsetX, y);
}

void ProbeAhead() {
  const int32_t y = Get(playerY);
  if (y <= 0 || dying != 0) return;
  const int32_t x = Get(playerX);
  tileAhead = Get(facingRight) == 0 ? ProbeAt(x - AheadReach, y) : ProbeAt(x + ProbeOffsetX, y);
}

void Launch(int32_t push) {
  Set(jumping, 1);
  Set(fallSpeed, LaunchSpeed);
  Set(pushSpeed, push);
  Set(jumpReady, 0);
}

// A turning dish throws the way it points, then turns: up, right, left, up again.
int32_t LaunchAndTurn(int32_t dish) {
  switch (dish) {
    case tiles::TurningDishUp:
      Launch(0);
      return tiles::TurningDishRight;
    case tiles::TurningDishRight:
      Launch(LaunchPush);
      return tiles::TurningDishLeft;
    case tiles::TurningDishLeft:
    default:
      Launch(-LaunchPush);
      return tiles::TurningDishUp;
  }
}

void LaunchFixed(int32_t dish) {
  switch (dish) {
    case tiles::FixedDishLeft:
      Launch(-LaunchPush);
      break;
    case tiles::FixedDishUp:
      Launch(0);
      break;
    case tiles::FixedDishRight:
    default:
      Launch(LaunchPush);
      break;
  }
}

void CompleteLevel() {
  level += 1;
  Set(storyDone, 0);
  if (highestLevel < level) highestLevel = level;
  PlaySample(AnyFreeChannel, ConfirmSlot);
}

void OpenExit() {
  SetTileAbove(exitCol, exitRow - 1, ExitTile);
  exitOpen = 1;
}

void CollectPresent() {
  const int32_t col = EffectColumn();
  const int32_t rowAbove = CellOf(Get(playerY) - CellSize);
  bursts.push_back(Particle{.frame = 0, .x = col * CellSize, .y = (rowAbove + 1) * CellSize});
  SetTileAbove(col, rowAbove, EmptyTile);
  score += PresentPoints;
  presentsLeft -= 1;
  if (presentsLeft == 0) OpenExit();
  PlaySample(AnyFreeChannel, PresentSlot);
}

void StopFacingLeft() {
  const int32_t x = Get(playerX);
  const int32_t limit = CellOf(x - ProbeOffsetX) * CellSize + WallStop;
  Set(slideSpeed, 0);
  if (x < limit) Set(playerX, x + WallStep);
}

void StopFacingRight() {
  const int32_t x = Get(playerX);
  const int32_t limit = CellOf(x + AheadReach) * CellSize - WallStop;
  Set(slideSpeed, 0);
  if (x > limit) Set(playerX, x - WallStep);
}

}  // namespace

void ProbeTiles() {
  ResetMotionBudget();
  ProbeBelow();
  ProbeBody();
  ProbeAhead();
}

void CrumbleTiles() {
  const int32_t below = Get(tileBelow);
  if (!tiles::CrumbleTiles.Holds(below) || animPhase != 0) return;
  // 112 vanishes; 113, the class's last code, turns into 114, which no longer crumbles.
  const int32_t next = below + 1 == tiles::CrumbleTiles.last ? EmptyTile : below + 1;
  SetTileAbove(EffectColumn(), CellOf(Get(playerY)), next);
}

void LaunchFromDishes() {
  if (!DishTiles.Holds(tileBody)) return;
  const int32_t col = EffectColumn();
  const int32_t rowAbove = CellOf(Get(playerY) - CellSize);
  if (TurningDishTiles.Holds(tileBody))
    SetTileAbove(col, rowAbove, LaunchAndTurn(tileBody));
  else
    LaunchFixed(tileBody);
}

bool CollectPresentsAndExit() {
  if (tileBody == ExitTile) {
    CompleteLevel();
    return true;
  }
  if (PresentTiles.Holds(tileBody)) CollectPresent();
  return false;
}

void StopAtWallAhead() {
  if (!WallTiles.Holds(tileAhead) || dying != 0) return;
  if (Get(facingRight) == 0)
    StopFacingLeft();
  else
    StopFacingRight();
}

void PushBackFromWall() {
  if (WallTiles.Holds(tileBody) && dying == 0) {
    Set(playerX, prevX);
    Set(playerY, prevY);
  }
  prevX = Get(playerX);
  prevY = Get(playerY);
}

void TouchDeadlyTiles() {
  if (dying != 0) return;
  if (!DeadlyTiles.Holds(Get(tileBelow)) && !DeadlyTiles.Holds(tileBody)) return;
  PlaySample(AnyFreeChannel, DeathSlot);
  dying = 1;
  Set(jumping, 1);
  Set(fallSpeed, DeathHopSpeed);
  Set(jumpReady, 0);
}

FallOut FallOutOfLevel() {
  if (Get(playerY) <= FallOutY) return FallOut::None;
  if (lives <= 0) return FallOut::NoLifeLeft;
  lives -= 1;
  return FallOut::LifeLost;
}

void LandOnGround() {
  if (!StandableTiles.Holds(Get(tileBelow)) || Get(jumping) != 0 || dying != 0) return;
  Set(playerY, CellOf(Get(playerY)) * CellSize);
  Set(jumpReady, 1);
  Set(fallSpeed, 0);
}
