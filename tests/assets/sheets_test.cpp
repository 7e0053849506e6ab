// The two sheets the game cuts everything in play from: their sizes through the game's own
// decoder, the cells the game relies on, and no visible pixel that the colour key would eat.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "assets/assets.h"
#include "game/rules.h"
#include "platform/video.h"
#include "tools/common/raster.h"

namespace {

constexpr int kProbeSprite = 4242;
const std::string kAssets = std::string(FLURRIX_SOURCE_DIR) + "/assets/";

int TileX(int code) {
  return ((code - 1) % 16) * 32;
}
int TileY(int code) {
  return ((code - 1) / 16) * 32;
}

bool AllKeyBlack(const Image& img, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (!IsKeyBlack(img.at(x, y))) return false;
  return true;
}

struct SheetCase {
  const char* file;
  const EmbeddedAsset* asset;
  int width, height;
};
void PrintTo(const SheetCase& sheet, std::ostream* os) {
  *os << sheet.file;
}

class SheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetTest, DecodesThroughThePlatformToItsExactSize) {
  const SheetCase& sheet = GetParam();
  ResetImageDecoders();
  RegisterPngDecoder();
  ASSERT_EQ(SpriteFromMemory(kProbeSprite, sheet.asset->data, sheet.asset->size), 1) << sheet.file;
  EXPECT_EQ(SpriteWidthOf(kProbeSprite), sheet.width);
  EXPECT_EQ(SpriteHeightOf(kProbeSprite), sheet.height);
}

TEST_P(SheetTest, EveryVisiblePixelSurvivesTheColourKey) {
  const SheetCase& sheet = GetParam();
  Image img = ReadPng(kAssets + sheet.file);
  ASSERT_EQ(img.width, sheet.width);
  ASSERT_EQ(img.height, sheet.height);
  int visible = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Rgb p = img.at(x, y);
      bool zero = p.r == 0 && p.g == 0 && p.b == 0;
      if (zero) continue;
      ++visible;
      ASSERT_FALSE(IsKeyBlack(p)) << sheet.file << " pixel (" << x << ", " << y
                                  << ") = " << int(p.r) << "," << int(p.g) << "," << int(p.b)
                                  << " would vanish when keyed";
    }
  // A sheet of a few placeholder pixels would pass the loop above; this one is drawn.
  EXPECT_GT(visible, img.width * img.height / 8) << sheet.file;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetTest,
                         ::testing::Values(SheetCase{"tileset.png", &TilesetImage, 512, 512},
                                           SheetCase{"sprites.png", &SpriteSheetImage, 260, 226}),
                         [](const auto& info) {
                           return std::string(info.param.asset == &TilesetImage ? "Tileset"
                                                                                : "Sprites");
                         });

TEST(TilesetLayout, EmptyCodeCellIsBlackAndEveryGameplayCodeIsDrawn) {
  Image tiles = ReadPng(kAssets + "tileset.png");
  EXPECT_TRUE(AllKeyBlack(tiles, 0, 0, 32, 32)) << "code 1 is never drawn and must stay empty";
  // Every code the game gives a meaning must show something.
  const TileClass meaningful[] = {tiles::StandableTiles,
                                  tiles::DeadlyTiles,
                                  tiles::CountedPresentTiles,
                                  tiles::DishTiles,
                                  {tiles::ExitPlaceTile, tiles::ExitPlaceTile},
                                  {tiles::StartTile, tiles::StartTile}};
  for (const TileClass& r : meaningful)
    for (int code = r.first; code <= r.last; ++code)
      EXPECT_FALSE(AllKeyBlack(tiles, ((code - 1) % 16) * 32, ((code - 1) / 16) * 32, 32, 32))
          << "code " << code;
}

TEST(TilesetLayout, GroundIsStoodOnFromTheTopOfItsCell) {
  // The game lands the player on the top edge of a standable cell, so the hill tops, ledges,
  // planks and bridges must reach the cell's first rows.
  Image tiles = ReadPng(kAssets + "tileset.png");
  const int codes[] = {97, 98, 99, 105, 112, 113, 114, 119, 120, 121, 127, 128, 131, 146, 167, 172};
  for (int code : codes) {
    int x0 = ((code - 1) % 16) * 32, y0 = ((code - 1) / 16) * 32;
    EXPECT_FALSE(AllKeyBlack(tiles, x0, y0, 32, 3)) << "code " << code;
  }
}

// Non-black pixels of a tile's cell, and the mean x (0..31) of those in rows y0..y1.
int Coverage(const Image& tiles, int code) {
  int n = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) n += !IsKeyBlack(tiles.at(TileX(code) + x, TileY(code) + y));
  return n;
}

double MeanX(const Image& tiles, int code, int y0, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < 32; ++x)
      if (!IsKeyBlack(tiles.at(TileX(code) + x, TileY(code) + y))) {
        sum += x;
        ++n;
      }
  return n ? sum / n : -1;
}

