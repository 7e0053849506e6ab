#pragma once
// The module instruments, synthesised into the samples the modules carry.
#include <string>
#include <utility>
#include <vector>

#include "tools/audio/synth.h"

struct Instrument {
  std::string name;
  Signal data;         // -1 .. 1
  double rate = 0;     // the rate at which data sounds at basePitch
  int basePitch = 72;  // MIDI note heard when data plays at rate
  int loopStart = 0;   // in samples; loopLength 0 = no loop
  int loopLength = 0;
  int volume = 64;    // default volume 0 .. 64
  int panning = 128;  // XM only, 0 .. 255
  // XM only: volume envelope points (tick, level 0 .. 64), sustain point or -1, fadeout per tick.
  std::vector<std::pair<int, int>> envelope;
  int sustainPoint = -1;
  int fadeout = 0;
};

// The sample rate of the ProTracker samples: period 214 plays them at this rate.
constexpr double ModSampleRate = 16726.0;

// The named instrument in the flavour of the given module format ("mod" or "xm"); a looped
// "filler" variant takes fillSamples for its whole length so the module reaches its planned
// size. Empty name on an unknown instrument.
Instrument MakeInstrument(const std::string& name, const std::string& format, int fillSamples);
// True for the instrument whose length pads the module to its planned size.
bool IsFiller(const std::string& name);
