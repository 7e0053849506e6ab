// Every test binary runs headless: SDL's dummy video and audio drivers, set before anything
// starts SDL. (Passing both through ctest's ENVIRONMENT property does not survive test
// discovery, which splits the list.)
#include <cstdlib>

namespace {
const bool headlessEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();
}  // namespace
