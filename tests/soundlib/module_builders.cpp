/*
 * Builds small sound files in memory for the sound tests: a mono PCM WAV, a four-channel MOD and a
 * one-instrument XM, each carrying a square wave whose half periods are SquareHalf samples long.
 * The helpers in the anonymous namespace append text, little- and big-endian integers and zero
 * runs to a byte vector. Each builder writes its fields in the order the format lays them out and
 * returns the whole file. No state is shared between calls, so the builders can be called in any
 * order and any number of times.
 */
#include "module_builders.h"

#include <cstring>
#include <string>

namespace {

void Put(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}
// Writes the lowest `bytes` bytes, low byte first, e.g. 0x0104 over 2 bytes becomes 04 01.
void PutLe(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutBe16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
void PutZeros(Bytes& out, std::size_t count) {
  out.insert(out.end(), count, 0);
}
// Truncates or zero-pads to exactly `width` bytes; the min keeps the unsigned subtraction from
// wrapping when the text is longer than the field.
void PutPadded(Bytes& out, const std::string& text, std::size_t width) {
  Put(out, text.substr(0, width));
  PutZeros(out, width - std::min(width, text.size()));
}

constexpr int SquareHalf = 8;  // samples per half wave

}  // namespace

// The RIFF size counts everything after its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8
// for the data header, plus the data. E.g. 100 frames at 16 bits give 200 data bytes and a RIFF
// size of 236.
Bytes BuildWav(int rate, int bitsPerSample, int frames) {
  const int bytesPerSample = bitsPerSample / 8;
  const uint32_t dataBytes = static_cast<uint32_t>(frames * bytesPerSample);
  Bytes out;
  Put(out, "RIFF");
  PutLe(out, 36 + dataBytes, 4);
  Put(out, "WAVE");
  Put(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  // Byte rate and block align are per single sample, since the file has one channel.
  PutLe(out, static_cast<uint32_t>(rate * bytesPerSample), 4);
  PutLe(out, static_cast<uint32_t>(bytesPerSample), 2);
  PutLe(out, static_cast<uint32_t>(bitsPerSample), 2);
  Put(out, "data");
  PutLe(out, dataBytes, 4);
  for (int i = 0; i < frames; ++i) {
    // The wave is high for frames 0 to 7, low for 8 to 15, and so on.
    const bool high = (i / SquareHalf) % 2 == 0;
    // 8-bit WAV samples are unsigned around 128, so 0xC0 and 0x40 are +64 and -64; 16-bit samples
    // are signed, and casting -8000 stores its two's complement.
    if (bytesPerSample == 1)
      out.push_back(high ? 0xC0 : 0x40);
    else
      PutLe(out, static_cast<uint16_t>(high ? 8000 : -8000), 2);
  }
  return out;
}

// The MOD layout is a 20-byte title, 31 sample headers of 30 bytes each with lengths in 16-bit
// words, the song length, the restart byte, a 128-entry order table, the "M.K." tag, then 64 rows
// of 4 channels of 4 bytes each, and finally the sample data.
Bytes BuildMod() {
  constexpr int SampleWords = 32;
  constexpr uint16_t PeriodC2 = 428;
  Bytes out;
  PutPadded(out, "flurrix test", 20);
  for (int sample = 1; sample <= 31; ++sample) {
    PutPadded(out, sample == 1 ? "square" : "", 22);
    PutBe16(out, sample == 1 ? SampleWords : 0);
    out.push_back(0);                             // finetune
    out.push_back(sample == 1 ? 64 : 0);          // volume
    PutBe16(out, 0);                              // loop start
    // Empty samples get a loop length of 1 word, while sample 1 loops over all of its 32 words.
    PutBe16(out, sample == 1 ? SampleWords : 1);  // loop length: the square wave repeats
  }
  out.push_back(1);    // song length
  out.push_back(127);  // restart byte
  PutZeros(out, 128);  // order table: pattern 0
  Put(out, "M.K.");
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      // One note per channel in turn: row 0 on channel 0, 16 on 1, 32 on 2 and 48 on 3.
      const bool note = row % 16 == 0 && channel == row / 16;
      out.push_back(note ? static_cast<uint8_t>(PeriodC2 >> 8) : 0);
      out.push_back(note ? static_cast<uint8_t>(PeriodC2 & 0xFF) : 0);
      // The high nibble of the third byte holds the low nibble of the sample number, here 1; the
      // first byte's high nibble, holding the sample's high bits, is 0.
      out.push_back(note ? 0x10 : 0);  // sample 1, no effect
      out.push_back(0);
    }
  }
  // 64 signed 8-bit bytes, 0x40 as +64 and 0xC0 as -64, matching the header's 32 words.
  for (int i = 0; i < SampleWords * 2; ++i) out.push_back((i / SquareHalf) % 2 == 0 ? 0x40 : 0xC0);
  return out;
}

