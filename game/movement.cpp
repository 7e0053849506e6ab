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

constexpr int32_t SnowBottom = 600;
constexpr int32_t SnowRestartY = -16;
constexpr int32_t SnowRestartXMax = 800;
constexpr int32_t DriftDrawMax = 10;
constexpr int32_t DriftRightDraw = 5;
constexpr int32_t DriftLeftDraw = 10;

void Add(SharedWord& word, int32_t amount) {
  Set(word, Get(word) + amount);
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
  if (IsKeyDown(KeyRight) || stickX == 1) WalkRight();
  if (IsKeyDown(KeyLeft) || stickX == -1) WalkLeft();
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
  Add(playerY, Get(fallSpeed));
  const int32_t speed = Get(fallSpeed) + 1;
  Set(fallSpeed, speed >= MaxFallSpeed ? MaxFallSpeed : speed);
}

void ApplyLaunchImpulse() {
  const int32_t rightward = Get(pushSpeed);
  if (rightward > 0) {
    Add(playerX, rightward);
    if (OnDividerFrame()) Set(pushSpeed, rightward - 1);
  }
  const int32_t leftward = Get(pushSpeed);
  if (leftward < 0) {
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
  iceDivider = (iceDivider + 1) % TicksPerIceStep;
  if (iceDivider == 0) Set(slideSpeed, StepTowardZero(Get(slideSpeed)));
  Add(playerX, Get(slideSpeed));
}

// When frames come late, the player waits for the next probe step instead of moving on
// through floors and walls that nothing has looked at. Only this thread counts up, and the
// frame's reset to 0 is never lost, since the count is a single read-modify-write.
bool TakeMovingTick() {
  if (Get(ticksSinceProbe) >= MovingTicksPerProbe) return false;
  ticksSinceProbe.fetch_add(1, std::memory_order_relaxed);
  return true;
}

}  // namespace

int32_t GameTick() {
  const bool moving = TakeMovingTick();
  if (moving) {
    if (Get(storyDone) == 1) ReadControls();
    EndJumpAtApex();
    ApplyGravity();
    ApplyLaunchImpulse();
  }
  MoveSnow();
  if (moving) SlideOnIce();
  return 1;
}
