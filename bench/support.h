#pragma once
// Pieces the benchmarks share: the game started headless the way the program starts it, the
// reference copy of the back buffer, and child processes of the benchmark binary itself for
// the figures that need a fresh process (start-up, peak memory).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/testing.h"
#include "platform/video.h"

extern char** environ;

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

// --- Child processes -----------------------------------------------------------------------
// A child is this same binary started anew with a mode word and the number of a pipe to
// report on; it writes one line and ends. A new process (not a fork) loads every library
// afresh, as the real program does.
constexpr const char* ChildModeFlag = "--child";

struct ChildResult {
  bool ok = false;
  std::string report;       // what the child wrote before it ended
  double reportNs = 0;      // from the spawn until the report arrived
  long maxResidentKb = 0;   // the child's peak resident size (ru_maxrss)
  int exitStatus = -1;
};

inline ChildResult RunChild(const std::string& mode) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const std::string self = "/proc/self/exe";
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {self, ChildModeFlag, mode, fd};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  UseDummyDrivers();  // inherited by the child through environ
  pid_t pid = 0;
  const Clock::time_point start = Clock::now();
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    close(fds[0]);
    close(fds[1]);
    return result;
  }
  close(fds[1]);
  char buffer[256];
  ssize_t got = 0;
  bool timed = false;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) {
    if (!timed) result.reportNs = NanosecondsSince(start), timed = true;
    result.report.append(buffer, static_cast<size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  result.maxResidentKb = usage.ru_maxrss;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.ok = timed && result.exitStatus == 0;
  return result;
}

// In the child: writes the report line to the pipe named on the command line.
inline void Report(int fd, const std::string& line) {
  const std::string text = line + "\n";
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
}

// The child's own peak resident size from /proc, in kilobytes (VmHWM).
inline long PeakResidentKb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kb;
}

}  // namespace bench
