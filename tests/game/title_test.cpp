// The title screen: entry, the menu input table, the latch, the confirm and the two ways out.
#include <gtest/gtest.h>

#include "assets/assets.h"
#include "flow_support.h"

namespace {

class TitleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_EQ(EnterTitleScreen(), GameStep::TitleFrame);
  }
  // Holds exactly these keys for the next title frame.
  GameStep FrameHolding(std::initializer_list<int> keys) {
    // Releases only the four menu keys before holding the new set, so keys from an earlier call do
    // not carry over while any other held key, such as KeyRight in the tenth-level test, stays
    // down.
    for (int key : {KeyUp, KeyDown, KeyReturn, KeyEscape}) Hold(key, false);
    for (int key : keys) Hold(key);
    return TitleScreenFrame();
  }
  // Each pair is a channel and a slot, the same shape as the entries SoundsPlayed returns.
  static std::pair<int, int> Select() { return {TitleChannel, SelectSlot}; }
  static std::pair<int, int> Confirm() { return {TitleChannel, ConfirmSlot}; }
};

TEST_F(TitleTest, EntryMakesTheTitlePicturesStartsTheSongAndChoosesTheStartItem) {
  // The widths show that entry built all four title sprites from their assets.
  EXPECT_EQ(SpriteWidthOf(FullScreenSprite), 800);
  EXPECT_EQ(SpriteWidthOf(StartItemSprite), 271);
  EXPECT_EQ(SpriteWidthOf(ExitItemSprite), 230);
  EXPECT_EQ(SpriteWidthOf(SpriteSheetSprite), 260);
  const auto loads = fake_sound::CallsOf("FMUSIC_LoadSongMemory");
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].data, TitleMusic.data);
  EXPECT_EQ(loads[0].length, static_cast<int>(TitleMusic.size));
  EXPECT_EQ(SongCalls(),
            (std::vector<std::pair<std::string, void*>>{{"FMUSIC_LoadSongMemory", songHandle},
                                                        {"FMUSIC_PlaySong", songHandle},
                                                        {"FMUSIC_SetMasterVolume", songHandle}}));
  EXPECT_EQ(fake_sound::CallsOf("FMUSIC_SetMasterVolume")[0].volume, 200);
  // Re-entry over a dirty state: the cursor goes back to the start item at 180 and startChosen
  // clears, but the latch is left as it was.
  menuY = 265;
  menuLatch = 1;
  startChosen = 1;
  EnterTitleScreen();
  EXPECT_EQ(menuY, 180);
  EXPECT_EQ(menuLatch, 1);  // kept from before the entry
  EXPECT_EQ(startChosen, 0);
}

TEST_F(TitleTest, UpAndDownInOneFrameChooseTheStartItemWithOneSound) {
  menuY = 265;
  // Starting from the exit item at 265, both keys in one frame leave the cursor on the start item,
  // and only one select sound plays.
  EXPECT_EQ(FrameHolding({KeyUp, KeyDown}), GameStep::TitleFrame);
  EXPECT_EQ(menuY, 180);
  EXPECT_EQ(menuLatch, 1);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{Select()}));
}

TEST_F(TitleTest, AHeldKeyMovesTheCursorOnceUntilBothKeysAreUp) {
  struct Step {
    std::initializer_list<int> keys;
    int32_t menuY;
    int32_t latch;
    size_t sounds;
  };
  // Trace: frame 0 moves the cursor from 180 to 265, sets the latch and plays a sound. Frames 1 to
  // 3 hold some key, so nothing moves. Frame 4 holds nothing, which clears the latch. Frame 5
  // moves back up to 180 with a second sound.
  const Step steps[] = {
      {{KeyDown}, 265, 1, 1}, {{KeyDown}, 265, 1, 1}, {{KeyDown, KeyUp}, 265, 1, 1},
      {{KeyUp}, 265, 1, 1},   {{}, 265, 0, 1},        {{KeyUp}, 180, 1, 2},
  };
  int frame = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(frame++);
    EXPECT_EQ(FrameHolding(step.keys), GameStep::TitleFrame);
    EXPECT_EQ(menuY, step.menuY);
    EXPECT_EQ(menuLatch, step.latch);
    EXPECT_EQ(SoundsPlayed().size(), step.sounds);
  }
}

