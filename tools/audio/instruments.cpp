#include "tools/audio/instruments.h"

#include <cmath>

namespace {

// Cymbal-like drums are sampled fast enough to carry their sparkle above 8 kHz. A ProTracker
// sample plays fastest at the shortest period (113 against 214 for the reference note), so
// there it is synthesised at that rate and declared 11 semitones lower; the drum notes of C-5
// then reach the shortest period.
constexpr double ModBrightRate = ModSampleRate * 214.0 / 113.0;
constexpr int ModBrightPitchDrop = 11;
constexpr double XmBrightRate = 2.0 * ModSampleRate;

// How hard the in-game melody samples are saturated: the strike's peak would otherwise leave
// the ringing body of the note far quieter than the bass under it.
constexpr double BodyDrive = 1.6;

struct Partial {
  double ratio;    // of the fundamental
  double start;    // level at the strike
  double sustain;  // level held through the loop; must be 0 for a partial that is not a harmonic
  double decay;    // seconds for the difference to fall by e
};

// Loop length in [shortest, longest] (even when asked) that fits a whole number of the
// fundamental's cycles most closely, so the looped note stays in tune.
int ChooseLoop(double rate, double frequency, int shortest, int longest, bool even) {
  int best = shortest;
  double bestError = 1e9;
  for (int length = shortest; length <= longest; ++length) {
    if (even && length % 2) continue;
    const double cycles = length * frequency / rate;
    const double error = std::fabs(std::log2(std::round(cycles) / cycles));
    if (error < bestError) {
      bestError = error;
      best = length;
    }
  }
  return best;
}

// A tone of attack + loop samples. Through the attack every partial moves from its start level
// to its sustain level; from the loop start on the levels hold, and every partial is bent to a
// whole number of cycles per loop so the loop joins without a step. Partials that do not
// sustain are faded to nothing by the loop start.
Instrument Tone(const std::string& name, double rate, int basePitch,
                const std::vector<Partial>& partials, int attack, int loop, std::uint32_t seed = 0,
                double detune = 0.0, double drive = 0.0) {
  Instrument in;
  in.name = name;
  in.rate = rate;
  in.basePitch = basePitch;
  in.data.assign(attack + loop, 0.0);
  in.loopStart = loop ? attack : 0;
  in.loopLength = loop;
  const double f0 = MidiFrequency(basePitch);
  Noise phases{seed ? seed : 1u};
  for (const Partial& p : partials) {
    double f = f0 * p.ratio;
    if (f >= rate * 0.45) continue;
    const int voices = detune > 0 ? 3 : 1;
    for (int v = 0; v < voices; ++v) {
      double fv = f * (1.0 + detune * (v - 1));
      if (loop) fv = std::max(1.0, std::round(fv * loop / rate)) * rate / loop;
      const double phase = seed ? Pi * phases.Next() : 0.0;
      for (int i = 0; i < attack + loop; ++i) {
        const double t = std::min(i, attack) / rate;
        double level = p.sustain + (p.start - p.sustain) * std::exp(-t / p.decay);
        if (loop && p.sustain == 0.0 && i < attack)
          level *= (1.0 - static_cast<double>(i) / attack);
        if (loop && p.sustain == 0.0 && i >= attack) level = 0.0;
        in.data[i] += level / voices * std::sin(2 * Pi * fv * i / rate + phase);
      }
    }
  }
  const int fadeIn = 8;
  FadeEdges(in.data, fadeIn, loop ? 0 : static_cast<int>(rate * 0.05));
  if (drive > 0) Saturate(in.data, drive);
  Normalize(in.data, 0.95);
  return in;
}

// Sawtooth-like harmonics with a soft roll-off, for pads and bass.
std::vector<Partial> SoftSaw(int harmonics, double rollOff, double decay, double sustainShare) {
  std::vector<Partial> out;
  for (int h = 1; h <= harmonics; ++h) {
    const double level = 1.0 / std::pow(h, rollOff);
    out.push_back(
        {static_cast<double>(h), level, level * (h == 1 ? 1.0 : sustainShare), decay / h});
  }
  return out;
}

// Chord tones of a just major or minor triad with its octave, each with soft saw harmonics.
std::vector<Partial> ChordPartials(bool minor) {
  const double third = minor ? 6.0 / 5.0 : 5.0 / 4.0;
  const double tones[] = {1.0, third, 1.5, 2.0};
  const double weights[] = {1.0, 0.8, 0.8, 0.5};
  std::vector<Partial> out;
  for (int k = 0; k < 4; ++k)
    for (int h = 1; h <= 5; ++h) {
      const double level = weights[k] / std::pow(h, 1.6);
      out.push_back({tones[k] * h, level, level, 1.0});
    }
  return out;
}

Instrument Bell(const std::string& format) {
  // Celesta bar: a strong fundamental, a soft octave and the bright inharmonic modes of a bar.
  if (format == "mod") {
    const std::vector<Partial> parts = {{1.0, 1.0, 0.0, 0.9},
                                        {2.0, 0.25, 0.0, 0.45},
                                        {2.76, 0.35, 0.0, 0.22},
                                        {5.40, 0.15, 0.0, 0.08},
                                        {8.93, 0.06, 0.0, 0.04}};
    return Tone("bell", ModSampleRate, 72, parts, static_cast<int>(ModSampleRate * 2.8), 0);
  }
  // The looped part keeps the bright upper harmonics ringing, so the tune carries above the
  // bass and pads; the envelope lets the whole bar die away as a struck bar does.
  const double rate = 16726.0;
  const std::vector<Partial> parts = {
      {1.0, 1.0, 0.8, 0.6},      {2.0, 0.4, 0.25, 0.2},    {3.0, 0.2, 0.1, 0.12},
      {4.0, 0.2, 0.1, 0.1},      {6.0, 0.08, 0.03, 0.06},  {8.0, 0.05, 0.015, 0.05},
      {10.0, 0.06, 0.045, 0.05}, {12.0, 0.05, 0.04, 0.04}, {14.0, 0.04, 0.03, 0.03},
      {2.76, 0.35, 0.0, 0.06},   {5.40, 0.15, 0.0, 0.03},  {8.93, 0.06, 0.0, 0.02}};
  Instrument in = Tone("bell", rate, 72, parts, 2200,
                       ChooseLoop(rate, MidiFrequency(72), 700, 1100, false), 0, 0.0, BodyDrive);
  in.envelope = {{0, 64}, {4, 58}, {16, 48}, {40, 36}, {100, 18}, {180, 0}};
  in.fadeout = 0x200;
  in.panning = 64;
  return in;
}

// A bright plucked lead for quick figures: a short strike, then a loop that the envelope lets
// fall away fast, so each note speaks at once and leaves room for the next.
Instrument PluckLead() {
  std::vector<Partial> parts;
  constexpr double PluckPoint = 0.12;
  for (int h = 1; h <= 14; ++h) {
    const double level = std::fabs(std::sin(Pi * h * PluckPoint)) / std::pow(h, 1.2);
    parts.push_back({static_cast<double>(h), level, level * 0.7, 0.12 / h});
  }
  const double rate = 16726.0;
  Instrument in =
      Tone("pluck", rate, 72, parts, 1200, ChooseLoop(rate, MidiFrequency(72), 500, 800, false),
           0x9A1Du, 0.0, BodyDrive);
  in.envelope = {{0, 64}, {4, 62}, {14, 54}, {34, 42}, {70, 24}, {120, 0}};
  in.fadeout = 0x400;
  in.panning = 192;
  return in;
}

Instrument Pluck() {
  // A plucked string: harmonics weighted by the pluck point, the upper ones dying sooner.
  std::vector<Partial> parts;
  constexpr double PluckPoint = 0.18;
  for (int h = 1; h <= 14; ++h) {
    const double level = std::fabs(std::sin(Pi * h * PluckPoint)) / std::pow(h, 1.1);
    parts.push_back({static_cast<double>(h), level, 0.0, 0.9 / (1.0 + 0.45 * (h - 1))});
  }
  Instrument in =
      Tone("pluck", ModSampleRate, 72, parts, static_cast<int>(ModSampleRate * 2.4), 0, 0x9A1Du);
  in.volume = 40;
  return in;
}

Instrument Bass(const std::string& format) {
  const bool mod = format == "mod";
  const double rate = mod ? ModSampleRate : 8363.0;
  const int attack = static_cast<int>(rate * (mod ? 1.0 : 0.12)) & ~1;
  const int loop = ChooseLoop(rate, MidiFrequency(48), static_cast<int>(rate * (mod ? 0.25 : 0.12)),
                              static_cast<int>(rate * (mod ? 0.4 : 0.2)), true);
  // The in-game bass keeps more of its upper harmonics so it is heard as notes, not a rumble.
  Instrument in =
      Tone("bass", rate, 48, mod ? SoftSaw(8, 1.4, 0.12, 0.35) : SoftSaw(12, 1.2, 0.1, 0.5), attack,
           loop);
  // The low end carries far more energy than the bells; this keeps the tune on top.
  in.volume = format == "mod" ? 34 : 64;
  in.envelope = {{0, 64}, {12, 52}, {40, 40}, {80, 36}};
  in.sustainPoint = 3;
  in.fadeout = 0x600;
  return in;
}

Instrument Pad(const std::string& name, bool minor, const std::string& format, int fillSamples) {
  const double rate = format == "mod" ? ModSampleRate : 8363.0;
  const int attack = (static_cast<int>(rate * 0.15) & ~1);
  int loop = fillSamples > 0 ? fillSamples - attack
                             : ChooseLoop(rate, MidiFrequency(60), static_cast<int>(rate * 0.35),
                                          static_cast<int>(rate * 0.5), true);
  Instrument in =
      Tone(name, rate, 60, ChordPartials(minor), attack, loop, minor ? 0xC0DAu : 0xB0DAu, 0.003);
  // A slow swell into the chord, leaving the loop untouched.
  for (int i = 0; i < attack; ++i) in.data[i] *= 0.5 - 0.5 * std::cos(Pi * i / attack);
  in.volume = format == "mod" ? 30 : 64;
  in.envelope = {{0, 0}, {8, 48}, {20, 64}};
  in.sustainPoint = 2;
  in.fadeout = 0x300;
  in.panning = 80;
  return in;
}

Instrument Drum(const std::string& name, double rate, Signal s) {
  Instrument in;
  in.name = name;
  in.rate = rate;
  in.basePitch = 72;
  RemoveDc(s);
  FadeEdges(s, 4, static_cast<int>(s.size() / 8));
  Normalize(s, 0.95);
  in.data = std::move(s);
  return in;
}

Instrument Kick(double rate, double length) {
  Signal s(static_cast<int>(rate * length) & ~1, 0.0);
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = i / rate;
    phase += (48.0 + 110.0 * std::exp(-t / 0.03)) / rate;
    s[i] = std::exp(-t / 0.11) * std::sin(2 * Pi * phase);
  }
  return Drum("kick", rate, s);
}

