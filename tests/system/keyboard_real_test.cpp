// The keyboard without injected keys, as the game runs it: SDL's state on the main thread.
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

TEST(RealKeyboardTest, JoystickCanBeOpenedAndClosedTwice) {
  const int present = OpenJoystickDevice();
  EXPECT_TRUE(present == 0 || present == 1);
  if (present == 0) {
    PollJoystick();
    EXPECT_EQ(JoystickDirX(), 0);
    EXPECT_FALSE(IsJoystickButtonDown(1));
  }
  CloseJoystickDevice();
  CloseJoystickDevice();
}

}  // namespace
