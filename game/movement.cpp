#include "game/game.h"
#include "game/state.h"

int32_t GameTick() { return 1; }  // TODO(game-rules): movement
