/*
 * Implements the sound building blocks: a xorshift noise source, pitch conversion, in-place
 * filters, level passes and mixing over a Signal, and a mono PCM WAV encoder built on
 * little-endian byte appenders. Each pass changes the vector it is given, so the order of calls
 * decides the sound; WavBytes then turns the finished signal into bytes that WriteFile stores.
 */
#include "tools/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double Noise::Next() {
  // xorshift32 with shifts 13, 17 and 5; a zero state maps to zero, so the seed must be nonzero.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The 32-bit state divided by 2^31 lies in 0..2, and subtracting 1 gives [-1, 1).
  return static_cast<double>(state) / 2147483648.0 - 1.0;
}

double MidiFrequency(double midiNote) {
  // Note 69 is 440 Hz and every 12 notes double the frequency, so note 81 gives 880 Hz.
  return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

void LowPass(Signal& s, double rate, double cutoff) {
  // With cutoff = rate / (2 Pi) this gives a = 1 - e^-1, about 0.63; y starts at 0, so the output
  // rises from silence over the first samples.
  const double a = 1.0 - std::exp(-2.0 * Pi * cutoff / rate);
  double y = 0.0;
  for (double& x : s) {
    y += a * (x - y);
    x = y;
  }
}

void HighPass(Signal& s, double rate, double cutoff) {
  Signal low = s;
  LowPass(low, rate, cutoff);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

void BandPass(Signal& s, double rate, double centre, double q) {
  // Biquad band pass with 0 dB peak gain: the coefficient on x1 is zero, so x1 only feeds x2, and
  // every coefficient is divided by a0.
  const double w = 2.0 * Pi * centre / rate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  const double b0 = alpha / a0, b2 = -alpha / a0;
  const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& x : s) {
    const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    x = y;
  }
}

void RemoveDc(Signal& s) {
  if (s.empty()) return;
  double sum = 0;
  for (double x : s) sum += x;
  const double mean = sum / static_cast<double>(s.size());
  for (double& x : s) x -= mean;
}

void FadeEdges(Signal& s, int fadeIn, int fadeOut) {
  const int n = static_cast<int>(s.size());
  // The gain is 0 at i = 0, so the first and last samples become silent; a zero length skips its
  // loop, and where the two fades overlap a sample is scaled by both.
  for (int i = 0; i < fadeIn && i < n; ++i) s[i] *= 0.5 - 0.5 * std::cos(Pi * i / fadeIn);
  for (int i = 0; i < fadeOut && i < n; ++i) s[n - 1 - i] *= 0.5 - 0.5 * std::cos(Pi * i / fadeOut);
}

void Normalize(Signal& s, double peak) {
  double most = 0;
  for (double x : s) most = std::max(most, std::fabs(x));
  if (most <= 0) return;
  for (double& x : s) x *= peak / most;
}

void Saturate(Signal& s, double drive) {
  // After normalising to 1, dividing by tanh(drive) brings the peaks back to exactly ±1.
  Normalize(s, 1.0);
  const double full = std::tanh(drive);
  for (double& x : s) x = std::tanh(drive * x) / full;
}

void Mix(Signal& into, const Signal& add, double gain, int offset) {
  for (std::size_t i = 0; i < add.size(); ++i) {
    const std::size_t at = i + static_cast<std::size_t>(offset);
    // Samples that would land past the end of into are dropped; into never grows.
    if (at >= into.size()) break;
    into[at] += gain * add[i];
  }
}

void PutU8(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
}
void PutU16(std::vector<std::uint8_t>& out, unsigned v) {
  PutU8(out, v & 0xFF);
  PutU8(out, (v >> 8) & 0xFF);
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutU16Be(std::vector<std::uint8_t>& out, unsigned v) {
  PutU8(out, (v >> 8) & 0xFF);
  PutU8(out, v & 0xFF);
}
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    PutU8(out, i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}

std::vector<std::uint8_t> WavBytes(const Signal& s, int rate, int bits) {
  const int bytesPerSample = bits / 8;
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * bytesPerSample);
  std::vector<std::uint8_t> out;
  PutText(out, "RIFF", 4);
  // RIFF size is the 36 header bytes after this field (4 for WAVE, 24 for the fmt chunk, 8 for the
  // data chunk header) plus the sample data.
  PutU32(out, 36 + dataBytes);
  PutText(out, "WAVEfmt ", 8);
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, static_cast<std::uint32_t>(rate));
  PutU32(out, static_cast<std::uint32_t>(rate * bytesPerSample));
  PutU16(out, static_cast<unsigned>(bytesPerSample));
  PutU16(out, static_cast<unsigned>(bits));
  PutText(out, "data", 4);
  PutU32(out, dataBytes);
  for (double x : s) {
    const double clamped = std::clamp(x, -1.0, 1.0);
    if (bits == 8) {
      // 8-bit WAV is unsigned around 128: -1 becomes 1, 0 becomes 128 and +1 becomes 255.
      PutU8(out, static_cast<unsigned>(std::lround(128.0 + clamped * 127.0)));
    } else {
      // The int16 cast keeps the two's-complement bits, so -1 becomes -32767, written low byte
      // first as 0x01 0x80.
      PutU16(out,
             static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0))));
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is checked too, since buffered bytes are flushed only there.
  return std::fclose(f) == 0 && ok;
}