TEST_F(TitleTest, AJoystickHeldMovesAndSoundsEveryFrameAndItsLatchClearsAtOnce) {
  Set(joystickPresent, 1);
  // The stick is pushed down. With joystickPresent set, each frame re-plays the move and the
  // sound, and the latch stays 0.
  TestSetJoystick(true, 0, 1, 0);
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_EQ(FrameHolding({}), GameStep::TitleFrame);
    EXPECT_EQ(menuY, 265);
    EXPECT_EQ(menuLatch, 0);
    EXPECT_EQ(SoundsPlayed().size(), static_cast<size_t>(frame));
  }
  TestSetJoystick(true, 0, -1, 0);
  EXPECT_EQ(FrameHolding({KeyDown}), GameStep::TitleFrame);
  EXPECT_EQ(menuY, 180);  // the held key is latched; the stick is not
  EXPECT_EQ(menuLatch, 1);
}

TEST_F(TitleTest, AJoystickWithoutJoystickPresentIsNotRead) {
  // joystickPresent stays 0, so the stick and its button change nothing: the cursor stays at 180
  // and no sound plays.
  TestSetJoystick(true, 0, 1, 1);
  EXPECT_EQ(FrameHolding({}), GameStep::TitleFrame);
  EXPECT_EQ(menuY, 180);
  EXPECT_TRUE(SoundsPlayed().empty());
}

TEST_F(TitleTest, AButtonHeldAtEntryStartsTheGameAfterOnePresentedFrame) {
  Set(joystickPresent, 1);
  TestSetJoystick(true, 0, 0, 1);
  // The handle is kept before the frame so the last StopSong call can be matched to the title
  // song.
  void* titleSong = songHandle;
  TestClearBackBuffer(0);
  // The buffer is cleared to 0 first, so any drawing in the confirming frame shows up as a
  // difference.
  const std::vector<uint16_t> before = BackBufferCopy();
  EXPECT_EQ(FrameHolding({}), GameStep::StartGame);
  EXPECT_EQ(startChosen, 1);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{Confirm()}));
  EXPECT_EQ(SongCalls().back(), (std::pair<std::string, void*>{"FMUSIC_StopSong", titleSong}));
  EXPECT_NE(BackBufferCopy(), before);
}

TEST_F(TitleTest, TheConfirmedFrameIsDrawnInFullWithTheFiguresBesideTheStartItem) {
  const std::vector<uint16_t> leftFigure = [] {
    // The expected left figure is the 30 by 31 cell of the current walkFrame, drawn alone on black
    // at 40,180.
    SetSpriteClip(SpriteSheetSprite, Get(walkFrame) * 30, 0, 30, 31);
    return SpriteOnBlack(SpriteSheetSprite, 40, 180);
  }();
  Set(frameDivider, 0);  // the frame steps it to 1: the figures keep their step
  // The confirm happens on release, so Return is held for one frame and let go on the next.
  FrameHolding({KeyReturn});
  EXPECT_EQ(FrameHolding({}), GameStep::StartGame);
  // The compared rectangle spans 40..70 by 180..211, which is the figure's 30 by 31 cell.
  EXPECT_GT(ShareShowing(leftFigure, 40, 180, 70, 211), 0.95);
}

TEST_F(TitleTest, EscAndReturnReleasedTogetherEndTheProgramBeforeAnythingIsDrawn) {
  // The first frame presses both keys. The exit comes on the frame in which they are released.
  FrameHolding({KeyEscape, KeyReturn});
  fake_sound::calls.clear();
  // Once the buffer is filled with 0x1234, an untouched centre pixel proves the frame returned
  // before drawing.
  TestClearBackBuffer(0x1234);
  EXPECT_EQ(FrameHolding({}), GameStep::Exit);
  EXPECT_TRUE(SoundsPlayed().empty());
  EXPECT_EQ(TestPixel(400, 300), 0x1234);
}

TEST_F(TitleTest, DownWithReturnReleasedConfirmsTheExitItemAtOnce) {
  FrameHolding({KeyReturn});
  TestClearBackBuffer(0x1234);
  const int32_t frameDividerBefore = Get(frameDivider);
  // Return is released while Down is held, so the cursor reaches the exit item and confirms it in
  // the same frame. That is why the two sounds come in the order select, confirm.
  EXPECT_EQ(FrameHolding({KeyDown}), GameStep::Exit);
  EXPECT_EQ(menuY, 265);
  EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{Select(), Confirm()}));
  EXPECT_EQ(Get(frameDivider), (frameDividerBefore + 1) % 3);
  EXPECT_EQ(startChosen, 0);
  // The frame drew the title and the two words, then left before the walking figures.
  const std::vector<uint16_t> drawn = BackBufferCopy();
  // The expected picture is rebuilt from the same fill plus the background and the two keyed item
  // words.
  TestClearBackBuffer(0x1234);
  BlitSprite(FullScreenSprite, 0, 0);
  BlitSpriteKeyed(StartItemSprite, 90, 170);
  BlitSpriteKeyed(ExitItemSprite, 110, 250);
  EXPECT_TRUE(drawn == BackBufferCopy());
}

