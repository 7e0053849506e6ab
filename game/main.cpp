// Start-up, the loop over the game's steps, and the single exit path.
#include <cstdlib>

#include "game/game.h"
#include "game/state.h"
#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/video.h"
#include "ticker/ticker.h"

// A start-up failure must not look like success to whoever started the program.
constexpr int32_t StartUpFailureExitCode = 1;

constexpr int SoundMixRate = 44100;
constexpr int SoundChannels = 32;
constexpr int StoryFontPoints = 14;
constexpr int HudFontPoints = 16;
constexpr int ScreenBitsPerPixel = 16;
constexpr const char* FontFace = "Arial";
constexpr const char* WindowTitle = "Flurrix";

// The window system's close request leaves the way the exit item does.
static void LeaveOnCloseRequest() {
  EndProgram();
}

// The platform preparations, before any service is tried.
static void StartServices() {
  ResetGameState();
  RecordProgramFolder();
  ResetImageDecoders();
  SeedRandomFromClock();
  LoadSoundLibrary();
  SetCloseRequestHook(LeaveOnCloseRequest);
}

// SIGTERM, SIGINT and the box's own close end the failure with its exit code too.
static GameStep FailStartUp(const char* title, const char* text) {
  exitCode = StartUpFailureExitCode;
  EndOnTerminationSignals(exitCode);
  ShowMessageBox(title, text, MessageBoxError);
  return GameStep::Exit;
}

static void OpenInputDevices() {
  OpenKeyboardDevice();
  OpenMouseDevice();
  Set(joystickPresent, OpenJoystickDevice());
}

static void ClearStoryLines() {
  for (std::string& line : storyLines) line.clear();
}

// 1 when both fonts were made, from the face asked for or any scalable font in its place.
static bool CreateFonts() {
  const int story = CreatePointFont(0, FontFace, StoryFontPoints, FontBold);
  const int hud = CreatePointFont(1, FontFace, HudFontPoints, FontBold);
  return story != 0 && hud != 0;
}

// A library that is missing or lacks a function is never called.
static bool StartSoundSystem() {
  if (!SoundLibraryLoaded()) return false;
  return soundLibrary.FSOUND_Init(SoundMixRate, SoundChannels, 0) != 0;
}

GameStep StartUp() {
  StartServices();
  if (!InitVideo())
    return FailStartUp("Flurrix - DirectX Error", "You need at least DirectX 7 to run this game");
  OpenInputDevices();
  ClearStoryLines();
  CreateParticleLists();
  // Without a font the story pages and the score line would be blank, with no word why.
  if (!CreateFonts())
    return FailStartUp("Flurrix - Font Error",
                       "No font found for the story and score texts.\r"
                       "Install the Liberation fonts (Debian package fonts-liberation2) or any "
                       "scalable font.");
  Set(snowEnabled, 1);
  highestLevel = 0;
  if (!StartSoundSystem())
    return FailStartUp("Flurrix - Sound Error", "Sorry cant Initialize Sound System");
  OpenFullscreenVideo(ScreenWidth, ScreenHeight, ScreenBitsPerPixel, WindowTitle);
  RegisterJpegDecoder();
  RegisterPngDecoder();
  LoadSoundEffects();
  return GameStep::TitleEntry;
}

GameStep RunStep(GameStep step) {
  switch (step) {
    case GameStep::TitleEntry:
      return EnterTitleScreen();
    case GameStep::TitleFrame:
      return TitleScreenFrame();
    case GameStep::StartGame:
      return StartGame();
    case GameStep::SetUpLevel:
      return SetUpLevel();
    case GameStep::Frame:
      return FrameLoop();
    case GameStep::Exit:
      break;
  }
  return GameStep::Exit;
}

void RunSteps(GameStep first) {
  for (GameStep step = first; step != GameStep::Exit && !CloseRequestPending();)
    step = RunStep(step);
  EndProgram();
}

void GameMain() {
  RunSteps(StartUp());
}

// A tick thread left running after the tenth level polls the keyboard and walks the
// snowflakes, so it ends before the devices it uses are released. The fonts go last, so a
// leak checker sees a clean exit.
void ShutDown() {
  StopAndAwaitTickThread();
  ShutdownServices();
  CloseFonts();
}

void EndProgram() {
  ShutDown();
  std::exit(exitCode);
}
