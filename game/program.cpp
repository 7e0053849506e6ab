#include "game/game.h"

// The command line is never read.
int main() {
  GameMain();
}
