// gen_sheets OUTPUT_FOLDER [CONTACT_FOLDER]: writes tileset.png and sprites.png (the same bytes
// on every run) and, when asked, the review pictures.
#include <cstdio>
#include <exception>

#include "tools/sheets/sheets.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [CONTACT_FOLDER]\n", argv[0]);
    return 2;
  }
  try {
    const std::string out = argv[1];
    Image tiles = MakeTileset();
    Image sprites = MakeSpriteSheet();
    WritePng(out + "/tileset.png", tiles);
    WritePng(out + "/sprites.png", sprites);
    if (argc == 3) WriteContactSheets(tiles, sprites, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_sheets: %s\n", e.what());
    return 1;
  }
  return 0;
}
