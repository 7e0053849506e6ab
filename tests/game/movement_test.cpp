// The movement tick, run through the ticker's manual mode so that every tick polls the keys
// first, as the tick thread does.
#include <vector>

#include "support/game_fixture.h"

namespace {

class MovementTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Set(snowEnabled, 0);
    StartTickThread(GameTick);
    Set(storyDone, 1);
    Set(frameDivider,
        1);  // walking frames and the impulse's decay stay put unless a test wants them
    Set(playerX, 300);
    Set(playerY, 300);
    Set(facingRight, 1);
  }

  // One tick as if a frame's probe step had run just before it, so the player may move.
  static void Tick() {
    ResetMotionBudget();
    ASSERT_TRUE(RunManualTick());
  }

  // Runs n ticks and returns the player's y after each.
  static std::vector<int32_t> TrackY(int n) {
    std::vector<int32_t> ys;
    for (int i = 0; i < n; ++i) {
      Tick();
      ys.push_back(Get(playerY));
    }
    return ys;
  }

  static std::vector<int32_t> StepsOfX(int n) {
    std::vector<int32_t> steps;
    for (int i = 0; i < n; ++i) {
      const int32_t before = Get(playerX);
      Tick();
      steps.push_back(Get(playerX) - before);
    }
    return steps;
  }

  static void StandReady() {
    Set(jumping, 0);
    Set(jumpReady, 1);
    Set(fallSpeed, 0);
  }
};

// The tick thread ends on a callback that refuses; the game's tick never does, whether the story
// is still on screen, the player moves or a tick comes long after the last frame's probe.
TEST_F(MovementTest, TickKeepsTheTickerRunning) {
  for (int story : {1, 0}) {
    SCOPED_TRACE(story);
    Set(storyDone, story);
    for (int tick = 0; tick < 6; ++tick) {
      if (tick < 3) ResetMotionBudget();
      ASSERT_TRUE(RunManualTick());
      EXPECT_EQ(GetTickState(), TickRunning);
      EXPECT_EQ(tickCallback.load(), &GameTick);
    }
  }
}

TEST_F(MovementTest, JumpRises78PixelsOver12TicksAndFallsBackIn12More) {
  StandReady();
  Hold(KeyUp);
  const std::vector<int32_t> ys = TrackY(26);
  EXPECT_EQ(ys[0], 288);  // 12 up on the first tick
  EXPECT_EQ(ys[1], 277);
  EXPECT_EQ(ys[11], 222);  // the apex, 78 above the take-off
  EXPECT_EQ(ys[12], 222);  // the 13th tick finds the speed at 0
  EXPECT_EQ(ys[13], 223);
  EXPECT_EQ(ys[24], 300);  // back at the take-off height after 25 ticks
  EXPECT_EQ(ys[25], 313);  // Up still held, but no second jump
  EXPECT_EQ(Get(jumping), 0);
  EXPECT_EQ(Get(jumpReady), 0);
  EXPECT_EQ(Get(playerFrameX), 90);
}

TEST_F(MovementTest, JumpingEndsExactlyAtTheApex) {
  StandReady();
  Hold(KeyUp);
  for (int i = 0; i < 12; ++i) {
    Tick();
    EXPECT_EQ(Get(jumping), 1) << "tick " << i;
  }
  Tick();
  EXPECT_EQ(Get(jumping), 0);
  EXPECT_EQ(Get(jumpReady), 0);
}

TEST_F(MovementTest, LaunchAndDeathHopHeights) {
  struct Case {
    int32_t speed;
    int risingTicks;
    int32_t apexY;
  };
  for (const Case& c : {Case{-28, 28, 600 - 406}, Case{-26, 26, 600 - 351}}) {
    Set(playerY, 600);
    Set(fallSpeed, c.speed);
    Set(jumping, 1);
    Set(jumpReady, 0);
    const std::vector<int32_t> ys = TrackY(c.risingTicks + 1);
    EXPECT_EQ(ys[c.risingTicks - 2], c.apexY + 1) << c.speed;
    EXPECT_EQ(ys[c.risingTicks - 1], c.apexY) << c.speed;
    EXPECT_EQ(ys[c.risingTicks], c.apexY) << c.speed;
    EXPECT_EQ(Get(jumping), 0) << c.speed;
  }
}