// sizzle adds the snare wires' hiss above the drum's body.
Instrument Snare(double rate, double length, double sizzle) {
  Signal s(static_cast<int>(rate * length) & ~1, 0.0);
  Noise n{0x5AAE};
  for (double& x : s) x = n.Next();
  Signal wires = s;
  BandPass(s, rate, 1800.0, 0.8);
  HighPass(wires, rate, 4500.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = i / rate;
    s[i] = (s[i] * 1.6 + sizzle * wires[i]) * std::exp(-t / 0.07) +
           0.6 * std::exp(-t / 0.05) * std::sin(2 * Pi * 190.0 * t);
  }
  return Drum("snare", rate, s);
}

Instrument Shaker(double rate, double length, double rise) {
  Signal s(static_cast<int>(rate * length) & ~1, 0.0);
  Noise n{0x5A4E};
  for (double& x : s) x = n.Next();
  HighPass(s, rate, 4000.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = i / rate;
    s[i] *= std::min(1.0, t / rise) * std::exp(-t / (length / 4));
  }
  return Drum("shaker", rate, s);
}

// A closed hi-hat: the clangour of six detuned square waves, as in the classic drum machines,
// mixed with noise and kept to its brightest octaves.
Instrument Hat(double rate, double length) {
  Signal s(static_cast<int>(rate * length) & ~1, 0.0);
  Noise n{0x4A7Bu};
  constexpr double Squares[] = {2050.0, 3027.0, 3703.0, 4339.0, 5418.0, 6621.0};
  for (std::size_t i = 0; i < s.size(); ++i) {
    double metal = 0;
    for (double f : Squares) metal += std::sin(2 * Pi * f * i / rate) >= 0 ? 1.0 : -1.0;
    s[i] = metal / 6.0 + 0.8 * n.Next();
  }
  HighPass(s, rate, 7000.0);
  HighPass(s, rate, 7000.0);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = i / rate;
    s[i] *= std::min(1.0, t / 0.0008) * std::exp(-t / (length / 4));
  }
  return Drum("hat", rate, s);
}

