/*
 * Painting primitives for the sheets. A Cell is a clipped view into an Image: Put and Get use cell
 * coordinates, writes outside it are dropped and reads outside it return black. Mix and Scale
 * saturate to 0..255, RampAt picks ramp colours with Bayer dithering, and ValueNoise and Fbm give
 * hashed noise that wraps at a period. OutlineCell reads back what was drawn, so it runs after a
 * cell's shapes.
 */
#include "tools/sheets/paint.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/common/hash.h"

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

// Pure black counts as empty, so a shape painted in kBlack is invisible to IsSet and OutlineCell.
bool IsSet(const Cell& c, int x, int y) {
  Rgb p = Get(c, x, y);
  return p.r || p.g || p.b;
}

// Rounds, then clamps: 300.4 gives 255 and -3 gives 0.
static uint8_t Clamp8(double v) {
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
  return kBayer[y & 3][x & 3];
}

Rgb RampAt(const Ramp& ramp, double t, int x, int y, double dither) {
  const int n = int(ramp.size());
  // With 5 colours and t = 0.6, pos is 2.4 plus the Bayer offset: Bayer 0 gives 1.93, which rounds
  // to 2, and Bayer 15 gives 2.87, which rounds to 3.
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
  return ((v % m) + m) % m;
}

double ValueNoise(double x, double y, int scale, int period, uint32_t seed) {
  const int cells = std::max(1, period / scale);
  double fx = x / scale, fy = y / scale;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  // Corners are hashed on wrapped lattice indices. With scale 8 and period 32 there are 4 cells,
  // so x = 33 reads the same corners as x = 1.
  auto corner = [&](int cx, int cy) { return Hash01(Wrap(cx, cells), Wrap(cy, cells), seed); };
  double a = corner(ix, iy), b = corner(ix + 1, iy), c = corner(ix, iy + 1),
         d = corner(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double Fbm(double x, double y, int scale, int period, uint32_t seed, int octaves) {
  double sum = 0, weight = 0, amp = 1;
  // Each octave halves the scale and the amplitude and shifts the seed by 101. Integer halving
  // ends the loop once scale reaches 0, so scale 8 runs at most 4 octaves.
  for (int o = 0; o < octaves && scale >= 1; ++o) {
    sum += amp * ValueNoise(x, y, scale, period, seed + uint32_t(o) * 101u);
    weight += amp;
    amp *= 0.5;
    scale /= 2;
  }
  return sum / weight;
}

double Light(double nx, double ny, double nz) {
  const double lx = -0.55, ly = -0.6, lz = 0.58;
  double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (len == 0) return 0.5;
  return std::clamp((nx * lx + ny * ly + nz * lz) / len, 0.0, 1.0);
}

bool OnRim(const Mask& m, int x, int y, int open) {
  if (!m.at(x, y)) return false;
  const int dx[4] = {0, 0, -1, 1}, dy[4] = {-1, 1, 0, 0};
  const int side[4] = {kOpenTop, kOpenBottom, kOpenLeft, kOpenRight};
  for (int k = 0; k < 4; ++k) {
    int nx = x + dx[k], ny = y + dy[k];
    // A neighbour beyond the mask makes a rim only when that side is not in open.
    bool outside = nx < 0 || ny < 0 || nx >= m.w || ny >= m.h;
    if (outside) {
      if (!(open & side[k])) return true;
    } else if (!m.at(nx, ny)) {
      return true;
    }
  }
  return false;
}

void OutlineCell(Cell& c, int open) {
  // The mask is taken before any pixel is darkened, so every test sees the shape as first drawn.
  Mask m(c.w, c.h);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) m.set(x, y, IsSet(c, x, y));
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      if (OnRim(m, x, y, open)) Put(c, x, y, Scale(Get(c, x, y), 0.62));
}

void DrawGrid(Cell& c, int x, int y, const Palette& palette, const Grid& grid, bool mirrored) {
  // Width comes from the first row, and an empty grid draws nothing. The first palette entry with
  // a matching key wins.
  const size_t width = grid.empty() ? 0 : grid[0].size();
  for (size_t row = 0; row < grid.size(); ++row) {
    if (grid[row].size() != width)
      throw std::runtime_error("ragged pixel grid at row " + std::to_string(row));
    for (size_t col = 0; col < width; ++col) {
      char key = grid[row][col];
      if (key == '.') continue;
      auto it = std::find_if(palette.begin(), palette.end(),
                             [&](const PaletteEntry& e) { return e.key == key; });
      if (it == palette.end()) throw std::runtime_error(std::string("unknown palette key ") + key);
      int px = mirrored ? x + int(width - 1 - col) : x + int(col);
      Put(c, px, y + int(row), it->color);
    }
  }
}

void FillBall(Cell& c, double cx, double cy, double r, const Ramp& ramp, double squash) {
  for (int y = int(cy - r * squash) - 1; y <= int(cy + r * squash) + 1; ++y)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
      // Pixel centres are mapped onto a unit disc, with squash stretching it vertically; nz is the
      // sphere's normal at that point.
      double nx = (x + 0.5 - cx) / r, ny = (y + 0.5 - cy) / (r * squash);
      double d = nx * nx + ny * ny;
      if (d > 1) continue;
      double nz = std::sqrt(1 - d);
      // Raising t to at least 0.15 keeps unlit parts above the ramp's darkest end before
      // dithering. Dithering uses sheet coordinates, so the pattern runs on across cells.
      double t = 0.15 + 0.85 * Light(nx, ny, nz);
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
  // Even-odd test: j trails i so the last-to-first edge closes the polygon. The flag toggles for
  // each edge that crosses the horizontal ray to the right of the point.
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
  // Pixel centres left of the bounding box's middle are drawn 12% brighter.
  double mid = (minx + maxx) / 2;
  for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y)
    for (int x = int(std::floor(minx)); x <= int(std::ceil(maxx)); ++x)
      if (InPolygon(poly, x + 0.5, y + 0.5))
        Put(c, x, y, x + 0.5 < mid ? Scale(color, 1.12) : color);
}

int LiftKeyBlack(Image& image) {
  int changed = 0;
  // Exact black stays as transparency; only non-zero pixels that IsKeyBlack reports are raised to
  // {12, 12, 24}.
  for (Rgb& p : image.pixels)
    if ((p.r || p.g || p.b) && IsKeyBlack(p)) {
      p = {12, 12, 24};
      ++changed;
    }
  return changed;
}