TEST_F(MovementTest, FallSpeedNeverExceeds15) {
  Set(fallSpeed, 0);
  const std::vector<int32_t> ys = TrackY(20);
  EXPECT_EQ(ys[14] - ys[13], 14);
  EXPECT_EQ(ys[15] - ys[14], 15);
  EXPECT_EQ(ys[19] - ys[18], 15);
  EXPECT_EQ(Get(fallSpeed), 15);

  Set(fallSpeed, 40);  // moved whole once, then capped
  Set(playerY, 0);
  Tick();
  EXPECT_EQ(Get(playerY), 40);
  EXPECT_EQ(Get(fallSpeed), 15);
}

TEST_F(MovementTest, WalkingMovesThreePixelsATickAndSetsTheSlide) {
  struct Case {
    int key;
    int32_t step;
    int32_t slide;
    int32_t facing;
    int32_t frameX;
  };
  for (const Case& c : {Case{KeyRight, 3, 5, 1, 0}, Case{KeyLeft, -3, -5, 0, 150}}) {
    TestResetInput();
    Set(playerX, 300);
    Set(facingRight, 1 - c.facing);
    Hold(c.key);
    EXPECT_EQ(StepsOfX(4), (std::vector<int32_t>{c.step, c.step, c.step, c.step}));
    EXPECT_EQ(Get(slideSpeed), c.slide);
    EXPECT_EQ(Get(facingRight), c.facing);
    EXPECT_EQ(Get(playerFrameX), c.frameX);
    EXPECT_EQ(Get(walkFrame), 0);  // frameDivider is not 0
  }
}

TEST_F(MovementTest, WalkFrameStepsOnlyOnTicksWhenTheFrameDividerIsZero) {
  Set(frameDivider, 0);
  Hold(KeyRight);
  std::vector<int32_t> frames;
  for (int i = 0; i < 4; ++i) {
    Tick();
    frames.push_back(Get(playerFrameX));
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{30, 60, 0, 30}));
  Hold(KeyRight, false);
  Hold(KeyLeft);
  frames.clear();
  for (int i = 0; i < 3; ++i) {
    Tick();
    frames.push_back(Get(playerFrameX));
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{210, 150, 180}));
}

TEST_F(MovementTest, LeftAndRightTogetherCancelAndLeftWins) {
  Set(frameDivider, 0);
  Set(walkFrame, 0);
  Hold(KeyRight);
  Hold(KeyLeft);
  EXPECT_EQ(StepsOfX(1), std::vector<int32_t>{0});
  EXPECT_EQ(Get(slideSpeed), -5);
  EXPECT_EQ(Get(facingRight), 0);
  EXPECT_EQ(Get(walkFrame), 2);  // stepped twice
  EXPECT_EQ(Get(playerFrameX), 210);
}

TEST_F(MovementTest, WalkingInTheAirKeepsTheJumpFrameButTurns) {
  StandReady();
  Hold(KeyUp);
  Tick();
  EXPECT_EQ(Get(playerFrameX), 90);
  Hold(KeyUp, false);
  Hold(KeyLeft);
  EXPECT_EQ(StepsOfX(3), (std::vector<int32_t>{-3, -3, -3}));
  EXPECT_EQ(Get(facingRight), 0);
  EXPECT_EQ(Get(playerFrameX), 90);
  for (int i = 0; i < 9; ++i) Tick();  // the apex clears jumping after this tick's controls
  EXPECT_EQ(Get(jumping), 0);
  EXPECT_EQ(Get(playerFrameX), 90);
  Tick();
  EXPECT_EQ(Get(jumping), 0);
  EXPECT_EQ(Get(playerFrameX), 150);
}

TEST_F(MovementTest, JumpFacingLeftUsesTheLeftJumpFrame) {
  StandReady();
  Set(facingRight, 0);
  Hold(KeyUp);
  Tick();
  EXPECT_EQ(Get(playerFrameX), 120);
  EXPECT_EQ(Get(jumping), 1);
  EXPECT_EQ(Get(jumpReady), 0);
}

