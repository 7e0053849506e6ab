// The text cache's count of rasterised characters, for the tests that show it serves repeats,
// and the cached glyphs themselves, for the tests that model how text is blended.
#include <utility>

#include "platform/testing.h"
#include "platform/video_internal.h"

uint64_t TestGlyphRasterisations() {
  return glyphRasterisations.load(std::memory_order_relaxed);
}

TestGlyph TestGlyphOf(int font, uint8_t byte) {
  GlyphPicture picture;
  if (!FontGlyphOf(font, byte, picture)) return {};
  return {picture.offsetX, picture.offsetY, picture.width,
          picture.height,  picture.advance, std::move(picture.mask)};
}
