/*
 * Renders a line of text with FreeType into a float coverage mask and reshapes such masks. LayOut
 * opens the font afresh on every call and places each glyph's coverage bitmap against a pen that
 * starts at x 0 on a baseline at y 0. RenderText takes the union of the glyph boxes, allocates a
 * padded mask and adds the glyphs into it. MeasureText renders with no padding and reads back the
 * mask width. Dilate and Blur each build a new mask and read pixels outside the source as 0.
 */
#include "tools/pictures/lettering.h"

#include <ft2build.h>

#include "tools/common/paint.h"
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#ifndef FLURRIX_FONT_DIR
#error "FLURRIX_FONT_DIR must name the committed font folder"
#endif

// FLURRIX_FONT_DIR is a compile-time string, and the #error above stops the build when it is
// undefined.
std::string FontPath(const std::string& fileName) {
  return std::string(FLURRIX_FONT_DIR) + "/" + fileName;
}

namespace {
// Holds one library and one face for the length of a single layout; the face is released before
// its library. Copying is deleted so the handles are never freed twice.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  explicit FreeTypeFace(const std::string& fontFile) {
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library, FontPath(fontFile).c_str(), 0, &face) != 0)
      throw std::runtime_error("cannot open font " + FontPath(fontFile));
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

struct PlacedGlyph {
  int left = 0, top = 0;  // bitmap corner relative to the pen origin on the baseline
  int width = 0, height = 0;
  std::vector<float> cover;
};

// Lays the text out along a baseline at y 0, starting at x 0.
std::vector<PlacedGlyph> LayOut(const std::string& fontFile, const std::string& text,
                                float pixelSize, float tracking, float* ascent) {
  FreeTypeFace ft(fontFile);
  // The size is given in 26.6 units at 72 dpi, so points equal pixels; for example, a pixelSize of
  // 100 becomes 6400.
  if (FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64)), 72, 72) !=
      0)
    throw std::runtime_error("cannot size font " + fontFile);
  *ascent = static_cast<float>(ft.face->size->metrics.ascender) / 64.0f;
  std::vector<PlacedGlyph> glyphs;
  long penX = 0;  // 26.6 fixed point
  FT_UInt previous = 0;
  // Each byte is used directly as a character code, so Latin-1 maps one to one; a character the
  // font lacks gets glyph index 0.
  for (unsigned char ch : text) {
    const FT_UInt index = FT_Get_Char_Index(ft.face, ch);
    // Kerning is skipped for the first glyph and after any unmapped glyph, because previous is 0
    // in both cases.
    if (previous != 0 && FT_HAS_KERNING(ft.face)) {
      FT_Vector kern;
      // Unfitted kerning stays in 26.6 units rather than being rounded to whole pixels, which
      // keeps the pen's fractional position.
      if (FT_Get_Kerning(ft.face, previous, index, FT_KERNING_UNFITTED, &kern) == 0) penX += kern.x;
    }
    if (FT_Load_Glyph(ft.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
      throw std::runtime_error("cannot load glyph");
    FT_GlyphSlot slot = ft.face->glyph;
    // The pen is split into a whole-pixel part and a 0..63 remainder, and the outline is shifted
    // by the remainder. For example, penX 150 gives whole 128 (2 px) and a shift of 22/64 px, so
    // subpixel placement shows up in the coverage.
    const long whole = penX & ~63L;
    FT_Outline_Translate(&slot->outline, penX - whole, 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      throw std::runtime_error("cannot render glyph");
    PlacedGlyph g;
    g.left = static_cast<int>(whole / 64) + slot->bitmap_left;
    // bitmap_top counts upward from the baseline, so it is negated to make rows grow downward.
    g.top = -slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    g.cover.resize(size_t(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        g.cover[size_t(y) * g.width + x] = slot->bitmap.buffer[y * slot->bitmap.pitch + x] / 255.0f;
    // Blank glyphs such as spaces are dropped, but the pen still advances past them.
    if (g.width > 0 && g.height > 0) glyphs.push_back(std::move(g));
    // Tracking is converted to 26.6 units, so 1.0 px adds 64.
    penX += slot->advance.x + static_cast<long>(std::lround(tracking * 64));
    previous = index;
  }
  return glyphs;
}
}  // namespace

Lettering RenderText(const std::string& fontFile, const std::string& text, float pixelSize,
                     float tracking, int pad) {
  float ascent = 0;
  const std::vector<PlacedGlyph> glyphs = LayOut(fontFile, text, pixelSize, tracking, &ascent);
  // Text with no ink at all, such as an empty string or only spaces, throws here.
  if (glyphs.empty()) throw std::runtime_error("nothing to render");
  int minX = glyphs[0].left, maxX = glyphs[0].left + glyphs[0].width;
  int minY = glyphs[0].top, maxY = glyphs[0].top + glyphs[0].height;
  for (const PlacedGlyph& g : glyphs) {
    minX = std::min(minX, g.left);
    maxX = std::max(maxX, g.left + g.width);
    minY = std::min(minY, g.top);
    maxY = std::max(maxY, g.top + g.height);
  }
  Lettering out;
  // Example: with ink spanning x -1..50 and y -40..12 and a pad of 8, the mask is 67 x 68 and the
  // baseline sits at row 48.
  out.mask = Mask(maxX - minX + 2 * pad, maxY - minY + 2 * pad);
  out.baseline = pad - minY;
  out.originX = pad - minX;
  out.ascent = ascent;
  out.inkTop = pad;
  out.inkBottom = pad + (maxY - minY) - 1;
  for (const PlacedGlyph& g : glyphs) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        float& c = out.mask.ref(g.left - minX + pad + x, g.top - minY + pad + y);
        // Where glyphs overlap, for instance in kerned pairs, their coverage is added and capped
        // at 1.
        c = std::min(1.0f, c + g.cover[size_t(y) * g.width + x]);
      }
    }
  }
  return out;
}

