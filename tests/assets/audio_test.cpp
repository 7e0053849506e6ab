// The embedded sound effects and music modules: their formats, levels and lengths, and that
// the sound library accepts and plays every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace {

constexpr int WavHeaderBytes = 44;
constexpr double ClippingLevel = 0.95;
constexpr double DcLimit = 0.01;
constexpr double EdgeLimit = 0.02;
constexpr double AudibleRms = 0.02;

struct WavCase {
  const char* name;
  const EmbeddedAsset* asset;
  int rate;
  int bits;
  double seconds;  // the planned length
};

const WavCase WavCases[] = {
    {"PresentSound", &PresentSound, 8000, 16, 0.730},
    {"SpareSoundA", &SpareSoundA, 44100, 8, 0.750},
    {"SpareSoundB", &SpareSoundB, 8000, 16, 0.504},
    {"DeathSound", &DeathSound, 8000, 16, 0.504},
    {"ConfirmSound", &ConfirmSound, 8000, 16, 3.456},
    {"SelectSound", &SelectSound, 8000, 16, 0.440},
};

unsigned Le16(const unsigned char* p) {
  return p[0] | p[1] << 8;
}
std::uint32_t Le32(const unsigned char* p) {
  return Le16(p) | static_cast<std::uint32_t>(Le16(p + 2)) << 16;
}

struct Wav {
  unsigned format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0, byteRate = 0;
  std::vector<double> samples;  // -1 .. 1
};

