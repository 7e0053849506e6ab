// TODO(game-flow): replaced by main.cpp, sound.cpp, level.cpp, frame.cpp, title.cpp,
// story.cpp and hud.cpp.
#include <cstdlib>

#include "game/game.h"
#include "game/state.h"

// Ends the process at once with status 0, so neither StartUp nor RunSteps is reached.
void GameMain() { std::exit(0); }
// Exit as the first step makes RunSteps go straight to EndProgram.
GameStep StartUp() { return GameStep::Exit; }
GameStep RunStep(GameStep) { return GameStep::Exit; }
void ShutDown() {}
// Ends with exitCode directly, without calling ShutDown first.
void EndProgram() { std::exit(exitCode); }
void LoadSoundEffects() {}
void PlaySample(int, int) {}
void StartSong(const void*, int) {}
void StopSong() {}
GameStep EnterTitleScreen() { return GameStep::Exit; }
GameStep TitleScreenFrame() { return GameStep::Exit; }
GameStep StartGame() { return GameStep::Exit; }
GameStep SetUpLevel() { return GameStep::Exit; }
void PutCloudsAtStart() {}
GameStep FrameLoop() { return GameStep::Exit; }
void FillStoryLines() {}
void DrawStoryPage() {}
// An empty string, the same report the hud.cpp counter gives while the second has not changed.
std::string FpsTick() { return {}; }
void DrawHud() {}
