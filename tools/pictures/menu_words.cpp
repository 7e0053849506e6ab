#include <algorithm>
#include <cmath>

#include "tools/common/paint.h"
#include "tools/pictures/lettering.h"
#include "tools/pictures/pictures.h"

namespace {
constexpr const char* kMenuFont = "LiberationSerif-Bold.ttf";
constexpr float kOutline = 2.6f;  // dark rim around the letters
constexpr int kDepth = 2;         // the rim is pushed this far down-right as a solid shadow
constexpr int kPad = 8;
constexpr int kSideRoom = 4 + kDepth;  // pixels kept free of ink at each side, rim included
// Gold from the lit top of the letters to their foot, and the dark gold-brown rim, which stays
// well above black so that the game's colour key leaves it whole.
constexpr Colour kGoldTop{255, 248, 196};
constexpr Colour kGoldMiddle{250, 204, 82};
constexpr Colour kGoldFoot{188, 112, 22};
constexpr Colour kRim{104, 64, 16};
constexpr Colour kRimShadow{64, 38, 10};

float FitSize(const std::string& word, int width, int height) {
  const float probe = 100.0f;
  const Lettering l = RenderText(kMenuFont, word, probe, 1.0f, 0);
  const float byWidth = probe * (width - 2.0f * kSideRoom) / l.mask.width;
  const float byHeight = probe * (height - 2.0f * kSideRoom) / l.mask.height;
  return std::min(byWidth, byHeight);
}

Colour GoldAt(float t) {
  return t < 0.45f ? Mix(kGoldTop, kGoldMiddle, SmoothStep(0.0f, 0.45f, t))
                   : Mix(kGoldMiddle, kGoldFoot, SmoothStep(0.45f, 1.0f, t));
}
}  // namespace

float MenuWordFontSize() {
  return std::min(FitSize("Start Game", StartGameWidth, MenuWordHeight),
                  FitSize("Exit Game", ExitGameWidth, MenuWordHeight));
}

Image PaintMenuWord(const std::string& word, int width, int height) {
  const Lettering text = RenderText(kMenuFont, word, MenuWordFontSize(), 1.0f, kPad);
  const Mask& glyphs = text.mask;
  const Mask rim = Dilate(glyphs, kOutline);
  const Mask relief = Blur(glyphs, 1, 2);
  // Centre the ink with its shadow inside the picture.
  const int offsetX = (width - (glyphs.width - 2 * kPad) - kDepth) / 2 - kPad;
  const int offsetY = (height - (text.inkBottom - text.inkTop + 1) - kDepth) / 2 - text.inkTop;
  const float inkHeight = static_cast<float>(text.inkBottom - text.inkTop);

  Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int gx = x - offsetX, gy = y - offsetY;
      float rimCover = rim.at(gx, gy);
      bool shadow = false;
      for (int d = 1; d <= kDepth && rimCover < 0.5f; ++d) {
        if (rim.at(gx - d, gy - d) >= 0.5f) {
          rimCover = 1.0f;
          shadow = true;
        }
      }
      // Hard cut at the rim's outer edge: anything softer would fade toward the key colour.
      if (rimCover < 0.5f) continue;
      const float cover = glyphs.at(gx, gy);
      // Bevel: the letters' edges facing the upper left catch the light.
      const float gradX = relief.at(gx + 1, gy) - relief.at(gx - 1, gy);
      const float gradY = relief.at(gx, gy + 1) - relief.at(gx, gy - 1);
      const float bevel = (gradX + gradY) * 0.9f;
      const float t = Clamp01((gy - text.inkTop) / inkHeight);
      Colour gold = GoldAt(t) * Clamp01(1.0f + bevel * 0.5f);
      gold = Mix(gold, Colour{255, 252, 230}, Clamp01(bevel) * 0.6f);
      const Colour edge = shadow ? kRimShadow : kRim;
      canvas.at(x, y) = Mix(edge, gold, cover);
    }
  }
  return ToImage(canvas);
}
