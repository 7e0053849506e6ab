#pragma once
// Small deterministic building blocks for the generated sounds: every value comes from fixed
// arithmetic and a seeded generator, so a rebuild gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

using Signal = std::vector<double>;

constexpr double Pi = 3.14159265358979323846;

// A seeded xorshift generator; the standard library's engines differ between implementations.
struct Noise {
  std::uint32_t state;
  double Next();  // uniform in [-1, 1)
};

double MidiFrequency(double midiNote);

// One-pole filters, cutoff in Hz, applied in place.
void LowPass(Signal& s, double rate, double cutoff);
void HighPass(Signal& s, double rate, double cutoff);
// A two-pole resonant band pass (constant peak gain), applied in place.
void BandPass(Signal& s, double rate, double centre, double q);

void RemoveDc(Signal& s);
// Raised-cosine ramps over the first and last samples so nothing starts or stops with a step.
void FadeEdges(Signal& s, int fadeIn, int fadeOut);
// Scales so the largest magnitude equals peak.
void Normalize(Signal& s, double peak);
// Soft saturation: scales to full range, then bends the peaks down with tanh so the body of
// the sound sits louder under the same peak. Larger drive squeezes harder.
void Saturate(Signal& s, double drive);
void Mix(Signal& into, const Signal& add, double gain, int offset = 0);

// Writes a canonical 44-byte-header mono PCM WAV: 16-bit signed or 8-bit unsigned.
std::vector<std::uint8_t> WavBytes(const Signal& s, int rate, int bits);
// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Little- and big-endian appenders for the file writers.
void PutU8(std::vector<std::uint8_t>& out, unsigned v);
void PutU16(std::vector<std::uint8_t>& out, unsigned v);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v);
void PutU16Be(std::vector<std::uint8_t>& out, unsigned v);
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width);