Bytes BuildXm() {
  // The header size counts from its own field: 4 + 8 fields of 2 bytes + a 256-byte order table =
  // 276.
  constexpr uint32_t HeaderSize = 276;
  constexpr uint32_t InstrumentHeaderSize = 263;
  constexpr uint32_t SampleHeaderSize = 40;
  constexpr int SampleBytes = 64;
  constexpr uint8_t NoteC4 = 49;
  Bytes out;
  Put(out, "Extended Module: ");
  PutPadded(out, "flurrix test", 20);
  out.push_back(0x1A);
  PutPadded(out, "FastTracker v2.00", 20);
  PutLe(out, 0x0104, 2);
  PutLe(out, HeaderSize, 4);
  PutLe(out, 1, 2);    // song length
  PutLe(out, 0, 2);    // restart position
  PutLe(out, 4, 2);    // channels
  PutLe(out, 1, 2);    // patterns
  PutLe(out, 1, 2);    // instruments
  PutLe(out, 1, 2);    // linear frequencies
  PutLe(out, 6, 2);    // tempo
  PutLe(out, 125, 2);  // BPM
  PutZeros(out, 256);  // order table: pattern 0

  Bytes pattern;
  // Cells are numbered row * 4 + channel, so cell % 16 == 0 places a note on channel 0 of every
  // fourth row. A packed byte has its top bit set, bit 0 announcing a note and bit 1 an
  // instrument.
  for (int cell = 0; cell < 64 * 4; ++cell) {
    if (cell % 16 == 0) {
      pattern.push_back(0x83);  // packed: note and instrument follow
      pattern.push_back(NoteC4);
      pattern.push_back(1);
    } else {
      pattern.push_back(0x80);  // packed: empty cell
    }
  }
  // The pattern header is 9 bytes: this length (4), the packing type (1), the row count (2) and
  // the packed size (2).
  PutLe(out, 9, 4);  // pattern header length
  out.push_back(0);  // packing type
  PutLe(out, 64, 2);
  PutLe(out, static_cast<uint32_t>(pattern.size()), 2);
  out.insert(out.end(), pattern.begin(), pattern.end());

  const std::size_t instrumentStart = out.size();
  PutLe(out, InstrumentHeaderSize, 4);
  PutPadded(out, "square", 22);
  out.push_back(0);  // type
  PutLe(out, 1, 2);  // samples
  PutLe(out, SampleHeaderSize, 4);
  // Resizing from the instrument's start pads the instrument header to exactly its declared 263
  // bytes.
  out.resize(instrumentStart + InstrumentHeaderSize, 0);  // keymap, envelopes, vibrato: all 0

  PutLe(out, SampleBytes, 4);  // length
  PutLe(out, 0, 4);            // loop start
  PutLe(out, SampleBytes, 4);  // loop length
  out.push_back(64);           // volume
  out.push_back(0);            // finetune
  out.push_back(1);            // forward loop, 8-bit
  out.push_back(128);          // panning
  out.push_back(0);            // relative note
  out.push_back(0);
  PutPadded(out, "square", 22);
  int8_t previous = 0;
  // Each byte is the difference from the previous sample, wrapped to 8 bits: 64, then 0 up to i =
  // 8, where -64 - 64 = -128 is stored as 0x80; adding 0x80 to 0x40 modulo 256 restores 0xC0,
  // which is -64.
  for (int i = 0; i < SampleBytes; ++i) {  // 8-bit samples are stored as deltas
    const int8_t value = (i / SquareHalf) % 2 == 0 ? 64 : -64;
    out.push_back(static_cast<uint8_t>(value - previous));
    previous = value;
  }
  return out;
}
