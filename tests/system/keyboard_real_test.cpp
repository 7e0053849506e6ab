// The keyboard without injected keys, as the game runs it: SDL's state on the main thread.
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/input.h"

namespace {

bool AnyKeyDown() {
  for (int key = 0; key < 256; ++key)
    if (IsKeyDown(key)) return true;
  return false;
}

TEST(RealKeyboardTest, MainThreadPumpsAndOtherThreadsOnlyReadTheTable) {
  ASSERT_EQ(OpenKeyboardDevice(), 1);
  PollKeyboard();
  EXPECT_FALSE(AnyKeyDown());  // the dummy driver has no keyboard
  // On another thread PollKeyboard must not touch SDL; it returns with the table as it was.
  std::thread tick([] {
    for (int i = 0; i < 100; ++i) PollKeyboard();
    EXPECT_FALSE(AnyKeyDown());
    EXPECT_FALSE(KeyReleasedOnce(KeyEscape));
  });
  tick.join();
  CloseKeyboardDevice();
  CloseKeyboardDevice();
  EXPECT_EQ(OpenKeyboardDevice(), 1);
  PollKeyboard();
  CloseKeyboardDevice();
}

// What SDL queues for a key pressed and let go again before the game polls.
void QueueTap(SDL_Scancode code) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = code;
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
  ASSERT_EQ(SDL_PushEvent(&up), 1);
}

TEST(RealKeyboardTest, ATapBetweenTwoPollsReadsAsDownForOnePollAndThenAsReleased) {
  ASSERT_EQ(OpenKeyboardDevice(), 1);
  PollKeyboard();
  QueueTap(SDL_SCANCODE_RETURN);
  PollKeyboard();
  EXPECT_TRUE(IsKeyDown(KeyReturn));
  EXPECT_FALSE(IsKeyDown(KeyEscape));
  EXPECT_FALSE(KeyReleasedOnce(KeyReturn));  // seen down: the release comes with the next poll
  PollKeyboard();
  EXPECT_FALSE(IsKeyDown(KeyReturn));
  EXPECT_TRUE(KeyReleasedOnce(KeyReturn));
  EXPECT_FALSE(KeyReleasedOnce(KeyReturn));

  // A tap left over when the keyboard closes does not reach the next game.
  QueueTap(SDL_SCANCODE_ESCAPE);
  CloseKeyboardDevice();
  ASSERT_EQ(OpenKeyboardDevice(), 1);
  PollKeyboard();
  EXPECT_FALSE(IsKeyDown(KeyEscape));
  CloseKeyboardDevice();
}

// A key held down: SDL queues its press and then repeated key-downs until it is let go.
void QueueKeyDown(SDL_Scancode code, bool repeat) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.repeat = repeat ? 1 : 0;
  down.key.keysym.scancode = code;
  ASSERT_EQ(SDL_PushEvent(&down), 1);
}

void QueueKeyUp(SDL_Scancode code) {
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  up.key.keysym.scancode = code;
  ASSERT_EQ(SDL_PushEvent(&up), 1);
}

// A repeat and the release in one batch: the key reads as let go at that very poll, and its
// release is reported there, not one poll later.
TEST(RealKeyboardTest, AReleaseQueuedAfterAnAutoRepeatIsSeenAtThatPoll) {
  ASSERT_EQ(OpenKeyboardDevice(), 1);
  PollKeyboard();
  QueueKeyDown(SDL_SCANCODE_ESCAPE, false);
  QueueKeyDown(SDL_SCANCODE_RIGHT, false);
  PollKeyboard();
  EXPECT_TRUE(IsKeyDown(KeyRight));
  EXPECT_FALSE(KeyReleasedOnce(KeyEscape));

  // The window system has already let the keys go when the batch is pumped.
  QueueKeyDown(SDL_SCANCODE_ESCAPE, true);
  QueueKeyUp(SDL_SCANCODE_ESCAPE);
  QueueKeyDown(SDL_SCANCODE_RIGHT, true);
  QueueKeyUp(SDL_SCANCODE_RIGHT);
  PollKeyboard();
  EXPECT_FALSE(IsKeyDown(KeyRight));
  EXPECT_FALSE(IsKeyDown(KeyEscape));
  EXPECT_TRUE(KeyReleasedOnce(KeyEscape));
  PollKeyboard();
  EXPECT_FALSE(KeyReleasedOnce(KeyEscape));
  CloseKeyboardDevice();
}

// The answer follows SDL's own count of joysticks (none on a CI machine), and stays the same when
// the device is opened again after a close; a closed device reads as centred with no button.
TEST(RealKeyboardTest, JoystickOpensExactlyWhenSdlSeesOneAndClosesTwice) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int present = OpenJoystickDevice();
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
    EXPECT_EQ(present, SDL_NumJoysticks() > 0 ? 1 : 0);
    PollJoystick();
    CloseJoystickDevice();
    CloseJoystickDevice();
    EXPECT_EQ(JoystickDirX(), 0);
    EXPECT_EQ(JoystickDirY(), 0);
    EXPECT_FALSE(IsJoystickButtonDown(1));
  }
}

}  // namespace
