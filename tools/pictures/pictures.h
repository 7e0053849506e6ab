#pragma once
// The game's large pictures, each painted by code from fixed seeds.
#include <string>

#include "tools/common/raster.h"

enum class CloudSize { Large, Medium, Small };

constexpr int CloudLargeWidth = 127, CloudLargeHeight = 67;
constexpr int CloudMediumWidth = 122, CloudMediumHeight = 57;
constexpr int CloudSmallWidth = 98, CloudSmallHeight = 47;
constexpr int ScreenPictureWidth = 800, ScreenPictureHeight = 600;
constexpr int StartGameWidth = 271, ExitGameWidth = 230, MenuWordHeight = 48;
constexpr int ScrollWidth = 600, ScrollHeight = 400;

// Where the game writes the story text on the scroll (scroll-local, inclusive), and its colour.
constexpr int ScrollTextLeft = 6, ScrollTextRight = 577, ScrollTextTop = 50, ScrollTextBottom = 370;
constexpr Rgb StoryTextColour{255, 245, 240};

// JPEG quality of the two full-screen pictures.
constexpr int ScreenPictureQuality = 90;

// A moonlit cloud on black (black is transparent when the game draws it keyed).
Image PaintCloud(CloudSize size);
// The sky and mountains behind the levels.
Image PaintBackdrop();
// The title screen: the game's name over a winter night scene, with room for the menu.
Image PaintTitle();
// A menu word in gold lettering on black, filling a picture of the given size.
Image PaintMenuWord(const std::string& word, int width, int height);
// The parchment scroll behind the story pages, on black.
Image PaintScroll();

// The font size both menu words share, so that the two entries match.
float MenuWordFontSize();
