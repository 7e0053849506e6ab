#pragma once
// Text on the back buffer. Texts are single-byte Windows-1252 strings.
#include <string_view>

using CanvasHandle = int;  // 0 = none
using FontHandle = int;    // 0 = the canvas's default font

constexpr int FontBold = 0x100;

// The back buffer as a drawing target; 0 while the screen cannot be drawn on.
CanvasHandle BackBufferCanvas();

// Sprite `number`'s whole picture as a drawing target, for texts written once and blitted in
// many frames; 0 for an unknown sprite. The canvas draws on the sprite's pixels as they are
// at each text, so it may stay open while the sprite is made anew.
CanvasHandle SpriteCanvas(int number);

// Opens the canvas: default font, black text, opaque background mode, position (0, 0).
// Every call up to CanvasEnd draws nothing when the canvas is 0.
void CanvasBegin(CanvasHandle canvas);
void CanvasEnd();

// 1 while the canvas is open on a sprite and every pixel the texts inked so far lies on the
// picture, was not its key colour (0) and did not become it: a keyed blit of the picture then
// shows exactly what the same texts written on the screen over a keyed blit of the picture
// before them would show.
int CanvasInkStaysOnPicture();

// The text background: the picture under the text kept, or a white box behind it.
constexpr int CanvasOpaque = 0;
constexpr int CanvasTransparent = 1;
void CanvasSetMode(int mode);
void CanvasSetColor(int r, int g, int b);
void CanvasMoveTo(int x, int y);

// Writes the text with its top-left corner at the current position, which then advances
// by the text's width.
void CanvasWriteText(std::string_view text);

// Font `number` as made by CreatePointFont; 0 (the default font) when none was made.
FontHandle FontHandleOf(int number);
void CanvasSelectFont(FontHandle font);

// Makes font `number` from a face name resolved through fontconfig ("Arial" finds its
// metric-compatible stand-in), at `points` Windows points (96 dpi); flags FontBold. Where that
// face cannot be opened, any scalable font stands in. 1 on success; 0 when no font opens.
int CreatePointFont(int number, const char* face, int points, int flags);

// Releases every font (part of ShutdownServices).
void CloseFonts();
