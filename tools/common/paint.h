#pragma once
// The painting toolkit of the asset generators. Two ways of drawing share it:
// - pictures (clouds, backdrop, title, scroll) are painted on a floating-point Canvas, so layers
//   blend without rounding, and rounded to 8 bits at the end;
// - the tile and sprite sheets are drawn pixel by pixel into Cells of an 8-bit Image, with colour
//   ramps, ordered dithering, lit shapes and pixel art written as text grids.
// Both use one lattice hash; the sheets' noise repeats so textures tile across cells. Everything
// is plain IEEE arithmetic on fixed seeds, so every run draws the same pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/raster.h"

// A value in 0..2^32 for a lattice point; every noise below is built on it.
uint32_t Hash(int x, int y, uint32_t seed);

// ---- Painting on a floating-point canvas ----

struct Colour {
  float r = 0, g = 0, b = 0;  // 0..255
};

inline Colour operator+(Colour a, Colour b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Colour operator*(Colour a, float s) {
  return {a.r * s, a.g * s, a.b * s};
}
inline Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// A picture being painted, in floating point so that layers blend without rounding.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;

  Canvas(int w, int h, Colour fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  Colour& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  const Colour& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // Blends `colour` over the pixel with the given opacity (0..1); outside pixels are ignored.
  void Blend(int x, int y, Colour colour, float opacity);
  // Adds light to the pixel (glows, stars).
  void Add(int x, int y, Colour light);
};

// Rounds every channel to 8 bits.
Image ToImage(const Canvas& canvas);

// A small deterministic random source (splitmix64); the standard distributions are not used
// because their results differ between library implementations.
struct Random {
  uint64_t state;
  explicit Random(uint64_t seed) : state(seed) {}
  uint64_t Next();
  float Uniform();                     // 0..1
  float Range(float low, float high);  // low..high
};

// Smooth value noise in 0..1 with features about one unit apart.
float ValueNoise(float x, float y, uint32_t seed);
// Fractal sum of `octaves` value-noise layers, each twice as fine and half as strong; 0..1.
float Fbm(float x, float y, uint32_t seed, int octaves);
// One-dimensional fractal with straight segments between its points: sharp, mountain-like ridges.
float RidgeProfile(float x, uint32_t seed, int octaves);

// Fills a shape with 4 x 4 samples per pixel inside the box [x0, x1) x [y0, y1): `inside` tells
// whether a point lies in the shape, `colour` gives its colour at a pixel centre.
void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1,
               const std::function<bool(float, float)>& inside,
               const std::function<Colour(float, float)>& colour);

// Adds a soft round glow of the given radius (the light halves at about 0.35 of it).
void AddGlow(Canvas& canvas, float cx, float cy, float radius, Colour light);

// ---- Drawing into cells of an 8-bit sheet ----

struct Cell {
  Image* image;
  int ox, oy, w, h;
};

Cell CellAt(Image& image, int ox, int oy, int w, int h);
bool Inside(const Cell& c, int x, int y);
void Put(Cell& c, int x, int y, Rgb color);
Rgb Get(const Cell& c, int x, int y);
bool IsSet(const Cell& c, int x, int y);  // any non-black pixel

constexpr Rgb kBlack{0, 0, 0};
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double f);  // f < 1 darkens, f > 1 brightens (saturating)

// A ramp runs from its darkest to its brightest colour.
using Ramp = std::vector<Rgb>;
// Picks a ramp colour for t in 0..1, dithered with a 4 x 4 Bayer matrix at (x, y).
Rgb RampAt(const Ramp& ramp, double t, int x, int y, double dither = 1.0);

int Bayer4(int x, int y);  // 0..15
double Hash01(int x, int y, uint32_t seed);
// Smooth value noise on a lattice of `scale` pixels that repeats every `period` pixels, so a
// texture made from it tiles seamlessly across cells. `period` must be a multiple of `scale`.
double TilingValueNoise(double x, double y, int scale, int period, uint32_t seed);
double TilingFbm(double x, double y, int scale, int period, uint32_t seed, int octaves);

// Diffuse light from the upper left for a surface normal (nx, ny, nz), 0..1.
double Light(double nx, double ny, double nz);

// A pixel shape, row by row, and the sides of the cell where it goes on into the neighbour
// (there the cell border does not count as an outline).
struct PixelMask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
  PixelMask(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * h_, 0) {}
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x];
  }
  void set(int x, int y, bool v = true) {
    if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = v;
  }
};
enum OpenSide { kOpenTop = 1, kOpenBottom = 2, kOpenLeft = 4, kOpenRight = 8, kOpenAll = 15 };

// True when the pixel is on and borders an off pixel (or a closed cell side).
bool OnRim(const PixelMask& m, int x, int y, int open);
// Darkens the rim of every drawn shape in the cell by one shade (sides in `open` continue).
void OutlineCell(Cell& c, int open);

// Pixel art: each character of a row names a palette colour; '.' is transparent.
struct PaletteEntry {
  char key;
  Rgb color;
};
using Palette = std::vector<PaletteEntry>;
using Grid = std::vector<std::string>;
// Draws the grid with its top-left corner at (x, y); mirrored flips it left to right.
void DrawGrid(Cell& c, int x, int y, const Palette& palette, const Grid& grid,
              bool mirrored = false);

// Shapes.
void FillBall(Cell& c, double cx, double cy, double r, const Ramp& ramp, double squash = 1.0);
void FillRect(Cell& c, int x, int y, int w, int h, Rgb color);
void FillEllipse(Cell& c, double cx, double cy, double rx, double ry, Rgb color);
void DrawLine(Cell& c, int x0, int y0, int x1, int y1, Rgb color);
struct Pt {
  double x, y;
};
bool InPolygon(const std::vector<Pt>& poly, double x, double y);
// Fills a polygon shaded with a flat-facet light: lit on its left half, darker on its right.
void FillPolygon(Cell& c, const std::vector<Pt>& poly, Rgb color);

// Replaces any visible pixel that would turn into the colour key (0 in RGB565) by a dark
// colour above it; returns how many it had to change.
int LiftKeyBlack(Image& image);
