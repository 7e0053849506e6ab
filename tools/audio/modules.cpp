/*
 * Turns a parsed Song and its synthesised instruments into the bytes of a ProTracker M.K. module
 * or an XM 1.04 module. Each writer appends header fields, then pattern data, then sample data to
 * one growing byte vector, in the fixed order the format lays them out. Cells refer to instruments
 * by 1-based number, and notes are MIDI numbers, which each writer maps into its own format's note
 * or period scheme. ToSigned8 converts the −1 .. 1 signals to signed bytes for both formats. Any
 * fault sets error and returns an empty vector, so callers test for emptiness.
 */
#include "tools/audio/modules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ModSampleSlots = 31;
constexpr int ModRows = 64;
// Sample lengths are stored as 16-bit word counts, so the longest sample is 65535 × 2 = 131070
// bytes.
constexpr int ModMaxSampleBytes = 131070;
// The Amiga periods at finetune 0 from C-1 to B-3; period 214 (index 24) plays at ModSampleRate.
constexpr int AmigaPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// A note equal to an instrument's basePitch lands on this index. For example, note 72 with
// basePitch 72 gives period 214, and note 60 gives index 12, period 428.
constexpr int ModReferenceIndex = 24;
// Effect F sets speed or tempo depending on its parameter, and effect C sets the channel volume.
constexpr int ModEffectSpeed = 0xF;
constexpr int ModEffectVolume = 0xC;

// One past the highest playable XM note, 96.
constexpr int XmNoteOff = 97;
// For example, MIDI 60 − 11 = 49.
constexpr int XmMidiOffset = 11;  // XM note 49 (C-4) is MIDI 60
constexpr double XmReferenceRate = 8363.0;
constexpr int XmInstrumentHeaderSize = 263;
constexpr int XmSampleHeaderSize = 40;
constexpr int XmEnvelopePoints = 12;

std::vector<std::int8_t> ToSigned8(const Signal& s) {
  std::vector<std::int8_t> out;
  for (double x : s)
    out.push_back(static_cast<std::int8_t>(std::lround(std::clamp(x, -1.0, 1.0) * 127.0)));
  return out;
}

}  // namespace

