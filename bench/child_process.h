#pragma once
// The benchmarks whose figures need a fresh process (start-up, peak memory) run this same
// binary again as a child and read what it reports, beside a bare child as the reference.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support.h"

extern char** environ;

namespace bench {

// A child is this same binary started anew with a mode word and the number of a pipe to
// report on; it writes one line and ends. A new process (not a fork) loads every library
// afresh, as the real program does.
constexpr const char* ChildModeFlag = "--child";

struct ChildResult {
  bool ok = false;
  std::string report;      // what the child wrote before it ended
  double reportNs = 0;     // from the spawn until the report arrived
  long maxResidentKb = 0;  // the child's peak resident size (ru_maxrss)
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

// The reference child: it reports at once, so it costs only what the process and its
// libraries take by themselves.
constexpr const char* BareMode = "bare";

// The benchmark's loop: each iteration runs the bare child and then the one in the given mode,
// hands both to take(bare, measured) and counts the measured child's time to its report as the
// iteration's time. When a child fails the benchmark is skipped with the reason and the result
// is false, so the caller sets no counters from a broken run.
template <typename Take>
bool MeasureInChildren(benchmark::State& state, const std::string& mode, Take take) {
  for (auto _ : state) {
    const ChildResult bare = RunChild(BareMode);
    const ChildResult measured = RunChild(mode);
    if (!bare.ok || !measured.ok) {
      const std::string which = bare.ok ? mode : std::string(BareMode);
      const int status = bare.ok ? measured.exitStatus : bare.exitStatus;
      state.SkipWithError(
          ("the " + which + " child failed, exit status " + std::to_string(status)).c_str());
      return false;
    }
    take(bare, measured);
    state.SetIterationTime(measured.reportNs / 1e9);
  }
  return true;
}

// main() of such a benchmark: started as a child it runs the mode asked for (its own or the
// bare one) and ends with _exit, because the report is written and the libraries' exit
// handlers would only lengthen the run; otherwise it runs the benchmarks.
inline int ChildBenchmarkMain(int argc, char** argv, const std::string& mode,
                              int (*runMode)(int reportFd)) {
  if (argc == 4 && std::string(argv[1]) == ChildModeFlag) {
    const int fd = std::atoi(argv[3]);
    const std::string asked = argv[2];
    int status = 1;
    if (asked == BareMode) {
      Report(fd, "0");
      status = 0;
    } else if (asked == mode) {
      status = runMode(fd);
    }
    _exit(status);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
