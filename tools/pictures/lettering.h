#pragma once
// Lettering from the committed font files (tools/fonts), rendered with FreeType into coverage
// masks, and the mask operations the shaded and outlined words are built from.
#include <string>
#include <vector>

// Coverage 0..1 per pixel; reads outside the mask give 0.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<float> cover;

  Mask() = default;
  Mask(int w, int h) : width(w), height(h), cover(size_t(w) * h, 0.0f) {}
  float at(int x, int y) const {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0f : cover[size_t(y) * width + x];
  }
  float& ref(int x, int y) { return cover[size_t(y) * width + x]; }
};

// A rendered line of text: the mask holds the glyphs with `pad` empty pixels around their ink.
struct Lettering {
  Mask mask;
  int baseline = 0;  // baseline row inside the mask
  int originX = 0;   // column of the pen's start inside the mask
  float ascent =
      0;  // the font's ascent in pixels (a text cell's top lies this far above the baseline)
  int inkTop = 0;  // first and last rows holding ink
  int inkBottom = 0;
};

// Path of a committed font file, e.g. FontPath("LiberationSerif-Bold.ttf").
std::string FontPath(const std::string& fileName);

// Renders Latin-1 `text` at `pixelSize` pixels per em, unhinted, with `tracking` extra pixels
// between letters. Throws std::runtime_error when the font cannot be used.
Lettering RenderText(const std::string& fontFile, const std::string& text, float pixelSize,
                     float tracking, int pad);

// The ink width of `text` at `pixelSize` (for fitting a word into a box).
float MeasureText(const std::string& fontFile, const std::string& text, float pixelSize,
                  float tracking);

// Grows the shape by `radius` pixels, keeping a soft edge.
Mask Dilate(const Mask& mask, float radius);
// Softens the mask with a few box-blur passes of the given radius.
Mask Blur(const Mask& mask, int radius, int passes);
