// Decimal conversion and field splitting of the game's byte texts.
#include <cstdint>
#include <limits>

#include "platform/system.h"

namespace {
constexpr char Blank = ' ';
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
