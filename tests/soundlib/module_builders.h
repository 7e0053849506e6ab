#pragma once
// Small sound files built byte by byte: a PCM WAV, a 4-channel MOD and a 4-channel XM.
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes BuildWav(int rate, int bitsPerSample, int frames);
Bytes BuildMod();
Bytes BuildXm();
