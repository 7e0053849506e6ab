#pragma once
// Contact sheets for looking at the pictures: each picture at full size on grey, and mocks of the
// title screen, a story page and the sky in play, composed as the game draws them.
#include <string>

// Reads the pictures from `pictureDir` (as written there) and writes PNG sheets into `sheetDir`.
// `spriteSheet` (may be empty) supplies the walking figures for the title mock.
void WriteContactSheets(const std::string& pictureDir, const std::string& sheetDir,
                        const std::string& spriteSheet);
