#pragma once
// Pieces the benchmarks share: the game started headless the way the program starts it and the
// reference copy of the back buffer. Child processes are in bench/child_process.h.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/game.h"
#include "platform/testing.h"
#include "platform/video.h"

namespace bench {

using Clock = std::chrono::steady_clock;

constexpr int BackBufferPixelCount = ScreenWidth * ScreenHeight;
constexpr double NanosecondsPerMillisecond = 1e6;

inline double NanosecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// SDL reads its drivers when it starts; a benchmark has no display and no sound card.
inline void UseDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The game's own start-up with the dummy drivers: the sound library from beside the binary,
// the fonts, the screen and the decoders. False when the game could not start.
inline bool StartGameHeadless() {
  UseDummyDrivers();
  if (StartUp() != GameStep::TitleEntry) return false;
  TestSetFramePacing(false);
  return true;
}

// The memory-bandwidth floor of a frame: one plain copy of a whole back buffer into the back
// buffer, from a source that is as large as the back buffer and not in use otherwise.
// The back buffer itself is writable memory; only the test interface hands it out read-only.
inline void CopyIntoBackBuffer() {
  static std::vector<uint16_t> source(BackBufferPixelCount, 0x7BEF);
  auto* target = const_cast<uint16_t*>(TestBackBuffer());
  std::memcpy(target, source.data(), BackBufferPixelCount * sizeof(uint16_t));
}

// Times one copy of the back buffer, in nanoseconds.
inline double TimedCopy() {
  const Clock::time_point start = Clock::now();
  CopyIntoBackBuffer();
  return NanosecondsSince(start);
}

}  // namespace bench