std::vector<std::uint8_t> ModBytes(const Song& song, const std::vector<Instrument>& instruments,
                                   std::string& error) {
  std::vector<std::uint8_t> out;
  // The song's row count must be exactly 64, because every M.K. pattern has that fixed length.
  if (song.rows != ModRows || instruments.size() > ModSampleSlots || song.order.size() > 128) {
    error = "a ProTracker module has 64-row patterns, at most 31 samples and 128 positions";
    return {};
  }
  PutText(out, song.title, 20);
  // Unused slots get zero length and a loop length of one word, which marks them as not looping.
  for (int i = 0; i < ModSampleSlots; ++i) {
    if (i >= static_cast<int>(instruments.size())) {
      PutText(out, "", 22);
      PutU16Be(out, 0);
      PutU8(out, 0);
      PutU8(out, 0);
      PutU16Be(out, 0);
      PutU16Be(out, 1);
      continue;
    }
    const Instrument& in = instruments[i];
    const int bytes = static_cast<int>(in.data.size());
    // Lengths and loop points must be even because they are stored in words. The rate is compared
    // exactly, so an instrument is only accepted if it was synthesised at ModSampleRate.
    if (bytes % 2 || in.loopStart % 2 || in.loopLength % 2 || bytes > ModMaxSampleBytes ||
        in.rate != ModSampleRate) {
      error = "sample " + in.name +
              " does not fit a ProTracker sample (even length, at most 128 KiB, fixed rate)";
      return {};
    }
    PutText(out, in.name, 22);
    PutU16Be(out, bytes / 2);
    PutU8(out, 0);
    PutU8(out, in.volume);
    // Loop start and length are in words; an unlooped sample gets start 0 and length 1.
    PutU16Be(out, in.loopLength ? in.loopStart / 2 : 0);
    PutU16Be(out, in.loopLength ? in.loopLength / 2 : 1);
  }
  PutU8(out, static_cast<unsigned>(song.order.size()));
  PutU8(out, 0);  // restart at the first position
  int patternCount = 0;
  // The number of patterns written is one past the highest index in the full 128-entry table,
  // where unused positions count as 0. For example, order {0, 2} writes patterns 0, 1 and 2.
  for (int i = 0; i < 128; ++i) {
    const int p = i < static_cast<int>(song.order.size()) ? song.order[i] : 0;
    patternCount = std::max(patternCount, p + 1);
    PutU8(out, static_cast<unsigned>(p));
  }
  PutText(out, "M.K.", 4);

  for (int p = 0; p < patternCount; ++p) {
    const Pattern& pattern = song.patterns[p];
    // Speed and tempo go into free effect slots of the opening row.
    std::vector<std::pair<int, int>> openers;
    // Only the pattern at the first position gets speed and tempo. They are popped from the back,
    // so tempo takes the first free channel of row 0 and speed the next.
    if (p == song.order[0]) openers = {{ModEffectSpeed, song.speed}, {ModEffectSpeed, song.tempo}};
    for (int r = 0; r < ModRows; ++r) {
      for (int c = 0; c < SongChannels; ++c) {
        const Cell& cell = pattern.rows[r][c];
        int period = 0, effect = 0, parameter = 0;
        if (cell.note >= 0) {
          // The period is looked up relative to the cell's own instrument, so one song note can
          // map to different periods for instruments with different base pitches.
          const Instrument& in = instruments[cell.instrument - 1];
          const int index = cell.note - in.basePitch + ModReferenceIndex;
          if (index < 0 || index >= 36) {
            error = "pattern " + pattern.name + " row " + std::to_string(r) +
                    ": note out of the period table for " + in.name;
            return {};
          }
          period = AmigaPeriods[index];
        }
        // Effect columns are assigned in this order of precedence: a stop writes volume 0, an
        // explicit volume comes next, and only an effect-free cell in row 0 takes a pending
        // opener.
        if (cell.note == NoteStop) {
          effect = ModEffectVolume;
        } else if (cell.volume >= 0) {
          effect = ModEffectVolume;
          parameter = cell.volume;
        } else if (r == 0 && !openers.empty()) {
          effect = openers.back().first;
          parameter = openers.back().second;
          openers.pop_back();
        }
        // Each cell is four bytes. The sample number is split into a high nibble, which shares the
        // first byte with the period's top bits, and a low nibble, which shares the third byte
        // with the effect. For example, sample 3 with period 428 (0x1AC) gives 0x01, 0xAC, 0x30 |
        // effect.
        const int sample = cell.note >= 0 ? cell.instrument : 0;
        PutU8(out, (sample & 0xF0) | (period >> 8));
        PutU8(out, period & 0xFF);
        PutU8(out, ((sample & 0x0F) << 4) | effect);
        PutU8(out, parameter);
      }
    }
    // If row 0 had fewer than two effect-free cells, speed or tempo would be lost, so the write
    // fails instead.
    if (!openers.empty()) {
      error = "pattern " + pattern.name +
              " needs two free effect slots in its first row for speed and tempo";
      return {};
    }
  }
  // Sample data follows the patterns in the same order as the slot headers.
  for (const Instrument& in : instruments)
    for (std::int8_t v : ToSigned8(in.data)) PutU8(out, static_cast<std::uint8_t>(v));
  return out;
}

