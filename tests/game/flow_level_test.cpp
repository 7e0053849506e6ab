// Sound calls, game start and level setup.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "assets/assets.h"
#include "flow_support.h"
#include "map/tilemap.h"

namespace {

// There is no SetUp override, so each test starts from GameTest's state and calls StartAGame
// itself when it needs play.
class LevelSetupTest : public GameTest {
 protected:
  // Runs StartGame and the first setup; the game is then at its first frame.
  void StartAGame() {
    ASSERT_EQ(StartGame(), GameStep::SetUpLevel);
    ASSERT_EQ(SetUpLevel(), GameStep::Frame);
  }
  void WriteFlatLevels(int count) {
    for (int i = 0; i < count; ++i) WriteLevel(i, FlatRows(), FlatLegend);
  }
};

// Each sound is loaded whole, once, into the slot the game plays it from for its event; the
// order of the loads does not matter.
TEST_F(LevelSetupTest, EachSoundLoadsWholeIntoTheSlotItsEventPlays) {
  struct Sound {
    const char* event;
    int slot;
    const EmbeddedAsset* file;
  };
  const Sound sounds[] = {
      {"a present collected", PresentSlot, &PresentSound},
      {"a life lost", DeathSlot, &DeathSound},
      {"a menu item confirmed", ConfirmSlot, &ConfirmSound},
      {"the menu cursor moved", SelectSlot, &SelectSound},
      {"unused A", SpareSlotA, &SpareSoundA},
      {"unused B", SpareSlotB, &SpareSoundB},
  };
  // There must be exactly six sample loads, one per slot. Each load passes the embedded asset's
  // own data pointer and full length, and its non-null handle must be what sampleHandles keeps for
  // that slot.
  const auto loads = fake_sound::CallsOf("FSOUND_Sample_Load");
  ASSERT_EQ(loads.size(), std::size(sounds));
  for (const Sound& sound : sounds) {
    SCOPED_TRACE(sound.event);
    const auto into = std::count_if(loads.begin(), loads.end(),
                                    [&](const SoundCall& load) { return load.slot == sound.slot; });
    ASSERT_EQ(into, 1);
    const SoundCall& load = *std::find_if(loads.begin(), loads.end(),
                                          [&](const SoundCall& l) { return l.slot == sound.slot; });
    EXPECT_EQ(load.data, sound.file->data);
    EXPECT_EQ(load.length, static_cast<int>(sound.file->size));
    EXPECT_NE(load.handle, nullptr);
    EXPECT_EQ(sampleHandles[sound.slot], load.handle);
  }
}

TEST_F(LevelSetupTest, PlaySampleUsesTheSlotsHandleOnTheGivenChannel) {
  PlaySample(TitleChannel, ConfirmSlot);
  PlaySample(AnyFreeChannel, PresentSlot);
  // TitleChannel is 8, ConfirmSlot 5, AnyFreeChannel -1 and PresentSlot 1, as these pairs show.
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{{8, 5}, {-1, 1}}));
}

TEST_F(LevelSetupTest, ASongThatCannotBeLoadedIsNeitherPlayedNorTurnedUpButStillStopped) {
  // With loading made to fail, the handle stays null. No volume or play call follows, but the stop
  // call is still made, with null.
  fake_sound::songsLoad = false;
  StartSong(GameMusic.data, static_cast<int>(GameMusic.size));
  StopSong();
  EXPECT_EQ(songHandle, nullptr);
  EXPECT_EQ(SongCalls(), (std::vector<std::pair<std::string, void*>>{
                             {"FMUSIC_LoadSongMemory", nullptr}, {"FMUSIC_StopSong", nullptr}}));
}

TEST_F(LevelSetupTest, StartGameMakesThePicturesAndMusicOfPlayAndANewGame) {
  WriteFlatLevels(1);
  // The title loads its own pictures, with the start item 271 wide, and the first song. StartGame
  // must then replace the sprites with play's sizes and load the game music as the second song.
  EnterTitleScreen();
  ASSERT_EQ(SpriteWidthOf(StartItemSprite), 271);
  score = 40;
  lives = 1;
  level = 5;
  Set(storyDone, 1);
  highestLevel = 4;
  EXPECT_EQ(StartGame(), GameStep::SetUpLevel);
  const std::pair<int, int> sizes[] = {
      {200, 127}, {199, 127}, {198, 122}, {197, 122}, {196, 98},
      {195, 98},  {201, 800}, {1, 260},   {2, 600},   {TileSheetSprite, 512}};
  for (auto [sprite, width] : sizes) EXPECT_EQ(SpriteWidthOf(sprite), width) << sprite;
  const auto loads = fake_sound::CallsOf("FMUSIC_LoadSongMemory");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[1].data, GameMusic.data);
  EXPECT_EQ(loads[1].length, static_cast<int>(GameMusic.size));
  EXPECT_EQ(songHandle, loads[1].handle);
  EXPECT_EQ(fake_sound::CallsOf("FMUSIC_SetMasterVolume").back().volume, 200);
  EXPECT_EQ(fake_sound::CallsOf("FMUSIC_PlaySong").back().handle, songHandle);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(lives, 3);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(Get(storyDone), 0);
  EXPECT_EQ(highestLevel, 4);  // carries over from game to game
  // These are the starting cloud positions that the frame-loop drift test counts from.
  EXPECT_EQ(cloudX, (std::array<int32_t, 6>{100, 600, 200, 700, 350, 800}));
  EXPECT_EQ(cloudY, (std::array<int32_t, 6>{30, 50, 40, 60, 55, 80}));
}

