// The player's movement and the snowfall, run by the tick thread at its fixed rate. Every word
// touched here is shared with the main thread, so each is read and written whole, without a
// lock; the frame loop corrects what this moves.
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/system.h"

namespace {

constexpr int32_t WalkStep = 3;
constexpr int32_t WalkSlide = 5;
constexpr int32_t JumpSpeed = -12;
constexpr int32_t MaxFallSpeed = 15;
constexpr int32_t TicksPerIceStep = 5;

// How far the player may move between two probe steps. Downwards less than one cell, so the
// below probe meets every floor row on the way and no fall sinks into a floor or passes it;
// two ticks at the greatest fall speed (30 pixels) stay within it. Upwards and sideways the
// game's own two ticks at the greatest speed: a launch's first two ticks, and walking both ways
// with a launch's push and the slide on ice. At 40 frames a second and more, where at most two
// ticks fall between two probe steps, nothing is ever held back.
constexpr int32_t DownReach = CellSize - 1;
constexpr int32_t UpReach = -LaunchSpeed + -(LaunchSpeed + 1);
constexpr int32_t SidewaysReach = 2 * (2 * WalkStep + LaunchPush + WalkSlide);
static_assert(2 * MaxFallSpeed <= DownReach && DownReach < CellSize);

constexpr int32_t SnowBottom = 600;
constexpr int32_t SnowRestartY = -16;
constexpr int32_t SnowRestartXMax = 800;
constexpr int32_t DriftDrawMax = 10;
constexpr int32_t DriftRightDraw = 5;
constexpr int32_t DriftLeftDraw = 10;

void Add(SharedWord& word, int32_t amount) {
  Set(word, Get(word) + amount);
}

// Takes a move of `pixels` from a direction's budget of this probe interval; false, taking
// nothing, when the move would go beyond `reach`: that move waits for the next probe step
// together with everything it changes, while the rest of the tick goes on. The first move of
// an interval always goes, so no speed can hold the player for good. Only this thread adds,
// and the single read-modify-write never loses the frame's reset to 0.
bool Spend(SharedWord& moved, int32_t pixels, int32_t reach) {
  const int32_t spent = Get(moved);
  if (spent > 0 && spent + pixels > reach) return false;
  moved.fetch_add(pixels, std::memory_order_relaxed);
  return true;
}

bool SpendSideways(int32_t dx) {
  return Spend(movedSideways, dx < 0 ? -dx : dx, SidewaysReach);
}

bool SpendVertical(int32_t dy) {
  return dy < 0 ? Spend(movedUp, -dy, UpReach) : Spend(movedDown, dy, DownReach);
}

int32_t StepTowardZero(int32_t value) {
  if (value > 0) return value - 1;
  if (value < 0) return value + 1;
  return value;
}

// The walking animation and the launch impulse's decay follow the frame rate as well.
bool OnDividerFrame() {
  return Get(frameDivider) == 0;
}

void StepWalkFrame() {
  if (OnDividerFrame()) Set(walkFrame, (Get(walkFrame) + 1) % WalkFrames);
}

void WalkRight() {
  Add(playerX, WalkStep);
  Set(slideSpeed, WalkSlide);
  StepWalkFrame();
  if (Get(jumping) == 0) Set(playerFrameX, WalkRightFrameX + Get(walkFrame) * PlayerWidth);
  Set(facingRight, 1);
}

void WalkLeft() {
  Add(playerX, -WalkStep);
  Set(slideSpeed, -WalkSlide);
  StepWalkFrame();
  if (Get(jumping) == 0) Set(playerFrameX, WalkLeftFrameX + Get(walkFrame) * PlayerWidth);
  Set(facingRight, 0);
}

void Jump() {
  if (Get(jumping) != 0 || Get(jumpReady) != 1) return;
  Set(playerFrameX, Get(facingRight) == 1 ? JumpRightFrameX : JumpLeftFrameX);
  Set(jumping, 1);
  Set(fallSpeed, JumpSpeed);
  Set(jumpReady, 0);
}

// Space and the stick count only when a joystick was found: the keyboard alone jumps with Up.
void ReadControls() {
  const bool joystick = Get(joystickPresent) != 0;
  const int stickX = joystick ? JoystickDirX() : 0;
  if ((IsKeyDown(KeyRight) || stickX == 1) && SpendSideways(WalkStep)) WalkRight();
  if ((IsKeyDown(KeyLeft) || stickX == -1) && SpendSideways(-WalkStep)) WalkLeft();
  const bool jumpHeld =
      IsKeyDown(KeyUp) ||
      (joystick && (IsKeyDown(KeySpace) || IsJoystickButtonDown(JoystickMainButton)));
  if (jumpHeld) Jump();
}

// Past the apex a jump no longer counts, and no second jump is left for the way down.
void EndJumpAtApex() {
  if (Get(jumping) == 1 && Get(fallSpeed) >= 0) {
    Set(jumping, 0);
    Set(jumpReady, 0);
  }
}

void ApplyGravity() {
  const int32_t move = Get(fallSpeed);
  if (!SpendVertical(move)) return;
  Add(playerY, move);
  const int32_t speed = Get(fallSpeed) + 1;
  Set(fallSpeed, speed >= MaxFallSpeed ? MaxFallSpeed : speed);
}

void ApplyLaunchImpulse() {
  const int32_t rightward = Get(pushSpeed);
  if (rightward > 0 && SpendSideways(rightward)) {
    Add(playerX, rightward);
    if (OnDividerFrame()) Set(pushSpeed, rightward - 1);
  }
  const int32_t leftward = Get(pushSpeed);
  if (leftward < 0 && SpendSideways(leftward)) {
    Add(playerX, leftward);
    if (OnDividerFrame()) Set(pushSpeed, leftward + 1);
  }
}

void MoveSnowFlake(SnowFlake& flake) {
  const int32_t speed = Get(flake.frame);
  const int32_t y = Get(flake.y) + speed;
  if (y > SnowBottom) {
    Set(flake.y, SnowRestartY);
    Set(flake.x, RandomInclusive(SnowRestartXMax));
  } else {
    Set(flake.y, y);
  }
  if (RandomInclusive(DriftDrawMax) == DriftRightDraw) Add(flake.x, speed);
  if (RandomInclusive(DriftDrawMax) == DriftLeftDraw) Add(flake.x, -speed);
}

void MoveSnow() {
  if (Get(snowEnabled) != 1) return;
  for (SnowFlake& flake : snowflakes) MoveSnowFlake(flake);
}

// Off ice the slide is neither applied nor slowed, so it waits for the next icy tile.
void SlideOnIce() {
  if (!tiles::IceTiles.Holds(Get(tileBelow))) return;
  const int32_t divider = (iceDivider + 1) % TicksPerIceStep;
  const int32_t slide = divider == 0 ? StepTowardZero(Get(slideSpeed)) : Get(slideSpeed);
  if (!SpendSideways(slide)) return;
  iceDivider = divider;
  if (divider == 0) Set(slideSpeed, slide);
  Add(playerX, slide);
}

}  // namespace

void ResetMotionBudget() {
  Set(movedDown, 0);
  Set(movedUp, 0);
  Set(movedSideways, 0);
}

int32_t GameTick() {
  if (Get(storyDone) == 1) ReadControls();
  EndJumpAtApex();
  ApplyGravity();
  ApplyLaunchImpulse();
  MoveSnow();
  SlideOnIce();
  return 1;
}
