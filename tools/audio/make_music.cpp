// Compiles the two tune texts into the title ProTracker module and the in-game XM module,
// synthesising every instrument. Each module is padded to its planned size by the length of
// its pad sample's loop.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/audio/modules.h"

namespace {

// The exact byte sizes the two modules are padded to; a module whose song uses a filler instrument
// is rejected unless its final write hits this size.
constexpr std::size_t TitleModuleBytes = 270530;
constexpr std::size_t GameModuleBytes = 36418;
// The fill length for the first trial write; the second write corrects it by however many bytes
// the first result missed the target.
constexpr int FirstFillGuess = 8000;

struct Build {
  const char* songFile;
  const char* outputFile;
  const char* format;
  std::size_t bytes;
};

// Both builds always run, in this order; see main for how a failure in one still lets the other
// run.
constexpr Build Builds[] = {{"title.song", "title.mod", "mod", TitleModuleBytes},
                            {"game.song", "game.xm", "xm", GameModuleBytes}};

// Instruments are synthesised in song.instruments order, so the 1-based instrument numbers the
// parser stores in cells index this vector minus one. An unknown name comes back with an empty
// name, which stops the write with an error and an empty result.
std::vector<std::uint8_t> Write(const Song& song, const std::string& format, int fill,
                                std::string& error) {
  std::vector<Instrument> instruments;
  for (const std::string& name : song.instruments) {
    instruments.push_back(MakeInstrument(name, format, fill));
    if (instruments.back().name.empty()) {
      error = "unknown instrument " + name;
      return {};
    }
  }
  return format == "mod" ? ModBytes(song, instruments, error) : XmBytes(song, instruments, error);
}

bool BuildOne(const Build& build, const std::string& sourceFolder,
              const std::string& outputFolder) {
  std::ifstream in(sourceFolder + "/" + build.songFile);
  std::stringstream text;
  text << in.rdbuf();
  Song song;
  std::string error;
  if (!in || !ParseSong(text.str(), song, error)) {
    std::fprintf(stderr, "%s: %s\n", build.songFile, in ? error.c_str() : "cannot read");
    return false;
  }
  bool hasFiller = false;
  // Padding happens only when some instrument is a filler; otherwise the module keeps whatever
  // size the first write gives, and that size is not compared with build.bytes.
  for (const std::string& name : song.instruments) hasFiller = hasFiller || IsFiller(name);
  std::vector<std::uint8_t> bytes = Write(song, build.format, FirstFillGuess, error);
  if (!bytes.empty() && hasFiller) {
    // Samples are stored one byte per sample, so the size moves one for one with the fill.
    const long fill =
        FirstFillGuess + static_cast<long>(build.bytes) - static_cast<long>(bytes.size());
    // A fill at or below half the first guess is refused and leaves bytes empty, so the size check
    // below turns it into a padding error.
    bytes = fill > FirstFillGuess / 2 ? Write(song, build.format, static_cast<int>(fill), error)
                                      : std::vector<std::uint8_t>{};
    // The corrected write must land exactly on the target; any other size, such as from a fill
    // that the format cannot store as given, is reported as a failure.
    if (error.empty() && bytes.size() != build.bytes)
      error = "cannot pad to " + std::to_string(build.bytes) + " bytes";
  }
  if (bytes.empty() || !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", build.songFile, error.c_str());
    return false;
  }
  std::printf("%s: %zu bytes, %.1f s\n", build.outputFile, bytes.size(), SongSeconds(song));
  return WriteFile(outputFolder + "/" + build.outputFile, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 is for wrong usage and 1 for a failed build.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <folder with the .song files> <output folder>\n", argv[0]);
    return 2;
  }
  bool ok = true;
  // BuildOne is evaluated before ok, so a failed first build does not short-circuit the second
  // one.
  for (const Build& build : Builds) ok = BuildOne(build, argv[1], argv[2]) && ok;
  return ok ? 0 : 1;
}