std::vector<std::uint8_t> XmBytes(const Song& song, const std::vector<Instrument>& instruments,
                                  std::string& error) {
  std::vector<std::uint8_t> out;
  PutText(out, "Extended Module: ", 17);
  PutText(out, song.title, 20);
  PutU8(out, 0x1A);
  PutText(out, "Flurrix tools", 20);
  PutU16(out, 0x0104);
  // 276 is the 20 bytes of fields from here through tempo plus the 256-byte order table.
  PutU32(out, 276);  // header size from here on, order table included
  PutU16(out, static_cast<unsigned>(song.order.size()));
  PutU16(out, 0);  // restart position
  PutU16(out, SongChannels);
  PutU16(out, static_cast<unsigned>(song.patterns.size()));
  PutU16(out, static_cast<unsigned>(instruments.size()));
  PutU16(out, 1);  // linear frequency table
  PutU16(out, static_cast<unsigned>(song.speed));
  PutU16(out, static_cast<unsigned>(song.tempo));
  // The order table is always 256 entries, zero-filled past the song's length.
  for (int i = 0; i < 256; ++i)
    PutU8(out, i < static_cast<int>(song.order.size()) ? song.order[i] : 0);

  for (const Pattern& pattern : song.patterns) {
    std::vector<std::uint8_t> packed;
    for (const auto& row : pattern.rows)
      for (const Cell& cell : row) {
        // Note 0 marks an empty note column; held cells, which the parser leaves empty, therefore
        // write nothing but the flag byte.
        int note = 0;
        if (cell.note == NoteStop)
          note = XmNoteOff;
        else if (cell.note >= 0)
          note = cell.note - XmMidiOffset;
        // Playable MIDI notes must map into 1 .. 96, that is MIDI 12 .. 107.
        if (cell.note >= 0 && (note < 1 || note > 96)) {
          error = "pattern " + pattern.name + ": note outside the XM range";
          return {};
        }
        // Packed cell: a flag byte says which of note, instrument and volume follow.
        unsigned flags = 0x80;
        // The instrument and volume are written only alongside a played note. The volume column
        // stores 0x10 + v, so volumes 0 .. 64 become 0x10 .. 0x50. An empty cell is the single
        // byte 0x80.
        if (note) flags |= 0x01;
        if (cell.instrument && cell.note >= 0) flags |= 0x02;
        if (cell.volume >= 0 && cell.note >= 0) flags |= 0x04;
        PutU8(packed, flags);
        if (flags & 0x01) PutU8(packed, note);
        if (flags & 0x02) PutU8(packed, cell.instrument);
        if (flags & 0x04) PutU8(packed, 0x10 + cell.volume);
      }
    // The pattern header is 9 bytes: its own length, packing type 0, the row count and the packed
    // data size.
    PutU32(out, 9);
    PutU8(out, 0);
    PutU16(out, static_cast<unsigned>(pattern.rows.size()));
    PutU16(out, static_cast<unsigned>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }

  for (const Instrument& in : instruments) {
    // The start offset lets the header be zero-padded out to exactly XmInstrumentHeaderSize after
    // its variable fields.
    const std::size_t start = out.size();
    PutU32(out, XmInstrumentHeaderSize);
    PutText(out, in.name, 22);
    PutU8(out, 0);
    PutU16(out, 1);
    PutU32(out, XmSampleHeaderSize);
    // Each instrument has one sample, and its 96-entry note map is all zero, so every note plays
    // sample 0.
    for (int k = 0; k < 96; ++k) PutU8(out, 0);
    if (in.envelope.size() > XmEnvelopePoints) {
      error = "instrument " + in.name + " has too many envelope points";
      return {};
    }
    // The volume envelope always occupies 12 points, with unused points written as zeros.
    for (int k = 0; k < XmEnvelopePoints; ++k) {
      const bool used = k < static_cast<int>(in.envelope.size());
      PutU16(out, used ? in.envelope[k].first : 0);
      PutU16(out, used ? in.envelope[k].second : 0);
    }
    for (int k = 0; k < XmEnvelopePoints * 2; ++k) PutU16(out, 0);  // no panning envelope
    PutU8(out, static_cast<unsigned>(in.envelope.size()));
    PutU8(out, 0);
    PutU8(out, in.sustainPoint >= 0 ? in.sustainPoint : 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    // Bit 0 turns the volume envelope on and bit 1 its sustain point.
    PutU8(out, (in.envelope.empty() ? 0 : 1) | (in.sustainPoint >= 0 ? 2 : 0));
    PutU8(out, 0);
    for (int k = 0; k < 4; ++k) PutU8(out, 0);  // no auto-vibrato
    PutU16(out, static_cast<unsigned>(in.fadeout));
    while (out.size() < start + XmInstrumentHeaderSize) PutU8(out, 0);

    // Relative note and finetune (1/128 semitone) make the sample sound at its own rate.
    const double semitones = 12.0 * std::log2(in.rate / XmReferenceRate) + 60 - in.basePitch;
    // For example, rate 16726 and basePitch 72 give 12 × log2(2) + 60 − 72 = 0, so relative and
    // finetune are both 0.
    int relative = static_cast<int>(std::lround(semitones));
    // Because relative is rounded to the nearest semitone, the remainder lies within ±0.5 and
    // finetune within ±64; the clamp only bounds the byte.
    int finetune = static_cast<int>(std::lround((semitones - relative) * 128.0));
    finetune = std::clamp(finetune, -128, 127);
    PutU32(out, static_cast<std::uint32_t>(in.data.size()));
    PutU32(out, static_cast<std::uint32_t>(in.loopLength ? in.loopStart : 0));
    PutU32(out, static_cast<std::uint32_t>(in.loopLength));
    PutU8(out, static_cast<unsigned>(in.volume));
    PutU8(out, static_cast<std::uint8_t>(static_cast<std::int8_t>(finetune)));
    // The type byte is 1 for a forward loop and 0 for none, and its 16-bit flag is never set.
    PutU8(out, in.loopLength ? 1 : 0);  // forward loop, 8-bit
    PutU8(out, static_cast<unsigned>(in.panning));
    PutU8(out, static_cast<std::uint8_t>(static_cast<std::int8_t>(relative)));
    PutU8(out, 0);
    PutText(out, in.name, 22);
    // The samples are delta-coded: each byte holds the difference from the previous sample, taken
    // modulo 256. For example, 100 followed by −100 stores 56.
    std::int8_t previous = 0;
    for (std::int8_t v : ToSigned8(in.data)) {
      PutU8(out, static_cast<std::uint8_t>(v - previous));
      previous = v;
    }
  }
  return out;
}
