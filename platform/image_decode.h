#pragma once
// Picture decoders behind SpriteFromMemory. Each turns a whole file in memory into RGB565
// pixels and reports failure (corrupt, truncated, unsupported or absurdly large data) by
// returning false; none of them ever reads outside the block it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  // RGB565, row by row
};

// Larger sides are refused before anything is allocated.
constexpr int MaxPictureSide = 16384;

enum class PictureFormat { Unknown, Png, Jpeg, Bmp };

PictureFormat DetectPictureFormat(const uint8_t* data, std::size_t length);

bool DecodePng(const uint8_t* data, std::size_t length, DecodedPicture& picture);
bool DecodeJpeg(const uint8_t* data, std::size_t length, DecodedPicture& picture);
bool DecodeBmp(const uint8_t* data, std::size_t length, DecodedPicture& picture);