// The state each of the five entries leaves before setup, and what setup must then show.
struct Entry {
  const char* name;
  int32_t level;
  int32_t storyDone;
  int32_t lives;
  bool pageFilled;
};

TEST_F(LevelSetupTest, EveryEntryResetsThePlayerLoadsTheLevelAndStartsTheTickThread) {
  WriteFlatLevels(3);
  const Entry entries[] = {
      {"game start", 0, 0, 3, true},
      {"level completed", 2, 0, 3, true},
      {"life lost under the page", 1, 0, 2, true},
      {"life lost in play", 1, 1, 2, false},
      {"next level", 2, 1, 3, false},
      {"previous level", 0, 1, 3, false},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    level = entry.level;
    Set(storyDone, entry.storyDone);
    lives = entry.lives;
    score = 70;
    storyLines.fill("old line");
    sparkles.push_back({1, 2, 3});
    // Nonzero values show which words setup resets: it zeroes the frame and push words but leaves
    // jumping and jumpReady at 1.
    for (SharedWord* word : {&playerFrameX, &walkFrame, &pushSpeed, &jumping, &jumpReady})
      Set(*word, 1);
    Set(facingRight, 0);
    Set(fallSpeed, 9);
    dying = exitOpen = 1;
    // The ticker is stopped first, so a true RunManualTick after setup proves that setup restarted
    // it at rate 80.
    StopTickThread();

    EXPECT_EQ(SetUpLevel(), GameStep::Frame);
    // The file name is "dat/Zavid.map" followed by the level number; level 2 reads dat/Zavid.map2.
    EXPECT_EQ(mapFileName, "dat/Zavid.map" + std::to_string(entry.level));
    EXPECT_EQ(Get(facingRight), 1);
    EXPECT_EQ(Get(playerFrameX), 0);
    EXPECT_EQ(Get(walkFrame), 0);
    EXPECT_EQ(Get(fallSpeed), -2);
    EXPECT_EQ(Get(pushSpeed), 0);
    EXPECT_EQ(dying, 0);
    EXPECT_EQ(exitOpen, 0);
    EXPECT_EQ(Get(jumping), 1);  // setup leaves the jump state alone
    EXPECT_EQ(Get(jumpReady), 1);
    EXPECT_EQ(score, 70);
    EXPECT_EQ(lives, entry.lives);
    EXPECT_EQ(Get(storyDone), entry.storyDone);
    EXPECT_EQ(storyLines[0] != "old line", entry.pageFilled);
    EXPECT_EQ(storyLines[16], "old line");
    EXPECT_TRUE(sparkles.empty());
    EXPECT_EQ(bursts.size(), 10u);
    EXPECT_EQ(presentsLeft, 1);
    // On the flat level the start is at column 2, row 17 and the exit at column 22, row 17. Cells
    // are 32 pixels, so the player starts at 64, 544.
    EXPECT_EQ(Get(playerX), 2 * 32);
    EXPECT_EQ(Get(playerY), 17 * 32);
    EXPECT_EQ(exitCol, 22);
    EXPECT_EQ(exitRow, 17);
    EXPECT_EQ(GetTickRate(), 80);
    EXPECT_TRUE(RunManualTick());
  }
}

TEST_F(LevelSetupTest, PresentsAreCountedOverCodes224To229) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  // Codes run 223 to 230 across a to h. Only b to g (224 to 229) count, giving six on row 3 plus
  // c, d and e on row 9, for nine in all.
  rows[3] = "abcdefgh.........S.....E.";
  rows[9] = "..c..d..e";
  WriteLevel(0, rows,
             {{'a', 223},
              {'b', 224},
              {'c', 225},
              {'d', 226},
              {'e', 227},
              {'f', 228},
              {'g', 229},
              {'h', 230},
              {'S', 254},
              {'E', 252}});
  StartAGame();
  EXPECT_EQ(presentsLeft, 9);
}

