/*
 * Tests the platform's clock, sleep, random-number, message-box and text-conversion calls. Under
 * the fake clock, which the fixture switches on with TestUseFakeClock, SleepMilliseconds and
 * TestAdvanceClock move the 32-bit millisecond counter that timeGetTime returns. This lets
 * wrapping and sleeps from two threads be checked exactly. The real clock is checked only for
 * moving forward and for a minimum sleep. While recording is on, message boxes are recorded, and
 * their text is written to standard error converted to UTF-8 with LF line breaks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "platform/testing.h"

namespace {

class FakeClockTest : public ::testing::Test {
 protected:
  void SetUp() override { TestUseFakeClock(true); }
  // Switching the fake clock off after each test keeps it away from tests that use the real clock.
  void TearDown() override { TestUseFakeClock(false); }
};

// Worked wrap: 0xFFFFFFF0 plus 12 is 0xFFFFFFFC, and 20 more wraps past zero to 0x10, yet
// TimeIsBefore still puts the old value first. Sleeps of zero or less add nothing.
TEST_F(FakeClockTest, SleepAdvancesTheFakeTimeAcrossTheWrap) {
  TestSetClock(0xFFFFFFF0u);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  SleepMilliseconds(12);
  EXPECT_EQ(timeGetTime(), 0xFFFFFFFCu);
  SleepMilliseconds(20);
  EXPECT_EQ(timeGetTime(), 0x10u);
  EXPECT_TRUE(TimeIsBefore(0xFFFFFFF0u, timeGetTime()));
  TestAdvanceClock(5);
  EXPECT_EQ(timeGetTime(), 0x15u);
  SleepMilliseconds(0);
  SleepMilliseconds(-3);
  EXPECT_EQ(timeGetTime(), 0x15u);
}

TEST_F(FakeClockTest, LocalSecondsComeFromTheFake) {
  // The injected value comes back unchanged; 1700000045 is 5 seconds past a whole minute, hence
  // "05".
  TestSetLocalSeconds(1700000045);
  EXPECT_EQ(LocalClockSeconds(), 1700000045);
  EXPECT_EQ(FormatClock("%ss", LocalClockSeconds()), "05");
}

// All 2000 one-millisecond sleeps from the two threads must be added; an update lost between
// threads would leave the clock short of 2000.
TEST_F(FakeClockTest, SleepsFromTwoThreadsAllCount) {
  TestSetClock(0);
  std::thread other([] {
    for (int i = 0; i < 1000; ++i) SleepMilliseconds(1);
  });
  for (int i = 0; i < 1000; ++i) SleepMilliseconds(1);
  other.join();
  EXPECT_EQ(timeGetTime(), 2000u);
}

// The difference is read as signed, so a wrap of the real counter between the two reads still
// gives a small positive gap. Local seconds must be no earlier than std::time and at most 2 s
// after it.
TEST(RealClockTest, RunsForwardAndSleepsAtLeastAsLongAsAsked) {
  const uint32_t before = timeGetTime();
  SleepMilliseconds(5);
  const uint32_t after = timeGetTime();
  EXPECT_GE(static_cast<int32_t>(after - before), 5);
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  const int64_t local = LocalClockSeconds();
  EXPECT_GE(local, now);
  EXPECT_LE(local, now + 2);
}

// a is before b when b - a, read as a signed 32-bit value, is positive. So 0xFFFFFFFF is before 0,
// and 0x7FFFFFFF is before 0x80000000 because their difference is 1.
TEST(TimeIsBeforeTest, ComparesBySignedDifference) {
  const std::tuple<uint32_t, uint32_t, bool> cases[] = {
      {0, 1, true},
      {1, 0, false},
      {5, 5, false},
      {0xFFFFFFFFu, 0, true},
      {0, 0xFFFFFFFFu, false},
      {0x7FFFFFFFu, 0x80000000u, true},
      {0x80000000u, 0x7FFFFFFFu, false},
  };
  for (const auto& [a, b, before] : cases) EXPECT_EQ(TimeIsBefore(a, b), before) << a << " " << b;
}

TEST(RandomTest, NonPositiveBoundsGiveZero) {
  SeedRandom(3);
  // Every bound at or below zero gives 0, INT32_MIN included.
  for (int32_t n : {0, -1, -50, INT32_MIN}) EXPECT_EQ(RandomInclusive(n), 0) << n;
}

TEST(RandomTest, SameSeedSameSequence) {
  std::vector<int32_t> first, second;
  SeedRandom(42);
  for (int i = 0; i < 50; ++i) first.push_back(RandomInclusive(800));
  SeedRandom(42);
  for (int i = 0; i < 50; ++i) second.push_back(RandomInclusive(800));
  EXPECT_EQ(first, second);
  // Reseeding from the clock at the end makes the generator unpredictable again for the tests that
  // follow.
  SeedRandomFromClock();
}

// Each thread makes 20000 draws with its own bound. Every value must lie in 0 to bound, and both
// ends must appear, so the bound is inclusive at both ends.
TEST(RandomTest, TwoThreadsStayWithinTheirOwnBoundsAndReachBothEnds) {
  SeedRandom(7);
  struct Draws {
    int32_t bound;
    int32_t low = INT32_MAX;
    int32_t high = INT32_MIN;
    bool outside = false;
  };
  auto draw = [](Draws* draws) {
    for (int i = 0; i < 20000; ++i) {
      const int32_t value = RandomInclusive(draws->bound);
      if (value < 0 || value > draws->bound) draws->outside = true;
      draws->low = std::min(draws->low, value);
      draws->high = std::max(draws->high, value);
    }
  };
  Draws tick{10}, frame{50};
  std::thread other(draw, &tick);
  draw(&frame);
  other.join();
  for (const Draws* draws : {&tick, &frame}) {
    EXPECT_FALSE(draws->outside) << draws->bound;
    EXPECT_EQ(draws->low, 0) << draws->bound;
    EXPECT_EQ(draws->high, draws->bound) << draws->bound;
  }
}

// No draw with the largest possible bound may come back negative, and a bound of 1 may give only 0
// or 1.
TEST(RandomTest, LargestBoundStaysInRange) {
  SeedRandom(1);
  for (int i = 0; i < 1000; ++i) EXPECT_GE(RandomInclusive(INT32_MAX), 0);
  for (int i = 0; i < 200; ++i) {
    const int32_t value = RandomInclusive(1);
    EXPECT_TRUE(value == 0 || value == 1);
  }
}

// Recording is switched on and cleared before each test, and cleared again before it is switched
// off afterwards, so boxes from one test never appear in another.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestRecordMessageBoxes(true);
    TestClearMessageBoxes();
  }
  void TearDown() override {
    TestClearMessageBoxes();
    TestRecordMessageBoxes(false);
  }
};

// Boxes are recorded exactly as passed, with CR breaks and single-byte text; only the copy on
// standard error is converted, one line of title, colon and text per box. The second box ends in
// CR, which becomes a newline, so its output ends with two.
TEST_F(MessageBoxTest, RecordsTheBoxUnchangedAndWritesItToStandardError) {
  ::testing::internal::CaptureStderr();
  ShowMessageBox("Flurrix - Sound Error", "Sorry cant Initialize Sound System", MessageBoxError);
  ShowMessageBox("Plattek Loader", "Breite: 25\rH\xf6he: 19\r", MessageBoxInformation);
  const std::string written = ::testing::internal::GetCapturedStderr();
  const auto& boxes = TestMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].title, "Flurrix - Sound Error");
  EXPECT_EQ(boxes[0].text, "Sorry cant Initialize Sound System");
  EXPECT_EQ(boxes[0].flags, 0x10);
  EXPECT_EQ(boxes[1].text, "Breite: 25\rH\xf6he: 19\r");
  EXPECT_EQ(boxes[1].flags, 0x40);
  EXPECT_EQ(written,
            "Flurrix - Sound Error: Sorry cant Initialize Sound System\n"
            "Plattek Loader: Breite: 25\nH\xc3\xb6he: 19\n\n");
  TestClearMessageBoxes();
  EXPECT_TRUE(TestMessageBoxes().empty());
}

// With neither display variable set, the call must still write the title and text line and return,
// and nothing may be recorded.
TEST(MessageBoxShownTest, WithoutADisplayReturnsAfterWritingToStandardError) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  ::testing::internal::CaptureStderr();
  ShowMessageBox("Flurrix - DirectX Error", "You need at least DirectX 7 to run this game",
                 MessageBoxError);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(written.find("Flurrix - DirectX Error: You need at least DirectX 7 to run this game\n"),
            std::string::npos);
  EXPECT_TRUE(TestMessageBoxes().empty());
}

// CR, CRLF and LF each become one LF, while LF followed by CR counts as two breaks. Bytes from
// 0x80 up come out as multi-byte UTF-8, and the empty string stays empty.
TEST(TextForDisplayTest, ConvertsWindows1252AndLineBreaks) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"a\rb", "a\nb"},
      {"a\r\nb", "a\nb"},
      {"a\nb", "a\nb"},
      {"\r\r", "\n\n"},
      {"\r\n\r\n", "\n\n"},
      {"\n\r", "\n\n"},
      {"\xe4 \xf6 \xfc \xdf", "\xc3\xa4 \xc3\xb6 \xc3\xbc \xc3\x9f"},
      {"\xc4\xd6\xdc", "\xc3\x84\xc3\x96\xc3\x9c"},
      {"\x80", "\xe2\x82\xac"},
      {"\x84\x93", "\xe2\x80\x9e\xe2\x80\x9c"},
      {"\x81", "\xc2\x81"},
      {"\xff", "\xc3\xbf"},
      {"Bitte Return dr\xfc"
       "cken.",
       "Bitte Return dr\xc3\xbc"
       "cken."},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TextForDisplay(in), out) << in;
}

// The one character table that the canvas and the message boxes share, at the edges of the
// range where Windows-1252 differs from Latin-1.
TEST(TextForDisplayTest, Windows1252CodePointsAtTheEdgesOfTheWindowsRange) {
  // Byte and expected code point pairs: below 0x80 and from 0xA0 up each byte maps to itself,
  // while between them the mapping may differ, and 0x8D keeps its own value.
  const std::pair<uint8_t, uint32_t> cases[] = {
      {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x8D, 0x008D}, {0x8E, 0x017D},
      {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
  };
  for (const auto& [byte, codePoint] : cases)
    EXPECT_EQ(Windows1252CodePoint(byte), codePoint) << static_cast<int>(byte);
}

}  // namespace
