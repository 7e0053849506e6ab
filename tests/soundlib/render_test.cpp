// Songs reach the mix: SDL's disk driver writes the mixed output to a file, a buffer a millisecond.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "module_builders.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {
namespace fs = std::filesystem;

// The process id in the name keeps runs that overlap in time from writing into the same output
// file.
const std::string outputFile =
    (fs::temp_directory_path() / ("flurrix_mix_" + std::to_string(getpid()) + ".raw")).string();
// These run during static initialization, before any SetUp starts SDL, so the disk driver and its
// output file are chosen before an audio device opens; overwrite is 1, so a driver set by the
// caller is replaced here.
const bool diskAudio = setenv("SDL_AUDIODRIVER", "disk", 1) == 0 &&
                       setenv("SDL_DISKAUDIOFILE", outputFile.c_str(), 1) == 0 &&
                       setenv("SDL_DISKAUDIODELAY", "1", 1) == 0;

constexpr std::uintmax_t StretchBytes = 64 * 1024;  // some 0.4 s of 44.1 kHz stereo 16-bit
// At 5 ms a step, one stretch waits at most about 10 seconds before giving up and measuring
// whatever was written.
constexpr int PatienceSteps = 2000;

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(diskAudio);
    ASSERT_EQ(LoadSoundLibrary(), 1);
    ASSERT_EQ(soundLibrary.FSOUND_Init(44100, 32, 0), 1);
  }
  void TearDown() override {
    UnloadSoundLibrary();
    fs::remove(outputFile);
  }
  // Waits for another stretch of output and returns where it began.
  std::uintmax_t NextStretch() {
    // The wait needs two stretches past the current size. The returned offset skips half a
    // stretch, so reading starts beyond audio mixed earlier. For start 0 it waits for 131072 bytes
    // and returns 32768.
    const std::uintmax_t start = fs::file_size(outputFile);
    for (int step = 0; step < PatienceSteps && fs::file_size(outputFile) < start + 2 * StretchBytes;
         ++step)
      SleepMilliseconds(5);
    return start + StretchBytes / 2;  // past what the mixer may have buffered before
  }
  // Sums absolute sample values over StretchBytes / 2 bytes (16384 16-bit values) from the offset.
  // Silence gives 0. If the file is short, the unread part of the zeroed vector adds nothing.
  int64_t LoudnessFrom(std::uintmax_t offset) {
    std::ifstream in(outputFile, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::vector<int16_t> samples(StretchBytes / 4);
    in.read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(samples.size() * 2));
    int64_t sum = 0;
    // s is promoted to int before negation, so -32768 counts as 32768 without overflow.
    for (int16_t s : samples) sum += s < 0 ? -s : s;
    return sum;
  }
};

TEST_F(RenderTest, PlayingSongIsHeardScaledByVolumeAndSilentWhenStopped) {
  const Bytes mod = BuildMod();
  const SongHandle song =
      soundLibrary.FMUSIC_LoadSongMemory(mod.data(), static_cast<int>(mod.size()));
  ASSERT_NE(song, nullptr);
  // A song that is loaded but not playing must add nothing to the mix.
  EXPECT_EQ(LoudnessFrom(NextStretch()), 0);
  ASSERT_EQ(soundLibrary.FMUSIC_PlaySong(song), 1);
  const int64_t full = LoudnessFrom(NextStretch());
  EXPECT_GT(full, 0);
  ASSERT_EQ(soundLibrary.FMUSIC_SetMasterVolume(song, 64), 1);
  const int64_t quarter = LoudnessFrom(NextStretch());
  EXPECT_GT(quarter, 0);
  // The lowered volume must still be heard, but at less than half the loudness measured at full
  // volume.
  EXPECT_LT(quarter, full / 2);
  ASSERT_EQ(soundLibrary.FMUSIC_StopSong(song), 1);
  // Once stopped, the song must leave the mix silent again.
  EXPECT_EQ(LoudnessFrom(NextStretch()), 0);
}

}  // namespace
