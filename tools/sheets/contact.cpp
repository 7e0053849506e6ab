// Review pictures for people: the tile sheet magnified with every code numbered, the sprite
// sheet magnified, and a sample level screen over a night sky.
#include <filesystem>

#include "tools/common/paint.h"
#include "tools/sheets/sheets.h"

namespace {

// A 3 x 5 digit font, so the review pictures need no font files.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// Draws each decimal digit with the 3 x 5 font, stepping 4 pixels so one blank column separates
// digits; 256 covers 11 x 5 pixels. Off-image pixels are skipped.
void DrawNumber(Image& img, int x, int y, int number, Rgb color) {
  std::string text = std::to_string(number);
  for (char ch : text) {
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[ch - '0'][row][col] == '#' && img.inside(x + col, y + row))
          img.at(x + col, y + row) = color;
    x += 4;
  }
}

// Nearest-neighbour enlargement: output (x, y) reads source (x / factor, y / factor), so with
// factor 4 columns 4 to 7 all copy column 1. Key-black pixels take the background colour.
Image Magnify(const Image& src, int factor, Rgb background) {
  Image out(src.width * factor, src.height * factor);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      Rgb p = src.at(x / factor, y / factor);
      out.at(x, y) = IsKeyBlack(p) ? background : p;
    }
  return out;
}

// Copies a w x h source rectangle, skipping key-black pixels so the destination shows through;
// only the destination is bounds-checked.
void BlitKeyed(Image& dst, const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb p = src.at(sx + x, sy + y);
      if (!IsKeyBlack(p) && dst.inside(dx + x, dy + y)) dst.at(dx + x, dy + y) = p;
    }
}

// col and row count tiles, so (2, 9) lands at pixel (64, 288).
void Tile(Image& screen, const Image& tiles, int code, int col, int row) {
  BlitKeyed(screen, tiles, TileCellX(code), TileCellY(code), kTileSize, kTileSize, col * kTileSize,
            row * kTileSize);
}

Image NightSky() {
  Image sky(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) sky.at(x, y) = Mix(Rgb{10, 14, 44}, Rgb{58, 70, 130}, y / 600.0);
  return sky;
}

