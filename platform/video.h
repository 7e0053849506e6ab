#pragma once
// Screen and sprites. The game draws into one 800 x 600 RGB565 back buffer and shows it with
// PresentFrame; sprites are numbered pictures owned by the platform.
#include <cstddef>
#include <cstdint>

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;

// 1 when the video service can be used, 0 when it cannot (e.g. SDL cannot start its video).
int InitVideo();

// Opens the full-screen window and clears the back buffer to black. 1 on success.
int OpenFullscreenVideo(int width, int height, int bitsPerPixel, const char* title);

// Handles pending window events, then, while the window is active, shows the back buffer at
// the display's vertical retrace (or sleeps out the refresh period where vsync is not honoured).
void PresentFrame();

// 1 from the screen's opening; only focus-lost and focus-gained events change it.
// While 0, blits draw nothing and PresentFrame shows nothing.
int IsAppActive();

// Called (on the main thread, from PresentFrame or PollKeyboard) when the window system asks
// the program to close. The game routes it into its single exit path.
void SetCloseRequestHook(void (*hook)());

// Image decoders: SpriteFromMemory decodes PNG and JPEG only once these are registered;
// uncompressed BMP is always understood.
void ResetImageDecoders();
void RegisterJpegDecoder();
void RegisterPngDecoder();

// Makes sprite `number` from a whole PNG, JPEG or BMP file in memory (found by content),
// replacing any sprite of that number. 1 on success, 0 when the data cannot be decoded
// (the old sprite of that number is then left as it was).
int SpriteFromMemory(int number, const void* data, std::size_t length);
int SpriteFromFile(int number, const char* fileName);

// Later draws of the sprite show only this rectangle of it (clipped to the picture).
void SetSpriteClip(int number, int x, int y, int w, int h);

// Draw the sprite's clip rectangle with its top-left corner at (x, y), clipped at the screen's
// edges. The keyed form skips pixels that are 0 in RGB565. Unknown sprites draw nothing.
void BlitSprite(int number, int x, int y);
void BlitSpriteKeyed(int number, int x, int y);

// Makes sprite `to` a picture of sprite `from`'s clip rectangle (the copy's clip is all of it),
// replacing any sprite of that number; a blit of the copy draws what a blit of `from` draws.
// 1 on success, 0 for an unknown `from`.
int CopySprite(int from, int to);

// Full picture size; 0 for an unknown sprite.
int SpriteWidthOf(int number);
int SpriteHeightOf(int number);

// Releases the screen and every sprite (part of ShutdownServices).
void CloseVideo();
