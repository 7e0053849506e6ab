#include "game/game.h"
#include "game/state.h"

// TODO(game-rules): particles
void CreateParticleLists() {}
void AddStartBursts() {}
void AddExitSparkles() {}
void DrawExitSwirl() {}
void AnimateSparkles() {}
void AddTrailSparkles() {}
void AnimateBursts() {}
void DrawPlayer() {}
void DrawSnow() {}
