#pragma once
// Reads a JPEG file into RGB (the contact sheet shows the pictures as the game will decode them;
// the determinism check compares decoded pixels).
#include <string>

#include "tools/common/raster.h"

Image ReadJpeg(const std::string& path);
