#pragma once
// Writers for the two tracker formats the game plays.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/instruments.h"
#include "tools/audio/song.h"

// ProTracker "M.K.": 4 channels, 31 sample slots, 8-bit signed samples, 64-row patterns.
// Empty on a fault (a note out of the period table, too many samples...), described in error.
std::vector<std::uint8_t> ModBytes(const Song& song, const std::vector<Instrument>& instruments,
                                   std::string& error);
// FastTracker 2 XM 1.04: linear frequencies, one delta-coded 8-bit sample per instrument.
std::vector<std::uint8_t> XmBytes(const Song& song, const std::vector<Instrument>& instruments,
                                  std::string& error);
