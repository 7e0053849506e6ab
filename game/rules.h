#pragma once
// The game's rule constants shared by the movement tick, the tile effects and the particles:
// tile classes as named ranges, the fixed 32-pixel cell arithmetic and the player's frames.
#include <cstdint>

// An inclusive range of tile codes that share an effect.
struct TileClass {
  int32_t first;
  int32_t last;
  constexpr bool Holds(int32_t code) const { return code >= first && code <= last; }
};

// The classes nest: crumble, wall and ice tiles can also be stood on, ice tiles are walls.
// They live in their own namespace because CrumbleTiles is also the frame step's name.
namespace tiles {
constexpr TileClass StandableTiles{97, 192};
constexpr TileClass CrumbleTiles{105, 113};
constexpr TileClass WallTiles{145, 192};
constexpr TileClass IceTiles{167, 169};
constexpr TileClass DeadlyTiles{193, 208};
constexpr TileClass CountedPresentTiles{224, 229};
constexpr TileClass PresentTiles{225, 228};
constexpr TileClass TurningDishTiles{233, 235};
constexpr TileClass FixedDishTiles{236, 238};
constexpr TileClass DishTiles{233, 238};
// Each dish by the way it throws; a turning dish then turns to the next way.
constexpr int32_t TurningDishLeft = 233;
constexpr int32_t TurningDishUp = 234;
constexpr int32_t TurningDishRight = 235;
constexpr int32_t FixedDishLeft = 236;
constexpr int32_t FixedDishUp = 237;
constexpr int32_t FixedDishRight = 238;
constexpr TileClass PresentOrExitTiles{225, 229};
constexpr int32_t ExitTile = 229;
constexpr int32_t ExitPlaceTile = 252;
constexpr int32_t StartTile = 254;
constexpr int32_t EmptyTile = 0;
}  // namespace tiles

// The game's own cell arithmetic always uses 32-pixel cells, whatever the level file's header
// says; the shift floors toward minus infinity, which C++20 guarantees for signed values.
constexpr int32_t CellShift = 5;
constexpr int32_t CellSize = 32;
constexpr int32_t CellOf(int32_t pixel) {
  return pixel >> CellShift;
}

// The player's 30 x 31 frames in the sprite sheet's top row, by x.
constexpr int32_t PlayerWidth = 30;
constexpr int32_t PlayerHeight = 31;
constexpr int32_t WalkFrames = 3;
constexpr int32_t WalkRightFrameX = 0;
constexpr int32_t JumpRightFrameX = 90;
constexpr int32_t JumpLeftFrameX = 120;
constexpr int32_t WalkLeftFrameX = 150;

// A launch dish's throw, in pixels per tick: the fastest the player ever rises and is pushed.
constexpr int32_t LaunchSpeed = -28;
constexpr int32_t LaunchPush = 15;