TEST_F(MovementTest, OneJumpInTheAirAfterWalkingOffALedgeButNoneAfterAJump) {
  // Walked off a ledge: still ready from the last landing, falling at 5.
  Set(jumping, 0);
  Set(jumpReady, 1);
  Set(fallSpeed, 5);
  Hold(KeyUp);
  Tick();
  EXPECT_EQ(Get(playerY), 288);
  EXPECT_EQ(Get(jumping), 1);
  // Past that jump's apex, Up held again does nothing until a landing.
  for (int i = 0; i < 12; ++i) Tick();
  EXPECT_EQ(Get(jumping), 0);
  const int32_t y = Get(playerY);
  Tick();
  EXPECT_EQ(Get(playerY), y + 1);
  EXPECT_EQ(Get(jumping), 0);
}

TEST_F(MovementTest, JumpIsRefusedUnlessReadyAndNotJumping) {
  struct Case {
    int32_t jumping;
    int32_t jumpReady;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{0, 2}, Case{0, -1}}) {
    Set(playerY, 300);
    Set(fallSpeed, -3);
    Set(jumping, c.jumping);
    Set(jumpReady, c.jumpReady);
    Hold(KeyUp);
    Tick();
    EXPECT_EQ(Get(playerY), 297) << c.jumping << "," << c.jumpReady;
  }
}

TEST_F(MovementTest, SpaceJumpsOnlyWithAJoystick) {
  struct Case {
    bool joystick;
    int key;  // 0: none
    uint32_t buttons;
    bool jumps;
  };
  const Case cases[] = {
      {false, KeySpace, 0, false}, {false, KeyUp, 0, true}, {false, 0, 1, false},
      {true, KeySpace, 0, true},   {true, KeyUp, 0, true},  {true, 0, 1, true},
      {true, 0, 2, false},
  };
  for (const Case& c : cases) {
    TestResetInput();
    Set(joystickPresent, c.joystick ? 1 : 0);
    TestSetJoystick(c.joystick, 0, 0, c.buttons);
    if (c.joystick) PollJoystick();  // the frame loop polls the stick on the main thread
    if (c.key) Hold(c.key);
    StandReady();
    Tick();
    EXPECT_EQ(Get(jumping), c.jumps ? 1 : 0)
        << c.joystick << " key " << c.key << " buttons " << c.buttons;
  }
}

TEST_F(MovementTest, JoystickWalksOnlyWhenPresent) {
  struct Case {
    bool present;
    int dirX;
    int32_t step;
  };
  for (const Case& c :
       {Case{true, 1, 3}, Case{true, -1, -3}, Case{true, 0, 0}, Case{false, 1, 0}}) {
    TestResetInput();
    TestSetJoystick(true, c.dirX, 0, 0);
    PollJoystick();
    Set(joystickPresent, c.present ? 1 : 0);
    EXPECT_EQ(StepsOfX(1), std::vector<int32_t>{c.step}) << c.present << " " << c.dirX;
  }
}

TEST_F(MovementTest, StoryPageIgnoresControlsWhileGravityImpulseIceAndSnowGoOn) {
  Set(storyDone, 0);
  Set(snowEnabled, 1);
  Set(snowflakes[0].y, 100);
  Set(snowflakes[0].frame, 2);
  StandReady();
  Set(fallSpeed, 4);
  Set(pushSpeed, 6);
  Set(slideSpeed, 5);
  Set(tileBelow, 167);
  Set(joystickPresent, 1);
  TestSetJoystick(true, -1, 0, 1);
  PollJoystick();
  Hold(KeyLeft);
  Hold(KeyUp);
  Tick();
  EXPECT_EQ(Get(playerX), 311);  // impulse 6 and slide 5, no walking
  EXPECT_EQ(Get(playerY), 304);
  EXPECT_EQ(Get(jumping), 0);
  EXPECT_EQ(Get(jumpReady), 1);
  EXPECT_EQ(Get(facingRight), 1);
  EXPECT_EQ(Get(slideSpeed), 5);
  EXPECT_EQ(Get(snowflakes[0].y), 102);
}

TEST_F(MovementTest, WalkingOnIceMoves8AndThen7WhenTheIceCounterWraps) {
  Set(tileBelow, 168);
  Hold(KeyRight);
  EXPECT_EQ(StepsOfX(10), (std::vector<int32_t>{8, 8, 8, 8, 7, 8, 8, 8, 8, 7}));
}

