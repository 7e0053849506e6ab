#include "game/game.h"
#include "game/state.h"

// TODO(game-rules): probes and effects
void ProbeTiles() {}
void CrumbleTiles() {}
void LaunchFromDishes() {}
bool CollectPresentsAndExit() { return false; }
void StopAtWallAhead() {}
void PushBackFromWall() {}
void TouchDeadlyTiles() {}
bool FallOutOfLevel() { return false; }
void LandOnGround() {}
