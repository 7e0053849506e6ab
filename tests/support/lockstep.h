#pragma once
// The lockstep harness: runs the game's steps on the test's thread with the ticker in manual
// mode, running the ticks that fall due before each frame of play, so that ticks and frames
// interleave at a fixed ratio (80 ticks a second against framesPerSecond frames).
#include <functional>

#include "game/game.h"
#include "ticker/testing.h"
#include "ticker/ticker.h"

struct Lockstep {
  explicit Lockstep(int framesPerSecond, GameStep first = GameStep::StartGame)
      : fps(framesPerSecond), next(first) {}

  int fps;
  GameStep next;
  int tickCredit = 0;  // in units of 1/fps ticks
  int framesRun = 0;   // frames of play (FrameLoop calls)
  int ticksRun = 0;
  // Called before each tick: set the keys held during that tick (a recorded route).
  std::function<void(int tick)> beforeTick;

  // Runs one step; before a frame of play, runs the ticks due for it.
  GameStep Step() {
    if (next == GameStep::Frame) {
      tickCredit += 80;
      while (tickCredit >= fps) {
        tickCredit -= fps;
        if (beforeTick) beforeTick(ticksRun);
        if (RunManualTick()) ++ticksRun;
      }
      ++framesRun;
    }
    next = RunStep(next);
    return next;
  }

  // A display stall: `ticks` ticks in a row with no frame between them.
  void Stall(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      if (beforeTick) beforeTick(ticksRun);
      if (RunManualTick()) ++ticksRun;
    }
  }

  // Runs steps until `frames` more frames of play have run or the step becomes `stopAt`.
  GameStep RunFrames(int frames, GameStep stopAt = GameStep::Exit) {
    const int target = framesRun + frames;
    while (framesRun < target && next != stopAt && next != GameStep::Exit) Step();
    return next;
  }

  // Runs steps until the next step is `wanted` (or Exit), at most maxSteps.
  bool RunUntil(GameStep wanted, int maxSteps = 100000) {
    for (int i = 0; i < maxSteps && next != wanted && next != GameStep::Exit; ++i) Step();
    return next == wanted;
  }
};