TEST_F(TitleTest, TheFiguresStepEveryThirdFrame) {
  Set(frameDivider, 0);
  Set(walkFrame, 0);
  std::vector<int32_t> steps;
  for (int frame = 0; frame < 9; ++frame) {
    FrameHolding({});
    steps.push_back(Get(walkFrame));
  }
  // Trace: the divider runs 1, 2, 0 over three frames, and walkFrame steps when it wraps to 0, at
  // frames 2, 5 and 8. After 2 it wraps back to 0.
  EXPECT_EQ(steps, (std::vector<int32_t>{0, 0, 1, 1, 1, 2, 2, 2, 0}));
}

// After the tenth level the tick thread runs on under the title screen, where nothing probes
// the hidden player: with the controls on (the tenth level reached by a level skip), held
// Right steps walkFrame, which the figures show, on every tick of a frame whose divider is 0.
TEST_F(TitleTest, AfterTheTenthLevelTheTicksGoOnSteppingTheFigures) {
  StartTickThread(GameTick);
  Set(storyDone, 1);
  level = 10;
  // With storyDone set and level 10, the level setup returns to the title entry instead of
  // building a level.
  ASSERT_EQ(SetUpLevel(), GameStep::TitleEntry);
  ASSERT_EQ(EnterTitleScreen(), GameStep::TitleFrame);
  Hold(KeyRight);
  // The divider starts at 2, so the first frame wraps it to 0. That gives ten divider-0 frames in
  // thirty.
  Set(frameDivider, 2);
  int tickSteps = 0;
  constexpr int Frames = 30;  // 10 of them with the divider at 0
  for (int frame = 0; frame < Frames; ++frame) {
    ASSERT_EQ(FrameHolding({KeyRight}), GameStep::TitleFrame);
    for (int tick = 0; tick < 2; ++tick) {  // 80 ticks a second against 40 frames
      const int32_t before = Get(walkFrame);
      ASSERT_TRUE(RunManualTick());
      tickSteps += Get(walkFrame) != before;
    }
  }
  // Ten divider-0 frames with two ticks each give 20 steps, which equals 2 * 30 / 3.
  EXPECT_EQ(tickSteps, 2 * Frames / 3);
}

TEST_F(TitleTest, SongsAreLoadedAtEveryEntryAndEveryGameStartAndStoppedOnTheWay) {
  // Ten flat levels are written so that starting the game from the title has level files to load.
  for (int i = 0; i < 10; ++i) WriteLevel(i, FlatRows(), FlatLegend);
  Lockstep run(60, GameStep::TitleFrame);
  Hold(KeyReturn);
  run.Step();
  Hold(KeyReturn, false);
  ASSERT_TRUE(run.RunUntil(GameStep::Frame));
  Hold(KeyEscape);
  run.Step();
  Hold(KeyEscape, false);
  // Escape leaves the game for the title entry, and the final step runs that entry, which loads
  // the title song again.
  ASSERT_TRUE(run.RunUntil(GameStep::TitleEntry));
  run.Step();
  const auto songs = SongCalls();
  std::vector<std::string> functions;
  for (const auto& [function, handle] : songs) functions.push_back(function);
  EXPECT_EQ(functions, (std::vector<std::string>{
                           "FMUSIC_LoadSongMemory", "FMUSIC_PlaySong", "FMUSIC_SetMasterVolume",
                           "FMUSIC_StopSong", "FMUSIC_LoadSongMemory", "FMUSIC_PlaySong",
                           "FMUSIC_SetMasterVolume", "FMUSIC_StopSong", "FMUSIC_LoadSongMemory",
                           "FMUSIC_PlaySong", "FMUSIC_SetMasterVolume"}));
  ASSERT_EQ(songs.size(), 11u);
  // The indices follow the expected list: 0 and 4 are loads, 3 and 7 are stops, and 8 is the third
  // load.
  EXPECT_EQ(songs[3].second, songs[0].second);  // the title song stops for the game
  EXPECT_EQ(songs[7].second, songs[4].second);  // the game song stops for the title
  EXPECT_EQ(fake_sound::CallsOf("FMUSIC_LoadSongMemory")[2].data, TitleMusic.data);
  EXPECT_NE(songs[8].second, songs[0].second);  // loaded afresh
}

}  // namespace
