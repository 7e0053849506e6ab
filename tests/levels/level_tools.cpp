// Helpers for designing levels, not tests: run with --gtest_filter.
//   LevelTools.Pictures  writes levelN.png of every level's first frames into $LEVEL_PICTURES
//   LevelTools.Trace     plays $TRACE_LEVEL's route at $TRACE_FPS (60) frames a second and
//                        prints the player's state after every frame; $TRACE_ROUTE picks a file
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/state.h"
#include "levels/level_play.h"
#include "tools/common/raster.h"

namespace {

// Returns the environment variable's value, or the fallback when it is unset or empty, so an empty
// assignment counts as unset.
std::string Env(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

Image BackBufferImage() {
  Image image(ScreenWidth, ScreenHeight);
  const uint16_t* pixels = TestBackBuffer();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const uint16_t v = pixels[y * ScreenWidth + x];
      // Widens each RGB565 channel to eight bits by scaling to 255: a 5-bit red of 31 gives 255
      // and 16 gives 131, while green scales over its 6-bit range, so 63 gives 255.
      image.at(x, y) = Rgb{uint8_t(((v >> 11) & 31) * 255 / 31),
                           uint8_t(((v >> 5) & 63) * 255 / 63), uint8_t((v & 31) * 255 / 31)};
    }
  return image;
}

using LevelTools = LevelPlay;

TEST_F(LevelTools, Pictures) {
  const std::string folder = Env("LEVEL_PICTURES", "/tmp");
  for (int index = 0; index < LevelCount; ++index) {
    // Each level gets a fresh lockstep game. Its first step runs the game start, and then level
    // and the next step are overwritten so that setup loads this level.
    Lockstep game(60, GameStep::StartGame);
    game.Step();
    level = index;
    // Marks the story as done before setup runs.
    Set(storyDone, 1);
    game.next = GameStep::SetUpLevel;
    // PICTURE_FRAMES sets how many frames run before the capture; unset or empty gives 2.
    game.RunFrames(
        Env("PICTURE_FRAMES", "").empty() ? 2 : std::atoi(Env("PICTURE_FRAMES", "").c_str()));
    WritePng(folder + "/level" + std::to_string(index) + ".png", BackBufferImage());
  }
}

TEST_F(LevelTools, Trace) {
  const int index = std::atoi(Env("TRACE_LEVEL", "0").c_str());
  const int fps = std::atoi(Env("TRACE_FPS", "60").c_str());
  const Route route = ReadRoute(Env("TRACE_ROUTE", RoutePath(index, fps)));
  SkipDrawing();
  Lockstep game(fps, GameStep::StartGame);
  game.Step();
  level = index;
  game.next = GameStep::SetUpLevel;
  // TRACE_CREDIT and TRACE_DIVIDER set the starting tick credit and frame divider, the entry phase
  // that the route tests vary.
  game.tickCredit = std::atoi(Env("TRACE_CREDIT", "0").c_str());
  Set(frameDivider, std::atoi(Env("TRACE_DIVIDER", "0").c_str()));
  game.RunFrames(1);
  CloseStoryPage(game);
  // Ticks are counted from here, after the story page closes. Each frame's leg is looked up by
  // ticks since this point, minus one for the tick just run.
  const int firstTick = game.ticksRun;
  const RouteResult result = PlayRoute(game, route, [&] {
    const RouteLeg leg = LegAt(route, game.ticksRun - 1 - firstTick);
    std::printf(
        "f%4d t%4d %c%c%c x%4d y%4d fall%3d jmp%d rdy%d push%3d slide%2d below%3d body%3d left%d "
        "lives%d dying%d\n",
        game.framesRun, game.ticksRun - firstTick, leg.left ? 'L' : '.', leg.right ? 'R' : '.',
        leg.up ? 'U' : '.', Get(playerX), Get(playerY), Get(fallSpeed), Get(jumping),
        Get(jumpReady), Get(pushSpeed), Get(slideSpeed), Get(tileBelow), tileBody, presentsLeft,
        lives, dying);
  });
  std::printf("completed %d presentsLeft %d exitOpen %d frames %d\n", result.completed,
              result.presentsLeftAtExit, result.exitOpenAtExit, result.framesPlayed);
}

}  // namespace
