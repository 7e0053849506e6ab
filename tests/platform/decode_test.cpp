// Decoding PNG, JPEG and BMP from memory into sprites, and refusing what cannot be decoded.
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "screen_fixture.h"

namespace {

// The colour type and bit depth go straight into the IHDR. Widths such as 7 at depth 4 (28 bits)
// or 11 at depth 1 end rows partway through a byte.
struct PngCase {
  const char* name;
  int colourType;
  int bitDepth;
  bool interlaced;
  int width;
  int height;
};

// Lets gtest print a failing case by its name.
void PrintTo(const PngCase& test, std::ostream* out) {
  *out << test.name;
}

// Five entries, so every index fits in 4 bits and Palette4 can use the same palette.
const std::vector<Colour> testPalette = {
    {200, 16, 40}, {8, 180, 90}, {30, 60, 250}, {255, 255, 255}, {90, 90, 8}};

uint16_t Widen(uint8_t value, int bitDepth) {
  // At 16 bits the value becomes the high byte over a non-zero low byte: 200 becomes 0xC8A5, and a
  // decoder that keeps the high byte gets 200 back. Other depths pass the value unchanged.
  return bitDepth == 16 ? static_cast<uint16_t>(value << 8 | 0xA5) : value;
}

// Builds the case's picture and the colours it must show: gray and colour levels are chosen so
// that 16-bit samples carry a low byte that must be dropped, and alpha must be ignored.
PngPicture BuildPng(const PngCase& test, std::vector<Colour>& expected) {
  PngPicture picture{test.width, test.height, test.colourType, test.bitDepth, test.interlaced,
                     {},         {}};
  std::vector<Colour> colours = DistinctColours(test.width, test.height);
  // The alpha bit is set for GRAY_ALPHA and RGB_ALPHA only.
  bool hasAlpha = test.colourType & PNG_COLOR_MASK_ALPHA;
  if (test.colourType == PNG_COLOR_TYPE_PALETTE) picture.palette = testPalette;
  for (int y = 0; y < test.height; ++y) {
    for (int x = 0; x < test.width; ++x) {
      std::vector<uint16_t> samples;
      Colour colour;
      // Palette is tested first because its type value also carries the colour mask bit and would
      // otherwise fall into the branch below.
      if (test.colourType == PNG_COLOR_TYPE_PALETTE) {
        int index = (x + 2 * y) % static_cast<int>(testPalette.size());
        samples.push_back(static_cast<uint16_t>(index));
        colour = testPalette[index];
      } else if (test.colourType & PNG_COLOR_MASK_COLOR) {
        colour = colours[y * test.width + x];
        for (uint8_t channel : {colour.r, colour.g, colour.b})
          samples.push_back(Widen(channel, test.bitDepth));
      } else if (test.bitDepth == 1) {
        // One-bit gray makes a checkerboard in which sample 1 is white and 0 is black.
        uint8_t level = (x + y) % 2 ? 255 : 0;
        samples.push_back(level ? 1 : 0);
        colour = {level, level, level};
      } else {
        // For example x = 1, y = 1 gives 50 + 20 + 3 = 73.
        uint8_t level = static_cast<uint8_t>((x * 50 + y * 20 + 3) % 256);
        samples.push_back(Widen(level, test.bitDepth));
        colour = {level, level, level};
      }
      // Alpha samples vary from pixel to pixel, yet the expected colour ignores them.
      if (hasAlpha)
        samples.push_back(Widen(static_cast<uint8_t>((x * 80 + y * 30) % 256), test.bitDepth));
      picture.samples.push_back(samples);
      expected.push_back(colour);
    }
  }
  return picture;
}

const PngCase pngCases[] = {
    {"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false, 5, 3},
    {"Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, 7, 3},
    {"Gray1", PNG_COLOR_TYPE_GRAY, 1, false, 11, 3},
    {"Gray8", PNG_COLOR_TYPE_GRAY, 8, false, 6, 4},
    {"Gray16", PNG_COLOR_TYPE_GRAY, 16, false, 6, 4},
    {"GrayAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 6, 4},
    {"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, 9, 5},
    {"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, 9, 5},
    {"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 9, 5},
    {"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 9, 5},
    {"RgbInterlaced", PNG_COLOR_TYPE_RGB, 8, true, 13, 11},
    {"PaletteInterlaced", PNG_COLOR_TYPE_PALETTE, 8, true, 10, 9},
    {"GrayAlpha16Interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 9, 10},
};

class PngDecodeTest : public ScreenTest, public ::testing::WithParamInterface<PngCase> {};

TEST_P(PngDecodeTest, DecodesEveryPixelToItsColour) {
  std::vector<Colour> expected;
  // BuildPng fills expected as it builds, so it must start empty.
  Bytes png = EncodePng(BuildPng(GetParam(), expected));
  ASSERT_EQ(MakeSprite(5, png), 1);
  EXPECT_EQ(SpriteWidthOf(5), GetParam().width);
  EXPECT_EQ(SpriteHeightOf(5), GetParam().height);
  EXPECT_EQ(SpritePixels(5), Expected565(expected));
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, PngDecodeTest, ::testing::ValuesIn(pngCases),
                         [](const auto& info) { return std::string(info.param.name); });

Bytes SmallRgbPng(int width, int height) {
  std::vector<Colour> ignored;
  return EncodePng(BuildPng({"", PNG_COLOR_TYPE_RGB, 8, false, width, height}, ignored));
}

// Four flat 8 x 8 blocks: the lossy coding must keep each within one RGB565 step.
std::vector<Colour> FlatBlocks() {
  // The block is (y / 8) * 2 + x / 8, so x = 10, y = 3 gives block 1.
  const Colour blockColours[4] = {{200, 30, 40}, {20, 160, 220}, {250, 250, 250}, {64, 128, 32}};
  std::vector<Colour> pixels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) pixels.push_back(blockColours[(y / 8) * 2 + x / 8]);
  }
  return pixels;
}

// Compares red (top 5 bits), green (middle 6) and blue (low 5) separately, allowing each field to
// differ by 1.
bool WithinOneStep(uint16_t actual, uint16_t expected) {
  auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  return near(actual >> 11, expected >> 11) && near((actual >> 5) & 0x3F, (expected >> 5) & 0x3F) &&
         near(actual & 0x1F, expected & 0x1F);
}

class DecodeTest : public ScreenTest {};

TEST_F(DecodeTest, BaselineJpegKeepsFlatBlocksWithinOneStep) {
  std::vector<Colour> colours = FlatBlocks();
  ASSERT_EQ(MakeSprite(9, EncodeJpeg(16, 16, colours, 95)), 1);
  ASSERT_EQ(SpriteWidthOf(9), 16);
  ASSERT_EQ(SpriteHeightOf(9), 16);
  std::vector<uint16_t> pixels = SpritePixels(9);
  for (size_t i = 0; i < pixels.size(); ++i) {
    EXPECT_TRUE(WithinOneStep(pixels[i], To565(colours[i]))) << "pixel " << i << ": " << pixels[i];
  }
}

TEST_F(DecodeTest, Bmp24DecodesBottomUpAndTopDownRows) {
  std::vector<Colour> colours = DistinctColours(5, 3);  // 15-byte rows need padding
  for (bool topDown : {false, true}) {
    // Top-down files carry a negative height, and both row orders must give the same pixels.
    ASSERT_EQ(MakeSprite(3, EncodeBmp24(5, 3, colours, topDown)), 1) << topDown;
    EXPECT_EQ(SpriteWidthOf(3), 5);
    EXPECT_EQ(SpriteHeightOf(3), 3);
    EXPECT_EQ(SpritePixels(3), Expected565(colours)) << topDown;
  }
}

TEST_F(DecodeTest, DecodersMustBeRegisteredExceptBmp) {
  Bytes png = SmallRgbPng(4, 4);
  Bytes jpeg = EncodeJpeg(16, 16, FlatBlocks(), 90);
  Bytes bmp = EncodeBmp24(2, 2, DistinctColours(2, 2));
  // With no decoders registered, only BMP still decodes. The failed PNG leaves sprite 1 unmade, so
  // its width reads 0.
  ResetImageDecoders();
  EXPECT_EQ(MakeSprite(1, png), 0);
  EXPECT_EQ(MakeSprite(1, jpeg), 0);
  EXPECT_EQ(SpriteWidthOf(1), 0);
  EXPECT_EQ(MakeSprite(1, bmp), 1);
  RegisterPngDecoder();
  EXPECT_EQ(MakeSprite(1, png), 1);
  // Registering the PNG decoder does not enable JPEG.
  EXPECT_EQ(MakeSprite(1, jpeg), 0);
  RegisterJpegDecoder();
  EXPECT_EQ(MakeSprite(1, jpeg), 1);
}

// Rewrites the IHDR width (and its CRC) so the picture claims an absurd size.
Bytes PngClaimingWidth(Bytes png, uint32_t width) {
  // After the 8-byte signature come IHDR's 4-byte length, the type at 12, 13 data bytes at 16 and
  // the CRC at 29. The CRC covers type and data, 4 + 13 = 17 bytes, and all values are big-endian.
  const size_t ihdrType = 12, ihdrData = 16, ihdrCrc = 29;
  for (int i = 0; i < 4; ++i) png[ihdrData + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
  uLong crc = crc32(0, png.data() + ihdrType, 17);
  for (int i = 0; i < 4; ++i) png[ihdrCrc + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

Bytes JpegClaimingHeight(Bytes jpeg, uint16_t height) {
  // SOF0 is FF C0, followed by a 2-byte length and a precision byte, so the height sits at i + 5
  // and i + 6, big-endian. The bound keeps those reads inside the data.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height & 0xFF);
      return jpeg;
    }
  }
  // Records the failure but goes on, returning the data unchanged.
  ADD_FAILURE() << "no SOF0 marker";
  return jpeg;
}

Bytes BmpClaimingWidth(Bytes bmp, uint32_t width) {
  // The width is the little-endian field at offset 18, after the 14-byte file header and the
  // 4-byte info-header size.
  for (int i = 0; i < 4; ++i) bmp[18 + i] = static_cast<uint8_t>(width >> (8 * i));
  return bmp;
}

Bytes Truncated(const Bytes& bytes, size_t length) {
  // length must not exceed bytes.size().
  return Bytes(bytes.begin(), bytes.begin() + length);
}

Bytes Garbled(Bytes bytes, size_t from) {
  // Bytes before from keep their values, so the signature still selects the decoder and the
  // garbage reaches it.
  for (size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Every case must fail and leave the sprite made before it untouched.
TEST_F(DecodeTest, CorruptTruncatedAndOversizedDataFailsAndKeepsTheOldSprite) {
  Bytes png = SmallRgbPng(24, 24);
  Bytes jpeg = EncodeJpeg(16, 16, FlatBlocks(), 90);
  Bytes bmp = EncodeBmp24(6, 5, DistinctColours(6, 5));
  Bytes pngBadCrc = png;
  // Offset 20 lies in the IHDR data (16 to 28), so the stored CRC no longer matches.
  pngBadCrc[20] ^= 0x40;  // inside IHDR
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"unknown format", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
      {"png signature only", Truncated(png, 8)},
      {"png cut in the header", Truncated(png, 20)},
      {"png cut in the image data", Truncated(png, png.size() / 2)},
      {"png cut before its end", Truncated(png, png.size() - 20)},
      {"png garbled after the signature", Garbled(png, 8)},
      {"png with a bad header checksum", pngBadCrc},
      {"png claiming 20000 pixels across", PngClaimingWidth(png, 20000)},
      {"jpeg garbled after the start marker", Garbled(jpeg, 3)},
      {"jpeg start marker only", Truncated(jpeg, 3)},
      {"jpeg cut in the headers", Truncated(jpeg, 100)},
      {"jpeg claiming 20000 rows", JpegClaimingHeight(jpeg, 20000)},
      {"bmp magic only", Truncated(bmp, 2)},
      {"bmp cut in the header", Truncated(bmp, 30)},
      {"bmp cut in the pixels", Truncated(bmp, bmp.size() - 20)},
      {"bmp garbled header", Garbled(bmp, 2)},
      {"bmp claiming 100000 pixels across", BmpClaimingWidth(bmp, 100000)},
  };
  std::vector<Colour> keep = DistinctColours(3, 2);
  // Sprite 7 is made first as the one every failed decode must leave intact.
  ASSERT_EQ(MakeSprite(7, EncodeBmp24(3, 2, keep)), 1);
  for (const auto& [name, bytes] : cases) {
    // Empty data is passed as a null pointer with size 0.
    EXPECT_EQ(SpriteFromMemory(7, bytes.empty() ? nullptr : bytes.data(), bytes.size()), 0) << name;
    EXPECT_EQ(SpriteWidthOf(7), 3) << name;
    EXPECT_EQ(SpriteHeightOf(7), 2) << name;
  }
  EXPECT_EQ(SpritePixels(7), Expected565(keep));
}

// A cut JPEG may be filled out by libjpeg, but never from beyond the block (ASan watches the
// exact-size copies).
TEST_F(DecodeTest, TruncatedJpegFailsOrKeepsItsStatedSize) {
  std::vector<Colour> colours = DistinctColours(24, 16);
  Bytes jpeg = EncodeJpeg(24, 16, colours, 90);
  // Steps of 7 put the cut at many offsets, through the headers and into the scan data.
  for (size_t length = 2; length < jpeg.size(); length += 7) {
    Bytes cut = Truncated(jpeg, length);
    // Success is allowed, but then the stated 24 x 16 size must stand.
    if (SpriteFromMemory(11, cut.data(), cut.size())) {
      EXPECT_EQ(SpriteWidthOf(11), 24) << length;
      EXPECT_EQ(SpriteHeightOf(11), 16) << length;
    }
  }
}

TEST_F(DecodeTest, SpriteFromFileReadsTheWholeFile) {
  std::vector<Colour> colours = DistinctColours(7, 4);
  // The process id keeps parallel runs from sharing a file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("flurrix-sprite-" + std::to_string(getpid()) + ".bmp"))
                         .string();
  Bytes bmp = EncodeBmp24(7, 4, colours);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bmp.data(), 1, bmp.size(), file);
  // The file is closed before reading, so all of it is flushed.
  std::fclose(file);
  EXPECT_EQ(SpriteFromFile(12, path.c_str()), 1);
  std::filesystem::remove(path);
  // The pixels are checked after the file is removed, so the sprite must not depend on the file.
  EXPECT_EQ(SpritePixels(12), Expected565(colours));
  // Reading the removed path must fail and leave sprite 13 unmade.
  EXPECT_EQ(SpriteFromFile(13, path.c_str()), 0);
  EXPECT_EQ(SpriteWidthOf(13), 0);
}

}  // namespace
