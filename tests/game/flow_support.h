#pragma once
// Shared pieces of the main-road tests: small level fixtures, sound-call queries and back-buffer
// measurements.
#include <cstdint>
#include <string>
#include <vector>

#include "support/fake_sound.h"
#include "support/game_fixture.h"
#include "support/lockstep.h"

// A 25 x 19 level: ground on the bottom row, the start on the left, a present and the exit
// place beside it.
inline const std::vector<std::pair<char, uint8_t>> FlatLegend = {
    {'#', 98}, {'S', 254}, {'E', 252}, {'P', 225}};

inline std::vector<std::string> FlatRows() {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[17] = "..S.....P.............E..";
  rows[18] = std::string(25, '#');
  return rows;
}

// Calls of one function since the fixture installed the fake.
inline size_t CountCalls(const std::string& function) {
  return fake_sound::CallsOf(function).size();
}

// FSOUND_PlaySound calls as (channel, slot) pairs.
inline std::vector<std::pair<int, int>> SoundsPlayed() {
  std::vector<std::pair<int, int>> played;
  for (const SoundCall& call : fake_sound::CallsOf("FSOUND_PlaySound"))
    played.emplace_back(call.channel, call.slot);
  return played;
}

// The sound functions called, in order, with the handle each was given or returned.
inline std::vector<std::pair<std::string, void*>> SongCalls() {
  std::vector<std::pair<std::string, void*>> songs;
  for (const SoundCall& call : fake_sound::calls)
    if (call.function.rfind("FMUSIC_", 0) == 0) songs.emplace_back(call.function, call.handle);
  return songs;
}

inline std::vector<uint16_t> BackBufferCopy() {
  const uint16_t* pixels = TestBackBuffer();
  return std::vector<uint16_t>(pixels, pixels + ScreenWidth * ScreenHeight);
}

// Share of the pixels in a rectangle where `picture` (drawn keyed on black at the same place)
// is not black and the back buffer shows the same value.
inline double ShareShowing(const std::vector<uint16_t>& picture, int x0, int y0, int x1, int y1) {
  const uint16_t* screen = TestBackBuffer();
  int shown = 0, counted = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint16_t want = picture[y * ScreenWidth + x];
      if (want == 0) continue;
      ++counted;
      if (screen[y * ScreenWidth + x] == want) ++shown;
    }
  return counted ? static_cast<double>(shown) / counted : 0.0;
}

// The sprite as it looks drawn keyed at (x, y) on a black screen. It draws on the back
// buffer, so it is taken before the frame under test.
inline std::vector<uint16_t> SpriteOnBlack(int sprite, int x, int y) {
  TestClearBackBuffer(0);
  BlitSpriteKeyed(sprite, x, y);
  return BackBufferCopy();
}

// The right-most lit pixel's x in rows y0..y1 of the back buffer, or -1.
inline int RightmostLit(int y0, int y1) {
  int rightmost = -1;
  for (int y = y0; y <= y1 && y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (TestPixel(x, y) != 0 && x > rightmost) rightmost = x;
  return rightmost;
}

// A colour as the RGB565 back buffer holds it.
constexpr uint16_t Rgb565ForTest(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
