// The title screen: the title picture, the two menu words, two walking figures beside the
// chosen word, and the title music. One call of TitleScreenFrame is one displayed frame.
#include "assets/assets.h"
#include "game/game.h"
#include "game/rules.h"
#include "game/state.h"
#include "platform/input.h"
#include "platform/video.h"

constexpr int32_t StartItemY = 180;
constexpr int32_t ExitItemY = 265;
constexpr int StartItemX = 90, StartItemTop = 170;
constexpr int ExitItemX = 110, ExitItemTop = 250;
constexpr int LeftFigureX = 40;
constexpr int RightFigureX = 380;
constexpr int JoystickUp = -1, JoystickDown = 1;

static void MakeSprite(int number, const EmbeddedAsset& picture) {
  SpriteFromMemory(number, picture.data, picture.size);
}

// Play uses 198, 199 and 201 for clouds and backdrop, so every entry makes them again.
GameStep EnterTitleScreen() {
  MakeSprite(FullScreenSprite, TitleImage);
  MakeSprite(ExitItemSprite, ExitGameImage);
  MakeSprite(StartItemSprite, StartGameImage);
  MakeSprite(SpriteSheetSprite, SpriteSheetImage);
  StartSong(TitleMusic.data, static_cast<int>(TitleMusic.size));
  startChosen = 0;
  menuY = StartItemY;
  return GameStep::TitleFrame;
}

static void DrawTitleAndItems() {
  BlitSprite(FullScreenSprite, 0, 0);
  BlitSpriteKeyed(StartItemSprite, StartItemX, StartItemTop);
  BlitSpriteKeyed(ExitItemSprite, ExitItemX, ExitItemTop);
}

// The figures take one step every third frame.
static void StepWalk() {
  if (StepFrameDivider()) Set(walkFrame, (Get(walkFrame) + 1) % WalkFrames);
}

static void MoveCursor(int32_t y) {
  menuY = y;
  menuLatch = 1;
  PlaySample(TitleChannel, SelectSlot);
}

// Keys move the cursor once per press (the latch); a held joystick moves it every frame.
// Returns true when the exit item was confirmed.
static bool HandleMenuInput() {
  const bool joystick = Get(joystickPresent) != 0;
  if (joystick) PollJoystick();
  if ((IsKeyDown(KeyUp) && menuLatch == 0) || (joystick && JoystickDirY() == JoystickUp))
    MoveCursor(StartItemY);
  if ((IsKeyDown(KeyDown) && menuLatch == 0) || (joystick && JoystickDirY() == JoystickDown))
    MoveCursor(ExitItemY);
  if (!IsKeyDown(KeyUp) && !IsKeyDown(KeyDown)) menuLatch = 0;
  const bool returnReleased = KeyReleasedOnce(KeyReturn);
  if (!returnReleased && !(joystick && IsJoystickButtonDown(JoystickMainButton))) return false;
  PlaySample(TitleChannel, ConfirmSlot);
  if (menuY == ExitItemY) return true;
  startChosen = 1;
  return false;
}

static void DrawFigures() {
  const int step = Get(walkFrame);
  SetSpriteClip(SpriteSheetSprite, WalkRightFrameX + step * PlayerWidth, 0, PlayerWidth,
                PlayerHeight);
  BlitSpriteKeyed(SpriteSheetSprite, LeftFigureX, menuY);
  SetSpriteClip(SpriteSheetSprite, WalkLeftFrameX + step * PlayerWidth, 0, PlayerWidth,
                PlayerHeight);
  BlitSpriteKeyed(SpriteSheetSprite, RightFigureX, menuY);
}

GameStep TitleScreenFrame() {
  PollKeyboard();
  if (KeyReleasedOnce(KeyEscape)) return GameStep::Exit;
  DrawTitleAndItems();
  // After the tenth level the tick thread runs on under the title screen, where nothing probes
  // the hidden player: each title frame lets it walk on and step the figures' walkFrame.
  ResetMotionBudget();
  StepWalk();
  if (HandleMenuInput()) return GameStep::Exit;  // the confirm sound is cut off by the exit
  DrawFigures();
  PresentFrame();
  if (startChosen != 1) return GameStep::TitleFrame;
  StopSong();
  return GameStep::StartGame;
}