// A made-up level with a bit of everything, to judge the tiles together at their real size.
Image MockScreen(const Image& tiles, const Image& sprites) {
  Image screen = NightSky();
  const char* const rows[19] = {
      ".........................",  "..3.......................", ".......................+.",
      "..........d...............", "...................cccc...", ".......a...........mmmm...",
      "......LMMR..........mm....", "..........................", "....HhH.........p.........",
      "...QQQQ.......LbbbbR......", "...sSSS..w................", "...sSSS.TT....ii........P.",
      "...sSSS...................", "...sSSS..............hhh..", "..TtUS.......^^^..........",
      "GGGGGGGG...GGGGGGGGGG.uGGG", "EEEEEEEE~~~EEEEEEEEEE.EEEE", "EEEEEEEE~~~EEEEEEEEEE.EEEE",
      "EEEEEEEE~~~EEEEEEEEEE.EEEE",
  };
  struct Key {
    char ch;
    int code;
  };
  const Key legend[] = {
      {'G', 98},  {'E', 101}, {'L', 119}, {'M', 120}, {'R', 121}, {'b', 105}, {'c', 146},
      {'m', 145}, {'i', 167}, {'^', 193}, {'~', 198}, {'a', 225}, {'p', 226}, {'w', 227},
      {'+', 229}, {'d', 234}, {'u', 237}, {'T', 2},   {'t', 5},   {'U', 7},   {'S', 34},
      {'s', 36},  {'Q', 31},  {'H', 33},  {'h', 128}, {'P', 16},  {'3', 53},
  };
  // Characters without a legend entry, such as '.', leave the sky showing. Nineteen 32-pixel rows
  // make 608, so the bottom row is clipped at 600.
  for (int r = 0; r < 19; ++r)
    for (int c = 0; rows[r][c] && c < 25; ++c)
      for (const Key& k : legend)
        if (k.ch == rows[r][c]) Tile(screen, tiles, k.code, c, r);
  // Water rows under the surface and a few extra pieces placed by hand.
  for (int r = 17; r < 19; ++r)
    for (int c = 8; c < 11; ++c) Tile(screen, tiles, 199, c, r);
  // These are placed after the grid, so they are keyed over any tile already in the same cell.
  Tile(screen, tiles, 107, 17, 9);
  Tile(screen, tiles, 110, 18, 9);
  Tile(screen, tiles, 236, 21, 14);
  Tile(screen, tiles, 238, 22, 14);
  Tile(screen, tiles, 22, 19, 13);
  Tile(screen, tiles, 23, 19, 14);
  Tile(screen, tiles, 18, 15, 14);
  Tile(screen, tiles, 19, 16, 14);
  Tile(screen, tiles, 20, 17, 14);
  Tile(screen, tiles, 228, 11, 14);
  Tile(screen, tiles, 252, 23, 14);
  // The player, snow and a burst.
  BlitKeyed(screen, sprites, 0, 0, 30, 31, 260, 449);
  // Player frames sit side by side, 30 pixels wide, so x = 90 is the fourth frame.
  BlitKeyed(screen, sprites, 90, 0, 30, 31, 330, 400);
  // Hash01 with the fixed seed 5 scatters the flakes identically on every run.
  for (int k = 0; k < 30; ++k)
    BlitKeyed(screen, sprites, (k % 3) * 16, 31, 16, 16, int(Hash01(k, 0, 5) * 780),
              int(Hash01(k, 1, 5) * 580));
  BlitKeyed(screen, sprites, 0, 63, 32, 32, 220, 150);
  // Centred on a tile: 23 * 32 - 16 = 720, so the middle of the 64-pixel picture, 752, is the
  // middle of tile column 23; the same holds for row 2.
  BlitKeyed(screen, sprites, 0, 95, 64, 64, 23 * 32 - 16, 2 * 32 - 16);
  for (int k = 0; k < 6; ++k)
    BlitKeyed(screen, sprites, k * 16, 47, 16, 16, 250 + k * 6, 465 + (k % 2) * 5);
  return screen;
}

}  // namespace

void WriteContactSheets(const Image& tiles, const Image& sprites, const std::string& folder) {
  // An existing folder is not an error.
  std::filesystem::create_directories(folder);
  // Tiles are shown at 64 pixels under a 9-pixel number strip with 4-pixel gaps, so the 16 x 16
  // grid is 1092 x 1236.
  const int factor = 2, cell = kTileSize * factor, label = 9, gap = 4;
  const Rgb background{30, 34, 56};
  Image sheet(kTileColumns * (cell + gap) + gap, kTileColumns * (cell + label + gap) + gap,
              Rgb{16, 18, 30});
  for (int code = 1; code <= 256; ++code) {
    // Codes start at 1, so code 17 begins row 1, at y0 = 4 + 77 = 81.
    int col = (code - 1) % kTileColumns, row = (code - 1) / kTileColumns;
    int x0 = gap + col * (cell + gap), y0 = gap + row * (cell + label + gap);
    DrawNumber(sheet, x0 + 1, y0 + 1, code, Rgb{230, 230, 150});
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) {
        // Same enlargement as Magnify, offset to the tile's 32 x 32 cell.
        Rgb p = tiles.at(TileCellX(code) + x / factor, TileCellY(code) + y / factor);
        sheet.at(x0 + x, y0 + label + y) = IsKeyBlack(p) ? background : p;
      }
  }
  WritePng(folder + "/tiles.png", sheet);
  WritePng(folder + "/sprites.png", Magnify(sprites, 4, background));
  WritePng(folder + "/mock_screen.png", MockScreen(tiles, sprites));
}
