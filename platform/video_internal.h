#pragma once
// What the graphics files of the platform share among themselves (and with input.cpp, which
// pumps events on the main thread): the back buffer, the active flag and window event handling.
#include <SDL.h>

#include <cstdint>
#include <string>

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
// Whether a GPU driver can be reached at all; without one OpenGL is a software rasteriser.
bool GpuDevicePresent();
// Whether OpenGL runs on a GPU here is asked in a child process, before SDL's video is started.
// Start forks the child; Collect waits for its answer (the GL_RENDERER text, empty for no GL)
// and ends it. Collect without a question under way answers empty at once. Abandon ends the
// child without waiting for its answer.
void StartGlRendererQuestion();
std::string CollectGlRenderer();
void AbandonGlRendererQuestion();
// Marks the D-Bus session bus absent for this process where none runs, so none is launched.
void KeepDbusFromLaunchingABus();
