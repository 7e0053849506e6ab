/*
 * Implements the painting toolkit: blending and glow on a floating-point Canvas, a splitmix64
 * Random, lattice value noise and fractals, and pixel drawing into Cells of an 8-bit Image. All
 * lattice noise reads its corners through Hash, so a value depends only on coordinates and seed.
 * Cell drawing goes through Put and Get, which clip to the cell rectangle in cell-local
 * coordinates; shapes, grids and outlines build on them, and OutlineCell reads back what earlier
 * calls drew, so it has to run after them.
 */
#include "tools/common/paint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/common/hash.h"

float Clamp01(float v) {
  return std::min(1.0f, std::max(0.0f, v));
}

float SmoothStep(float edge0, float edge1, float v) {
  // The fraction of the way from edge0 to edge1, clamped to 0..1, then eased with 3t² - 2t³ so the
  // slope is zero at both ends.
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

void Canvas::Blend(int x, int y, Colour colour, float opacity) {
  if (!inside(x, y) || opacity <= 0.0f) return;
  Colour& c = at(x, y);
  // Opacity above 1 is capped so the mix never overshoots the new colour.
  c = Mix(c, colour, std::min(1.0f, opacity));
}

void Canvas::Add(int x, int y, Colour light) {
  if (!inside(x, y)) return;
  Colour& c = at(x, y);
  // No clamping here: sums may exceed 255 and are clamped only in ToImage.
  c = c + light;
}

static uint8_t ToByte(float v) {
  // Clamps to 0..255 and rounds halves up, so 127.5 becomes 128.
  return static_cast<uint8_t>(std::floor(std::min(255.0f, std::max(0.0f, v)) + 0.5f));
}

Image ToImage(const Canvas& canvas) {
  Image image(canvas.width, canvas.height);
  for (size_t i = 0; i < canvas.pixels.size(); ++i) {
    const Colour& c = canvas.pixels[i];
    image.pixels[i] = {ToByte(c.r), ToByte(c.g), ToByte(c.b)};
  }
  return image;
}

uint64_t Random::Next() {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform() {
  // The top 24 bits divided by 2^24 give [0, 1) with every value exactly representable in a float.
  return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24);
}

float Random::Range(float low, float high) {
  return low + (high - low) * Uniform();
}

static float Lattice(int x, int y, uint32_t seed) {
  // The low 24 bits divided by 2^24 - 1 give 0..1 with both ends reachable, unlike Hash01, which
  // stops short of 1.
  return static_cast<float>(Hash(x, y, seed) & 0xFFFFFFu) / 16777215.0f;
}

float ValueNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // Eases the fractional parts so the surface has no creases at lattice lines; at integer points
  // the result is exactly the corner value.
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  const float top =
      Lattice(ix, iy, seed) + (Lattice(ix + 1, iy, seed) - Lattice(ix, iy, seed)) * tx;
  const float bottom =
      Lattice(ix, iy + 1, seed) + (Lattice(ix + 1, iy + 1, seed) - Lattice(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

float Fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0, scale = 1;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed (7919 apart) so the layers do not repeat each other; dividing
    // by the summed weights keeps the result in 0..1, e.g. 1 + 0.5 + 0.25 = 1.75 for three
    // octaves.
    sum += ValueNoise(x * scale, y * scale, seed + static_cast<uint32_t>(o) * 7919u) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 2.0f;
  }
  return sum / total;
}

float RidgeProfile(float x, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0, scale = 1;
  for (int o = 0; o < octaves; ++o) {
    const float p = x * scale;
    const float f = std::floor(p);
    const int i = static_cast<int>(f);
    const uint32_t s = seed + static_cast<uint32_t>(o) * 104729u;
    const float a = Lattice(i, 0, s), b = Lattice(i + 1, 0, s);
    // Plain linear interpolation with no easing, so the profile has kinks at every lattice point;
    // the weights fall by 0.45 per octave.
    sum += (a + (b - a) * (p - f)) * weight;
    total += weight;
    weight *= 0.45f;
    scale *= 2.0f;
  }
  return sum / total;
}

void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1,
               const std::function<bool(float, float)>& inside,
               const std::function<Colour(float, float)>& colour) {
  constexpr int kSamples = 4;
  // The box is clipped to the canvas, so a shape may hang over its edges.
  x0 = std::max(0, x0);
  y0 = std::max(0, y0);
  x1 = std::min(canvas.width, x1);
  y1 = std::min(canvas.height, y1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
      if (hits == 0) continue;
      // Coverage is the fraction of the 16 sub-samples inside, e.g. 8 hits give opacity 0.5; the
      // colour is sampled once, at the pixel centre.
      canvas.Blend(x, y, colour(x + 0.5f, y + 0.5f), hits / float(kSamples * kSamples));
    }
  }
}

