// Runs the picture generator twice and checks that it is deterministic and matches the committed
// assets: both runs byte-identical, the PNGs byte-identical to assets/, the JPEGs decoding to the
// committed pixels within a small tolerance (JPEG libraries may differ in their last bits).
//   check_pictures <gen_pictures> <scratch folder> <assets folder>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/common/raster.h"
#include "tools/pictures/jpeg_read.h"

namespace {
// These are compared byte for byte, both between the two runs and against assets.
constexpr const char* kPngs[] = {"cloud_large.png", "cloud_medium.png", "cloud_small.png",
                                 "start_game.png",  "exit_game.png",    "scroll.png"};
// These must match byte for byte only between the runs; against assets they are compared by
// decoded pixels.
constexpr const char* kJpegs[] = {"backdrop.jpg", "title.jpg"};
// The largest absolute difference allowed in any channel of any pixel. For example, a committed
// 100 passes against a fresh 102 and fails against 103.
constexpr int kJpegTolerance = 2;  // per channel

// Reads the whole file as raw bytes. An unreadable file throws, which main's catch counts as one
// failure and which also ends the remaining checks.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empties the folder first so files from an earlier run cannot pass as output of this one. Both
// paths are quoted so spaces survive the shell, and success means exit status 0.
bool Generate(const std::string& generator, const std::string& folder) {
  std::filesystem::remove_all(folder);
  const std::string command = "\"" + generator + "\" \"" + folder + "\"";
  return std::system(command.c_str()) == 0;
}

int WorstChannelDifference(const Image& a, const Image& b) {
  // A size mismatch returns 256, above any real difference between 8-bit channels, so it always
  // exceeds the tolerance.
  if (a.width != b.width || a.height != b.height) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    worst = std::max({worst, std::abs(int(a.pixels[i].r) - int(b.pixels[i].r)),
                      std::abs(int(a.pixels[i].g) - int(b.pixels[i].g)),
                      std::abs(int(a.pixels[i].b) - int(b.pixels[i].b))});
  }
  return worst;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <gen_pictures> <scratch folder> <assets folder>\n", argv[0]);
    return 2;
  }
  // The trailing slashes let file names be appended directly.
  const std::string generator = argv[1], scratch = argv[2], assets = std::string(argv[3]) + "/";
  const std::string first = scratch + "/first/", second = scratch + "/second/";
  int failures = 0;
  // Failures are counted rather than ending the run, so one run reports every mismatching picture.
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++failures;
  };
  try {
    // Both runs must succeed before anything is compared; this early return skips the summary.
    if (!Generate(generator, first) || !Generate(generator, second)) {
      fail("the generator did not run");
      return 1;
    }
    for (const char* name : kPngs) {
      if (Bytes(first + name) != Bytes(second + name))
        fail(std::string(name) + " differs between two runs");
      if (Bytes(first + name) != Bytes(assets + name))
        fail(std::string(name) + " differs from the committed file");
    }
    for (const char* name : kJpegs) {
      if (Bytes(first + name) != Bytes(second + name))
        fail(std::string(name) + " differs between two runs");
      // ReadJpeg throws on a missing or undecodable file, which lands in the catch below.
      const int worst = WorstChannelDifference(ReadJpeg(first + name), ReadJpeg(assets + name));
      if (worst > kJpegTolerance)
        fail(std::string(name) + " decodes " + std::to_string(worst) +
             " levels away from the committed file");
    }
  } catch (const std::exception& e) {
    // The exception counts as one failure; checks after the throw are not run.
    fail(e.what());
  }
  if (failures == 0) std::printf("pictures are deterministic and match assets/\n");
  return failures == 0 ? 0 : 1;
}
