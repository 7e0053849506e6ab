/*
 * Exercises the keyboard, joystick and mouse input layer through its test hooks. TestSetKey and
 * TestSetJoystick inject readings, and these take effect only when PollKeyboard or PollJoystick
 * copies them into what IsKeyDown, KeyReleasedOnce and the joystick getters read. TestResetInput
 * clears that state, the release notes and the fake joystick between cases. A small step language
 * drives one key through many poll sequences. Further tests cover key independence, out-of-range
 * keys, reset, polling and release reporting across threads, and whether mouse polling disturbs
 * the keyboard, the joystick or the event queue.
 */
#include "platform/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/testing.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  // Resetting on both sides keeps injected keys, notes and the fake joystick of one test out of
  // the next, whatever the run order.
  void SetUp() override { TestResetInput(); }
  void TearDown() override { TestResetInput(); }
};

// Steps of a poll sequence for one key:
//   D / U  set the key down / up, then poll     d / u  set it without polling
//   R      KeyReleasedOnce must report a release r      it must not
struct PollSequence {
  const char* name;
  // RunSequence reads this one character at a time, and any character other than D, U, d, u, R or
  // r fails the test at that step.
  const char* steps;
};

// Plays the steps against one key and checks IsKeyDown after every step against the state of the
// last polled set, so an unpolled d or u must leave the reading unchanged. Example: in "rdurUr"
// only U polls, so IsKeyDown stays false throughout and no release is reported.
void RunSequence(int key, const std::string& steps) {
  // Only D and U change this, because only those steps poll.
  bool polledDown = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + " '" + steps[i] + "' of " + steps);
    switch (steps[i]) {
      case 'D':
      case 'U':
        TestSetKey(key, steps[i] == 'D');
        PollKeyboard();
        polledDown = steps[i] == 'D';
        break;
      case 'd':
      case 'u':
        TestSetKey(key, steps[i] == 'd');
        break;
      case 'R':
        EXPECT_TRUE(KeyReleasedOnce(key));
        break;
      case 'r':
        EXPECT_FALSE(KeyReleasedOnce(key));
        break;
      default:
        FAIL() << "unknown step";
    }
    // This also runs after R and r, so asking for a release must never change the down state.
    EXPECT_EQ(IsKeyDown(key), polledDown);
  }
}

// Each string starts from a reset table. In "DrURrr", the query made while the key is down notes
// it, and the first query after the releasing poll reports the release. Later queries return false
// until the key is pressed, polled and noted again.
const PollSequence sequences[] = {
    {"never pressed", "rUrr"},
    {"held over many polls then released", "DrDrDrDrUR"},
    {"release reported once only", "DrURrrUrr"},
    {"press and release between two calls unreported", "rDUr"},
    {"press and release between two polls unreported", "rdurUr"},
    {"set without poll changes nothing",
     "dr"
     "Dr"
     "ur"
     "UR"},
    {"released and pressed again between calls", "DrUDrUR"},
    {"noted again after a reported release", "DrURDrURr"},
    {"down at first call after several polls", "DDDrUUR"},
};

// Every sequence runs against each key the game reads, with a reset before each so that a note
// left by one sequence cannot satisfy the next.
TEST_F(KeyboardTest, PollSequencesForEveryGameKey) {
  for (int key : {KeyEscape, KeyReturn, KeySpace, KeyUp, KeyDown, KeyLeft, KeyRight, KeyPageUp,
                  KeyPageDown}) {
    for (const auto& sequence : sequences) {
      SCOPED_TRACE(std::string(sequence.name) + " key " + std::to_string(key));
      TestResetInput();
      RunSequence(key, sequence.steps);
    }
  }
}

// Both keys go down and come up together, yet only the key that was queried while down reports a
// release afterwards.
TEST_F(KeyboardTest, NotesOfDifferentKeysAreIndependent) {
  TestSetKey(KeyLeft, true);
  TestSetKey(KeyRight, true);
  PollKeyboard();
  EXPECT_FALSE(KeyReleasedOnce(KeyLeft));  // only Left is noted
  TestSetKey(KeyLeft, false);
  TestSetKey(KeyRight, false);
  PollKeyboard();
  EXPECT_FALSE(KeyReleasedOnce(KeyRight));
  EXPECT_TRUE(KeyReleasedOnce(KeyLeft));
  EXPECT_FALSE(KeyReleasedOnce(KeyLeft));
  EXPECT_FALSE(IsKeyDown(KeyRight));
}

// Keys below 0 or from 256 up read as up and unreleased, whether they were set (-1, 256) or never
// set (1000).
TEST_F(KeyboardTest, OutOfRangeKeysAreNeverDown) {
  TestSetKey(-1, true);
  TestSetKey(256, true);
  PollKeyboard();
  for (int key : {-1, 256, 1000}) {
    EXPECT_FALSE(IsKeyDown(key));
    EXPECT_FALSE(KeyReleasedOnce(key));
  }
}

// Reset must also drop the note taken while Return was down, or the first query after it would
// report a release left over from the previous state.
TEST_F(KeyboardTest, ResetClearsTableAndNotes) {
  TestSetKey(KeyReturn, true);
  PollKeyboard();
  EXPECT_FALSE(KeyReleasedOnce(KeyReturn));
  TestResetInput();
  EXPECT_FALSE(IsKeyDown(KeyReturn));
  EXPECT_FALSE(KeyReleasedOnce(KeyReturn));
  PollKeyboard();  // still test mode: the injected table is now empty
  EXPECT_FALSE(IsKeyDown(KeyReturn));
}

