// Start-up to the first presented title frame, as a whole new process with SDL's dummy drivers:
// the child is this binary started anew, which runs the program's own start-up, enters the
// title screen, presents one title frame (frame pacing on, as in the program) and reports on a
// pipe. The reference in the same run is the same binary started anew that reports at once:
// what loading the process and its libraries costs before the game does anything.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/child_process.h"
#include "bench/support.h"
#include "game/game.h"

namespace {

constexpr const char* FirstTitleFrameMode = "first-title-frame";

// Runs in the child: the program's road up to its first title frame. No shut-down: only the way
// up to the first frame is measured, and the process ends right after the report.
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
  const bool ran =
      bench::MeasureInChildren(state, FirstTitleFrameMode,
                               [&](const bench::ChildResult& bare, const bench::ChildResult& game) {
                                 bareNs += bare.reportNs;
                                 startUpNs += game.reportNs;
                                 inProcessNs += std::strtod(game.report.c_str(), nullptr);
                               });
  if (!ran) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["startup_ms"] = startUpNs / n / bench::NanosecondsPerMillisecond;
  state.counters["in_main_ms"] = inProcessNs / n / bench::NanosecondsPerMillisecond;
  state.counters["bare_process_ms"] = bareNs / n / bench::NanosecondsPerMillisecond;
  state.counters["x_bare_process"] = startUpNs / bareNs;
}
BENCHMARK(BM_StartUpToFirstTitleFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return bench::ChildBenchmarkMain(argc, argv, FirstTitleFrameMode, FirstTitleFrame);
}
