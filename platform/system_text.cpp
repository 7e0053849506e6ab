// Decimal conversion, field splitting and the character set of the game's byte texts.
#include <cstdint>
#include <limits>

#include "platform/system.h"

namespace {
constexpr char Blank = ' ';
constexpr uint8_t FirstWindowsOnly = 0x80;
constexpr uint8_t LastWindowsOnly = 0x9F;
// Code points of Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their own value,
// as Windows does. Every other byte is the Latin-1 code point of its own value.
constexpr uint16_t windows1252High[LastWindowsOnly - FirstWindowsOnly + 1] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

uint32_t Windows1252CodePoint(uint8_t byte) {
  if (byte >= FirstWindowsOnly && byte <= LastWindowsOnly)
    return windows1252High[byte - FirstWindowsOnly];
  return byte;
}

static bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

static int32_t Saturated(int64_t magnitude, bool negative) {
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t DecimalToInt(std::string_view text) {
  // Above this the magnitude is beyond 32 bits either way; stop growing it.
  constexpr int64_t MagnitudeCap = int64_t{1} << 32;
  std::size_t at = 0;
  while (at < text.size() && text[at] == Blank) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t magnitude = 0;
  for (; at < text.size() && IsDigit(text[at]); ++at)
    if (magnitude <= MagnitudeCap) magnitude = magnitude * 10 + (text[at] - '0');
  return Saturated(magnitude, negative);
}

std::string IntToDecimal(int32_t value) {
  return std::to_string(value);
}

std::string TextField(std::string_view text, int index, std::string_view separator) {
  if (index < 1) return {};
  if (separator.empty()) return index == 1 ? std::string(text) : std::string();
  std::size_t start = 0;
  for (int field = 1; field < index; ++field) {
    const std::size_t next = text.find(separator, start);
    if (next == std::string_view::npos) return {};
    start = next + separator.size();
  }
  const std::size_t end = text.find(separator, start);
  return std::string(
      text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}
