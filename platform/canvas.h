#pragma once
// Text on the back buffer. Texts are single-byte Windows-1252 strings.
#include <string_view>

using CanvasHandle = int;  // 0 = none
using FontHandle = int;    // 0 = the canvas's default font

constexpr int FontBold = 0x100;

// The back buffer as a drawing target; 0 while the screen cannot be drawn on.
CanvasHandle BackBufferCanvas();

// Opens the canvas: default font, black text, opaque background mode, position (0, 0).
// Every call up to CanvasEnd draws nothing when the canvas is 0.
void CanvasBegin(CanvasHandle canvas);
void CanvasEnd();

// 1 = transparent text background; 0 = opaque (white) background.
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
