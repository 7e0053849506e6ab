// The large pictures: they decode through the game's own decoders to their exact sizes, the
// keyed ones lose no visible pixel to the colour key and have no dark fringe, the story text and
// the heads-up texts stay readable on what lies behind them, and the JPEGs are baseline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/image_decode.h"
#include "platform/video.h"
#include "tools/common/raster.h"

namespace {

constexpr int kProbeSprite = 4343;
const std::string kAssets = std::string(FLURRIX_SOURCE_DIR) + "/assets/";
constexpr double kReadableContrast = 4.5;  // WCAG AA for body text

struct PictureCase {
  const char* name;
  const char* file;
  const EmbeddedAsset* asset;
  int width, height;
  bool keyed;
};

const PictureCase kPictures[] = {
    {"CloudLarge", "cloud_large.png", &CloudLargeImage, 127, 67, true},
    {"CloudMedium", "cloud_medium.png", &CloudMediumImage, 122, 57, true},
    {"CloudSmall", "cloud_small.png", &CloudSmallImage, 98, 47, true},
    {"Backdrop", "backdrop.jpg", &BackdropImage, 800, 600, false},
    {"Title", "title.jpg", &TitleImage, 800, 600, false},
    {"StartGame", "start_game.png", &StartGameImage, 271, 48, true},
    {"ExitGame", "exit_game.png", &ExitGameImage, 230, 48, true},
    {"Scroll", "scroll.png", &ScrollImage, 600, 400, true},
};

void PrintTo(const PictureCase& picture, std::ostream* out) {
  *out << picture.file;
}

std::string CaseName(const ::testing::TestParamInfo<PictureCase>& info) {
  return info.param.name;
}

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The picture as the game holds it: decoded by the platform into RGB565, widened back to 8 bits
// by repeating the top bits.
Image DecodeAsTheGameDoes(const EmbeddedAsset& asset) {
  DecodedPicture decoded;
  const bool ok = DetectPictureFormat(asset.data, asset.size) == PictureFormat::Jpeg
                      ? DecodeJpeg(asset.data, asset.size, decoded)
                      : DecodePng(asset.data, asset.size, decoded);
  if (!ok) return Image();
  Image image(decoded.width, decoded.height);
  for (size_t i = 0; i < decoded.pixels.size(); ++i) {
    const int p = decoded.pixels[i];
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    image.pixels[i] = {static_cast<uint8_t>((r << 3) | (r >> 2)),
                       static_cast<uint8_t>((g << 2) | (g >> 4)),
                       static_cast<uint8_t>((b << 3) | (b >> 2))};
  }
  return image;
}

// The worst contrast of `text` against any pixel of the rectangle (inclusive corners).
double WorstContrast(const Image& image, Rgb text, int x0, int y0, int x1, int y1, int* atX,
                     int* atY) {
  double worst = 100.0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double c = Contrast(text, image.at(x, y));
      if (c < worst) {
        worst = c;
        *atX = x;
        *atY = y;
      }
    }
  return worst;
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, DecodesThroughThePlatformToItsExactSize) {
  const PictureCase& picture = GetParam();
  ResetImageDecoders();
  RegisterPngDecoder();
  RegisterJpegDecoder();
  ASSERT_EQ(SpriteFromMemory(kProbeSprite, picture.asset->data, picture.asset->size), 1)
      << picture.file;
  EXPECT_EQ(SpriteWidthOf(kProbeSprite), picture.width);
  EXPECT_EQ(SpriteHeightOf(kProbeSprite), picture.height);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, ::testing::ValuesIn(kPictures), CaseName);

class KeyedPictureTest : public ::testing::TestWithParam<PictureCase> {};

