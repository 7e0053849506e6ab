// Paints the game's large pictures (clouds, backdrop, title, menu words, scroll) into a folder.
//   gen_pictures <output folder> [--contact-sheets <folder> [--sprites <sprites.png>]]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tools/common/raster.h"
#include "tools/pictures/contact_sheet.h"
#include "tools/pictures/pictures.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s <output folder> [--contact-sheets <folder> [--sprites <png>]]\n",
                 argv[0]);
    return 2;
  }
  std::string sheetDir, spriteSheet;
  // Options after the output folder are read as option and value pairs in any order; a repeated
  // option keeps its last value.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--contact-sheets")
      sheetDir = argv[i + 1];
    else if (option == "--sprites")
      spriteSheet = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", option.c_str());
      return 2;
    }
  }
  try {
    const std::string out = std::string(argv[1]) + "/";
    // Creates the folder along with any missing parents; an existing folder is kept and its files
    // are overwritten.
    std::filesystem::create_directories(out);
    WritePng(out + "cloud_large.png", PaintCloud(CloudSize::Large));
    WritePng(out + "cloud_medium.png", PaintCloud(CloudSize::Medium));
    WritePng(out + "cloud_small.png", PaintCloud(CloudSize::Small));
    // The two screen pictures are written as JPEG at the shared quality; all the others are
    // written as PNG.
    WriteJpeg(out + "backdrop.jpg", PaintBackdrop(), ScreenPictureQuality);
    WriteJpeg(out + "title.jpg", PaintTitle(), ScreenPictureQuality);
    WritePng(out + "start_game.png", PaintMenuWord("Start Game", StartGameWidth, MenuWordHeight));
    WritePng(out + "exit_game.png", PaintMenuWord("Exit Game", ExitGameWidth, MenuWordHeight));
    WritePng(out + "scroll.png", PaintScroll());
    // The sheets read the pictures back from out, so this must follow every write above.
    if (!sheetDir.empty()) WriteContactSheets(out, sheetDir, spriteSheet);
  } catch (const std::exception& e) {
    // The first thrown error stops the remaining pictures and ends the run with status 1.
    std::fprintf(stderr, "gen_pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