// Reads the canonical 44-byte header; fails the test on any other layout.
Wav ParseWav(const EmbeddedAsset& asset) {
  Wav wav;
  const unsigned char* p = asset.data;
  EXPECT_GE(asset.size, static_cast<std::size_t>(WavHeaderBytes));
  if (asset.size < WavHeaderBytes) return wav;
  EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
  EXPECT_EQ(Le32(p + 4), asset.size - 8);
  EXPECT_EQ(std::memcmp(p + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Le32(p + 16), 16u);
  wav.format = Le16(p + 20);
  wav.channels = Le16(p + 22);
  wav.rate = Le32(p + 24);
  wav.byteRate = Le32(p + 28);
  wav.blockAlign = Le16(p + 32);
  wav.bits = Le16(p + 34);
  EXPECT_EQ(std::memcmp(p + 36, "data", 4), 0);
  EXPECT_EQ(Le32(p + 40), asset.size - WavHeaderBytes);
  for (std::size_t i = WavHeaderBytes; i + wav.bits / 8 <= asset.size && wav.bits;
       i += wav.bits / 8) {
    if (wav.bits == 8)
      wav.samples.push_back((p[i] - 128) / 128.0);
    else
      wav.samples.push_back(static_cast<std::int16_t>(Le16(p + i)) / 32768.0);
  }
  return wav;
}

double Rms(const std::vector<double>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Sign changes per second over a stretch: a rough pitch for a single tone.
double CrossingsPerSecond(const std::vector<double>& s, std::size_t from, std::size_t to,
                          double rate) {
  int changes = 0;
  for (std::size_t i = from + 1; i < to; ++i) changes += (s[i - 1] < 0) != (s[i] < 0);
  return changes * rate / static_cast<double>(to - from);
}

TEST(SoundEffects, AreCleanMonoPcmOfThePlannedFormatAndLength) {
  for (const WavCase& c : WavCases) {
    SCOPED_TRACE(c.name);
    const Wav wav = ParseWav(*c.asset);
    EXPECT_EQ(wav.format, 1u);
    EXPECT_EQ(wav.channels, 1u);
    EXPECT_EQ(wav.rate, static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(wav.bits, static_cast<unsigned>(c.bits));
    EXPECT_EQ(wav.blockAlign, static_cast<unsigned>(c.bits / 8));
    EXPECT_EQ(wav.byteRate, static_cast<std::uint32_t>(c.rate * c.bits / 8));
    ASSERT_FALSE(wav.samples.empty());
    EXPECT_NEAR(wav.samples.size() / static_cast<double>(c.rate), c.seconds, 0.01);

    double peak = 0, sum = 0;
    for (double x : wav.samples) {
      peak = std::max(peak, std::fabs(x));
      sum += x;
    }
    EXPECT_LT(peak, ClippingLevel);
    EXPECT_LT(std::fabs(sum / wav.samples.size()), DcLimit);
    EXPECT_LT(std::fabs(wav.samples.front()), EdgeLimit);
    EXPECT_LT(std::fabs(wav.samples.back()), EdgeLimit);
    EXPECT_GT(Rms(wav.samples, 0, wav.samples.size() / 4), AudibleRms)
        << "the start should be heard";
  }
}

TEST(SoundEffects, DeathToneFallsAndSelectTickIsShort) {
  const Wav death = ParseWav(DeathSound);
  const std::size_t n = death.samples.size();
  ASSERT_GT(n, 100u);
  EXPECT_GT(CrossingsPerSecond(death.samples, 0, n / 4, death.rate),
            2.0 * CrossingsPerSecond(death.samples, 3 * n / 4, n, death.rate));

  const Wav select = ParseWav(SelectSound);
  const std::size_t tick = select.rate / 8;  // the first eighth of a second
  ASSERT_GT(select.samples.size(), tick);
  const double all = Rms(select.samples, 0, select.samples.size());
  const double early = Rms(select.samples, 0, tick);
  // Nearly all the energy lies in the tick itself.
  EXPECT_GT(early * early * tick, 0.98 * all * all * select.samples.size());
}

// The level of what is heard of an effect, leaving out the silence that pads its file: the mean
// power, in dBFS, of the 10 ms windows that come within 20 dB of the loudest one. Also gives how
// long that audible part lasts.
struct Audible {
  double loudnessDb = -200.0;
  double seconds = 0.0;
};

Audible AudiblePart(const Wav& wav) {
  const std::size_t window = wav.rate / 100;
  std::vector<double> powers;
  for (std::size_t from = 0; window > 0 && from + window <= wav.samples.size(); from += window)
    powers.push_back(std::pow(Rms(wav.samples, from, from + window), 2));
  if (powers.empty()) return {};
  const double gate = *std::max_element(powers.begin(), powers.end()) / 100.0;
  double sum = 0;
  int heard = 0;
  for (double p : powers)
    if (p >= gate) {
      sum += p;
      ++heard;
    }
  return {10.0 * std::log10(sum / heard), heard * 0.01};
}

TEST(SoundEffects, AudiblePartsAreEquallyLoudAndTheDeathSlideNoLouderThanTheChimes) {
  std::vector<double> levels;
  for (const WavCase& c : WavCases) {
    const Audible part = AudiblePart(ParseWav(*c.asset));
    SCOPED_TRACE(c.name);
    EXPECT_GT(part.loudnessDb, -20.0) << "too quiet to hear over the music";
    levels.push_back(part.loudnessDb);
  }
  const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LE(*loudest - *quietest, 3.0) << "from " << *quietest << " to " << *loudest << " dBFS";

  const double death = AudiblePart(ParseWav(DeathSound)).loudnessDb;
  EXPECT_LE(death, AudiblePart(ParseWav(PresentSound)).loudnessDb);
  EXPECT_LE(death, AudiblePart(ParseWav(ConfirmSound)).loudnessDb);
  // A click of a few milliseconds is barely heard however loud it is; the tick must ring a little.
  EXPECT_GE(AudiblePart(ParseWav(SelectSound)).seconds, 0.05);
}

struct ModuleCase {
  const char* name;
  const EmbeddedAsset* asset;
  const char* type;
  double minimumSeconds;
  int rowsPerSecond;  // rows that last one second at the tune's speed and tempo
};

const ModuleCase ModuleCases[] = {
    {"TitleMusic", &TitleMusic, "mod", 40.0, 8},
    {"GameMusic", &GameMusic, "xm", 60.0, 7},
};

constexpr int RenderRate = 44100;

std::vector<float> Render(openmpt::module& module, double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * RenderRate));
  std::size_t done = 0;
  while (done < out.size()) {
    const std::size_t got = module.read(RenderRate, out.size() - done, out.data() + done);
    if (got == 0) break;
    done += got;
  }
  out.resize(done);
  return out;
}

TEST(MusicModules, LoadAsFourChannelTunesOfTheRightFormatAndLength) {
  for (const ModuleCase& c : ModuleCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream log;
    openmpt::module module(c.asset->data, c.asset->size, log);
    EXPECT_EQ(module.get_num_channels(), 4);
    EXPECT_EQ(module.get_metadata("type"), c.type);
    EXPECT_GE(module.get_duration_seconds(), c.minimumSeconds);
    EXPECT_EQ(log.str().find("arning"), std::string::npos) << log.str();

    const std::vector<float> opening = Render(module, 10.0);
    ASSERT_EQ(opening.size(), static_cast<std::size_t>(10 * RenderRate));
    double peak = 0, sum = 0;
    for (float x : opening) {
      peak = std::max(peak, std::fabs(static_cast<double>(x)));
      sum += static_cast<double>(x) * x;
    }
    EXPECT_LT(peak, 1.0) << "the mix clips";
    EXPECT_GT(std::sqrt(sum / opening.size()), 0.03) << "the mix is too quiet";
  }
}

double PowerDb(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return 10.0 * std::log10(std::max(sum / static_cast<double>(to - from), 1e-20));
}

double StereoPowerDb(const std::vector<float>& left, const std::vector<float>& right,
                     std::size_t from, std::size_t to) {
  const double sum = std::pow(10.0, PowerDb(left, from, to) / 10.0) +
                     std::pow(10.0, PowerDb(right, from, to) / 10.0);
  return 10.0 * std::log10(sum / 2.0);
}

// A high pass of `stages` cookbook biquads (12 dB per octave each), for the bright share.
std::vector<float> HighPassed(std::vector<float> s, double cutoff, int stages) {
  constexpr double Q = 0.7071;
  const double w = 2.0 * 3.14159265358979 * cutoff / RenderRate;
  const double alpha = std::sin(w) / (2.0 * Q), c = std::cos(w), a0 = 1.0 + alpha;
  const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, a1 = -2.0 * c / a0,
               a2 = (1.0 - alpha) / a0;
  for (int stage = 0; stage < stages; ++stage) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& v : s) {
      const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = static_cast<float>(y);
    }
  }
  return s;
}

