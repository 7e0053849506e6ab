#pragma once
// What the graphics files of the platform share among themselves (and with input.cpp, which
// pumps events on the main thread): the back buffer, the active flag and window event handling.
#include <SDL.h>

#include <cstdint>

// The 800 x 600 RGB565 back buffer, row by row; it exists for the whole run.
uint16_t* BackBufferPixels();

// 1 once OpenFullscreenVideo has succeeded, 0 after CloseVideo.
int IsScreenOpen();

void SetAppActive(int active);

// Focus changes and close requests: PresentFrame handles them, and so must any other place that
// takes events from SDL's queue (PollKeyboard). Returns 1 when the event was one of them.
int HandleWindowEvent(const SDL_Event& event);

constexpr uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
