// Every test binary runs headless: SDL's dummy video and audio drivers, unless the test or its
// caller chose a driver, set before anything starts SDL. (Passing both through ctest's
// ENVIRONMENT property does not survive test discovery, which splits the list.)
#include <cstdlib>

namespace {
const bool headlessEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