std::vector<float> AboveFourKilohertz(const std::vector<float>& s) {
  return HighPassed(s, 4000.0, 2);
}

// The sparkle of bells, hats and bright leads: what a second-order high pass at 8 kHz leaves.
std::vector<float> AboveEightKilohertz(const std::vector<float>& s) {
  return HighPassed(s, 8000.0, 1);
}

// Pearson correlation of the two speakers: 1 is mono, 0 two unrelated signals.
double Correlation(const std::vector<float>& left, const std::vector<float>& right) {
  double lr = 0, ll = 0, rr = 0;
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    lr += static_cast<double>(left[i]) * right[i];
    ll += static_cast<double>(left[i]) * left[i];
    rr += static_cast<double>(right[i]) * right[i];
  }
  return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

struct TuneLevels {
  double loudnessDb;                         // over one pass of the whole tune
  double brightnessDb;                       // power above 4 kHz against the whole
  double loudestWindowDb, quietestWindowDb;  // over four-second stretches
  double sparkleDb;                          // power above 8 kHz, in dBFS
  double correlation;                        // of left and right
};

// One pass of the tune in stereo; each level is the mean power of both speakers.
TuneLevels Levels(const ModuleCase& c) {
  openmpt::module module(c.asset->data, c.asset->size);
  const std::size_t frames = static_cast<std::size_t>(module.get_duration_seconds() * RenderRate);
  std::vector<float> left(frames), right(frames);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t got =
        module.read(RenderRate, frames - done, left.data() + done, right.data() + done);
    if (got == 0) break;
    done += got;
  }
  left.resize(done);
  right.resize(done);
  EXPECT_GT(done, static_cast<std::size_t>(c.minimumSeconds * RenderRate));
  TuneLevels levels{StereoPowerDb(left, right, 0, done), 0.0, -200.0, 200.0, 0.0, 1.0};
  levels.sparkleDb = StereoPowerDb(AboveEightKilohertz(left), AboveEightKilohertz(right), 0, done);
  levels.correlation = Correlation(left, right);
  levels.brightnessDb =
      StereoPowerDb(AboveFourKilohertz(left), AboveFourKilohertz(right), 0, done) -
      levels.loudnessDb;
  constexpr std::size_t Window = 4 * RenderRate;
  for (std::size_t from = 0; from + Window <= done; from += Window) {
    const double window = StereoPowerDb(left, right, from, from + Window);
    levels.loudestWindowDb = std::max(levels.loudestWindowDb, window);
    levels.quietestWindowDb = std::min(levels.quietestWindowDb, window);
  }
  return levels;
}

