#pragma once
// The game's operations. GameMain is a loop over steps; each step returns the next one, so a
// frame is one function call and tests can run single frames.
#include <cstdint>
#include <string>

enum class GameStep {
  TitleEntry,  // load the title pictures and music, then title frames
  TitleFrame,  // one title frame
  StartGame,
  SetUpLevel,
  Frame,  // one frame of play
  Exit,   // leave through EndProgram
};

// Sprite numbers.
constexpr int SpriteSheetSprite = 1;
constexpr int ScrollSprite = 2;
constexpr int StoryPageSprite = 3;     // the scroll with the current page written on it
constexpr int FullScreenSprite = 201;  // title picture or backdrop
constexpr int StartItemSprite = 198;
constexpr int ExitItemSprite = 199;
// The clouds of play, two of each size; the two medium and large ones of 198 and 199 take over
// the title items' numbers.
constexpr int SmallCloudSpriteA = 195;
constexpr int SmallCloudSpriteB = 196;
constexpr int MediumCloudSpriteA = 197;
constexpr int MediumCloudSpriteB = 198;
constexpr int LargeCloudSpriteA = 199;
constexpr int LargeCloudSpriteB = 200;

// Sound slots.
constexpr int PresentSlot = 1;
constexpr int SpareSlotA = 2;
constexpr int SpareSlotB = 3;
constexpr int DeathSlot = 4;
constexpr int ConfirmSlot = 5;
constexpr int SelectSlot = 6;
constexpr int TitleChannel = 8;

// The joystick button that jumps, closes the story page and confirms on the title screen.
constexpr int JoystickMainButton = 1;

// --- Start-up and shut-down (main.cpp) -----------------------------------------------------
// The program: start-up, then RunSteps. Never returns.
[[noreturn]] void GameMain();
// Runs steps from `first` until Exit or until a close request waits, then EndProgram. The
// request is looked for between any two steps, so it is met even while no frame is shown.
[[noreturn]] void RunSteps(GameStep first);
// Start-up: the platform's services, video, input devices, fonts, the sound system and the
// screen; TitleEntry when the game can run, Exit after a failure box (exitCode then non-zero).
GameStep StartUp();
// One step of the game's loop.
GameStep RunStep(GameStep step);
// Stops and awaits a running tick thread, then releases the platform services. The exit path
// without the process exit, so tests can check it.
void ShutDown();
// The single exit path: ShutDown, then the process ends with exitCode.
[[noreturn]] void EndProgram();

// --- Sound calls (sound.cpp) ---------------------------------------------------------------
void LoadSoundEffects();                       // slots 1..6 at start-up
void PlaySample(int channel, int slot);        // FSOUND_PlaySound with the slot's handle
void StartSong(const void* data, int length);  // load, then play at volume 200 when loaded
void StopSong();                               // FMUSIC_StopSong(songHandle)

// --- Title screen (title.cpp) --------------------------------------------------------------
GameStep EnterTitleScreen();
GameStep TitleScreenFrame();

// --- Game start and level setup (level.cpp) ------------------------------------------------
GameStep StartGame();
GameStep SetUpLevel();

// --- Frame loop and clouds (frame.cpp) -----------------------------------------------------
void PutCloudsAtStart();
GameStep FrameLoop();  // one frame; Frame to go on
// Steps frameDivider once, for a frame of play or of the title screen; true when it wrapped
// to 0, the frames on which the slower animations step.
bool StepFrameDivider();

// --- Movement (movement.cpp) ---------------------------------------------------------------
// The tick callback: controls, gravity, launch impulse, snow and ice, on the tick thread; always 1.
int32_t GameTick();
// Opens a new probe interval: the player may again move as far as the probes can see. Called
// by the probe step, by level setup and by every title frame, where nothing probes at all.
void ResetMotionBudget();

// --- Tile probes and effects (tiles.cpp), in frame order -----------------------------------
// Called by FrameLoop once per frame after DrawMap; each of these checks its own conditions.
void ProbeTiles();
void CrumbleTiles();
void LaunchFromDishes();
bool CollectPresentsAndExit();  // true when the exit tile was touched: the level is complete
void StopAtWallAhead();
void PushBackFromWall();
void TouchDeadlyTiles();
// Below the fall-out line a life is lost; with none left the game is over instead, so a level
// that drops the player at once cannot count lives below 0 or keep every frame from showing.
enum class FallOut { None, LifeLost, NoLifeLeft };
FallOut FallOutOfLevel();
void LandOnGround();

// --- Particles and sprite animation (particles.cpp) ----------------------------------------
// CreateParticleLists at start-up, AddStartBursts at level setup, the rest in frame order;
// each of these checks its own conditions.
void CreateParticleLists();
void AddStartBursts();
void AddExitSparkles();
void DrawExitSwirl();
void AnimateSparkles();
void AddTrailSparkles();
void AnimateBursts();
void DrawPlayer();
void DrawSnow();

// --- Story pages (story.cpp) ---------------------------------------------------------------
void FillStoryLines();
void DrawStoryPage();

// --- Heads-up texts (hud.cpp) --------------------------------------------------------------
std::string FpsTick();
void DrawHud();
