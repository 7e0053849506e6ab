#include <algorithm>
#include <cmath>

#include "tools/common/paint.h"
#include "tools/pictures/lettering.h"
#include "tools/pictures/pictures.h"

namespace {
constexpr uint32_t kSeed = 0x5C2011u;
constexpr float kTopRollRadius = 19.0f, kBottomRollRadius = 14.0f;
constexpr float kTopRollY = 30.0f;
constexpr float kBottomRollY = ScrollHeight - 15.0f;
constexpr float kSheetLeft = 0.5f, kSheetRight = ScrollWidth - 2.5f;
constexpr float kCapHalfWidth = 9.0f;  // the rolled ends seen slightly from the side
constexpr float kBandInset = 18.0f;    // gold bands bound round the rolls near their ends

// The sheet is aged, dark sepia vellum so that the near-white story text stays readable on it;
// the rolls are paler, less worn parchment.
constexpr Colour kSheetLight{124, 88, 54};
constexpr Colour kSheetDark{66, 42, 24};
constexpr Colour kSheetSheen{150, 112, 72};  // where a fold of the sheet catches the light
constexpr Colour kSheetEdge{150, 112, 70};
constexpr Colour kRollLight{246, 224, 172};
constexpr Colour kRollMid{206, 168, 108};
constexpr Colour kRollDark{108, 72, 36};
constexpr Colour kGoldBand{236, 186, 70};
constexpr Colour kGoldBandDark{120, 78, 20};
// Luminance the text area never exceeds: (text + 0.05) / (this + 0.05) stays above 4.5.
constexpr float kSheetMaxLuminance = 0.15f;

float Linear(float channel) {
  const float c = channel / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float Luminance(Colour c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

// The sheet's long edges are torn: jagged runs of straight tears with loose fibres. On the left
// the text starts close to the edge, so it frays only within the few pixels before the text;
// on the right, beyond the lines' ends, it is torn deeper and bitten out in places.
float SheetEdgeLeft(float y) {
  const float tear = RidgeProfile(y * 0.09f, kSeed + 1u, 4);
  const float fibres = ValueNoise(y * 0.9f, 0.5f, kSeed + 12u);
  return std::clamp(kSheetLeft + 12.0f * (tear - 0.35f) + 1.2f * fibres, kSheetLeft,
                    ScrollTextLeft - 0.6f);
}
float SheetEdgeRight(float y) {
  const float tear = RidgeProfile(y * 0.05f, kSeed + 2u, 4);
  const float bite = std::pow(RidgeProfile(y * 0.021f, kSeed + 13u, 2), 3.0f);
  const float fibres = ValueNoise(y * 0.9f, 4.5f, kSeed + 14u);
  return std::clamp(kSheetRight - 24.0f * (tear - 0.3f) - 40.0f * bite - 1.5f * fibres,
                    ScrollTextRight + 1.6f, kSheetRight);
}

Colour SheetColour(float x, float y) {
  // Light from the upper left.
  const float light = 0.80f - 0.25f * (x / ScrollWidth) - 0.22f * ((y - 44.0f) / 330.0f);
  const float stains = Fbm(x * 0.012f, y * 0.016f, kSeed + 3u, 5) - 0.5f;
  const float mottle = Fbm(x * 0.05f, y * 0.05f, kSeed + 8u, 4) - 0.5f;
  const float fibres = Fbm(x * 0.2f, y * 0.07f, kSeed + 4u, 3) - 0.5f;
  const float grain =
      (Hash(static_cast<int>(x), static_cast<int>(y), kSeed + 5u) & 255u) / 255.0f - 0.5f;
  // Small dark age spots where the mottling runs deepest.
  const float spots = SmoothStep(0.76f, 0.86f, Fbm(x * 0.07f, y * 0.07f, kSeed + 9u, 3));
  float tone =
      light + stains * 0.55f + mottle * 0.35f + fibres * 0.07f + grain * 0.05f - spots * 0.18f;
  // Worn, darker margins and folds where the sheet was creased into thirds.
  const float edge = std::min({x - SheetEdgeLeft(y), SheetEdgeRight(y) - x, y - 36.0f, 392.0f - y});
  tone -= 0.45f * (1.0f - SmoothStep(0.0f, 26.0f + 14.0f * stains, edge));
  for (float fold : {158.0f, 266.0f}) {
    const float d = y - fold - 6.0f * (Fbm(x * 0.01f, fold, kSeed + 6u, 2) - 0.5f);
    tone += 0.10f * std::exp(-(d + 1.5f) * (d + 1.5f) / 2.0f) -
            0.14f * std::exp(-(d - 1.5f) * (d - 1.5f) / 3.0f);
  }
  // A faint ring where a cup once stood.
  const float ring = std::sqrt((x - 470.0f) * (x - 470.0f) + (y - 300.0f) * (y - 300.0f));
  tone -= 0.10f * std::exp(-(ring - 34.0f) * (ring - 34.0f) / 6.0f);
  // The hanging sheet is not flat: it bellies in broad, slightly crooked vertical waves, each
  // lit on the flank that faces the upper left and shaded on the other.
  const float wave = std::sin(x * 0.026f + 2.2f * Fbm(x * 0.004f, y * 0.005f, kSeed + 15u, 2));
  tone += 0.3f * wave;
  // Its long edges curl toward the viewer: a lit ridge just inside the tear, a shaded trough
  // behind it, the right-hand ridge duller as it faces away from the light.
  const float fromLeft = x - SheetEdgeLeft(y), fromRight = SheetEdgeRight(y) - x;
  const auto curl = [](float d) {
    return 0.8f * std::exp(-(d - 4.0f) * (d - 4.0f) / 8.0f) -
           0.4f * std::exp(-(d - 12.0f) * (d - 12.0f) / 20.0f);
  };
  tone += curl(fromLeft) + 0.6f * curl(fromRight);
  return tone <= 1.0f ? Mix(kSheetDark, kSheetLight, Clamp01(tone))
                      : Mix(kSheetLight, kSheetSheen, Clamp01(tone - 1.0f));
}

// The shade of a roll's surface at height `ny` (-1 top .. +1 bottom) and x across the scroll: a
// cylinder lit from the upper left, with a bright highlight band, a dark core shadow below its
// middle, a little light thrown back from the sheet at its underside and a dark rim where it
// turns away. `edgeY` is where the outermost turn of parchment ends on the roll's face.
Colour RollColour(float x, float ny, float y, float edgeY) {
  const float nz = std::sqrt(std::max(0.0f, 1.0f - ny * ny));
  const float lambert = std::max(0.0f, -0.62f * ny + 0.78f * nz);
  const float highlight = std::exp(-(ny + 0.5f) * (ny + 0.5f) * 40.0f);
  const float bounce = 0.18f * SmoothStep(0.55f, 0.9f, ny) * (1.0f - SmoothStep(0.9f, 1.0f, ny));
  const float across = 0.08f * (0.5f - x / ScrollWidth);
  const float grain = Fbm(x * 0.2f, y * 0.6f, kSeed + 7u, 2) - 0.5f;
  const float worn = Fbm(x * 0.03f, ny * 2.0f, kSeed + 10u, 3) - 0.5f;
  // The ends of the roll sit in their own shadow.
  const float ends = SmoothStep(0.0f, 40.0f, std::min(x, ScrollWidth - x));
  float tone =
      -0.08f + 0.66f * lambert + 0.35f * highlight + bounce + across + grain * 0.1f + worn * 0.14f;
  tone *= 0.75f + 0.25f * ends;
  // The last turn's free edge: a pale lip with a thin shadow under it.
  const float lip = ny - edgeY;
  if (lip > -0.12f && lip < 0.0f)
    tone += 0.3f;
  else if (lip >= 0.0f && lip < 0.16f)
    tone -= 0.35f;
  tone = Clamp01(tone);
  Colour c = tone < 0.5f ? Mix(kRollDark, kRollMid, tone * 2.0f)
                         : Mix(kRollMid, kRollLight, tone * 2.0f - 1.0f);
  const float band = std::min(std::abs(x - kBandInset), std::abs(x - (ScrollWidth - kBandInset)));
  if (band < 3.0f) {
    const Colour gold = Mix(kGoldBandDark, kGoldBand, Clamp01(0.1f + lambert + 0.4f * highlight));
    c = Mix(c, gold, SmoothStep(3.0f, 2.0f, band));
  }
  // A dark rim where the roll turns away from view.
  return Mix(c, kRollDark * 0.7f, SmoothStep(0.75f, 0.97f, std::abs(ny)));
}

// A rolled end: the spiral of parchment turns seen from the side, around a dark hollow core,
// lit on the left end and in shade on the right one.
Colour RollEndColour(float dx, float dy, bool litEnd) {
  const float r = std::sqrt(dx * dx + dy * dy);
  const float angle = std::atan2(dy, dx) / 6.2831853f;
  const float turns = r * 3.2f + angle;
  const float line = turns - std::floor(turns);
  const float shade = Clamp01((litEnd ? 0.85f : 0.45f) - 0.3f * dy - 0.2f * r);
  const Colour paper = shade < 0.5f ? Mix(kRollDark, kRollMid, shade * 2.0f)
                                    : Mix(kRollMid, kRollLight, shade * 2.0f - 1.0f);
  const float gap = SmoothStep(0.72f, 0.86f, line) * (1.0f - SmoothStep(0.9f, 1.0f, line));
  const float hollow = 1.0f - SmoothStep(0.14f, 0.24f, r);
  return Mix(paper, kRollDark * 0.62f, std::max(gap * 0.85f, hollow));
}

struct Layered {
  Canvas colour{ScrollWidth, ScrollHeight, kSheetDark};
  Mask cover{ScrollWidth, ScrollHeight};
};

void PaintSheet(Layered& scroll) {
  FillShape(
      scroll.colour, 0, static_cast<int>(kTopRollY), ScrollWidth,
      static_cast<int>(kBottomRollY) + 1,
      [](float x, float y) {
        return y >= kTopRollY && y <= kBottomRollY && x >= SheetEdgeLeft(y) &&
               x <= SheetEdgeRight(y);
      },
      SheetColour);
  for (int y = static_cast<int>(kTopRollY); y <= static_cast<int>(kBottomRollY); ++y)
    for (int x = 0; x < ScrollWidth; ++x)
      if (x + 0.5f >= SheetEdgeLeft(y + 0.5f) && x + 0.5f <= SheetEdgeRight(y + 0.5f))
        scroll.cover.ref(x, y) = 1.0f;
  // The sheet's cut edges are worn pale; they also keep the outline clear of the colour key.
  for (int y = static_cast<int>(kTopRollY); y <= static_cast<int>(kBottomRollY); ++y)
    for (int x = 0; x < ScrollWidth; ++x) {
      const float fromEdge =
          std::min(x + 0.5f - SheetEdgeLeft(y + 0.5f), SheetEdgeRight(y + 0.5f) - x - 0.5f);
      if (fromEdge < 0.0f || fromEdge > 2.0f) continue;
      Colour& c = scroll.colour.at(x, y);
      c = Mix(c, kSheetEdge, 1.0f - fromEdge / 2.5f);
    }
  // The top roll throws a soft shadow onto the sheet below it, and the sheet darkens where it
  // bends into the bottom roll.
  const int shadowTop = static_cast<int>(kTopRollY + kTopRollRadius);
  for (int y = shadowTop; y < shadowTop + 16; ++y)
    for (int x = 0; x < ScrollWidth; ++x) {
      const float depth = y + 0.5f - shadowTop;
      Colour& c = scroll.colour.at(x, y);
      c = c * (0.45f + 0.55f * SmoothStep(0.0f, 16.0f, depth));
    }
  const int bendBottom = static_cast<int>(kBottomRollY - kBottomRollRadius);
  for (int y = bendBottom - 8; y < bendBottom + 2; ++y)
    for (int x = 0; x < ScrollWidth; ++x) {
      const float height = bendBottom + 0.5f - (y + 0.5f);
      Colour& c = scroll.colour.at(x, y);
      c = c * (0.6f + 0.4f * SmoothStep(0.0f, 8.0f, height));
    }
}

void PaintRoll(Layered& scroll, float centreY, float radius, float edgeY) {
  const float top = centreY - radius, bottom = centreY + radius;
  auto onRoll = [=](float x, float y) {
    if (y < top || y > bottom) return false;
    const float ny = (y - centreY) / radius;
    const float cap = kCapHalfWidth * std::sqrt(std::max(0.0f, 1.0f - ny * ny));
    return x >= kCapHalfWidth - cap && x <= ScrollWidth - kCapHalfWidth + cap;
  };
  FillShape(scroll.colour, 0, static_cast<int>(top) - 1, ScrollWidth, static_cast<int>(bottom) + 2,
            onRoll, [=](float x, float y) {
              const float ny = (y - centreY) / radius;
              const bool left = x < ScrollWidth / 2;
              const float capCentre = left ? kCapHalfWidth : ScrollWidth - kCapHalfWidth;
              const float dx = (x - capCentre) / kCapHalfWidth;
              const bool onEnd = left ? dx < 0.0f : dx > 0.0f;
              if (onEnd && dx * dx + ny * ny <= 1.0f)
                return RollEndColour(left ? dx : -dx, ny, left);
              // The free edge wanders a little along the roll.
              const float edge = edgeY + 0.25f * (Fbm(x * 0.015f, centreY, kSeed + 11u, 3) - 0.5f);
              return RollColour(x, ny, y, edge);
            });
  for (int y = std::max(0, static_cast<int>(top) - 1);
       y < std::min(ScrollHeight, static_cast<int>(bottom) + 2); ++y)
    for (int x = 0; x < ScrollWidth; ++x) {
      int hits = 0;
      for (int s = 0; s < 4; ++s)
        if (onRoll(x + 0.125f + 0.25f * s, y + 0.125f + 0.25f * ((s * 3) & 3))) ++hits;
      scroll.cover.ref(x, y) = std::max(scroll.cover.at(x, y), hits / 4.0f);
    }
}

// Keeps every pixel of the text area dark enough for the story text.
void DarkenTextArea(Canvas& canvas) {
  for (int y = ScrollTextTop; y <= ScrollTextBottom; ++y)
    for (int x = ScrollTextLeft; x <= ScrollTextRight; ++x) {
      Colour& c = canvas.at(x, y);
      for (int i = 0; i < 20 && Luminance(c) > kSheetMaxLuminance; ++i) c = c * 0.97f;
    }
}
}  // namespace

Image PaintScroll() {
  Layered scroll;
  PaintSheet(scroll);
  // The sheet hangs from under the top roll, whose last turn ends low on its face, and runs
  // down into the bottom roll over its top.
  PaintRoll(scroll, kTopRollY, kTopRollRadius, 0.35f);
  PaintRoll(scroll, kBottomRollY, kBottomRollRadius, -0.45f);
  DarkenTextArea(scroll.colour);
  // Outside the scroll everything is black, the transparent key; the silhouette is cut hard so
  // that no edge fades toward black.
  Canvas out(ScrollWidth, ScrollHeight);
  for (int y = 0; y < ScrollHeight; ++y)
    for (int x = 0; x < ScrollWidth; ++x)
      if (scroll.cover.at(x, y) >= 0.5f) out.at(x, y) = scroll.colour.at(x, y);
  return ToImage(out);
}