TEST(MusicModules, PlayEquallyLoudEquallyBrightAndRiseAndFallOnTheWay) {
  const TuneLevels title = Levels(ModuleCases[0]);
  const TuneLevels game = Levels(ModuleCases[1]);
  EXPECT_NEAR(game.loudnessDb, title.loudnessDb, 2.0);
  EXPECT_GT(game.brightnessDb, title.brightnessDb - 3.0)
      << "the play tune sounds muffled beside the title";
  for (const TuneLevels& tune : {title, game})
    EXPECT_GE(tune.loudestWindowDb - tune.quietestWindowDb, 3.0) << "no build-up or breakdown";
}

// Dark tunes leave the top octaves empty; a mono play tune leaves the stereo stage empty. The
// title MOD pans by the Amiga's fixed channel layout, so only the play tune's stereo is ours.
TEST(MusicModules, BothSparkleAboveEightKilohertzAndThePlayTuneSpreadsAcrossTheSpeakers) {
  constexpr double kSparkleFloorDb = -40.0;
  constexpr double kWidestMonoCorrelation = 0.9;
  const TuneLevels title = Levels(ModuleCases[0]);
  const TuneLevels game = Levels(ModuleCases[1]);
  EXPECT_GE(title.sparkleDb, kSparkleFloorDb) << "title";
  EXPECT_GE(game.sparkleDb, kSparkleFloorDb) << "play";
  EXPECT_LE(game.correlation, kWidestMonoCorrelation);
  EXPECT_GT(game.correlation, 0.3) << "the speakers play unrelated music";
}

// The starts of the tenth-of-a-second stretches, counted from one second before the loop point,
// that are far quieter than the tune usually is. Played straight through rather than seeking:
// libopenmpt does not restart notes already sounding at a seek target unless told to, which
// fakes a gap after the seek.
std::vector<double> QuietMomentsAroundTheLoop(const std::vector<unsigned char>& bytes) {
  openmpt::module module(bytes.data(), bytes.size());
  module.set_repeat_count(-1);
  const double length = module.get_duration_seconds();
  const std::vector<float> played = Render(module, length + 1.0);
  EXPECT_EQ(played.size(), static_cast<std::size_t>((length + 1.0) * RenderRate));
  if (played.size() < static_cast<std::size_t>(2 * RenderRate)) return {0.0};
  constexpr std::size_t Window = RenderRate / 10;
  const auto rms = [&](std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < from + Window; ++i)
      sum += static_cast<double>(played[i]) * played[i];
    return std::sqrt(sum / Window);
  };
  std::vector<double> levels;
  for (std::size_t from = 0; from + Window <= played.size(); from += Window)
    levels.push_back(rms(from));
  std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
  // Release tails keep a rest above any fixed floor, so quiet is judged against the tune itself;
  // the quietest stretches of both tunes stay above 60 % of their median.
  const double floor = 0.4 * levels[levels.size() / 2];
  std::vector<double> quiet;
  const std::size_t seam = played.size() - 2 * RenderRate;
  for (std::size_t from = seam; from + Window <= played.size(); from += Window)
    if (rms(from) < floor) quiet.push_back(static_cast<double>(from - seam) / RenderRate);
  return quiet;
}

std::vector<unsigned char> Bytes(const EmbeddedAsset& asset) {
  return {asset.data, asset.data + asset.size};
}

void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}