// Drawn keyed, black is transparent: every visible pixel must stay clear of the key, the corners
// must be see-through (or the picture would draw as a box), and the outline must not fade into a
// near-black ring that shows as a dark fringe over the sky.
TEST_P(KeyedPictureTest, VisiblePixelsSurviveTheKeyWithoutADarkFringe) {
  constexpr int kFringeFloor = 48;  // the brightest channel of any pixel that touches the key
  const PictureCase& picture = GetParam();
  const Image image = ReadPng(kAssets + picture.file);
  ASSERT_EQ(image.width, picture.width);
  ASSERT_EQ(image.height, picture.height);
  for (const auto& [x, y] : {std::pair{0, 0},
                             {image.width - 1, 0},
                             {0, image.height - 1},
                             {image.width - 1, image.height - 1}})
    EXPECT_TRUE(IsKeyBlack(image.at(x, y))) << picture.file << " corner (" << x << ", " << y << ")";
  int visible = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = image.at(x, y);
      if (p.r == 0 && p.g == 0 && p.b == 0) continue;
      ++visible;
      ASSERT_FALSE(IsKeyBlack(p)) << picture.file << " (" << x << ", " << y << ") = " << int(p.r)
                                  << "," << int(p.g) << "," << int(p.b) << " vanishes when keyed";
      bool touchesKey = false;
      for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        touchesKey =
            touchesKey || !image.inside(x + dx, y + dy) || IsKeyBlack(image.at(x + dx, y + dy));
      if (touchesKey) {
        ASSERT_GE(std::max({p.r, p.g, p.b}), kFringeFloor)
            << picture.file << " edge pixel (" << x << ", " << y << ") fades toward black";
      }
    }
  // Clouds, words and the scroll each cover a good part of their picture.
  EXPECT_GT(visible, image.width * image.height / 4) << picture.file;
}

std::vector<PictureCase> KeyedPictures() {
  std::vector<PictureCase> keyed;
  for (const PictureCase& p : kPictures)
    if (p.keyed) keyed.push_back(p);
  return keyed;
}

INSTANTIATE_TEST_SUITE_P(Pictures, KeyedPictureTest, ::testing::ValuesIn(KeyedPictures()),
                         CaseName);

// Where the story's lines and prompt lie on the scroll, in its own pixels: from the left edge of
// the lines to the end of the prompt, and from the first line to the last.
constexpr int kTextLeft = 6, kTextRight = 577, kTextTop = 50, kTextBottom = 370;

TEST(ScrollPicture, StoryTextIsReadableOnEveryPixelOfTheTextArea) {
  constexpr Rgb kStoryText{255, 245, 240};
  const Image scroll = DecodeAsTheGameDoes(ScrollImage);
  ASSERT_EQ(scroll.width, 600);
  ASSERT_EQ(scroll.height, 400);
  int x = 0, y = 0;
  const double worst =
      WorstContrast(scroll, kStoryText, kTextLeft, kTextTop, kTextRight, kTextBottom, &x, &y);
  EXPECT_GE(worst, kReadableContrast) << "at scroll pixel (" << x << ", " << y << ")";
  // The text area is parchment all over: nothing of the level shows through it.
  for (int ty = kTextTop; ty <= kTextBottom; ++ty)
    for (int tx = kTextLeft; tx <= kTextRight; ++tx)
      ASSERT_FALSE(IsKeyBlack(scroll.at(tx, ty)))
          << "hole in the parchment at (" << tx << ", " << ty << ")";
}

// A sheet torn from a larger one has no ruled edge: beside the text its outline wanders by some
// pixels and changes from row to row. The right edge, beyond the lines, is torn deeper.
TEST(ScrollPicture, TheSheetsLongEdgesAreTornNotRuled) {
  const Image scroll = DecodeAsTheGameDoes(ScrollImage);
  ASSERT_EQ(scroll.width, 600);
  struct Side {
    const char* name;
    int deepestTear;  // pixels between the outline's outermost and innermost points, at least
  };
  const Side sides[] = {{"left", 4}, {"right", 10}};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(sides[s].name);
    std::vector<int> outline;
    for (int y = kTextTop; y <= kTextBottom; ++y) {
      const int step = s == 0 ? 1 : -1;
      int x = s == 0 ? 0 : scroll.width - 1;
      while (scroll.inside(x, y) && IsKeyBlack(scroll.at(x, y))) x += step;
      outline.push_back(x);
    }
    const auto [least, most] = std::minmax_element(outline.begin(), outline.end());
    EXPECT_GE(*most - *least, sides[s].deepestTear);
    int steps = 0;
    for (size_t i = 1; i < outline.size(); ++i) steps += std::abs(outline[i] - outline[i - 1]);
    // A ruled edge steps almost never; a torn one every few rows.
    EXPECT_GE(steps, static_cast<int>(outline.size()) / 5);
  }
}

TEST(ScrollPicture, RolledEndsAreLighterThanTheWrittenSheet) {
  const Image scroll = DecodeAsTheGameDoes(ScrollImage);
  ASSERT_EQ(scroll.height, 400);
  auto rowLuminance = [&](int y) {
    double sum = 0;
    for (int x = 20; x < 580; ++x) sum += Luminance(scroll.at(x, y));
    return sum / 560;
  };
  double sheet = 0;
  for (int y = 50; y <= 370; ++y) sheet += rowLuminance(y) / 321;
  double brightestTop = 0, brightestBottom = 0;
  for (int y = 0; y < 50; ++y) brightestTop = std::max(brightestTop, rowLuminance(y));
  for (int y = 371; y < 400; ++y) brightestBottom = std::max(brightestBottom, rowLuminance(y));
  EXPECT_GT(brightestTop, sheet * 2);
  EXPECT_GT(brightestBottom, sheet * 2);
}

