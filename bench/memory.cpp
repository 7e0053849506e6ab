// Peak resident memory of a whole run through the game, in a new process with SDL's dummy
// drivers and the real sound library: the title, a new game, all ten levels with their story
// pages, walking and jumping, each level left through its exit, back to the title and out by
// the exit item. Ticks and frames interleave in the lockstep harness (the ticker in manual
// mode), so the run is the same every time. The reference in the same run is the same binary
// started anew and ended at once: the memory the process and its libraries take by themselves.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/child_process.h"
#include "bench/support.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "map/tilemap.h"
#include "platform/input.h"
#include "platform/testing.h"
#include "support/lockstep.h"
#include "ticker/ticker.h"

namespace {

constexpr const char* PlaythroughMode = "playthrough";
constexpr int FramesPerSecond = 60;
constexpr int Levels = 10;
constexpr int TitleFrames = 30;
constexpr int StoryFrames = 30;
constexpr int WalkFrames = 120;
constexpr int FramesToReachExit = 600;
constexpr int JumpEveryTicks = 60;
constexpr int JumpHeldTicks = 15;
constexpr int BodyProbeOffsetX = 16;
constexpr int32_t LivesKept = 3;
constexpr double KilobytesPerMegabyte = 1024.0;

// A key pressed and released over two steps, so the game's release notes see it.
void Press(Lockstep& play, int key) {
  TestSetKey(key, true);
  play.Step();
  TestSetKey(key, false);
  play.Step();
}

// The level has no recorded route here, so the exit comes to the player: the exit tile is
// written into the cell the body probe reads (the game's own cell arithmetic), and the next
// frame completes the level the way touching the exit does.
void PutExitUnderPlayer() {
  const int32_t px = Get(playerX) - BodyProbeOffsetX;
  const int32_t col = px > 0 ? px / CellSize + 1 : 0;
  const int32_t row = Get(playerY) / CellSize;
  SetTile(static_cast<int16_t>(col), static_cast<int16_t>(row - 1),
          static_cast<int16_t>(tiles::ExitTile));
}

bool PlayLevel(Lockstep& play, int index) {
  play.RunFrames(StoryFrames);
  Press(play, KeyReturn);
  // Lives never run out: a fall into a pit sets the level up again, as it does in play.
  play.beforeTick = [](int tick) {
    lives = LivesKept;
    TestSetKey(KeyRight, (tick / 200) % 2 == 0);
    TestSetKey(KeyLeft, (tick / 200) % 2 == 1);
    TestSetKey(KeyUp, tick % JumpEveryTicks < JumpHeldTicks);
  };
  play.RunFrames(WalkFrames);
  play.beforeTick = nullptr;
  TestResetInput();
  for (int frame = 0; frame < FramesToReachExit && level == index; ++frame) {
    lives = LivesKept;
    if (play.next == GameStep::Frame && Get(playerY) > 0) PutExitUnderPlayer();
    play.Step();
  }
  return level == index + 1;
}

// Runs in the child: the whole game, then reports the peak resident size in kilobytes.
int Playthrough(int reportFd) {
  if (!bench::StartGameHeadless()) return 1;
  SetTickerManualMode(true);
  TestResetInput();
  Lockstep play(FramesPerSecond, GameStep::TitleEntry);
  for (int i = 0; i < TitleFrames; ++i) play.Step();
  Press(play, KeyReturn);
  if (!play.RunUntil(GameStep::Frame)) return 2;
  for (int index = 0; index < Levels; ++index)
    if (!PlayLevel(play, index)) return 3;
  if (!play.RunUntil(GameStep::TitleFrame)) return 4;
  for (int i = 0; i < TitleFrames; ++i) play.Step();
  Press(play, KeyDown);
  TestSetKey(KeyReturn, true);
  play.Step();
  TestSetKey(KeyReturn, false);
  if (play.Step() != GameStep::Exit) return 5;
  bench::Report(reportFd, std::to_string(bench::PeakResidentKb()));
  ShutDown();
  return 0;
}

void BM_PeakMemoryOfPlaythrough(benchmark::State& state) {
  double peakKb = 0, bareKb = 0, runMs = 0;
  const bool ran = bench::MeasureInChildren(
      state, PlaythroughMode, [&](const bench::ChildResult& bare, const bench::ChildResult& game) {
        peakKb = std::max(peakKb, static_cast<double>(game.maxResidentKb));
        bareKb = std::max(bareKb, static_cast<double>(bare.maxResidentKb));
        runMs += game.reportNs / bench::NanosecondsPerMillisecond;
      });
  if (!ran) return;
  state.counters["peak_MB"] = peakKb / KilobytesPerMegabyte;
  state.counters["bare_process_MB"] = bareKb / KilobytesPerMegabyte;
  state.counters["x_bare_process"] = peakKb / bareKb;
  state.counters["run_ms"] = runMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PeakMemoryOfPlaythrough)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return bench::ChildBenchmarkMain(argc, argv, PlaythroughMode, Playthrough);
}