TEST_F(LevelSetupTest, TheTopmostThenLeftmostStartAndExitPlaceAreUsed) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  // Row 4 is the topmost row holding S and E, so its cells win. The S at column 1 on row 6 is
  // further left but lower, so it is not used.
  rows[4] = "...........E......S......";
  rows[6] = ".S.E.....................";
  rows[12] = "...........S.....E.......";
  WriteLevel(0, rows, FlatLegend);
  StartAGame();
  EXPECT_EQ(startCol, 18);
  EXPECT_EQ(startRow, 4);
  EXPECT_EQ(Get(playerX), 18 * 32);
  EXPECT_EQ(Get(playerY), 4 * 32);
  EXPECT_EQ(exitCol, 11);
  EXPECT_EQ(exitRow, 4);
}

TEST_F(LevelSetupTest, WithoutStartOrExitPlaceBothAreTheTopLeftCell) {
  std::vector<std::string> rows(19, std::string(25, '.'));
  rows[18] = std::string(25, '#');
  WriteLevel(0, rows, FlatLegend);
  StartAGame();
  EXPECT_EQ(Get(playerX), 0);
  EXPECT_EQ(Get(playerY), 0);
  EXPECT_EQ(exitCol, 0);
  EXPECT_EQ(exitRow, 0);
  EXPECT_EQ(presentsLeft, 0);
}

// Level 10 resets the player before it checks the level, so fallSpeed becomes -2. No map10 is
// read: the name stays dat/Zavid.map0.
TEST_F(LevelSetupTest, LevelTenGoesToTheTitleWithTheMusicStoppedAndTheTickThreadRunning) {
  WriteFlatLevels(1);
  StartAGame();
  void* gameSong = songHandle;
  level = 10;
  Set(fallSpeed, 7);
  EXPECT_EQ(SetUpLevel(), GameStep::TitleEntry);
  EXPECT_EQ(Get(fallSpeed), -2);  // the reset comes first
  EXPECT_EQ(mapFileName, "dat/Zavid.map0");
  EXPECT_EQ(SongCalls().back(), (std::pair<std::string, void*>{"FMUSIC_StopSong", gameSong}));
  EXPECT_EQ(GetTickRate(), 80);
  EXPECT_TRUE(RunManualTick());
}

// A level taller than the screen with its start on row 22, below the fall-out line: every
// frame ends at the fall-out before it is shown. The lives run out and the title follows.
TEST_F(LevelSetupTest, AStartBelowTheFallOutLineEndsTheGameAtZeroLivesAndTheTitleFollows) {
  // There are 24 rows with the start on row 22 and ground only on the last row. Steps are capped
  // at 100. The lives seen at each setup drop by one until the fourth setup, at 0 lives, is
  // followed by the title.
  std::vector<std::string> rows(24, std::string(25, '.'));
  rows[22][3] = 'S';
  rows[23] = std::string(25, '#');
  WriteLevel(0, rows, FlatLegend);
  Lockstep game(60);
  std::vector<int32_t> livesAtSetup;
  for (int step = 0; step < 100 && game.next != GameStep::TitleEntry; ++step) {
    if (game.next == GameStep::SetUpLevel) livesAtSetup.push_back(lives);
    game.Step();
  }
  ASSERT_EQ(game.next, GameStep::TitleEntry);
  EXPECT_EQ(livesAtSetup, (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(lives, 0);
  // This differs from reaching level 10: running out of lives stops the tick thread, and the title
  // entry then leads to the title's frames.
  EXPECT_FALSE(RunManualTick());  // the tick thread was told to stop
  EXPECT_EQ(SongCalls().back().first, "FMUSIC_StopSong");
  EXPECT_EQ(RunStep(GameStep::TitleEntry), GameStep::TitleFrame);
}

TEST_F(LevelSetupTest, AMissingLevelFileLeavesAnEmptyLevelAndPlayGoesOn) {
  // With no file the grid stays empty and the start and exit default to cell 0,0.
  StartAGame();  // no level files at all
  EXPECT_EQ(mapFileName, "dat/Zavid.map0");
  EXPECT_TRUE(tileMap.tileGrid.empty());
  EXPECT_EQ(presentsLeft, 0);
  EXPECT_EQ(Get(playerX), 0);
  EXPECT_EQ(Get(playerY), 0);
  EXPECT_EQ(GetTickRate(), 80);
  // Nothing holds the player up: he falls out and the level starts again a life poorer.
  Lockstep run(60, GameStep::Frame);
  // The player falls out within 600 steps, costing one life, and the repeated setup returns to
  // play.
  EXPECT_TRUE(run.RunUntil(GameStep::SetUpLevel, 600));
  EXPECT_EQ(lives, 2);
  EXPECT_EQ(run.Step(), GameStep::Frame);
}

}  // namespace
