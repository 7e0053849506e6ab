// Asks the game's renderer question the way start-up does (the child process that makes a GL
// context) and prints the answer: the GL renderer's name, empty where OpenGL was not reached.
#include <cstdio>

#include "platform/video_internal.h"

int main() {
  StartGlRendererQuestion();
  std::printf("%s\n", CollectGlRenderer().c_str());
  return 0;
}