void AddGlow(Canvas& canvas, float cx, float cy, float radius, Colour light) {
  const int x0 = static_cast<int>(std::floor(cx - radius)),
            x1 = static_cast<int>(std::ceil(cx + radius));
  const int y0 = static_cast<int>(std::floor(cy - radius)),
            y1 = static_cast<int>(std::ceil(cy + radius));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d = std::sqrt(dx * dx + dy * dy) / radius;
      if (d >= 1.0f) continue;
      // The light falls as (1 - d)^4: a quarter of the way out it keeps about 0.32, halfway about
      // 0.06; Add drops pixels outside the canvas.
      const float fall = (1.0f - d) * (1.0f - d);
      canvas.Add(x, y, light * (fall * fall));
    }
  }
}

// Only a view: the cell holds a pointer to the image, and nothing checks the rectangle against the
// image size.
Cell CellAt(Image& image, int ox, int oy, int w, int h) {
  return Cell{&image, ox, oy, w, h};
}

bool Inside(const Cell& c, int x, int y) {
  return x >= 0 && y >= 0 && x < c.w && y < c.h;
}

void Put(Cell& c, int x, int y, Rgb color) {
  if (Inside(c, x, y)) c.image->at(c.ox + x, c.oy + y) = color;
}

Rgb Get(const Cell& c, int x, int y) {
  return Inside(c, x, y) ? c.image->at(c.ox + x, c.oy + y) : kBlack;
}

bool IsSet(const Cell& c, int x, int y) {
  Rgb p = Get(c, x, y);
  // Pure black counts as empty, so black drawn into a cell reads back as transparent.
  return p.r || p.g || p.b;
}

static uint8_t Clamp8(double v) {
  // Rounds to the nearest integer before clamping, so blends and scales saturate at 0 and 255
  // instead of wrapping.
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

Rgb Mix(Rgb a, Rgb b, double t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t),
          Clamp8(a.b + (b.b - a.b) * t)};
}

Rgb Scale(Rgb c, double f) {
  return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)};
}

int Bayer4(int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Masking with 3 keeps the pattern repeating for negative coordinates as well.
  return kBayer[y & 3][x & 3];
}

Rgb RampAt(const Ramp& ramp, double t, int x, int y, double dither) {
  const int n = int(ramp.size());
  // The Bayer term spans -0.47..+0.4675 ramp steps at dither 1; with 5 colours and t = 0.55, pos
  // is 2.2, moving to 2.67 (colour 3) at threshold 15 and to 1.73 (colour 2) at 0. The ramp must
  // not be empty.
  double pos = std::clamp(t, 0.0, 1.0) * (n - 1) + (Bayer4(x, y) / 16.0 - 0.47) * dither;
  int i = std::clamp(int(std::floor(pos + 0.5)), 0, n - 1);
  return ramp[size_t(i)];
}

uint32_t Hash(int x, int y, uint32_t seed) {
  return HashCell(x, y, seed);
}

double Hash01(int x, int y, uint32_t seed) {
  return (Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000);
}

static int Wrap(int v, int m) {
  // A modulo that stays non-negative: Wrap(-1, 4) is 3.
  return ((v % m) + m) % m;
}

