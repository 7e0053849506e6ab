// Start-up, its two failure boxes and the exit path. Each case runs the real start-up in a
// child process, since start-up and the exit path open and release the process's services.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "assets/assets.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "support/level_file.h"
#include "ticker/testing.h"
#include "ticker/ticker.h"

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr const char* VideoBox =
    "Flurrix - DirectX Error: You need at least DirectX 7 to run this game";
constexpr const char* SoundBox = "Flurrix - Sound Error: Sorry cant Initialize Sound System";

// A program folder for one child process, named after the test process that starts it.
std::filesystem::path ChildFolder(pid_t testProcess) {
  return std::filesystem::temp_directory_path() /
         ("flurrix-startup-" + std::to_string(testProcess));
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directories(ChildFolder(::getpid()));
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(ChildFolder(::getpid()), ignored);
  }
};

void UseHeadlessDrivers() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Runs the program from a folder that holds only what `prepare` put there.
[[noreturn]] void RunProgramFromChildFolder(void (*prepare)(const std::filesystem::path&)) {
  UseHeadlessDrivers();
  const std::filesystem::path folder = ChildFolder(::getppid());
  prepare(folder);
  TestSetProgramFolder(folder.string() + "/");
  GameMain();
}

void NothingBesideTheProgram(const std::filesystem::path&) {}

void IncompleteLibraryBesideTheProgram(const std::filesystem::path& folder) {
  std::filesystem::copy_file(INCOMPLETE_SOUND_LIBRARY, folder / SoundLibraryFileName,
                             std::filesystem::copy_options::overwrite_existing);
}

// A silent sound library and a first level: everything a normal start needs.
void PrepareNormalStart() {
  UseHeadlessDrivers();
  const std::filesystem::path folder = ChildFolder(::getppid());
  std::filesystem::copy_file(SILENT_SOUND_LIBRARY, folder / SoundLibraryFileName,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(folder / "dat");
  LevelFileContents level;
  level.rows = std::vector<std::vector<uint8_t>>(19, std::vector<uint8_t>(25, 0));
  level.rows[17][2] = 254;
  level.rows[18] = std::vector<uint8_t>(25, 98);
  WriteFile((folder / "dat" / "Zavid.map0").string(), LevelFileBytes(level));
  TestSetProgramFolder(folder.string() + "/");
}

// A level taller than the screen whose start lies on row 22, below the fall-out line: the
// player falls out in every frame before it is shown.
void PrepareStartBelowTheFallOutLine() {
  PrepareNormalStart();
  LevelFileContents level;
  level.rows = std::vector<std::vector<uint8_t>>(24, std::vector<uint8_t>(25, 0));
  level.rows[22][3] = 254;
  level.rows[23] = std::vector<uint8_t>(25, 98);
  WriteFile((ChildFolder(::getppid()) / "dat" / "Zavid.map0").string(), LevelFileBytes(level));
}

// How long a terminated program may take to leave before it counts as hung. Leaving takes about
// a tenth of a second on an idle machine, but ThreadSanitizer alone sleeps a second at exit and a
// loaded machine stretches the rest; the watchdog is there to catch a hang, not a slow exit.
constexpr int ExitGraceMilliseconds = 30000;
constexpr int WatchdogExitCode = 3;

// Sends SIGTERM to this process after `delay` ms; if the process still runs after the grace
// time, it ends with WatchdogExitCode.
void TerminateThisProcessLater(int delay) {
  std::thread([delay] {
    SleepMilliseconds(delay);
    ::kill(::getpid(), SIGTERM);
    SleepMilliseconds(ExitGraceMilliseconds);
    std::_Exit(WatchdogExitCode);
  }).detach();
}

// The checks of a normal start, as an exit code: 0 when all hold, else the failed check.
int NormalStartReachesFirstFrame() {
  PrepareNormalStart();
  TestSetFramePacing(false);
  TestRecordMessageBoxes(true);
  SetTickerManualMode(true);
  if (StartUp() != GameStep::TitleEntry) return 10;
  if (exitCode != 0 || !TestMessageBoxes().empty()) return 11;
  if (!SoundLibraryLoaded() || Get(snowEnabled) != 1 || highestLevel != 0) return 12;
  if (FontHandleOf(0) == 0 || FontHandleOf(1) == 0) return 13;
  if (SpriteWidthOf(FullScreenSprite) != 0) return 14;  // the title screen makes its own
  GameStep step = RunStep(GameStep::TitleEntry);
  if (step != GameStep::TitleFrame || SpriteWidthOf(FullScreenSprite) != ScreenWidth) return 15;
  TestSetKey(KeyReturn, true);
  step = RunStep(step);
  TestSetKey(KeyReturn, false);
  step = RunStep(step);
  if (step != GameStep::StartGame) return 16;
  step = RunStep(RunStep(step));
  if (step != GameStep::Frame || mapFileName != "dat/Zavid.map0") return 17;
  const int32_t dividerBefore = Get(frameDivider);
  if (RunStep(step) != GameStep::Frame || Get(frameDivider) == dividerBefore) return 18;
  ShutDown();
  return 0;
}

// A tick thread still running at the exit ends before the services are released.
int ShutDownStopsTheTickThread() {
  PrepareNormalStart();
  TestSetFramePacing(false);
  if (StartUp() != GameStep::TitleEntry) return 10;
  StartTickThread(GameTick);
  for (int waited = 0; GetTickRate() != 80 && waited < 5000; waited += 10) SleepMilliseconds(10);
  if (GetTickRate() != 80) return 11;
  ShutDown();
  if (GetTickRate() != 0) return 12;
  const int32_t state = GetTickState();
  if (tickThreadHandle.load() != 0 || state == TickRunning) return 13;
  return 0;
}

[[noreturn]] void CloseRequestDuringAFrame() {
  PrepareNormalStart();
  TestSetFramePacing(false);
  if (StartUp() != GameStep::TitleEntry) std::exit(10);
  RunStep(GameStep::TitleEntry);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  TitleScreenFrame();  // its PresentFrame meets the request and leaves the program
  std::exit(11);
}

// SIGTERM and the window's close button are seen as close requests, and looking does not take
// them out of the queue.
int CloseRequestsAreSeenAndLeftQueued() {
  UseHeadlessDrivers();
  if (InitVideo() != 1 || OpenKeyboardDevice() != 1) return 10;
  if (CloseRequestPending()) return 11;
  ::raise(SIGTERM);  // SDL's handler turns it into a quit event at the next pump
  if (!CloseRequestPending() || !CloseRequestPending()) return 12;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  if (CloseRequestPending()) return 13;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  if (!CloseRequestPending()) return 14;
  return 0;
}

// A close request waiting between two steps ends the program before the next step runs: the
// game start below would read a level file and complain that it is missing.
[[noreturn]] void CloseRequestBetweenSteps() {
  PrepareNormalStart();
  std::filesystem::remove_all(ChildFolder(::getppid()) / "dat");
  TestSetFramePacing(false);
  if (StartUp() != GameStep::TitleEntry) std::exit(10);
  ::raise(SIGTERM);
  RunSteps(GameStep::StartGame);
}

// The whole program on a level that drops the player at once: the lives run out, the title
// follows, and SIGTERM ends the program through the exit path with code 0.
[[noreturn]] void TerminatedWhileTheLevelDropsThePlayer() {
  PrepareStartBelowTheFallOutLine();
  if (StartUp() != GameStep::TitleEntry) std::exit(10);
  TerminateThisProcessLater(300);
  RunSteps(GameStep::StartGame);
}

}  // namespace

