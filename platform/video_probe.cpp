// Which way the screen is shown: through the GPU where OpenGL runs on one, through the window
// surface where OpenGL is only a software rasteriser.
#include <SDL.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
// Where a GPU driver can be reached: a DRM render node, or NVIDIA's own control device.
constexpr const char* DriDevices = "/dev/dri";
constexpr const char* RenderNodePrefix = "renderD";
constexpr const char* NvidiaControlDevice = "/dev/nvidiactl";
// The GL drivers' caches on disk (Mesa's shader cache under its old and new names, NVIDIA's),
// which the question would otherwise fill in the player's home folder.
constexpr const char* diskCacheSwitches[][2] = {{"MESA_SHADER_CACHE_DISABLE", "true"},
                                                {"MESA_GLSL_CACHE_DISABLE", "true"},
                                                {"__GL_SHADER_DISK_CACHE", "0"}};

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

bool GpuDevicePresent() {
  if (access(NvidiaControlDevice, F_OK) == 0) return true;
  DIR* devices = opendir(DriDevices);
  if (!devices) return false;
  bool found = false;
  while (const dirent* entry = readdir(devices)) {
    if (std::strncmp(entry->d_name, RenderNodePrefix, std::strlen(RenderNodePrefix)) == 0) {
      found = true;
      break;
    }
  }
  closedir(devices);
  return found;
}

// With no session bus running, D-Bus launches one when SDL asks for it (screensaver, input
// methods): a daemon that outlives the game and a file in the home folder, and time at every
// start. The bus is then marked as absent for this process, the way D-Bus itself finds one.
void KeepDbusFromLaunchingABus() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') {
    const std::string userBus = std::string(runtime) + "/bus";
    struct stat bus {};
    if (stat(userBus.c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Runs in the probe process: the GL renderer's name on `out`, nothing when there is no GL.
[[noreturn]] static void ReportGlRenderer(int out) {
  for (const auto& variable : diskCacheSwitches) setenv(variable[0], variable[1], 1);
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

namespace {
// The question under way: the probe process and the pipe it answers on.
pid_t probe = -1;
int probeAnswer = -1;
}  // namespace

// Making a GL context maps the whole rasteriser (libLLVM alone is tens of megabytes) and starts
// its threads, which would stay with the game for its whole run. So a short-lived child process
// asks, forked before this process has started any SDL video; the game's own start-up goes on
// meanwhile.
void StartGlRendererQuestion() {
  if (probe > 0) return;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    ReportGlRenderer(pipeEnds[1]);
  }
  close(pipeEnds[1]);
  if (child < 0) {
    close(pipeEnds[0]);
    return;
  }
  probe = child;
  probeAnswer = pipeEnds[0];
}

void AbandonGlRendererQuestion() {
  if (probe <= 0) return;
  close(probeAnswer);
  kill(probe, SIGKILL);  // a probe stuck in the window system must not outlive the question
  int status = 0;
  waitpid(probe, &status, 0);
  probe = -1;
  probeAnswer = -1;
}

std::string CollectGlRenderer() {
  if (probe <= 0) return {};
  const std::string renderer = ReadProbeAnswer(probeAnswer);
  AbandonGlRendererQuestion();
  return renderer;
}
