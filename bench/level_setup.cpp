// A large valid level at setup: the file read into the grid, then the setup's six counts and
// four searches, against reading the same file whole with fread in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "map/tilemap.h"
#include "platform/testing.h"
#include "support.h"

namespace {

constexpr const char* LevelName = "large.map";

// A side x side level, empty but for a start, a present, an exit place and a floor near the top
// left, as a large hand-made level would be.
std::string WriteLargeLevel(int side) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("flurrix-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  FILE* file = std::fopen((folder / LevelName).c_str(), "wb");
  const std::string size = std::to_string(side);
  std::string header = "PLT0100";
  header += static_cast<char>(32);
  header += size + "\r" + size + "\n" + '\0' + "tiles.png\n";
  header += std::string(2 + 3 * 20, '\0');  // two skipped bytes, then name, author, comment
  std::fwrite(header.data(), 1, header.size(), file);
  std::vector<uint8_t> row(static_cast<size_t>(side));
  for (int r = 0; r < side; ++r) {
    std::fill(row.begin(), row.end(), 0);
    if (r == 17) row[2] = 254, row[8] = 225, row[22] = 252;
    if (r == 18) std::fill(row.begin(), row.begin() + 25, 98);
    std::fwrite(row.data(), 1, row.size(), file);
  }
  std::fclose(file);
  return folder.string() + "/";
}

double ReadWholeFile(const std::string& path) {
  const bench::Clock::time_point start = bench::Clock::now();
  static std::vector<char> chunk(1 << 20);
  FILE* file = std::fopen(path.c_str(), "rb");
  size_t total = 0;
  while (file != nullptr) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
    if (got == 0) break;
    total += got;
  }
  if (file != nullptr) std::fclose(file);
  benchmark::DoNotOptimize(total);
  return bench::NanosecondsSince(start);
}

void BM_LargeLevelSetup(benchmark::State& state) {
  const std::string folder = WriteLargeLevel(static_cast<int>(state.range(0)));
  TestSetProgramFolder(folder);
  double setupNs = 0, readNs = 0;
  bool right = true;
  for (auto _ : state) {
    readNs += ReadWholeFile(folder + LevelName);
    const bench::Clock::time_point start = bench::Clock::now();
    bool loaded = LoadMap(LevelName);
    int32_t presents = 0;
    for (int16_t code = 224; code <= 229; ++code) presents += CountTiles(code);
    const std::string startCell = FindTile(254) + FindTile(254);
    const std::string exitCell = FindTile(252) + FindTile(252);
    const double ns = bench::NanosecondsSince(start);
    right = right && loaded && presents == 1 && startCell == "2,172,17" && exitCell == "22,1722,17";
    setupNs += ns;
    state.SetIterationTime(ns / 1e9);
  }
  tileMap = TileMap{};
  std::filesystem::remove_all(folder);
  TestSetProgramFolder("");
  if (!right) state.SkipWithError("the level did not load or its cells were not found");
  const double n = static_cast<double>(state.iterations());
  state.counters["setup_ms"] = setupNs / n / bench::NanosecondsPerMillisecond;
  state.counters["read_ms"] = readNs / n / bench::NanosecondsPerMillisecond;
  state.counters["x_read"] = setupNs / readNs;
}
BENCHMARK(BM_LargeLevelSetup)->Arg(2000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