TEST_F(StartUpTest, WithoutVideoOnlyTheVideoBoxIsShownAndTheExitCodeIsNonZero) {
  EXPECT_EXIT(
      {
        ::setenv("SDL_VIDEODRIVER", "nonexistent", 1);
        GameMain();
      },
      ExitedWithCode(1), AllOf(HasSubstr(VideoBox), Not(HasSubstr("Sound Error"))));
}

// SDL falls back to a driver that shows nothing; the game must not run on unseen.
TEST_F(StartUpTest, WithNoDisplayAndNoDriverAskedForTheVideoStartFails) {
  EXPECT_EXIT(
      {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        GameMain();
      },
      ExitedWithCode(1), AllOf(HasSubstr(VideoBox), Not(HasSubstr("Sound Error"))));
}

TEST_F(StartUpTest, WithoutTheSoundLibraryTheSoundBoxFollowsTheVideoCheck) {
  EXPECT_EXIT(RunProgramFromChildFolder(NothingBesideTheProgram), ExitedWithCode(1),
              AllOf(HasSubstr(SoundBox), Not(HasSubstr("DirectX"))));
}

TEST_F(StartUpTest, AnIncompleteSoundLibraryIsReportedAndNeverCalled) {
  EXPECT_EXIT(RunProgramFromChildFolder(IncompleteLibraryBesideTheProgram), ExitedWithCode(1),
              AllOf(HasSubstr(SoundBox), Not(HasSubstr("incomplete library called"))));
}

TEST_F(StartUpTest, ANormalStartReachesTheFirstFrameOfPlay) {
  EXPECT_EXIT(
      std::exit(NormalStartReachesFirstFrame()), ExitedWithCode(0),
      AllOf(HasSubstr("FSOUND_Init(44100, 32, 0)\n"
                      "FSOUND_Sample_Load(1, 0x8000, " +
                      std::to_string(PresentSound.size) + ")\n"),
            HasSubstr("FSOUND_Sample_Load(6, 0x8000, " + std::to_string(SelectSound.size) + ")\n"),
            Not(HasSubstr("Error"))));
}

TEST_F(StartUpTest, ShutDownStopsAndAwaitsARunningTickThread) {
  EXPECT_EXIT(std::exit(ShutDownStopsTheTickThread()), ExitedWithCode(0), "");
}

TEST_F(StartUpTest, AWindowCloseRequestLeavesThroughTheExitPathWithCodeZero) {
  EXPECT_EXIT(CloseRequestDuringAFrame(), ExitedWithCode(0), "");
}

TEST_F(StartUpTest, SigtermAndTheCloseButtonAreSeenAsCloseRequests) {
  EXPECT_EXIT(std::exit(CloseRequestsAreSeenAndLeftQueued()), ExitedWithCode(0), "");
}

TEST_F(StartUpTest, ACloseRequestBetweenStepsLeavesBeforeTheNextStep) {
  EXPECT_EXIT(CloseRequestBetweenSteps(), ExitedWithCode(0), Not(HasSubstr("LoadMap")));
}

TEST_F(StartUpTest, SigtermEndsAGameWhoseLevelDropsThePlayerAtOnce) {
  EXPECT_EXIT(TerminatedWhileTheLevelDropsThePlayer(), ExitedWithCode(0), "");
}