// A strap of small bells shaken once: many tiny metallic pings scattered over the first moment.
Instrument Sleigh(double rate, double length) {
  Signal s(static_cast<int>(rate * length) & ~1, 0.0);
  Noise n{0x51E1u};
  constexpr int Jingles = 26;
  for (int j = 0; j < Jingles; ++j) {
    const double onset = 0.16 * std::pow((n.Next() + 1) / 2, 1.5);
    const double level = 1.0 - 0.6 * onset / 0.16;
    const double base = 2600.0 + 1400.0 * (n.Next() + 1) / 2;
    for (double ratio : {1.0, 1.47, 2.09, 2.93, 3.61}) {
      const double f = base * ratio;
      if (f >= rate * 0.45) continue;
      const int first = static_cast<int>(onset * rate);
      for (std::size_t i = first; i < s.size(); ++i) {
        const double t = (i - first) / rate;
        s[i] += level / std::sqrt(ratio) * std::exp(-t / 0.045) * std::sin(2 * Pi * f * t);
      }
    }
  }
  Signal hiss(s.size(), 0.0);
  for (double& x : hiss) x = n.Next();
  HighPass(hiss, rate, 5000.0);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] += 2.5 * hiss[i] * std::exp(-(i / rate) / 0.08);
  Instrument in = Drum("sleigh", rate, s);
  return in;
}

}  // namespace