double TilingValueNoise(double x, double y, int scale, int period, uint32_t seed) {
  const int cells = std::max(1, period / scale);
  double fx = x / scale, fy = y / scale;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Wrapping the lattice indices makes x and x + period read the same corners: scale 8 and period
  // 32 give 4 cells, and x = -1 uses cell 3.
  auto corner = [&](int cx, int cy) { return Hash01(Wrap(cx, cells), Wrap(cy, cells), seed); };
  double a = corner(ix, iy), b = corner(ix + 1, iy), c = corner(ix, iy + 1),
         d = corner(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double TilingFbm(double x, double y, int scale, int period, uint32_t seed, int octaves) {
  double sum = 0, weight = 0, amp = 1;
  // Scale halves by integer division and the loop stops at 0, so scale 8 yields at most four
  // octaves (8, 4, 2, 1) whatever octaves asks for.
  for (int o = 0; o < octaves && scale >= 1; ++o) {
    sum += amp * TilingValueNoise(x, y, scale, period, seed + uint32_t(o) * 101u);
    weight += amp;
    amp *= 0.5;
    scale /= 2;
  }
  return sum / weight;
}

double Light(double nx, double ny, double nz) {
  // Light from the upper left and towards the viewer (negative y is up); the vector is close to
  // unit length, and the normal is normalised below, so the clamped dot product is the diffuse
  // term.
  const double lx = -0.55, ly = -0.6, lz = 0.58;
  double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (len == 0) return 0.5;
  return std::clamp((nx * lx + ny * ly + nz * lz) / len, 0.0, 1.0);
}

bool OnRim(const PixelMask& m, int x, int y, int open) {
  if (!m.at(x, y)) return false;
  const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
  const int side[4] = {kOpenTop, kOpenBottom, kOpenLeft, kOpenRight};
  for (int k = 0; k < 4; ++k) {
    int nx = x + dx[k], ny = y + dy[k];
    bool outside = nx < 0 || ny < 0 || nx >= m.w || ny >= m.h;
    // PixelMask::at reports false outside the mask, so outside neighbours are tested here first to
    // let open sides suppress the outline.
    if (outside) {
      if (!(open & side[k])) return true;
    } else if (!m.at(nx, ny)) {
      return true;
    }
  }
  return false;
}

void OutlineCell(Cell& c, int open) {
  // The mask is taken before any darkening, so the rim depends only on what was drawn.
  PixelMask m(c.w, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) m.set(x, y, IsSet(c, x, y));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (OnRim(m, x, y, open)) Put(c, x, y, Scale(Get(c, x, y), 0.62));
}

void DrawGrid(Cell& c, int x, int y, const Palette& palette, const Grid& grid, bool mirrored) {
  const size_t width = grid.empty() ? 0 : grid[0].size();
  for (size_t row = 0; row < grid.size(); ++row) {
    // The first row sets the width; any row of another length throws.
    if (grid[row].size() != width)
      throw std::runtime_error("ragged pixel grid at row " + std::to_string(row));
    for (size_t col = 0; col < width; ++col) {
      char key = grid[row][col];
      if (key == '.') continue;
      // Linear search; with repeated keys the first entry wins, and a key missing from the palette
      // throws.
      auto it = std::find_if(palette.begin(), palette.end(),
                             [&](const PaletteEntry& e) { return e.key == key; });
      if (it == palette.end()) throw std::runtime_error(std::string("unknown palette key ") + key);
      int px = mirrored ? x + int(width - 1 - col) : x + int(col);
      Put(c, px, y + int(row), it->color);
    }
  }
}

void FillBall(Cell& c, double cx, double cy, double r, const Ramp& ramp, double squash) {
  // The loop box has a one-pixel margin; squash scales only the vertical radius, and pixels whose
  // centre lies outside the ellipse are skipped.
  for (int y = int(cy - r * squash) - 1; y <= int(cy + r * squash) + 1; ++y)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
      double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / (r * squash);
      double d = nx * nx + ny * ny;
      if (d > 1) continue;
      double nz = std::sqrt(1 - d);
      // t starts at 0.15, so even the darkest side of the ball stays above the bottom of the ramp.
      double t = 0.15 + 0.85 * Light(nx, ny, nz);
      // Dither uses image coordinates, so the Bayer pattern runs on unbroken across neighbouring
      // cells.
      Put(c, x, y, RampAt(ramp, t, c.ox + x, c.oy + y, 0.8));
    }
}

void FillRect(Cell& c, int x, int y, int w, int h, Rgb color) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Put(c, i, j, color);
}

void FillEllipse(Cell& c, double cx, double cy, double rx, double ry, Rgb color) {
  for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
    for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
      double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1) Put(c, x, y, color);
    }
}

void DrawLine(Cell& c, int x0, int y0, int x1, int y1, Rgb color) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // Bresenham's error term for every octant; both end points are drawn.
  int err = dx + dy;
  while (true) {
    Put(c, x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

bool InPolygon(const std::vector<Pt>& poly, double x, double y) {
  bool in = false;
  // Even-odd crossing test; j starts at the last vertex so the closing edge is included. An empty
  // polygon runs no iterations and is outside; the division happens only when the edge spans y, so
  // its two y values differ.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > y) != (poly[j].y > y) &&
        x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  }
  return in;
}

void FillPolygon(Cell& c, const std::vector<Pt>& poly, Rgb color) {
  double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
  for (const Pt& p : poly) {
    minx = std::min(minx, p.x);
    maxx = std::max(maxx, p.x);
    miny = std::min(miny, p.y);
    maxy = std::max(maxy, p.y);
  }
  double mid = (minx + maxx) / 2;
  for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
    for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x)
      if (InPolygon(poly, x + 0.5, y + 0.5))
        Put(c, x, y, x + 0.5 < mid ? Scale(color, 1.12) : color);
}

int LiftKeyBlack(Image& image) {
  int changed = 0;
  for (Rgb& p : image.pixels)
    if ((p.r || p.g || p.b) && IsKeyBlack(p)) {
      p = {12, 12, 24};
      ++changed;
    }
  return changed;
}
