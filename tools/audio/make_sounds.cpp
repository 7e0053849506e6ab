// Writes the six sound effects as mono PCM WAV files into the folder given on the command line.
// Lengths are fixed so the files keep the sizes the game was designed around.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/audio/synth.h"

namespace {

constexpr int EffectRate = 8000;   // the effects' sample rate; content stays below 4 kHz
constexpr int WhooshRate = 44100;  // the one 8-bit effect
constexpr double EffectPeak = 0.85;
// Every effect is brought to the same loudness over its audible part, so none jumps out of the
// others; the death slide sits a little lower so it never drowns the chimes around it.
constexpr double EffectLoudnessDb = -15.0;
constexpr double DeathTrimDb = -1.0;
constexpr double AudibleWindowSeconds = 0.01;
constexpr double AudibleRangeDb = 20.0;  // windows this far below the loudest count as heard
constexpr double BandLimit = 3600.0;     // partials above this would alias at 8000 Hz

constexpr int PresentSamples = 5842;
constexpr int WhooshSamples = 33088;
constexpr int ThudSamples = 4032;
constexpr int DeathSamples = 4032;
constexpr int ConfirmSamples = 27648;
constexpr int SelectSamples = 3518;

struct Partial {
  double ratio;  // of the struck frequency
  double level;
  double decay;  // seconds for the level to fall by e
};

// A struck metal bar: inharmonic partials, the high ones dying first.
constexpr Partial ChimePartials[] = {{1.0, 1.0, 0.30},
                                     {2.0, 0.30, 0.16},
                                     {2.76, 0.45, 0.10},
                                     {4.07, 0.18, 0.06},
                                     {5.40, 0.12, 0.04}};

void Strike(Signal& s, double rate, double start, double frequency, double level,
            double decayScale) {
  const int first = static_cast<int>(start * rate);
  for (const Partial& p : ChimePartials) {
    const double f = frequency * p.ratio;
    if (f > BandLimit && rate <= EffectRate) continue;
    for (int i = first; i < static_cast<int>(s.size()); ++i) {
      const double t = (i - first) / rate;
      const double attack = std::min(1.0, t / 0.002);
      s[i] += level * p.level * attack * std::exp(-t / (p.decay * decayScale)) *
              std::sin(2 * Pi * f * t);
    }
  }
}

// Mean power of the 10 ms windows that lie within AudibleRangeDb of the loudest one, in dBFS:
// the level of what is heard, leaving out the silence that pads a file to its length.
double AudibleLoudnessDb(const Signal& s, double rate) {
  const std::size_t window = static_cast<std::size_t>(rate * AudibleWindowSeconds);
  std::vector<double> powers;
  for (std::size_t from = 0; from + window <= s.size(); from += window) {
    double sum = 0;
    for (std::size_t i = from; i < from + window; ++i) sum += s[i] * s[i];
    powers.push_back(sum / static_cast<double>(window));
  }
  if (powers.empty()) return -200.0;
  const double loudest = *std::max_element(powers.begin(), powers.end());
  const double gate = loudest * std::pow(10.0, -AudibleRangeDb / 10.0);
  double sum = 0;
  int heard = 0;
  for (double p : powers)
    if (p >= gate) {
      sum += p;
      ++heard;
    }
  return 10.0 * std::log10(std::max(sum / heard, 1e-20));
}

// Scales to the given audible loudness, but never past EffectPeak.
void Level(Signal& s, double rate, double loudnessDb) {
  Normalize(s, EffectPeak);
  const double gain = std::pow(10.0, (loudnessDb - AudibleLoudnessDb(s, rate)) / 20.0);
  if (gain < 1.0) Normalize(s, EffectPeak * gain);
}

void Finish(Signal& s, double rate, int fadeIn, int fadeOut, double loudnessDb = EffectLoudnessDb) {
  RemoveDc(s);
  FadeEdges(s, fadeIn, fadeOut);
  Level(s, rate, loudnessDb);
}

// Three quick rising strikes of a G major chime.
Signal PresentChime() {
  Signal s(PresentSamples, 0.0);
  Strike(s, EffectRate, 0.00, MidiFrequency(79), 0.8, 0.7);
  Strike(s, EffectRate, 0.07, MidiFrequency(86), 0.8, 0.7);
  Strike(s, EffectRate, 0.14, MidiFrequency(91), 1.0, 0.8);
  Finish(s, EffectRate, 8, 400);
  return s;
}

// A buzzy tone sliding down two and a half octaves, with a little wobble as it sinks.
Signal DeathSlide() {
  Signal s(DeathSamples, 0.0);
  const double duration = DeathSamples / static_cast<double>(EffectRate);
  double phase = 0;
  for (int i = 0; i < DeathSamples; ++i) {
    const double t = i / static_cast<double>(EffectRate);
    const double f =
        660.0 * std::pow(110.0 / 660.0, t / duration) * (1.0 + 0.02 * std::sin(2 * Pi * 9.0 * t));
    phase += f / EffectRate;
    double v = 0;
    for (int h = 1; h * f < BandLimit && h <= 12; ++h) v += std::sin(2 * Pi * h * phase) / h;
    const double envelope = std::min(1.0, t / 0.01) * (1.0 - 0.6 * t / duration);
    s[i] = v * envelope;
  }
  LowPass(s, EffectRate, 2500.0);
  Finish(s, EffectRate, 16, 600, EffectLoudnessDb + DeathTrimDb);
  return s;
}

// Sleigh-bell shimmer: high band-limited noise pulsed like a shaken strap of bells.
Signal SleighShimmer(int samples, double rate, double shakesPerSecond, double length,
                     std::uint32_t seed) {
  Signal noise(samples, 0.0);
  Noise n{seed};
  for (double& x : noise) x = n.Next();
  Signal bells = noise;
  BandPass(bells, rate, 3000.0, 6.0);
  Signal upper = noise;
  BandPass(upper, rate, 3500.0, 10.0);
  Mix(bells, upper, 0.7);
  for (int i = 0; i < samples; ++i) {
    const double t = i / rate;
    const double sinceShake = std::fmod(t, 1.0 / shakesPerSecond);
    const double pulse = std::exp(-sinceShake / 0.035);
    const double overall = t < length ? 1.0 - t / length : 0.0;
    bells[i] *= pulse * overall * overall;
  }
  return bells;
}

// C major arpeggio on bells, a ringing top chord and sleigh bells over the first two seconds.
Signal ConfirmJingle() {
  Signal s(ConfirmSamples, 0.0);
  constexpr int Arpeggio[] = {72, 76, 79, 84};
  constexpr double NoteGap = 0.16;
  for (int k = 0; k < 4; ++k)
    Strike(s, EffectRate, k * NoteGap, MidiFrequency(Arpeggio[k]), 0.7, 1.4);
  for (int note : {76, 79, 84}) Strike(s, EffectRate, 0.80, MidiFrequency(note), 0.45, 3.0);
  Mix(s, SleighShimmer(ConfirmSamples, EffectRate, 8.0, 2.2, 0x5EED1234u), 0.9);
  Finish(s, EffectRate, 8, 2400);
  return s;
}

// A short, bright wooden tock: a struck block with a little click on top, ringing long enough
// to be heard as a note; the rest of the file is silence.
Signal SelectTick() {
  Signal s(SelectSamples, 0.0);
  constexpr int TickSamples = 800;  // 0.1 s
  Noise n{0x71C4u};
  Signal click(TickSamples, 0.0);
  for (double& x : click) x = n.Next();
  BandPass(click, EffectRate, 2400.0, 3.0);
  for (int i = 0; i < TickSamples; ++i) {
    const double t = i / static_cast<double>(EffectRate);
    const double body =
        std::sin(2 * Pi * 1180.0 * t) + 0.5 * std::sin(2 * Pi * 1770.0 * t) * std::exp(-t / 0.015);
    s[i] = std::exp(-t / 0.04) * body + 1.5 * std::exp(-t / 0.004) * click[i];
  }
  RemoveDc(s);
  Signal head(s.begin(), s.begin() + TickSamples);
  FadeEdges(head, 6, 200);
  std::copy(head.begin(), head.end(), s.begin());
  std::fill(s.begin() + TickSamples, s.end(), 0.0);
  Level(s, EffectRate, EffectLoudnessDb);
  return s;
}

// A rising rush of air for a jump: noise through a band pass that sweeps up, swelling and fading.
Signal JumpWhoosh() {
  Signal s(WhooshSamples, 0.0);
  Noise n{0xA11CEu};
  const double duration = WhooshSamples / static_cast<double>(WhooshRate);
  double low = 0, band = 0;
  for (int i = 0; i < WhooshSamples; ++i) {
    const double t = i / static_cast<double>(WhooshRate);
    const double centre = 350.0 * std::pow(3200.0 / 350.0, t / duration);
    const double f = 2.0 * std::sin(Pi * centre / WhooshRate);
    constexpr double Damping = 0.35;
    const double high = n.Next() - low - Damping * band;
    band += f * high;
    low += f * band;
    const double swell = std::sin(Pi * std::pow(t / duration, 0.6));
    s[i] = band * swell * swell;
  }
  Finish(s, WhooshRate, 64, 2000);
  return s;
}

// A soft landing thud: a sinking low sine with a muffled noise knock.
Signal Thud() {
  Signal s(ThudSamples, 0.0);
  Noise n{0xD0D0u};
  Signal knock(ThudSamples, 0.0);
  for (double& x : knock) x = n.Next();
  LowPass(knock, EffectRate, 500.0);
  LowPass(knock, EffectRate, 500.0);
  double phase = 0;
  for (int i = 0; i < ThudSamples; ++i) {
    const double t = i / static_cast<double>(EffectRate);
    phase += (45.0 + 70.0 * std::exp(-t / 0.04)) / EffectRate;
    s[i] = std::exp(-t / 0.09) * std::sin(2 * Pi * phase) + 3.0 * std::exp(-t / 0.03) * knock[i];
  }
  Finish(s, EffectRate, 12, 600);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string out = std::string(argv[1]) + "/";
  const bool ok = WriteFile(out + "present.wav", WavBytes(PresentChime(), EffectRate, 16)) &&
                  WriteFile(out + "spare_a.wav", WavBytes(JumpWhoosh(), WhooshRate, 8)) &&
                  WriteFile(out + "spare_b.wav", WavBytes(Thud(), EffectRate, 16)) &&
                  WriteFile(out + "death.wav", WavBytes(DeathSlide(), EffectRate, 16)) &&
                  WriteFile(out + "confirm.wav", WavBytes(ConfirmJingle(), EffectRate, 16)) &&
                  WriteFile(out + "select.wav", WavBytes(SelectTick(), EffectRate, 16));
  if (!ok) {
    std::fprintf(stderr, "cannot write the sound effects into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
