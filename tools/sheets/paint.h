#pragma once
// Drawing helpers for the tile and sprite sheets: a cell view into a sheet, colour ramps with
// ordered dithering, periodic value noise with fixed seeds, shapes lit from the upper left and
// pixel art written as text grids. Everything is deterministic.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/raster.h"

// A rectangle of a sheet that drawing is clipped to; coordinates are relative to its corner.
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
uint32_t Hash(int x, int y, uint32_t seed);
double Hash01(int x, int y, uint32_t seed);
// Smooth value noise on a lattice of `scale` pixels that repeats every `period` pixels, so a
// texture made from it tiles seamlessly across cells. `period` must be a multiple of `scale`.
double ValueNoise(double x, double y, int scale, int period, uint32_t seed);
double Fbm(double x, double y, int scale, int period, uint32_t seed, int octaves);

// Diffuse light from the upper left for a surface normal (nx, ny, nz), 0..1.
double Light(double nx, double ny, double nz);

// A pixel shape, row by row, and the sides of the cell where it goes on into the neighbour
// (there the cell border does not count as an outline).
struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
  Mask(int w_, int h_) : w(w_), h(h_), on(size_t(w_) * h_, 0) {}
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && on[size_t(y) * w + x];
  }
  void set(int x, int y, bool v = true) {
    if (x >= 0 && y >= 0 && x < w && y < h) on[size_t(y) * w + x] = v;
  }
};
enum OpenSide { kOpenTop = 1, kOpenBottom = 2, kOpenLeft = 4, kOpenRight = 8, kOpenAll = 15 };

// True when the pixel is on and borders an off pixel (or a closed cell side).
bool OnRim(const Mask& m, int x, int y, int open);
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