TEST_F(MovementTest, SlideDecaysEveryFifthTickOnIceOnly) {
  struct Case {
    int32_t code;
    std::vector<int32_t> steps;
  };
  const Case cases[] = {
      {167, {5, 5, 5, 5, 4, 4, 4, 4, 4, 3}}, {169, {5, 5, 5, 5, 4, 4, 4, 4, 4, 3}},
      {166, std::vector<int32_t>(10, 0)},    {170, std::vector<int32_t>(10, 0)},
      {0, std::vector<int32_t>(10, 0)},
  };
  for (const Case& c : cases) {
    iceDivider = 0;
    Set(slideSpeed, 5);
    Set(tileBelow, c.code);
    EXPECT_EQ(StepsOfX(10), c.steps) << c.code;
  }
  EXPECT_EQ(Get(slideSpeed), 5);  // kept off the ice, waiting for the next icy tile
  Set(slideSpeed, -2);
  Set(tileBelow, 167);
  iceDivider = 0;
  EXPECT_EQ(StepsOfX(15),
            (std::vector<int32_t>{-2, -2, -2, -2, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MovementTest, LaunchImpulseDecaysOnlyOnTicksWhenTheFrameDividerIsZero) {
  struct Case {
    int32_t push;
    int32_t divider;
    std::vector<int32_t> steps;
    int32_t pushAfter;
  };
  const Case cases[] = {
      {15, 1, {15, 15, 15}, 15}, {15, 0, {15, 14, 13}, 12}, {-15, 0, {-15, -14, -13}, -12},
      {-2, 0, {-2, -1, 0}, 0},   {1, 0, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    Set(frameDivider, c.divider);
    Set(pushSpeed, c.push);
    EXPECT_EQ(StepsOfX(3), c.steps) << c.push << " divider " << c.divider;
    EXPECT_EQ(Get(pushSpeed), c.pushAfter);
  }
}

TEST_F(MovementTest, SnowflakeWrapsFromBelow600ToTheTop) {
  Set(snowEnabled, 1);
  struct Case {
    int32_t y;
    int32_t speed;
    bool wraps;
  };
  for (const Case& c :
       {Case{598, 2, false}, Case{599, 2, true}, Case{597, 3, false}, Case{600, 1, true}}) {
    for (SnowFlake& flake : snowflakes) {
      Set(flake.x, 400);
      Set(flake.y, c.y);
      Set(flake.frame, c.speed);
    }
    Tick();
    for (const SnowFlake& flake : snowflakes) {
      if (c.wraps) {
        EXPECT_EQ(Get(flake.y), -16);
        EXPECT_GE(Get(flake.x), -c.speed);
        EXPECT_LE(Get(flake.x), 800 + c.speed);
      } else {
        EXPECT_EQ(Get(flake.y), c.y + c.speed);
        EXPECT_GE(Get(flake.x), 400 - c.speed);
        EXPECT_LE(Get(flake.x), 400 + c.speed);
      }
    }
  }
}

TEST_F(MovementTest, SnowflakesDriftSidewaysSometimes) {
  Set(snowEnabled, 1);
  for (SnowFlake& flake : snowflakes) {
    Set(flake.x, 400);
    Set(flake.y, 0);
    Set(flake.frame, 1);
  }
  for (int i = 0; i < 100; ++i) Tick();  // 100 ticks at speed 1 never reach the bottom
  int drifted = 0;
  for (const SnowFlake& flake : snowflakes) {
    EXPECT_EQ(Get(flake.y), 100);
    drifted += Get(flake.x) != 400;
  }
  EXPECT_GT(drifted, 50);  // each tick drifts a flake with chance 2/11 either way
}

// Each flake draws twice per tick, one draw for each way it may drift, so a flake can drift
// both ways in one tick; replaying the generator from the same seed predicts every flake.
TEST_F(MovementTest, SnowflakesDrawTwiceForTheirTwoDrifts) {
  Set(snowEnabled, 1);
  for (int i = 0; i < SnowFlakeCount; ++i) {
    Set(snowflakes[i].x, 400);
    Set(snowflakes[i].y, 0);
    Set(snowflakes[i].frame, 1 + i % 3);
  }
  constexpr uint32_t Seed = 77;
  constexpr int Ticks = 30;
  SeedRandom(Seed);
  for (int i = 0; i < Ticks; ++i) Tick();
  const int32_t nextDraw = RandomInclusive(1000000);

  SeedRandom(Seed);
  std::vector<int32_t> expectedX(SnowFlakeCount, 400);
  int bothWays = 0;
  for (int tick = 0; tick < Ticks; ++tick)
    for (int i = 0; i < SnowFlakeCount; ++i) {
      const int32_t speed = 1 + i % 3;
      const bool right = RandomInclusive(10) == 5;
      const bool left = RandomInclusive(10) == 10;
      expectedX[i] += (right ? speed : 0) - (left ? speed : 0);
      bothWays += right && left;
    }
  EXPECT_EQ(RandomInclusive(1000000), nextDraw);  // no other draw in between
  for (int i = 0; i < SnowFlakeCount; ++i) {
    EXPECT_EQ(Get(snowflakes[i].x), expectedX[i]) << "flake " << i;
    EXPECT_EQ(Get(snowflakes[i].y), Ticks * (1 + i % 3)) << "flake " << i;
  }
  EXPECT_GT(bothWays, 0);  // the case a single shared draw could never give
}

// Late frames: a move that would carry the player farther since the last probe step than the
// probes can see (31 pixels down, 55 up, 52 sideways) waits for the next probe step, with the
// speed or counter that goes with it; every other move of the tick, and the snow, goes on.
TEST_F(MovementTest, AMoveBeyondWhatTheProbesCanSeeWaitsForTheNextProbeStep) {
  struct Case {
    const char* what;
    int32_t fallSpeed, pushSpeed, slideSpeed;
    bool onIce, right, left;
    int ticks;
    int32_t dx, dy;  // moved over the ticks
    int32_t fallSpeedAfter, pushSpeedAfter, iceDividerAfter;
    int32_t dxNext, dyNext;  // the first tick after the next probe step
  };
  const Case cases[] = {
      // 10 + 11 down; 12 would make 33.
      {"fast fall", 10, 0, 0, false, true, false, 4, 12, 21, 12, 0, 0, 3, 12},
      // A launch's first two ticks go in full; the third waits.
      {"launch", -28, 0, 0, false, false, false, 3, 0, -55, -26, 0, 0, 0, -26},
      // Walking and the push, 18 a tick: the push waits from the third tick, walking goes on.
      {"push", 0, 15, 0, false, true, false, 4, 42, 6, 4, 15, 0, 18, 4},
      // Walking on ice, 8 a tick: the slide waits from the seventh tick, walking from the eighth.
      {"ice", 0, 0, 5, true, true, false, 8, 50, 28, 8, 0, 1, 8, 8},
      // The fastest sideways tick, both keys with push and slide, 26 pixels of travel: twice.
      {"both keys", 0, 15, -5, true, true, true, 3, 20, 3, 3, 15, 2, 10, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestResetInput();
    Set(snowEnabled, 1);
    Set(snowflakes[0].y, 100);
    Set(snowflakes[0].frame, 2);
    Set(jumping, c.fallSpeed < 0 ? 1 : 0);
    Set(jumpReady, 0);
    Set(fallSpeed, c.fallSpeed);
    Set(pushSpeed, c.pushSpeed);
    Set(slideSpeed, c.slideSpeed);
    Set(tileBelow, c.onIce ? 167 : 0);
    iceDivider = 0;
    Set(playerX, 300);
    Set(playerY, 300);
    Hold(KeyRight, c.right);
    Hold(KeyLeft, c.left);

    ResetMotionBudget();
    for (int i = 0; i < c.ticks; ++i) ASSERT_TRUE(RunManualTick());
    EXPECT_EQ(Get(playerX) - 300, c.dx);
    EXPECT_EQ(Get(playerY) - 300, c.dy);
    EXPECT_EQ(Get(fallSpeed), c.fallSpeedAfter);
    EXPECT_EQ(Get(pushSpeed), c.pushSpeedAfter);
    EXPECT_EQ(iceDivider, c.iceDividerAfter);
    EXPECT_EQ(Get(snowflakes[0].y), 100 + 2 * c.ticks);

    const int32_t x = Get(playerX), y = Get(playerY);
    Tick();
    EXPECT_EQ(Get(playerX) - x, c.dxNext);
    EXPECT_EQ(Get(playerY) - y, c.dyNext);
  }
}

TEST_F(MovementTest, SnowStandsStillWhenSwitchedOff) {
  Set(snowflakes[3].y, 200);
  Set(snowflakes[3].frame, 3);
  Tick();
  EXPECT_EQ(Get(snowflakes[3].y), 200);
}

}  // namespace
