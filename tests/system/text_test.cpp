/*
 * Checks the platform's text helpers: parsing and writing decimal 32-bit integers, splitting text
 * into numbered fields at a separator, and filling a seconds mask in a clock format. The parser is
 * tried on blanks, signs, stray characters and overflow, and every written value must read back
 * unchanged.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/system.h"

namespace {

struct DecimalCase {
  const char* text;
  int32_t value;
};

// Only spaces are skipped before the sign, not tabs, and at most one sign is taken. Digits stop at
// the first non-digit, values beyond 32 bits clamp to INT32_MAX or INT32_MIN, and any number of
// leading zeros adds nothing.
TEST(DecimalToIntTest, ReadsBlanksSignAndDigitsUpToTheFirstNonDigit) {
  const DecimalCase cases[] = {
      {"25", 25},
      {" 25", 25},
      {"   25", 25},
      {"25\r", 25},
      {"25\r\n", 25},
      {"-7", -7},
      {"+7", 7},
      {"  -0042x", -42},
      {"12ab34", 12},
      {"", 0},
      {" ", 0},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {"\t5", 0},
      {"--5", 0},
      {"+-5", 0},
      {"- 5", 0},
      {"0", 0},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999", INT32_MAX},
      {"-99999999999999999999999", INT32_MIN},
      {"000000000000000000000017", 17},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalToInt(c.text), c.value) << "'" << c.text << "'";
}

TEST(IntToDecimalTest, WritesSignedDecimalWithoutPadding) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {12, "12"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(IntToDecimal(value), text);
    EXPECT_EQ(DecimalToInt(IntToDecimal(value)), value);
  }
}

struct FieldCase {
  const char* text;
  int index;
  const char* separator;
  const char* field;
};

// Fields count from 1. An index of 0 or below, an index past the last field, or an empty field
// between two separators all give empty text. An empty separator leaves the whole text as field 1.
TEST(TextFieldTest, SplitsAtTheSeparator) {
  const FieldCase cases[] = {
      {"5,2", 1, ",", "5"},      {"5,2", 2, ",", "2"},      {"5,2", 3, ",", ""},
      {"0", 1, ",", "0"},        {"0", 2, ",", ""},         {"12,7", 0, ",", ""},
      {"12,7", -1, ",", ""},     {"", 1, ",", ""},          {",", 1, ",", ""},
      {",", 2, ",", ""},         {"a,,c", 2, ",", ""},      {"a,,c", 3, ",", "c"},
      {"a::b::c", 2, "::", "b"}, {"a::b::c", 3, "::", "c"}, {"abc", 1, "", "abc"},
      {"abc", 2, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TextField(c.text, c.index, c.separator), c.field)
        << "'" << c.text << "' field " << c.index << " at '" << c.separator << "'";
}

// Each %ss becomes the two-digit second of the given time, so minuteStart + 9 gives "09"; a lone
// %s or a trailing % stays as written.
TEST(FormatClockTest, ReplacesSecondsMaskWithTwoDigits) {
  // Present-day zones are offset from UTC by whole minutes, so the second is the same everywhere.
  constexpr int64_t minuteStart = 1700000040;  // a whole minute
  const std::tuple<const char*, int64_t, const char*> cases[] = {
      {"%ss", minuteStart + 3, "03"},
      {"%ss", minuteStart + 59, "59"},
      {"%ss", minuteStart, "00"},
      {"%ss", minuteStart + 27, "27"},
      {"a%ssb%ss", minuteStart + 9, "a09b09"},
      {"%s", minuteStart + 9, "%s"},
      {"", minuteStart, ""},
      {"x%", minuteStart, "x%"},
  };
  for (const auto& [mask, seconds, text] : cases)
    EXPECT_EQ(FormatClock(mask, seconds), text) << mask << " " << seconds;
  EXPECT_EQ(DecimalToInt(FormatClock("%ss", minuteStart + 7)), 7);
}

}  // namespace