// The module with one more position at the end of its order: `rows` rows in which every
// channel stops (volume 0 in a MOD, key off in an XM) and nothing new starts.
std::vector<unsigned char> WithRestAtTheEnd(const ModuleCase& c) {
  std::vector<unsigned char> b = Bytes(*c.asset);
  const int rows = c.rowsPerSecond;
  if (std::string(c.type) == "mod") {
    constexpr std::size_t Length = 950, Order = 952, Patterns = 1084, PatternBytes = 1024;
    std::size_t count = 0;
    for (std::size_t i = 0; i < 128; ++i) count = std::max<std::size_t>(count, b[Order + i] + 1u);
    std::vector<unsigned char> rest(PatternBytes, 0);
    for (int channel = 0; channel < 4; ++channel) rest[channel * 4 + 2] = 0x0C;  // C00: volume 0
    rest[(rows - 1) * 16 + 2] = 0x0D;  // D00: next position
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(Patterns + count * PatternBytes), rest.begin(),
             rest.end());
    b[Order + b[Length]] = static_cast<unsigned char>(count);
    ++b[Length];
    return b;
  }
  constexpr std::size_t Header = 60, Length = 64, PatternCount = 70, Order = 80;
  const unsigned count = Le16(&b[PatternCount]);
  std::size_t at = Header + Le32(&b[Header]);
  for (unsigned p = 0; p < count; ++p) at += Le32(&b[at]) + Le16(&b[at + 7]);
  std::vector<unsigned char> rest = {9, 0, 0, 0, 0, static_cast<unsigned char>(rows), 0, 0, 0};
  for (int channel = 0; channel < 4; ++channel) rest.insert(rest.end(), {0x81, 97});  // key off
  for (int cell = 4; cell < rows * 4; ++cell) rest.push_back(0x80);  // an empty cell
  Put16(rest, 7, static_cast<unsigned>(rest.size() - 9));
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), rest.begin(), rest.end());
  b[Order + Le16(&b[Length])] = static_cast<unsigned char>(count);
  Put16(b, Length, Le16(&b[Length]) + 1);
  Put16(b, PatternCount, count + 1);
  return b;
}

std::string Seconds(const std::vector<double>& times) {
  std::ostringstream text;
  for (double t : times) text << ' ' << t << " s";
  return text.str();
}

TEST(MusicModules, RunOnWithoutAGapWhereTheyStartOver) {
  for (const ModuleCase& c : ModuleCases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> quiet = QuietMomentsAroundTheLoop(Bytes(*c.asset));
    EXPECT_TRUE(quiet.empty()) << "quiet around the loop point (which is at 1 s) at"
                               << Seconds(quiet);
  }
}

TEST(MusicModules, GapCheckHearsASecondOfRestBeforeTheLoop) {
  for (const ModuleCase& c : ModuleCases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> rested = WithRestAtTheEnd(c);
    std::ostringstream log;
    const openmpt::module module(rested.data(), rested.size(), log);
    EXPECT_EQ(log.str().find("arning"), std::string::npos) << log.str();
    const double length = openmpt::module(c.asset->data, c.asset->size).get_duration_seconds();
    EXPECT_NEAR(module.get_duration_seconds(), length + 1.0, 0.01);

    const std::vector<double> quiet = QuietMomentsAroundTheLoop(rested);
    // The tails of the stopped notes may fill the start of the rest, never its end.
    EXPECT_GE(quiet.size(), 3u) << "heard only" << Seconds(quiet);
    for (double t : quiet) EXPECT_LT(t, 1.0) << "the tune after the loop point is quiet";
  }
}

TEST(SoundLibrary, LoadsAndPlaysEveryEmbeddedSoundAndModule) {
  const std::string path = ProgramFolder() + SoundLibraryFileName;
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not built";
  ASSERT_EQ(LoadSoundLibraryFrom(path.c_str()), 1);
  ASSERT_NE(soundLibrary.FSOUND_Init(44100, 32, 0), 0);
  for (const ModuleCase& c : ModuleCases) {
    SCOPED_TRACE(c.name);
    const SongHandle song =
        soundLibrary.FMUSIC_LoadSongMemory(c.asset->data, static_cast<int>(c.asset->size));
    ASSERT_NE(song, nullptr);
    EXPECT_NE(soundLibrary.FMUSIC_PlaySong(song), 0);
    soundLibrary.FMUSIC_StopSong(song);
  }
  int slot = 1;
  for (const WavCase& c : WavCases) {
    SCOPED_TRACE(c.name);
    const SampleHandle sample = soundLibrary.FSOUND_Sample_Load(
        slot++, c.asset->data, SampleFromMemory, static_cast<int>(c.asset->size));
    ASSERT_NE(sample, nullptr);
    EXPECT_GE(soundLibrary.FSOUND_PlaySound(AnyFreeChannel, sample), 0);
  }
  UnloadSoundLibrary();
}

}  // namespace
