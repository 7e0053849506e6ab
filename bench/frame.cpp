// The cost of a frame against one plain copy of the back buffer, timed in the same loop: the
// worst frame the game can compose, the heads-up texts alone, the map alone, the level file
// load, and the allocations made by the frame steps once the lists have grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support.h"
#include "game/game.h"
#include "game/state.h"
#include "map/tilemap.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "support/lockstep.h"
#include "ticker/ticker.h"

// --- Counting allocations ------------------------------------------------------------------
// Only the thread that asks is counted: SDL's audio thread mixes music meanwhile.
static std::atomic<uint64_t> allocations{0};
static thread_local bool countingHere = false;

static void* CountedAllocation(std::size_t size) {
  if (countingHere) allocations.fetch_add(1, std::memory_order_relaxed);
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (!memory) throw std::bad_alloc();
  return memory;
}

static void* CountedAlignedAllocation(std::size_t size, std::align_val_t alignment) {
  if (countingHere) allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(alignment);
  void* memory = std::aligned_alloc(align, (size + align - 1) / align * align);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void* operator new(std::size_t size) {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size) {
  return CountedAllocation(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  return CountedAlignedAllocation(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return CountedAlignedAllocation(size, align);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}

namespace {

// Counts the allocations of the calling thread for as long as it lives.
struct AllocationCount {
  uint64_t start;
  AllocationCount() : start(allocations.load()) { countingHere = true; }
  ~AllocationCount() { countingHere = false; }
  uint64_t Made() const { return allocations.load() - start; }
};

constexpr int MapColumns = 25;
constexpr int MapRows = 19;
constexpr int MapCellSize = 32;
constexpr int FirstDrawnCode = 2;
constexpr int DrawnCodes = 254;  // 2..255: every code that is drawn
constexpr int LastColumnArgument = 25;
constexpr int LastRowArgument = 19;
constexpr int WorstSparkles = 945;
constexpr int WorstBursts = 15;
constexpr int SparklePictures = 7;
constexpr int BurstPictures = 5;
constexpr int StoryLinesDrawn = 16;
constexpr int WarmUpFrames = 60;
constexpr int CloudSprites[CloudCount] = {195, 196, 198, 197, 200, 199};
constexpr int CloudPlaces[CloudCount][2] = {{20, 90},  {650, 110}, {150, 60},
                                            {520, 40}, {300, 20},  {20, 10}};
constexpr int FramesPerSecondInLockstep = 60;
constexpr int JumpEveryTicks = 90;
constexpr int JumpHeldTicks = 20;
constexpr int32_t LivesKeptInPlay = 3;
constexpr const char* BenchLevel = "dat/Zavid.map0";

bool gameStarted = false;
std::vector<Particle> sparkleSet;
std::vector<Particle> burstSet;

// Start-up, title entry, game start and the first level's setup, as the program runs them, but
// with the ticker in manual mode so that nothing moves between the steps measured here.
bool PrepareGame(benchmark::State& state) {
  if (!gameStarted) {
    if (!bench::StartGameHeadless()) {
      state.SkipWithError("the game did not start");
      return false;
    }
    SetTickerManualMode(true);
    TestResetInput();
    EnterTitleScreen();
    StartGame();
    SetUpLevel();
    gameStarted = true;
  }
  return true;
}

// Every cell of the window holds a drawn tile, each code in turn.
void FillFullMap() {
  tileMap.tileSize = MapCellSize;
  tileMap.mapWidth = MapColumns;
  tileMap.mapHeight = MapRows;
  tileMap.tileGrid.assign(static_cast<size_t>((MapColumns + 1) * (MapRows + 1)), 0);
  for (int col = 0; col < MapColumns; ++col)
    for (int row = 0; row < MapRows; ++row)
      tileMap.tileGrid[static_cast<size_t>(col * (MapRows + 1) + row)] =
          static_cast<int16_t>(FirstDrawnCode + (col * MapRows + row) % DrawnCodes);
  tileMap.tileTallies.clear();  // written past SetTile
}

// The largest lists and pages the game can show at once, spread over the whole screen.
void PrepareWorstScene() {
  FillFullMap();
  SeedRandom(2024);
  sparkleSet.clear();
  for (int i = 0; i < WorstSparkles; ++i)
    sparkleSet.push_back(Particle{RandomInclusive(SparklePictures - 1),
                                  RandomInclusive(ScreenWidth - 16),
                                  RandomInclusive(ScreenHeight - 16)});
  burstSet.clear();
  for (int i = 0; i < WorstBursts; ++i)
    burstSet.push_back(Particle{RandomInclusive(BurstPictures - 1),
                                RandomInclusive(ScreenWidth - 32),
                                RandomInclusive(ScreenHeight - 32)});
  level = 9;
  FillStoryLines();
  for (int slot = 0; slot < StoryLinesDrawn; ++slot)
    if (storyLines[slot].empty()) storyLines[slot] = storyLines[slot % 4];
  level = 0;
  score = 12340;
  lives = 3;
  lastFps = "59";
  tickRate.store(80);
  exitOpen = 1;
  exitCol = 20;
  exitRow = 5;
  Set(playerX, 400);
  Set(playerY, 300);
  Set(playerFrameX, 0);
  Set(snowEnabled, 1);
}

// One frame of the worst scene, drawn by the game's own steps in the frame loop's order. The
// lists are put back first (within their capacity), so every frame draws the same amount.
void ComposeWorstFrame() {
  sparkles = sparkleSet;
  bursts = burstSet;
  Set(frameDivider, 1);  // the sparkles and bursts stay on their pictures: none is removed
  burstDivider = 0;
  Set(storyDone, 0);
  BlitSprite(FullScreenSprite, 0, 0);
  for (int i = 0; i < CloudCount; ++i)
    BlitSpriteKeyed(CloudSprites[i], CloudPlaces[i][0], CloudPlaces[i][1]);
  DrawMap(0, 0, 0, 0, LastColumnArgument, LastRowArgument);
  DrawExitSwirl();
  AnimateSparkles();
  AddTrailSparkles();
  AnimateBursts();
  DrawPlayer();
  DrawStoryPage();
  DrawSnow();
  DrawHud();
}

// Runs `work` once per iteration beside one timed copy of the back buffer and reports the
// work's time, the copy's, their ratio and the allocations the work made (the benchmark
// library's own bookkeeping between iterations is not counted).
template <typename Work>
void MeasureAgainstCopy(benchmark::State& state, Work work) {
  double workNs = 0, copyNs = 0;
  uint64_t made = 0;
  for (auto _ : state) {
    copyNs += bench::TimedCopy();
    const bench::Clock::time_point start = bench::Clock::now();
    {
      AllocationCount count;
      work();
      made += count.Made();
    }
    const double ns = bench::NanosecondsSince(start);
    workNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["work_us"] = workNs / n / 1e3;
  state.counters["copy_us"] = copyNs / n / 1e3;
  state.counters["x_copy"] = workNs / copyNs;
  state.counters["allocations"] = static_cast<double>(made);
}

// The frame-rate figure changes once a second and the score with every present; the warm-up
// runs both texts through every digit, so after it the glyph cache has to serve whatever the
// texts show. The local clock is the fake one, stepped a second every 60 frames.
constexpr int64_t FirstSecond = 1700000000;
constexpr int FramesPerSecondShown = 60;

void WarmUpHudDigits() {
  constexpr int32_t DigitSweep = 123456789;
  TestUseFakeClock(true);
  TestSetLocalSeconds(FirstSecond);
  for (int i = 0; i < WarmUpFrames; ++i) {
    score = (i % 10) * DigitSweep;
    lastFps = IntToDecimal((i % 10) * DigitSweep);
    DrawHud();
  }
  score = 12340;
  lastFps = "59";
}

void NextHudFrame(int32_t frame) {
  score = (frame * 10) % 100000;
  if (frame % FramesPerSecondShown == 0)
    TestSetLocalSeconds(FirstSecond + frame / FramesPerSecondShown);
}

void BM_WorstFrame(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  PrepareWorstScene();
  WarmUpHudDigits();
  for (int i = 0; i < WarmUpFrames; ++i) ComposeWorstFrame();
  const uint64_t glyphsBefore = TestGlyphRasterisations();
  int32_t frame = 0;
  MeasureAgainstCopy(state, [&frame] {
    NextHudFrame(++frame);
    ComposeWorstFrame();
  });
  state.counters["glyphs_rasterised"] =
      static_cast<double>(TestGlyphRasterisations() - glyphsBefore);
  state.counters["sparkles_drawn"] = static_cast<double>(sparkleSet.size());
  TestUseFakeClock(false);
}
BENCHMARK(BM_WorstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HudTexts(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  PrepareWorstScene();
  WarmUpHudDigits();
  const uint64_t glyphsBefore = TestGlyphRasterisations();
  int32_t frame = 0;
  MeasureAgainstCopy(state, [&frame] {
    NextHudFrame(++frame);
    DrawHud();
  });
  state.counters["glyphs_rasterised"] =
      static_cast<double>(TestGlyphRasterisations() - glyphsBefore);
  TestUseFakeClock(false);
}
BENCHMARK(BM_HudTexts)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DrawMapFullWindow(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  FillFullMap();
  MeasureAgainstCopy(state, [] { DrawMap(0, 0, 0, 0, LastColumnArgument, LastRowArgument); });
}
BENCHMARK(BM_DrawMapFullWindow)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Against reading the same file whole with one fread: what the byte-by-byte reader costs.
void BM_LoadMap(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  const std::string path = ProgramFolder() + BenchLevel;
  double loadNs = 0, readNs = 0;
  bool loaded = true;
  for (auto _ : state) {
    bench::Clock::time_point start = bench::Clock::now();
    FILE* file = std::fopen(path.c_str(), "rb");
    char bytes[4096];
    size_t got = file ? std::fread(bytes, 1, sizeof bytes, file) : 0;
    if (file) std::fclose(file);
    benchmark::DoNotOptimize(got);
    readNs += bench::NanosecondsSince(start);
    start = bench::Clock::now();
    loaded = LoadMap(BenchLevel) && loaded;
    const double ns = bench::NanosecondsSince(start);
    loadNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  if (!loaded) state.SkipWithError("the level file did not load");
  const double n = static_cast<double>(state.iterations());
  state.counters["load_us"] = loadNs / n / 1e3;
  state.counters["fread_us"] = readNs / n / 1e3;
  state.counters["x_fread"] = loadNs / readNs;
}
BENCHMARK(BM_LoadMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Showing the frame is the platform's upload, scaling and present; under the dummy driver SDL
// scales in software, so this figure says little about a real display and stays apart.
void BM_PresentFrame(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  MeasureAgainstCopy(state, PresentFrame);
}
BENCHMARK(BM_PresentFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The real frame loop on the first level, ticks interleaved (4 ticks per 3 frames), the player
// walking and jumping: after a warm-up, neither the frames nor the ticks may allocate.
void BM_PlayFrames(benchmark::State& state) {
  if (!PrepareGame(state)) return;
  TestResetInput();
  level = 0;
  lives = LivesKeptInPlay;
  Set(storyDone, 1);
  Lockstep play(FramesPerSecondInLockstep, GameStep::SetUpLevel);
  // Lives never run out here, so a fall into a pit sets the level up again instead of ending
  // the game; those setups are not frame steps and are neither timed nor counted below.
  play.beforeTick = [](int tick) {
    lives = LivesKeptInPlay;
    TestSetKey(KeyRight, true);
    TestSetKey(KeyUp, tick % JumpEveryTicks < JumpHeldTicks);
  };
  play.RunFrames(WarmUpFrames * 5);
  uint64_t made = 0;
  int setups = 0;
  double frameNs = 0, copyNs = 0;
  for (auto _ : state) {
    while (play.next == GameStep::SetUpLevel) {
      ++setups;
      play.Step();
    }
    if (play.next != GameStep::Frame) {
      state.SkipWithError("the game left the level");
      break;
    }
    copyNs += bench::TimedCopy();
    const bench::Clock::time_point start = bench::Clock::now();
    {
      AllocationCount count;
      play.Step();
      made += count.Made();
    }
    const double ns = bench::NanosecondsSince(start);
    frameNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  TestSetKey(KeyRight, false);
  TestSetKey(KeyUp, false);
  state.counters["allocations"] = static_cast<double>(made);
  state.counters["level_setups"] = setups;
  state.counters["x_copy"] = frameNs / copyNs;
}
BENCHMARK(BM_PlayFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
