// The tick thread's spacing with the real clock over ten seconds: the mean, 99th percentile and
// largest gap between two calls of the game's tick. The reference in the same run is what one
// 1-ms sleep step really takes here, since the thread waits in such steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/support.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "ticker/ticker.h"

namespace {

constexpr int RunSeconds = 10;
constexpr size_t MaxTicks = 4096;  // 80 a second for ten seconds, with room
constexpr int SleepSamples = 200;
constexpr double Percentile99 = 0.99;

std::array<int64_t, MaxTicks> tickTimes;
std::atomic<size_t> ticksSeen{0};

// The game's own tick, with the moment it was called noted first.
int32_t NotedGameTick() {
  const size_t index = ticksSeen.load(std::memory_order_relaxed);
  if (index < MaxTicks) {
    tickTimes[index] = bench::Clock::now().time_since_epoch().count();
    ticksSeen.store(index + 1, std::memory_order_release);
  }
  return GameTick();
}

double MeanSleepStepNs() {
  double total = 0;
  for (int i = 0; i < SleepSamples; ++i) {
    const bench::Clock::time_point start = bench::Clock::now();
    SleepMilliseconds(1);
    total += bench::NanosecondsSince(start);
  }
  return total / SleepSamples;
}

void BM_TickSpacing(benchmark::State& state) {
  TestUseFakeClock(false);
  TestResetInput();
  CreateParticleLists();
  Set(snowEnabled, 1);
  Set(storyDone, 1);
  std::vector<double> gaps;
  double sleepStepNs = 0;
  for (auto _ : state) {
    sleepStepNs = MeanSleepStepNs();
    ticksSeen.store(0);
    StartTickThread(NotedGameTick);
    std::this_thread::sleep_for(std::chrono::seconds(RunSeconds));
    StopAndAwaitTickThread();
    const size_t n = ticksSeen.load(std::memory_order_acquire);
    gaps.clear();
    for (size_t i = 1; i < n; ++i)
      gaps.push_back(static_cast<double>(tickTimes[i] - tickTimes[i - 1]));
    state.SetIterationTime(RunSeconds);
  }
  if (gaps.empty()) {
    state.SkipWithError("the tick thread did not tick");
    return;
  }
  std::vector<double> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (double gap : gaps) sum += gap;
  const size_t p99 = std::min(
      sorted.size() - 1, static_cast<size_t>(Percentile99 * static_cast<double>(sorted.size())));
  state.counters["ticks"] = static_cast<double>(gaps.size() + 1);
  state.counters["mean_ms"] =
      sum / static_cast<double>(gaps.size()) / bench::NanosecondsPerMillisecond;
  state.counters["p99_ms"] = sorted[p99] / bench::NanosecondsPerMillisecond;
  state.counters["max_ms"] = sorted.back() / bench::NanosecondsPerMillisecond;
  state.counters["min_ms"] = sorted.front() / bench::NanosecondsPerMillisecond;
  state.counters["sleep_step_ms"] = sleepStepNs / bench::NanosecondsPerMillisecond;
}
BENCHMARK(BM_TickSpacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