TEST(TilesetLayout, EachDishPointsTheWayItThrows) {
  // The dish's arrow head fills the top rows of its cell: on the left for the dishes that throw
  // left, in the middle for those that throw up, on the right for those that throw right.
  Image tiles = ReadPng(kAssets + "tileset.png");
  struct Dish {
    int code, dir;
  };
  const Dish dishes[] = {{233, -1}, {234, 0}, {235, 1}, {236, -1}, {237, 0}, {238, 1}};
  for (const Dish& d : dishes) {
    const double offset = MeanX(tiles, d.code, 0, 6) - 15.5;
    if (d.dir == 0)
      EXPECT_LT(std::abs(offset), 2.0) << "code " << d.code;
    else
      EXPECT_GT(offset * d.dir, 6.0) << "code " << d.code;
  }
  // Turning and fixed dishes of one direction stand on different bases.
  for (int code = 233; code <= 235; ++code) {
    int differ = 0, shown = 0;
    for (int y = 22; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const Rgb& a = tiles.at(TileX(code) + x, TileY(code) + y);
        const Rgb& b = tiles.at(TileX(code + 3) + x, TileY(code + 3) + y);
        shown += !IsKeyBlack(a) || !IsKeyBlack(b);
        differ += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_GE(differ, shown * 3 / 4) << "codes " << code << " and " << code + 3;
  }
}

TEST(TilesetLayout, SnowBridgesLookThinnerThanGroundAndWearAway) {
  // Snow ground fills its cell; a bridge is a thin crust from its first stage, and every stage
  // that follows has no more left of it than the one before.
  Image tiles = ReadPng(kAssets + "tileset.png");
  EXPECT_GT(Coverage(tiles, 98), 32 * 32 * 9 / 10);
  EXPECT_LT(Coverage(tiles, 105), 32 * 32 * 4 / 10);
  for (int code = 106; code <= 112; ++code)
    EXPECT_LE(Coverage(tiles, code), Coverage(tiles, code - 1)) << "code " << code;
  EXPECT_LT(Coverage(tiles, 112), Coverage(tiles, 105) / 2);
}

// Mean red, green and blue of a tile's cell.
std::array<double, 3> MeanColour(const Image& tiles, int code) {
  std::array<double, 3> sum{};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const Rgb& p = tiles.at(TileX(code) + x, TileY(code) + y);
      sum[0] += p.r;
      sum[1] += p.g;
      sum[2] += p.b;
    }
  for (double& channel : sum) channel /= 32 * 32;
  return sum;
}

TEST(TilesetLayout, RockFaceVariantsAreRockAndNoTwoAlike) {
  // A large rock face mixes these codes: each fills its cell in the plain rock's colours, and
  // no two are near copies, or the face would repeat after all.
  constexpr int kVariants[] = {170, 171, 163, 164};
  constexpr double kColourSpread = 10;
  Image tiles = ReadPng(kAssets + "tileset.png");
  const auto rock = MeanColour(tiles, 170);
  for (int code : kVariants) {
    EXPECT_EQ(Coverage(tiles, code), 32 * 32) << "code " << code;
    const auto mean = MeanColour(tiles, code);
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(mean[size_t(channel)], rock[size_t(channel)], kColourSpread)
          << "code " << code << " channel " << channel;
  }
  for (int a : kVariants)
    for (int b : kVariants) {
      if (a >= b) continue;
      int differ = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const Rgb& pa = tiles.at(TileX(a) + x, TileY(a) + y);
          const Rgb& pb = tiles.at(TileX(b) + x, TileY(b) + y);
          differ += pa.r != pb.r || pa.g != pb.g || pa.b != pb.b;
        }
      EXPECT_GE(differ, 32 * 32 / 2) << "codes " << a << " and " << b;
    }
}

// Relative luminance of an sRGB colour, as contrast ratios are measured.
double Luminance(const std::array<double, 3>& colour) {
  constexpr double kWeights[] = {0.2126, 0.7152, 0.0722};
  double sum = 0;
  for (size_t channel = 0; channel < 3; ++channel) {
    const double v = colour[channel] / 255;
    sum += kWeights[channel] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
  }
  return sum;
}

TEST(TilesetLayout, SolidCastleStoneStandsApartFromTheWallBehind) {
  // What the player stands on or bumps into must read at a glance from the bricks behind him:
  // at least 3:1 in light, and of another hue (the stone warm, the wall behind cold), so that
  // light is not the only difference.
  constexpr int kSolid[] = {145, 146, 149, 150, 151, 154, 155, 156};
  constexpr int kBehind[] = {42, 43, 44, 80, 209, 245};
  constexpr double kContrast = 3.0;
  constexpr double kHueStep = 20;  // how much bluer the wall behind is, blue minus red
  Image tiles = ReadPng(kAssets + "tileset.png");
  for (int solid : kSolid)
    for (int behind : kBehind) {
      const auto front = MeanColour(tiles, solid), back = MeanColour(tiles, behind);
      EXPECT_GE((Luminance(front) + 0.05) / (Luminance(back) + 0.05), kContrast)
          << "codes " << solid << " and " << behind;
      EXPECT_GE((back[2] - back[0]) - (front[2] - front[0]), kHueStep)
          << "codes " << solid << " and " << behind;
    }
}

