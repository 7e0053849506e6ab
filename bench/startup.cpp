// Start-up to the first presented title frame, as a whole new process with SDL's dummy drivers:
// the child is this binary started anew, which runs the program's own start-up, enters the
// title screen, presents one title frame (frame pacing on, as in the program) and reports on a
// pipe. The reference in the same run is the same binary started anew that reports at once:
// what loading the process and its libraries costs before the game does anything.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/support.h"
#include "game/game.h"

namespace {

constexpr const char* FirstTitleFrameMode = "first-title-frame";
constexpr const char* BareMode = "bare";

// Runs in the child: the program's road up to its first title frame.
int FirstTitleFrame(int reportFd) {
  const bench::Clock::time_point start = bench::Clock::now();
  if (StartUp() != GameStep::TitleEntry) return 1;
  if (RunStep(GameStep::TitleEntry) != GameStep::TitleFrame) return 1;
  RunStep(GameStep::TitleFrame);  // draws the title and presents it
  bench::Report(reportFd, std::to_string(bench::NanosecondsSince(start)));
  return 0;
}

void BM_StartUpToFirstTitleFrame(benchmark::State& state) {
  double startUpNs = 0, bareNs = 0, inProcessNs = 0;
  for (auto _ : state) {
    const bench::ChildResult bare = bench::RunChild(BareMode);
    const bench::ChildResult game = bench::RunChild(FirstTitleFrameMode);
    if (!bare.ok || !game.ok) {
      state.SkipWithError("a child process failed");
      return;
    }
    bareNs += bare.reportNs;
    startUpNs += game.reportNs;
    inProcessNs += std::strtod(game.report.c_str(), nullptr);
    state.SetIterationTime(game.reportNs / 1e9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["startup_ms"] = startUpNs / n / bench::NanosecondsPerMillisecond;
  state.counters["in_main_ms"] = inProcessNs / n / bench::NanosecondsPerMillisecond;
  state.counters["bare_process_ms"] = bareNs / n / bench::NanosecondsPerMillisecond;
  state.counters["x_bare_process"] = startUpNs / bareNs;
}
BENCHMARK(BM_StartUpToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == bench::ChildModeFlag) {
    const int fd = std::atoi(argv[3]);
    const std::string mode = argv[2];
    int status = 1;
    if (mode == BareMode) {
      bench::Report(fd, "0");
      status = 0;
    } else if (mode == FirstTitleFrameMode) {
      status = FirstTitleFrame(fd);
    }
    // No shut-down: only the way up to the first frame is measured, and the process ends here.
    _exit(status);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