float MeasureText(const std::string& fontFile, const std::string& text, float pixelSize,
                  float tracking) {
  const Lettering l = RenderText(fontFile, text, pixelSize, tracking, 0);
  // The result is the ink extent from the leftmost to the rightmost inked column, not the sum of
  // advances, so a trailing space adds nothing.
  return static_cast<float>(l.mask.width);
}

Mask Dilate(const Mask& mask, float radius) {
  Mask out(mask.width, mask.height);
  // The extra pixel of reach covers the soft edge, which ends at radius + 0.5.
  const int reach = static_cast<int>(std::ceil(radius)) + 1;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      float best = 0;
      for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          // The weight is 1 out to radius - 0.5 and falls to 0 at radius + 0.5. For example,
          // radius 2.6 at offset (3, 0) gives 0.1. Each output pixel is the largest min(weight,
          // coverage) among its neighbours.
          const float weight = Clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
          if (weight <= 0) continue;
          best = std::max(best, std::min(weight, mask.at(x + dx, y + dy)));
        }
      }
      out.ref(x, y) = best;
    }
  }
  return out;
}

Mask Blur(const Mask& mask, int radius, int passes) {
  Mask current = mask;
  // Each pass is a horizontal box average of 2r+1 samples followed by a vertical one. Because
  // outside pixels count as 0, the mask darkens near its edges.
  const float norm = 1.0f / float(2 * radius + 1);
  for (int p = 0; p < passes; ++p) {
    Mask horizontal(mask.width, mask.height);
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x) {
        float sum = 0;
        for (int d = -radius; d <= radius; ++d) sum += current.at(x + d, y);
        horizontal.ref(x, y) = sum * norm;
      }
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x) {
        float sum = 0;
        for (int d = -radius; d <= radius; ++d) sum += horizontal.at(x, y + d);
        current.ref(x, y) = sum * norm;
      }
  }
  return current;
}