TEST(SpriteSheetLayout, FourthBurstCellAndUnusedSwirlCellAreEmpty) {
  Image sprites = ReadPng(kAssets + "sprites.png");
  EXPECT_TRUE(AllKeyBlack(sprites, 128, 63, 32, 32));
  EXPECT_TRUE(AllKeyBlack(sprites, 0, 159, 64, 64));
  // Outside the cells: right of the player row, right of the small rows, below the swirls.
  EXPECT_TRUE(AllKeyBlack(sprites, 240, 0, 20, 31));
  EXPECT_TRUE(AllKeyBlack(sprites, 48, 31, 212, 16));
  EXPECT_TRUE(AllKeyBlack(sprites, 112, 47, 148, 16));
  EXPECT_TRUE(AllKeyBlack(sprites, 160, 63, 100, 32));
  EXPECT_TRUE(AllKeyBlack(sprites, 256, 95, 4, 64));
  EXPECT_TRUE(AllKeyBlack(sprites, 192, 159, 68, 64));
  EXPECT_TRUE(AllKeyBlack(sprites, 0, 223, 260, 3));
}

TEST(SpriteSheetLayout, EveryUsedCellShowsSomething) {
  Image sprites = ReadPng(kAssets + "sprites.png");
  struct Row {
    int y, w, h, count, firstX;
  };
  const Row rows[] = {{0, 30, 31, 8, 0},  {31, 16, 16, 3, 0}, {47, 16, 16, 7, 0},
                      {63, 32, 32, 4, 0}, {95, 64, 64, 4, 0}, {159, 64, 64, 2, 64}};
  for (const Row& r : rows)
    for (int i = 0; i < r.count; ++i)
      EXPECT_FALSE(AllKeyBlack(sprites, r.firstX + i * r.w, r.y, r.w, r.h))
          << "row " << r.y << " cell " << i;
}

TEST(SpriteSheetLayout, LeftFacingFramesMirrorTheRightFacingOnes) {
  Image sprites = ReadPng(kAssets + "sprites.png");
  const int pairs[][2] = {{4, 3}, {5, 2}, {6, 1}, {7, 0}};
  for (auto& p : pairs)
    for (int y = 0; y < 31; ++y)
      for (int x = 0; x < 30; ++x) {
        const Rgb& left = sprites.at(p[0] * 30 + x, y);
        const Rgb& right = sprites.at(p[1] * 30 + 29 - x, y);
        ASSERT_TRUE(left.r == right.r && left.g == right.g && left.b == right.b)
            << "frame " << p[0] << " differs from mirrored frame " << p[1] << " at (" << x << ", "
            << y << ")";
      }
  // The three walking frames must differ, or the walk would not move.
  auto same = [&](int a, int b) {
    for (int y = 0; y < 31; ++y)
      for (int x = 0; x < 30; ++x) {
        const Rgb& pa = sprites.at(a * 30 + x, y);
        const Rgb& pb = sprites.at(b * 30 + x, y);
        if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) return false;
      }
    return true;
  };
  EXPECT_FALSE(same(0, 1));
  EXPECT_FALSE(same(1, 2));
  EXPECT_FALSE(same(0, 2));
  EXPECT_FALSE(same(2, 3));
}

// Mean x of the player frame's mitten-green pixels in rows y0..y1 and how many there are.
std::pair<double, int> Mittens(const Image& sprites, int frame, int y0, int y1) {
  constexpr Rgb kMitten{52, 172, 92};
  double sum = 0;
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < 30; ++x) {
      const Rgb& p = sprites.at(frame * 30 + x, y);
      if (p.r == kMitten.r && p.g == kMitten.g && p.b == kMitten.b) {
        sum += x;
        ++n;
      }
    }
  return {n ? sum / n : -1, n};
}

TEST(SpriteSheetLayout, ArmsSwingInTheWalkAndGoUpInTheJump) {
  // Below the scarf (rows 16-20) the green is the near mitten: it swings from behind the body
  // in one stride to in front of it in the other. Above the scarf only a raised hand is green.
  Image sprites = ReadPng(kAssets + "sprites.png");
  const auto back = Mittens(sprites, 1, 21, 30), forward = Mittens(sprites, 2, 21, 30);
  ASSERT_GT(back.second, 0);
  ASSERT_GT(forward.second, 0);
  EXPECT_GT(forward.first - back.first, 10.0);
  for (int frame : {0, 1, 2})
    EXPECT_EQ(Mittens(sprites, frame, 0, 15).second, 0) << "frame " << frame;
  EXPECT_GT(Mittens(sprites, 3, 0, 15).second, 8) << "the jump raises the hands";
}

TEST(SpriteSheetLayout, PlayerFramesStandOnTheirBottomRow) {
  // The player's feet meet the ground at the frame's bottom edge; walking frames must touch it.
  Image sprites = ReadPng(kAssets + "sprites.png");
  for (int frame : {0, 1, 2, 5, 6, 7})
    EXPECT_FALSE(AllKeyBlack(sprites, frame * 30, 30, 30, 1)) << "frame " << frame;
}

}  // namespace