struct HudText {
  Rgb colour;
  int x0, y0, x1, y1;
};

// Frame and tick rates at the top right; score, lives and level (two colours) at the top left.
const HudText kHudTexts[] = {{{225, 225, 255}, 500, 0, 799, 15},
                             {{255, 220, 220}, 10, 10, 480, 30},
                             {{255, 200, 70}, 10, 10, 480, 30}};

TEST(BackdropPicture, HeadsUpTextsStayReadableAlongTheTop) {
  const Image backdrop = DecodeAsTheGameDoes(BackdropImage);
  ASSERT_EQ(backdrop.width, 800);
  for (const HudText& t : kHudTexts) {
    int x = 0, y = 0;
    EXPECT_GE(WorstContrast(backdrop, t.colour, t.x0, t.y0, t.x1, t.y1, &x, &y), kReadableContrast)
        << "text colour " << int(t.colour.r) << "," << int(t.colour.g) << "," << int(t.colour.b)
        << " at (" << x << ", " << y << ")";
  }
}

// The clouds drift through the top of the screen under the heads-up texts. A soft cloud may keep
// a few moonlit crests brighter, but nearly all of it must leave the lightest text readable.
TEST(CloudPictures, NearlyEveryCloudPixelLeavesTheLightestHeadsUpTextReadable) {
  constexpr double kLargeTextContrast = 3.0;  // WCAG AA for large text
  constexpr double kReadableShare = 0.95;
  Rgb lightest = kHudTexts[0].colour;
  for (const HudText& t : kHudTexts)
    if (Luminance(t.colour) > Luminance(lightest)) lightest = t.colour;
  for (const EmbeddedAsset* asset : {&CloudLargeImage, &CloudMediumImage, &CloudSmallImage}) {
    const Image cloud = DecodeAsTheGameDoes(*asset);
    int drawn = 0, readable = 0;
    for (const Rgb& p : cloud.pixels) {
      if (IsKeyBlack(p)) continue;
      ++drawn;
      readable += Contrast(lightest, p) >= kLargeTextContrast;
    }
    ASSERT_GT(drawn, 0);
    EXPECT_GE(static_cast<double>(readable) / drawn, kReadableShare)
        << readable << " of " << drawn << " cloud pixels (" << cloud.width << " x " << cloud.height
        << ")";
  }
}

TEST(TitlePicture, MenuWordsAndFiguresStandOnACalmDarkGround) {
  constexpr Rgb kMenuGold{250, 204, 82};  // the middle of the menu words' gold
  const Image title = DecodeAsTheGameDoes(TitleImage);
  ASSERT_EQ(title.width, 800);
  struct Area {
    int x, y, w, h;
  };
  // The two words, and the walking figures left and right of either word.
  const Area areas[] = {{90, 170, 271, 48}, {110, 250, 230, 48}, {40, 180, 30, 31},
                        {380, 180, 30, 31}, {40, 265, 30, 31},   {380, 265, 30, 31}};
  for (const Area& a : areas) {
    int x = 0, y = 0;
    EXPECT_GE(WorstContrast(title, kMenuGold, a.x, a.y, a.x + a.w - 1, a.y + a.h - 1, &x, &y),
              kReadableContrast)
        << "at (" << x << ", " << y << ")";
  }
}

// The marker codes of the frame headers before the scan data.
std::vector<int> FrameMarkers(const std::vector<uint8_t>& jpeg) {
  std::vector<int> markers;
  size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const int marker = jpeg[at + 1];
    if (marker == 0xDA) break;  // start of scan: the headers are over
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      markers.push_back(marker);
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
  }
  return markers;
}

TEST(ScreenPictures, AreBaselineJpegs) {
  for (const EmbeddedAsset* asset : {&BackdropImage, &TitleImage}) {
    const std::vector<uint8_t> bytes(asset->data, asset->data + asset->size);
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes[0], 0xFF);
    ASSERT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(FrameMarkers(bytes), std::vector<int>{0xC0})
        << "one baseline frame header (SOF0), nothing progressive";
  }
}

}  // namespace