// Both threads spin on ready until both have arrived, so their queries overlap as closely as
// possible. Exactly one of them must get the pending release, and 200 rounds give a race a chance
// to show.
TEST_F(KeyboardTest, ReleaseAskedFromTwoThreadsAtOnceIsReportedOnce) {
  for (int round = 0; round < 200; ++round) {
    TestSetKey(KeyEscape, true);
    PollKeyboard();
    // This query notes the key as down, which arms the release that the two threads then compete
    // for.
    ASSERT_FALSE(KeyReleasedOnce(KeyEscape));
    TestSetKey(KeyEscape, false);
    PollKeyboard();
    std::atomic<int> ready{0};
    std::atomic<int> reports{0};
    auto ask = [&] {
      ready.fetch_add(1);
      while (ready.load() < 2) {
      }
      if (KeyReleasedOnce(KeyEscape)) reports.fetch_add(1);
    };
    std::thread other(ask);
    ask();
    other.join();
    ASSERT_EQ(reports.load(), 1) << "round " << round;
  }
}

// A poll run on another thread must update the same table and notes that the main thread and
// further threads read.
TEST_F(KeyboardTest, PollFromAnotherThreadRefreshesTheSharedTable) {
  TestSetKey(KeySpace, true);
  std::thread tick([] { PollKeyboard(); });
  tick.join();
  EXPECT_TRUE(IsKeyDown(KeySpace));
  std::thread asker([] { EXPECT_FALSE(KeyReleasedOnce(KeySpace)); });
  asker.join();
  TestSetKey(KeySpace, false);
  PollKeyboard();
  std::thread releaser([] { EXPECT_TRUE(KeyReleasedOnce(KeySpace)); });
  releaser.join();
  EXPECT_FALSE(KeyReleasedOnce(KeySpace));
}

TEST_F(KeyboardTest, FakeJoystickIsTakenAtPoll) {
  // Presence, x, y and a button mask in which bit n-1 is button n, so 0b101 holds buttons 1 and 3
  // down, as the checks below confirm.
  TestSetJoystick(true, 1, -1, 0b101);
  EXPECT_EQ(OpenJoystickDevice(), 1);
  EXPECT_EQ(JoystickDirX(), 0);  // nothing read before the first poll
  PollJoystick();
  EXPECT_EQ(JoystickDirX(), 1);
  EXPECT_EQ(JoystickDirY(), -1);
  EXPECT_TRUE(IsJoystickButtonDown(1));
  EXPECT_FALSE(IsJoystickButtonDown(2));
  EXPECT_TRUE(IsJoystickButtonDown(3));
  // Buttons 0, -1 and 33 read as up even though the mask sets bit 0.
  for (int outside : {0, -1, 33}) EXPECT_FALSE(IsJoystickButtonDown(outside));

  TestSetJoystick(true, -1, 0, 0);
  EXPECT_EQ(JoystickDirX(), 1);  // the tick thread keeps the last poll's reading
  PollJoystick();
  EXPECT_EQ(JoystickDirX(), -1);
  EXPECT_EQ(JoystickDirY(), 0);
  EXPECT_FALSE(IsJoystickButtonDown(1));
  CloseJoystickDevice();
}

// Reset removes the fake device as well as the reading, so a later poll finds no joystick and both
// directions stay 0.
TEST_F(KeyboardTest, ResetRemovesTheFakeJoystick) {
  TestSetJoystick(true, 1, 1, 1);
  PollJoystick();
  TestResetInput();
  EXPECT_EQ(JoystickDirX(), 0);
  EXPECT_EQ(JoystickDirY(), 0);
  EXPECT_FALSE(IsJoystickButtonDown(1));
  PollJoystick();  // no joystick taken: the reading stays at rest
  EXPECT_EQ(JoystickDirX(), 0);
}

// The mouse is captured and never read: polling it changes nothing the game reads and takes no
// event from the window system's queue, where a close request may be waiting.
TEST(MouseTest, OpensAndPollsWithoutReading) {
  // This test has no fixture, so it resets input itself both here and at its end.
  TestResetInput();
  ASSERT_EQ(OpenKeyboardDevice(), 1);  // starts the event queue
  TestSetKey(KeyLeft, true);
  PollKeyboard();
  TestSetJoystick(true, 1, 0, 1);
  PollJoystick();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 5;
  // A motion event and a quit request are queued on purpose; the peeks below show that mouse
  // polling leaves both of them in the queue.
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);

  EXPECT_EQ(OpenMouseDevice(), 1);
  for (int i = 0; i < 3; ++i) PollMouse();
  EXPECT_TRUE(IsKeyDown(KeyLeft));
  EXPECT_FALSE(IsKeyDown(KeyRight));
  EXPECT_EQ(JoystickDirX(), 1);
  EXPECT_TRUE(IsJoystickButtonDown(1));
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 1);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
  // Closing twice, and polling after the close, must both return without effect.
  CloseMouseDevice();
  CloseMouseDevice();
  PollMouse();  // after the close too

  // Flushing the queued events before closing keeps them from reaching later tests.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  CloseKeyboardDevice();
  TestResetInput();
}

}  // namespace
