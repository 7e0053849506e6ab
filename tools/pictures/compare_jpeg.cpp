// Compares two JPEG files by their decoded pixels: JPEG libraries may differ in their last bits,
// so a regenerated picture only has to decode close to the committed one.
//   compare_jpeg <generated.jpg> <committed.jpg>   exit 0 when every channel is within tolerance
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tools/common/raster.h"
#include "tools/pictures/jpeg_read.h"

namespace {
constexpr int kJpegTolerance = 2;  // per channel

int WorstChannelDifference(const Image& a, const Image& b) {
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
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <generated.jpg> <committed.jpg>\n", argv[0]);
    return 2;
  }
  try {
    const int worst = WorstChannelDifference(ReadJpeg(argv[1]), ReadJpeg(argv[2]));
    if (worst > kJpegTolerance) {
      std::printf("decodes %d levels away from the committed file (at most %d allowed)\n", worst,
                  kJpegTolerance);
      return 1;
    }
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
  return 0;
}
