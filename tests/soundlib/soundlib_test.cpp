/*
 * Tests the sound library that is loaded at run time and bound into the seven function pointers of
 * soundLibrary. WAV samples and MOD and XM songs load from memory and play on SDL's dummy audio
 * driver, while bad input yields null, -1 or 0. A refused library (a missing file, one lacking a
 * name, or a copy cut short) must leave SoundLibraryLoaded at 0 and every pointer null, even after
 * a good load. Shutdown and process exit are checked as well, exits in child processes where a
 * crash shows as a failed exit code. The fixture loads and initializes in SetUp and unloads in
 * TearDown, so each fixture test starts from a fresh load.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "module_builders.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {

// Headless audio for every run of this binary, also outside ctest; a driver set by the caller wins.
const bool dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

constexpr int MixRate = 44100;
// Valid channels are 0 to MaxChannels - 1; the channel tests expect MaxChannels itself to be
// refused.
constexpr int MaxChannels = 32;
// The fixed channel the tests name explicitly, as opposed to letting the library pick one.
constexpr int TitleChannel = 8;

// True only when all seven pointers are null, the state a refused load, an unload or a shutdown
// must leave.
bool NothingBound() {
  const SoundLibrary& l = soundLibrary;
  return !l.FSOUND_Init && !l.FSOUND_Sample_Load && !l.FSOUND_PlaySound &&
         !l.FMUSIC_LoadSongMemory && !l.FMUSIC_PlaySong && !l.FMUSIC_SetMasterVolume &&
         !l.FMUSIC_StopSong;
}

// True only when all seven pointers are set, as a complete load must leave them.
bool EverythingBound() {
  const SoundLibrary& l = soundLibrary;
  return l.FSOUND_Init && l.FSOUND_Sample_Load && l.FSOUND_PlaySound && l.FMUSIC_LoadSongMemory &&
         l.FMUSIC_PlaySong && l.FMUSIC_SetMasterVolume && l.FMUSIC_StopSong;
}

class SoundLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dummyAudio);
    // On failure, the message shows the path that was tried.
    ASSERT_EQ(LoadSoundLibrary(), 1) << ProgramFolder() << SoundLibraryFileName;
    ASSERT_EQ(soundLibrary.FSOUND_Init(MixRate, MaxChannels, 0), 1);
  }
  void TearDown() override { UnloadSoundLibrary(); }
};

TEST_F(SoundLibraryTest, LoadsFromTheProgramFolderWithAllSevenNames) {
  EXPECT_EQ(SoundLibraryLoaded(), 1);
  EXPECT_TRUE(EverythingBound());
  EXPECT_EQ(soundLibrary.FSOUND_Init(MixRate, MaxChannels, 0), 1);  // a second start is harmless
}

TEST_F(SoundLibraryTest, WavSamplesLoadFromMemoryAndPlay) {
  // Two formats of 0.1 s each: 800 frames at 8 kHz in 16-bit, and 4410 frames at 44.1 kHz in
  // 8-bit.
  const Bytes shapes[] = {BuildWav(8000, 16, 800), BuildWav(44100, 8, 4410)};
  for (const Bytes& wav : shapes) {
    const SampleHandle sample = soundLibrary.FSOUND_Sample_Load(1, wav.data(), SampleFromMemory,
                                                                static_cast<int>(wav.size()));
    ASSERT_NE(sample, nullptr);
    // Playing on a named channel returns that channel's number.
    EXPECT_EQ(soundLibrary.FSOUND_PlaySound(TitleChannel, sample), TitleChannel);
    // AnyFreeChannel lets the library choose; the result must be an in-range channel.
    const int free = soundLibrary.FSOUND_PlaySound(AnyFreeChannel, sample);
    EXPECT_GE(free, 0);
    EXPECT_LT(free, MaxChannels);
    EXPECT_NE(free, TitleChannel);  // channel 8 is still busy with the first play
  }
}

TEST_F(SoundLibraryTest, BadSamplesAndChannelsAreRefusedHarmlessly) {
  const Bytes wav = BuildWav(8000, 16, 100);
  // 200 identical bytes form no WAV, so the load must return null.
  const Bytes garbage(200, 0x5A);
  EXPECT_EQ(soundLibrary.FSOUND_Sample_Load(2, garbage.data(), SampleFromMemory, 200), nullptr);
  EXPECT_EQ(soundLibrary.FSOUND_Sample_Load(2, wav.data(), SampleFromMemory, 20),
            nullptr);  // cut short
  EXPECT_EQ(soundLibrary.FSOUND_Sample_Load(2, nullptr, SampleFromMemory, 100), nullptr);
  // PlaySound signals every refusal with -1.
  EXPECT_EQ(soundLibrary.FSOUND_PlaySound(TitleChannel, nullptr), -1);
  EXPECT_EQ(soundLibrary.FSOUND_PlaySound(AnyFreeChannel, nullptr), -1);
  const SampleHandle sample = soundLibrary.FSOUND_Sample_Load(3, wav.data(), SampleFromMemory,
                                                              static_cast<int>(wav.size()));
  ASSERT_NE(sample, nullptr);
  // 32 is one past the last channel, and -2 must be refused as well.
  EXPECT_EQ(soundLibrary.FSOUND_PlaySound(MaxChannels, sample), -1);
  EXPECT_EQ(soundLibrary.FSOUND_PlaySound(-2, sample), -1);
  // A pointer to a plain int is no handle the library returned; the test expects it refused, not
  // played.
  int notASample = 0;
  EXPECT_EQ(soundLibrary.FSOUND_PlaySound(TitleChannel, &notASample), -1);
}

TEST_F(SoundLibraryTest, ModAndXmSongsLoadPlayAndStop) {
  const Bytes modules[] = {BuildMod(), BuildXm()};
  for (const Bytes& module : modules) {
    const SongHandle song =
        soundLibrary.FMUSIC_LoadSongMemory(module.data(), static_cast<int>(module.size()));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(soundLibrary.FMUSIC_PlaySong(song), 1);
    EXPECT_EQ(soundLibrary.FMUSIC_SetMasterVolume(song, 200), 1);
    EXPECT_EQ(soundLibrary.FMUSIC_StopSong(song), 1);
    EXPECT_EQ(soundLibrary.FMUSIC_PlaySong(song), 1);  // a stopped song starts again
  }
}

TEST_F(SoundLibraryTest, GarbageIsNotAModuleAndNullSongsAreHarmless) {
  // 4096 identical bytes match neither module format.
  const Bytes garbage(4096, 0x33);
  EXPECT_EQ(soundLibrary.FMUSIC_LoadSongMemory(garbage.data(), static_cast<int>(garbage.size())),
            nullptr);
  EXPECT_EQ(soundLibrary.FMUSIC_LoadSongMemory(nullptr, 100), nullptr);
  const Bytes mod = BuildMod();
  // A length of 0 is refused even though the data pointer is valid.
  EXPECT_EQ(soundLibrary.FMUSIC_LoadSongMemory(mod.data(), 0), nullptr);
  // Each song call given a null handle returns 0 instead of acting.
  EXPECT_EQ(soundLibrary.FMUSIC_StopSong(nullptr), 0);
  EXPECT_EQ(soundLibrary.FMUSIC_PlaySong(nullptr), 0);
  EXPECT_EQ(soundLibrary.FMUSIC_SetMasterVolume(nullptr, 200), 0);
}

struct RefusedLibraryCase {
  const char* name;
  const char* fileName;  // in the program's folder
  bool goodLoadBefore;   // a complete library was loaded and bound first
};

// The third case first binds a complete library, so the refused load must also unbind what the
// earlier load bound.
constexpr RefusedLibraryCase refusedLibraries[] = {
    {"missing file", "libflurrixsound_missing.so", false},
    {"one of the seven names missing", "libflurrixsound_sixnames.so", false},
    {"one name missing, after a good load", "libflurrixsound_sixnames.so", true},
};

TEST(SoundLibraryLoadTest, RefusedLibraryIsUnavailableAndLeavesNothingBound) {
  for (const RefusedLibraryCase& c : refusedLibraries) {
    SCOPED_TRACE(c.name);
    if (c.goodLoadBefore) {
      ASSERT_EQ(LoadSoundLibrary(), 1);
      ASSERT_TRUE(EverythingBound());
    }
    // An explicit path makes LoadSoundLibraryFrom try this file instead of the default library
    // name.
    const std::string path = ProgramFolder() + c.fileName;
    EXPECT_EQ(LoadSoundLibraryFrom(path.c_str()), 0);
    EXPECT_EQ(SoundLibraryLoaded(), 0);
    EXPECT_TRUE(NothingBound());
    // This test has no fixture, so each case unloads itself; after a refused load nothing is
    // loaded and the call must be harmless.
    UnloadSoundLibrary();
  }
}

// Copies of the real library cut short, as a broken download or a full disk leaves them: each is
// refused before the loader maps it, in a child process so that a fault there shows as one.
TEST(SoundLibraryLoadTest, ALibraryCutShortIsUnavailableWithoutACrash) {
  // The threadsafe style runs each child as a fresh execution of the test binary instead of a
  // plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string whole = ProgramFolder() + SoundLibraryFileName;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("flurrix-cut-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const int64_t cuts[] = {64, 512, 1024, 2048, 4096, 8192};
  for (int64_t cut : cuts) {
    SCOPED_TRACE(cut);
    const std::string path = (folder / ("cut" + std::to_string(cut) + ".so")).string();
    std::filesystem::copy_file(whole, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, static_cast<uintmax_t>(cut));
    // The completeness check is tested directly first; the child then checks that loading refuses
    // the same file.
    EXPECT_FALSE(IsCompleteSharedObject(path.c_str()));
    // The child exits 0 only if the load is refused and nothing is bound; any fault during loading
    // yields a different exit.
    EXPECT_EXIT(std::exit(LoadSoundLibraryFrom(path.c_str()) == 0 && NothingBound() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
  }
  EXPECT_FALSE(IsCompleteSharedObject(folder.c_str()));  // a folder is no library either
  // The uncut library must pass, so the check is not simply refusing everything.
  EXPECT_TRUE(IsCompleteSharedObject(whole.c_str()));
  std::filesystem::remove_all(folder);
}

TEST(ServicesTest, ShutdownReleasesEverythingOpenedAndIsSafeTwice) {
  ASSERT_EQ(LoadSoundLibrary(), 1);
  ASSERT_EQ(soundLibrary.FSOUND_Init(MixRate, MaxChannels, 0), 1);
  const Bytes mod = BuildMod();
  const SongHandle song =
      soundLibrary.FMUSIC_LoadSongMemory(mod.data(), static_cast<int>(mod.size()));
  ASSERT_NE(song, nullptr);
  ASSERT_EQ(soundLibrary.FMUSIC_PlaySong(song), 1);
  // Input devices are opened too, so that shutdown has more than the library to release.
  EXPECT_EQ(OpenKeyboardDevice(), 1);
  EXPECT_EQ(OpenMouseDevice(), 1);
  ShutdownServices();
  EXPECT_EQ(SoundLibraryLoaded(), 0);
  EXPECT_TRUE(NothingBound());
  // A second shutdown finds nothing open and must leave the services able to start again.
  ShutdownServices();
  EXPECT_EQ(SoundLibraryLoaded(), 0);
  EXPECT_TRUE(NothingBound());
  // After two shutdowns, a new load must bind all seven names again.
  ASSERT_EQ(LoadSoundLibrary(), 1);
  EXPECT_TRUE(EverythingBound());
  EXPECT_EQ(soundLibrary.FSOUND_Init(MixRate, MaxChannels, 0), 1);
  ShutdownServices();
  EXPECT_EQ(SoundLibraryLoaded(), 0);
}

// How a child process leaves: with or without unloading the library first, and whether a
// thread like the game's tick thread is still playing sounds while the process exits.
struct ExitCase {
  const char* name;
  // Call UnloadSoundLibrary and confirm it before exiting.
  bool unloadFirst;
  // Start a detached thread that keeps playing the sample until the process ends.
  bool playerThreadRuns;
};

// Exit codes below 10 stay free for the sanitizers' and the C++ runtime's own failures.
enum ChildFailure {
  // The following values count up from here (InitFailed 11 through UnloadFailed 16), so the exit
  // code names the step that failed.
  LoadFailed = 10,
  InitFailed,
  SampleFailed,
  SoundFailed,
  SongFailed,
  MusicFailed,
  UnloadFailed
};

// Runs inside a child process: loads and initializes the library, plays a one-second WAV on
// channel 8 and starts a MOD song. Then, as the case asks, it starts a playing thread and unloads.
// It always leaves through std::exit, with 0 or the ChildFailure of the first failed step.
[[noreturn]] void PlayBothThenExit(const ExitCase& c) {
  if (LoadSoundLibrary() != 1) std::exit(LoadFailed);
  if (soundLibrary.FSOUND_Init(MixRate, MaxChannels, 0) != 1) std::exit(InitFailed);
  // 44100 frames at 44100 Hz is one second of sound.
  const Bytes wav = BuildWav(44100, 16, 44100);
  const SampleHandle sample = soundLibrary.FSOUND_Sample_Load(1, wav.data(), SampleFromMemory,
                                                              static_cast<int>(wav.size()));
  if (sample == nullptr) std::exit(SampleFailed);
  if (soundLibrary.FSOUND_PlaySound(TitleChannel, sample) != TitleChannel) std::exit(SoundFailed);
  const Bytes mod = BuildMod();
  const SongHandle song =
      soundLibrary.FMUSIC_LoadSongMemory(mod.data(), static_cast<int>(mod.size()));
  if (song == nullptr) std::exit(SongFailed);
  if (soundLibrary.FMUSIC_PlaySong(song) != 1) std::exit(MusicFailed);
  if (c.playerThreadRuns) {
    // Copied out first: the thread must not read the bound table while exit runs.
    const auto play = soundLibrary.FSOUND_PlaySound;
    // Static storage lets the detached thread use the flag without capturing it and keeps it alive
    // while the process exits.
    static std::atomic<bool> played{false};
    // The thread never returns; it is detached so nothing has to join it, and it ends with the
    // process.
    std::thread([play, sample] {
      for (;;) {
        play(AnyFreeChannel, sample);
        played.store(true);
      }
    }).detach();
    while (!played.load()) std::this_thread::yield();
  }
  if (c.unloadFirst) {
    UnloadSoundLibrary();
    if (SoundLibraryLoaded() != 0) std::exit(UnloadFailed);
  }
  // std::exit runs static destructors and exit handlers while the library may still be loaded and
  // the thread still playing, which is what the cases exercise.
  std::exit(0);
}

// No case both unloads and runs the thread.
const ExitCase exitCases[] = {
    {"exit while loaded", false, false},
    {"exit while loaded and a thread plays sounds", false, true},
    {"exit after an unload", true, false},
};

TEST(SoundLibraryExitTest, ProcessExitsCleanlyWithOrWithoutUnloadingWhilePlaying) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh child, not a fork of this one's SDL
  for (const ExitCase& c : exitCases) {
    SCOPED_TRACE(c.name);
    // Only a zero exit passes; anything written to stderr is not checked.
    EXPECT_EXIT(PlayBothThenExit(c), ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
