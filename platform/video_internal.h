#pragma once
// What the graphics files of the platform share among themselves (and with input.cpp, which
// pumps events on the main thread): the back buffer, the active flag and window event handling.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The 800 x 600 RGB565 back buffer, row by row; it exists for the whole run.
uint16_t* BackBufferPixels();

// Pixels drawn on in place: rows of `width` RGB565 pixels.
struct PixelSurface {
  uint16_t* pixels;
  int width;
  int height;
};

// A sprite's whole picture; false for an unknown sprite. Valid until the sprite is made anew.
bool SpriteSurface(int number, PixelSurface& surface);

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

// Characters rasterised by SDL_ttf since start; the glyph cache keeps it to one per font and
// character.
extern std::atomic<uint64_t> glyphRasterisations;

// A character of a font (a FontHandle; 0 the default font) as texts are drawn from it: its
// coverage mask (255 fully inked) placed at the offset from the pen at the line's top, and how
// far it advances the pen. False for a font that is not open.
struct GlyphPicture {
  int offsetX = 0, offsetY = 0, width = 0, height = 0, advance = 0;
  std::vector<uint8_t> mask;
};
bool FontGlyphOf(int font, uint8_t byte, GlyphPicture& picture);

// Looks at the X screen's size at most once a second; true, with the whole screen in `bounds`,
// when it changed since the last look. Single-monitor X11 only: SDL itself reports no
// resolution change there. False everywhere else.
bool ScreenResizedUnannounced(SDL_Window* window, SDL_Rect& bounds);
