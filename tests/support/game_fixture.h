#pragma once
// A fixture for game tests: the platform prepared headless (dummy video, the screen open, the
// decoders registered, fonts 0 and 1), the recording sound library, the ticker in manual mode,
// a fake clock, no frame pacing, message boxes recorded, a fixed random seed and a temporary
// program folder that holds fixture level files in dat/.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "support/fake_sound.h"
#include "support/level_file.h"
#include "ticker/testing.h"
#include "ticker/ticker.h"

class GameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(InitVideo(), 1);
    OpenFullscreenVideo(ScreenWidth, ScreenHeight, 16, "Flurrix");
    RegisterJpegDecoder();
    RegisterPngDecoder();
    CreatePointFont(0, "Arial", 14, FontBold);
    CreatePointFont(1, "Arial", 16, FontBold);
  }

  // The fonts hold memory of SDL_ttf that nothing else would release before the process ends.
  static void TearDownTestSuite() { CloseFonts(); }

  void SetUp() override {
    StopAndAwaitTickThread();
    SetTickerManualMode(true);
    ResetGameState();
    fake_sound::Install();
    TestUseFakeClock(true);
    TestSetClock(1000);
    TestSetFramePacing(false);
    TestRecordMessageBoxes(true);
    TestClearMessageBoxes();
    TestResetInput();
    TestSetAppActive(true);
    SeedRandom(12345);
    folder = std::filesystem::temp_directory_path() /
             ("flurrix-test-" + std::to_string(::getpid()) + "-" + std::to_string(++folderCount));
    std::filesystem::create_directories(folder / "dat");
    TestSetProgramFolder(folder.string() + "/");
    CreateParticleLists();
    Set(snowEnabled, 1);
    LoadSoundEffects();
  }

  void TearDown() override {
    StopTickThread();
    SetTickerManualMode(false);
    TestSetProgramFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // Writes dat/Zavid.map<index> from text rows (25 x 19 is the game's size) and a legend.
  void WriteLevel(int index, const std::vector<std::string>& rows,
                  const std::vector<std::pair<char, uint8_t>>& legend) {
    LevelFileContents contents;
    contents.rows = GridFromText(rows, legend);
    WriteFile((folder / "dat" / ("Zavid.map" + std::to_string(index))).string(),
              LevelFileBytes(contents));
  }

  // Holds a key for the following polls (false releases it).
  static void Hold(int key, bool down = true) { TestSetKey(key, down); }

  std::filesystem::path folder;
  static inline int folderCount = 0;
};
