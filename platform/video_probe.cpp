// Which way the screen is shown: through the GPU where OpenGL runs on one, through the window
// surface where OpenGL is only a software rasteriser.
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/video_internal.h"

namespace {
constexpr unsigned GlRenderer = 0x1F01;  // GL_RENDERER
constexpr int ProbeTimeoutMilliseconds = 10000;
constexpr size_t MaxRendererName = 256;
// Mesa's CPU rasterisers, by the names their GL_RENDERER strings carry.
constexpr const char* softwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                               "Software Rasterizer"};
constexpr const char* invisibleDrivers[] = {"offscreen", "dummy"};

using GlGetString = const unsigned char* (*)(unsigned);
}  // namespace

bool IsSoftwareRasteriser(const char* glRenderer) {
  if (glRenderer == nullptr || *glRenderer == '\0') return true;
  for (const char* name : softwareRasterisers) {
    if (std::strstr(glRenderer, name) != nullptr) return true;
  }
  return false;
}

bool IsInvisibleDriver(const char* driver) {
  if (driver == nullptr) return true;
  for (const char* name : invisibleDrivers) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// Runs in the probe process: the GL renderer's name on `out`, nothing when there is no GL.
[[noreturn]] static void ReportGlRenderer(int out) {
  std::string name;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && !IsInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = probe ? SDL_GL_CreateContext(probe) : nullptr;
    auto getString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = context && getString ? getString(GlRenderer) : nullptr;
    if (text) name = reinterpret_cast<const char*>(text);
  }
  name.resize(std::min(name.size(), MaxRendererName));
  ssize_t written = write(out, name.data(), name.size());
  (void)written;
  _exit(0);
}

static std::string ReadProbeAnswer(int in) {
  std::string answer;
  char chunk[MaxRendererName];
  pollfd wait{in, POLLIN, 0};
  while (answer.size() < MaxRendererName && poll(&wait, 1, ProbeTimeoutMilliseconds) > 0) {
    const ssize_t got = read(in, chunk, sizeof chunk);
    if (got <= 0) break;
    answer.append(chunk, static_cast<size_t>(got));
  }
  return answer;
}

// Making a GL context maps the whole rasteriser (libLLVM alone is tens of megabytes) and starts
// its threads, which would stay with the game for its whole run. So a short-lived child process
// asks, before this process has started any SDL video.
bool HardwareRendererAvailable() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    ReportGlRenderer(pipeEnds[1]);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return false;
  }
  const std::string renderer = ReadProbeAnswer(pipeEnds[0]);
  close(pipeEnds[0]);
  kill(child, SIGKILL);  // a probe stuck in the window system must not outlive the question
  int status = 0;
  waitpid(child, &status, 0);
  return !IsSoftwareRasteriser(renderer.c_str());
}
