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

// The screen's window (null while closed) and where the picture stood at the last present.
SDL_Window* ScreenWindow();
SDL_Rect ScreenLetterbox();

// The 800 x 600 picture scaled as large as fits into an output of this size, centred, the
// aspect ratio kept; an empty rectangle for an empty output.
SDL_Rect FitLetterbox(int outputWidth, int outputHeight);

// True for a GL_RENDERER string of a CPU rasteriser (llvmpipe, softpipe, swrast), and for none.
bool IsSoftwareRasteriser(const char* glRenderer);
// SDL's video drivers that show nothing (and a missing name).
bool IsInvisibleDriver(const char* driver);
// Whether OpenGL runs on a GPU here; asked in a child process, before SDL's video is started.
bool HardwareRendererAvailable();

// Looks at the X screen's size at most once a second; true, with the whole screen in `bounds`,
// when it changed since the last look. Single-monitor X11 only: SDL itself reports no
// resolution change there. False everywhere else.
bool ScreenResizedUnannounced(SDL_Window* window, SDL_Rect& bounds);