bool IsFiller(const std::string& name) {
  return name == "pad";
}

Instrument MakeInstrument(const std::string& name, const std::string& format, int fillSamples) {
  const bool mod = format == "mod";
  Instrument in;
  if (name == "bell")
    in = Bell(format);
  else if (name == "pluck")
    in = mod ? Pluck() : PluckLead();
  else if (name == "bass")
    in = Bass(format);
  else if (name == "pad")
    in = Pad(name, false, format, fillSamples);
  else if (name == "padminor")
    in = Pad(name, true, format, 0);
  else if (name == "kick")
    in = Kick(mod ? ModSampleRate : 8363.0, mod ? 0.3 : 0.25);
  else if (name == "snare")
    in = mod ? Snare(ModSampleRate, 0.3, 0.0) : Snare(ModSampleRate, 0.16, 1.2);
  else if (name == "hat")
    in = Hat(mod ? ModBrightRate : XmBrightRate, mod ? 0.2 : 0.11);
  else if (name == "shaker")
    in = Shaker(ModSampleRate, 0.14, 0.02);
  else if (name == "sleigh")
    in = Sleigh(mod ? ModBrightRate : XmBrightRate, mod ? 0.9 : 0.12);
  else
    return Instrument{};
  // The drum kit stands across the stereo stage as a drummer sits at it; the kick stays centred.
  if (name == "snare") in.panning = 108;
  if (name == "hat") in.panning = 184;
  if (name == "sleigh") in.panning = 72;
  if (mod && in.rate == ModBrightRate) {
    in.rate = ModSampleRate;
    in.basePitch -= ModBrightPitchDrop;
  }
  // ProTracker counts sample lengths in words; a one-shot sample gains a silent last byte.
  if (mod && in.loopLength == 0 && in.data.size() % 2) in.data.push_back(0.0);
  in.name = name;
  return in;
}
